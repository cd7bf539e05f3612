/*
 * Checks on a live X server that the QML helper limits where a window takes the pointer, and that
 * it gives the window's area back. Each test builds its helper through makeRegion, which runs a
 * line of QML on the shared engine, then changes the window or the helper from C++. After each
 * change inputRegion asks the server for the input shape, so the comparisons rest on what the
 * server holds and not on what the helper believes it set. initTestCase has to succeed first,
 * since the query needs Qt's own xcb connection.
 */
#include "windowinputregion.h"
#include "x11/qtx11connection.h"
#include "x11/x11windowhelpers.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QRegion>
#include <QTest>
#include <QWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <xcb/shape.h>

#include <cstdlib>
#include <memory>

Q_IMPORT_QML_PLUGIN(com_orvendale_platformPlugin)

namespace {

// Where the X server lets the window take the pointer.
QRegion inputRegion(QWindow* window)
{
    // Requests on one connection are answered in order, so the query sees the effect of whatever
    // was queued on Qt's connection before it.
    xcb_connection_t* connection = QtX11Connection::connection();
    xcb_flush(connection);
    const auto cookie = xcb_shape_get_rectangles(connection, xcb_window_t(window->winId()), XCB_SHAPE_SK_INPUT);
    xcb_shape_get_rectangles_reply_t* reply = xcb_shape_get_rectangles_reply(connection, cookie, nullptr);
    QRegion region;
    if (reply == nullptr)
        return region;
    const xcb_rectangle_t* rects = xcb_shape_get_rectangles_rectangles(reply);
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply); ++i)
        region += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    // The rectangles lie inside the reply, which xcb allocates with malloc, so it may be freed
    // only after the loop has copied them.
    std::free(reply);
    return region;
}

}

// A window that takes the pointer only within rectangles given from QML, whatever switches its click-through
// or gives it a new native window, and takes it everywhere again once the helper lets go.
class TestWindowInputRegion : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QObject> makeRegion(QWindow* window, const QString& rects)
    {
        // The QML text binds its window to this name, so the property must be set before the
        // component is created.
        m_engine.rootContext()->setContextProperty(QStringLiteral("target"), window);
        QQmlComponent component(&m_engine);
        component.setData(QStringLiteral("import com.orvendale.platform\nWindowInputRegion { window: target; rects: %1 }")
                              .arg(rects).toUtf8(),
                          QUrl(QStringLiteral("qrc:/region.qml")));
        std::unique_ptr<QObject> region(component.create());
        if (!region)
            qWarning().noquote() << component.errorString();
        return region;
    }

    QQmlEngine m_engine;

private slots:
    void initTestCase()
    {
        QVERIFY(QtX11Connection::connection() != nullptr);
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

    void theRegionHoldsOverWhatResetsIt()
    {
        QWindow window;
        window.setFlags(Qt::FramelessWindowHint);
        window.setGeometry(0, 0, 400, 300);
        const std::unique_ptr<QObject> helper =
            makeRegion(&window, QStringLiteral("[Qt.rect(10, 20, 30, 40), Qt.rect(100.5, 0, 20, 10)]"));
        QVERIFY(helper);
        // Fractions grow to whole pixels: the second rectangle runs from 100.5 to 120.5, which
        // touches pixels 100 to 120 and so becomes 21 wide from 100.
        const QRegion wanted = QRegion(10, 20, 30, 40) + QRegion(100, 0, 21, 10);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(inputRegion(&window), wanted);

        // Qt gives a window its whole area each time click-through goes off.
        X11WindowHelpers::setWindowClickThrough(&window, true);
        QCOMPARE(inputRegion(&window), QRegion());
        X11WindowHelpers::setWindowClickThrough(&window, false);
        QCOMPARE(inputRegion(&window), wanted);

        // A new native window.
        window.destroy();
        // destroy() drops the native window and show() makes another with a new id and no input
        // shape, so the helper has to apply its rectangles again.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(inputRegion(&window), wanted);

        auto* region = qobject_cast<WindowInputRegion*>(helper.get());
        region->setRects({});
        // Only the part within the window's 400 by 300 area must be empty; a region that lies
        // wholly outside it would do as well.
        QVERIFY(inputRegion(&window).intersected(QRect(0, 0, 400, 300)).isEmpty());
        region->setRects({QRectF(0, 0, 5, 5)});
        QCOMPARE(inputRegion(&window), QRegion(0, 0, 5, 5));
    }

    // Inactive, on another window or gone, the helper leaves the window its whole area.
    void theWholeWindowComesBack()
    {
        QWindow first;
        QWindow second;
        for (QWindow* window : {&first, &second}) {
            window->setFlags(Qt::FramelessWindowHint);
            window->setGeometry(0, 0, 200, 100);
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
        }
        const QRegion whole(0, 0, 200, 100);
        std::unique_ptr<QObject> helper = makeRegion(&first, QStringLiteral("[Qt.rect(0, 0, 10, 10)]"));
        QVERIFY(helper);
        auto* region = qobject_cast<WindowInputRegion*>(helper.get());
        QCOMPARE(inputRegion(&first), QRegion(0, 0, 10, 10));

        region->setActive(false);
        QCOMPARE(inputRegion(&first), whole);
        region->setActive(true);
        region->setWindow(&second);
        QCOMPARE(inputRegion(&first), whole);
        QCOMPARE(inputRegion(&second), QRegion(0, 0, 10, 10));
        // This deletes the object that region points to, so region must not be used from here on.
        helper.reset();
        QCOMPARE(inputRegion(&second), whole);
    }
};

QTEST_MAIN(TestWindowInputRegion)
#include "tst_windowinputregion.moc"
