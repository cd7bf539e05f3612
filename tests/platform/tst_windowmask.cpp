#include "windowmask.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTest>
#include <QWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(com_orvendale_platformPlugin)

// A window cut to rectangles given from QML, and given its whole area back.
class TestWindowMask : public QObject
{
    Q_OBJECT

private:
    // A mask helper made in QML on the given window, with the rectangles of a JavaScript expression.
    std::unique_ptr<QObject> makeMask(QWindow* window, const QString& rects)
    {
        m_engine.rootContext()->setContextProperty(QStringLiteral("target"), window);
        QQmlComponent component(&m_engine);
        component.setData(QStringLiteral("import com.orvendale.platform\nWindowMask { window: target; rects: %1 }")
                              .arg(rects).toUtf8(),
                          QUrl(QStringLiteral("qrc:/mask.qml")));
        std::unique_ptr<QObject> mask(component.create());
        if (!mask)
            qWarning().noquote() << component.errorString();
        return mask;
    }

    QQmlEngine m_engine;

private slots:
    void initTestCase() { m_engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }

    void theWindowIsCutToTheRects_data()
    {
        QTest::addColumn<QString>("rects");
        QTest::addColumn<QRegion>("mask");

        QTest::newRow("one rect") << QStringLiteral("[Qt.rect(10, 20, 30, 40)]") << QRegion(10, 20, 30, 40);
        QTest::newRow("a ring of four") << QStringLiteral("[Qt.rect(0, 0, 100, 2), Qt.rect(0, 98, 100, 2),"
                                                          " Qt.rect(0, 2, 2, 96), Qt.rect(98, 2, 2, 96)]")
                                        << QRegion(0, 0, 100, 100).subtracted(QRegion(2, 2, 96, 96));
        QTest::newRow("overlapping rects join") << QStringLiteral("[Qt.rect(0, 0, 50, 50), Qt.rect(25, 25, 50, 50)]")
                                                << QRegion(0, 0, 50, 50).united(QRegion(25, 25, 50, 50));
        QTest::newRow("fractions grow to whole pixels") << QStringLiteral("[Qt.rect(10.5, 10.5, 20, 0.25)]")
                                                        << QRegion(10, 10, 21, 1);
        QTest::newRow("empty rects are left out") << QStringLiteral("[Qt.rect(5, 5, 0, 10), Qt.rect(1, 2, 3, 4)]")
                                                  << QRegion(1, 2, 3, 4);
    }

    void theWindowIsCutToTheRects()
    {
        QFETCH(QString, rects);
        QFETCH(QRegion, mask);
        QWindow window;
        window.resize(400, 300);
        const std::unique_ptr<QObject> helper = makeMask(&window, rects);
        QVERIFY(helper);
        QCOMPARE(window.mask(), mask);
    }

    // Nothing to show leaves nothing of the window, not all of it: Qt reads an empty region as no mask.
    void nothingLeavesNothingOfTheWindow_data()
    {
        QTest::addColumn<QString>("rects");
        QTest::newRow("no rects") << QStringLiteral("[]");
        QTest::newRow("only empty rects") << QStringLiteral("[Qt.rect(10, 10, 0, 0)]");
    }

    void nothingLeavesNothingOfTheWindow()
    {
        QFETCH(QString, rects);
        QWindow window;
        window.resize(400, 300);
        const std::unique_ptr<QObject> helper = makeMask(&window, rects);
        QVERIFY(helper);
        QVERIFY(!window.mask().isEmpty());
        QVERIFY(window.mask().intersected(QRect(0, 0, 400, 300)).isEmpty());
    }

    // The window gets its whole area back when the helper goes inactive, moves to another window or ends;
    // it follows new rectangles while active.
    void theWholeWindowComesBack()
    {
        QWindow first;
        QWindow second;
        std::unique_ptr<QObject> helper = makeMask(&first, QStringLiteral("[Qt.rect(0, 0, 10, 10)]"));
        QVERIFY(helper);
        auto* mask = qobject_cast<WindowMask*>(helper.get());
        QVERIFY(mask);

        mask->setActive(false);
        QVERIFY(first.mask().isEmpty());
        mask->setRects({QRectF(5, 5, 20, 20)});
        QVERIFY(first.mask().isEmpty());
        mask->setActive(true);
        QCOMPARE(first.mask(), QRegion(5, 5, 20, 20));

        mask->setWindow(&second);
        QVERIFY(first.mask().isEmpty());
        QCOMPARE(second.mask(), QRegion(5, 5, 20, 20));

        helper.reset();
        QVERIFY(second.mask().isEmpty());
    }

    // A moving shape keeps only what the last frames share, and grows back to the latest rectangles once
    // they stop changing.
    void aMovingShapeKeepsWhatTheLastFramesShare()
    {
        QWindow window;
        window.resize(400, 300);
        std::unique_ptr<QObject> helper = makeMask(&window, QStringLiteral("[Qt.rect(0, 0, 100, 50)]"));
        QVERIFY(helper);
        auto* mask = qobject_cast<WindowMask*>(helper.get());
        mask->setSharedFrames(3);
        QCOMPARE(window.mask(), QRegion(0, 0, 100, 50));
        mask->setRects({QRectF(10, 0, 100, 50)});
        QCOMPARE(window.mask(), QRegion(10, 0, 90, 50));
        mask->setRects({QRectF(20, 0, 100, 50)});
        QCOMPARE(window.mask(), QRegion(20, 0, 80, 50));
        mask->setRects({QRectF(30, 0, 100, 50)});
        QCOMPARE(window.mask(), QRegion(30, 0, 80, 50));
        // Frames apart by more than their width share nothing: nothing of the window shows.
        mask->setRects({QRectF(300, 200, 10, 10)});
        QVERIFY(window.mask().intersected(QRect(0, 0, 400, 300)).isEmpty());
        QTRY_COMPARE(window.mask(), QRegion(300, 200, 10, 10));
        // One frame alone is the latest rectangles at once.
        mask->setSharedFrames(1);
        mask->setRects({QRectF(0, 0, 5, 5)});
        QCOMPARE(window.mask(), QRegion(0, 0, 5, 5));
    }

    // A window that goes away before the helper leaves nothing behind to touch.
    void aWindowThatGoesFirst()
    {
        auto window = std::make_unique<QWindow>();
        std::unique_ptr<QObject> helper = makeMask(window.get(), QStringLiteral("[Qt.rect(0, 0, 10, 10)]"));
        QVERIFY(helper);
        window.reset();
        qobject_cast<WindowMask*>(helper.get())->setRects({QRectF(1, 1, 2, 2)});
        helper.reset();
    }
};

QTEST_MAIN(TestWindowMask)
#include "tst_windowmask.moc"
