/*
 * Checks the shared WindowGeometry object that places windows, centres them and makes them cover a
 * screen. Placing works twice, at once and again on a later turn of the event loop, so many tests
 * disturb the window in between and then let the loop run. The expected numbers hold only for the
 * two screens described below. The last test looks at who owns the instance and whether QML gets
 * the same one.
 */
#include "uitestsupport.h"
#include "windowgeometry.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>

// Runs on two offscreen screens side by side: 1920x1080 at (0, 0) and 1280x1024 at (1920, 0).
class TestWindowGeometry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // When this fails, Qt Test skips the remaining functions, which would otherwise fail on
        // coordinates that make no sense for other screens.
        QCOMPARE(QGuiApplication::screens().size(), 2);
        m_geometry = WindowGeometry::instance();
    }

    void placeAppliesAtOnceAndOnTheNextTurn()
    {
        QQuickWindow window;
        const QRect target(100, 120, 400, 300);
        m_geometry->place(&window, target);
        QCOMPARE(window.geometry(), target);
        window.show();
        // The window system moving the window while it is shown.
        window.setPosition(700, 500);
        // Waiting runs the event loop, and the second application brings the window back from
        // (700, 500).
        QTRY_COMPARE(window.geometry(), target);
        // Afterwards the rectangle is forgotten: a later move stays.
        window.setPosition(20, 30);
        // Were the rectangle still remembered, these turns of the loop would move the window back
        // to (100, 120).
        QTest::qWait(20);
        QCOMPARE(window.position(), QPoint(20, 30));
    }

    // Both calls fall in the same turn, so the later rectangle has to replace the earlier one and
    // not be applied before or after it.
    void twoPlacementsInOneTurnLeaveTheSecond()
    {
        QQuickWindow window;
        window.show();
        m_geometry->place(&window, QRect(10, 10, 300, 200));
        m_geometry->place(&window, QRect(50, 60, 320, 240));
        window.setPosition(900, 900);
        QTRY_COMPARE(window.geometry(), QRect(50, 60, 320, 240));
    }

    void hidingCancelsTheDeferredApply()
    {
        QQuickWindow window;
        window.show();
        m_geometry->place(&window, QRect(10, 10, 300, 200));
        window.hide();
        window.setPosition(600, 400);
        // The deferred application would run in this time; the window keeps (600, 400) only if
        // hiding dropped it.
        QTest::qWait(20);
        QCOMPARE(window.position(), QPoint(600, 400));
    }

    void hiddenWindowMovesToTheScreenOfItsRectangle_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<int>("screen");
        QTest::newRow("centre on the right screen") << QRect(2000, 100, 800, 600) << 1;
        // The left edge lies on the first screen, but the centre is near x = 1700 + 400 = 2100,
        // beyond the border at 1920. The centre decides.
        QTest::newRow("starts left, centre right") << QRect(1700, 100, 800, 600) << 1;
        QTest::newRow("left screen") << QRect(100, 100, 800, 600) << 0;
    }

    void hiddenWindowMovesToTheScreenOfItsRectangle()
    {
        QFETCH(QRect, rect);
        QFETCH(int, screen);
        QQuickWindow window;
        // Starts the window on the other screen, so that the check cannot pass without a move.
        window.setScreen(QGuiApplication::screens().at(1 - screen));
        m_geometry->place(&window, rect);
        QCOMPARE(window.screen(), QGuiApplication::screens().at(screen));
        QCOMPARE(window.geometry(), rect);
    }

    void centerAt_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QPoint>("topLeft");
        // The point only selects the screen; the window goes to that screen's centre. Here (1920 -
        // 401) / 2 = 759.5 becomes 760 and (1080 - 301) / 2 = 389.5 becomes 390.
        QTest::newRow("odd size, halves away from zero") << QSize(401, 301) << QPoint(5, 5) << QPoint(760, 390);
        QTest::newRow("even size") << QSize(400, 300) << QPoint(1000, 1000) << QPoint(760, 390);
        // The second screen is 1280 by 1024: 439.5 becomes 440, added to its left edge at 1920,
        // and 361.5 becomes 362.
        QTest::newRow("right screen") << QSize(401, 301) << QPoint(2500, 10) << QPoint(1920 + 440, 362);
        QTest::newRow("outside every screen: primary") << QSize(401, 301) << QPoint(-500, -500) << QPoint(760, 390);
        // The window sticks out evenly on both sides and is not moved to the corner: (1920 - 2001)
        // / 2 = -40.5 becomes -41, away from zero, and -10.5 becomes -11.
        QTest::newRow("larger than the screen") << QSize(2001, 1101) << QPoint(10, 10) << QPoint(-41, -11);
    }

    void centerAt()
    {
        QFETCH(QSize, size);
        QFETCH(QPoint, point);
        QFETCH(QPoint, topLeft);
        QQuickWindow window;
        // The size comes first, because centerAt() takes only a point and works with the size the
        // window has.
        window.resize(size);
        m_geometry->centerAt(&window, point);
        QCOMPARE(window.geometry(), QRect(topLeft, size));
    }

    // A window that grows before the placing is applied again, as a prompt does once its message has wrapped,
    // keeps its new size about the same centre: the second application does not shrink it back.
    void centerAtKeepsTheSizeTheWindowGrowsTo()
    {
        QQuickWindow window;
        window.resize(400, 200);
        window.show();
        m_geometry->centerAt(&window, QPoint(5, 5));
        QCOMPARE(window.geometry(), QRect(760, 440, 400, 200));
        // The loop has not run since centerAt(), so the second application is still to come. It
        // has to compute from the new height: (1080 - 300) / 2 = 390 instead of 440.
        window.resize(400, 300);
        QTest::qWait(50);
        QCOMPARE(window.geometry(), QRect(760, 390, 400, 300));
    }

    void centerAtIgnoresAnEmptyWindow()
    {
        QWindow window;
        // Without a size there is nothing to centre, so the position has to stay as it is.
        window.setGeometry(30, 40, 0, 0);
        m_geometry->centerAt(&window, QPoint(10, 10));
        QCOMPARE(window.position(), QPoint(30, 40));
    }

    void coverScreen_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("covers");
        QTest::newRow("-1") << -1 << false;
        // Valid indexes run from 0 to one less than the count, so with two screens 2 is the first
        // one past the end.
        QTest::newRow("screen count") << 2 << false;
        QTest::newRow("first") << 0 << true;
        QTest::newRow("second") << 1 << true;
    }

    void coverScreen()
    {
        QFETCH(int, index);
        QFETCH(bool, covers);
        QQuickWindow window;
        const QRect before(40, 50, 300, 200);
        window.setGeometry(before);
        m_geometry->coverScreen(&window, index);
        if (!covers) {
            QCOMPARE(window.geometry(), before);
            // A refused index must not leave a size limit behind either.
            QCOMPARE(window.minimumSize(), QSize(0, 0));
            return;
        }
        const QRect screen = QGuiApplication::screens().at(index)->geometry();
        QCOMPARE(window.geometry(), screen);
        // Equal minimum and maximum sizes pin the window to the screen's size.
        QCOMPARE(window.minimumSize(), screen.size());
        QCOMPARE(window.maximumSize(), screen.size());
    }

    void availableGeometry()
    {
        // Without a window the primary screen answers.
        QCOMPARE(m_geometry->availableGeometry(nullptr), QGuiApplication::primaryScreen()->availableGeometry());
        QQuickWindow window;
        window.setScreen(QGuiApplication::screens().at(1));
        QCOMPARE(m_geometry->availableGeometry(&window), QGuiApplication::screens().at(1)->availableGeometry());
    }

    void nullWindowsAndInvalidRectanglesDoNothing()
    {
        m_geometry->place(nullptr, QRect(0, 0, 10, 10));
        m_geometry->centerAt(nullptr, QPoint());
        m_geometry->coverScreen(nullptr, 0);
        QQuickWindow window;
        window.setGeometry(40, 50, 300, 200);
        // A default rectangle is invalid, having no width or height, and the window keeps its own.
        m_geometry->place(&window, QRect());
        QCOMPARE(window.geometry(), QRect(40, 50, 300, 200));
    }

    void windowDestroyedBeforeItsRun()
    {
        auto* window = new QQuickWindow;
        m_geometry->place(window, QRect(10, 10, 100, 100));
        delete window;
        // The deferred application falls due after the window is gone. There is nothing to
        // compare: the test passes if that run leaves the deleted window alone.
        QTest::qWait(20);
    }

    void theUserInterfaceSharesTheInstance()
    {
        {
            // The inner block destroys this engine before the checks below, which show that the
            // instance outlives an engine that has used it.
            auto engine = UiTest::makeEngine();
            QObject* probe = UiTest::createFromQml(*engine, "import QtQml\nimport com.orvendale.components\n"
                                                            "QtObject { property QtObject geometry: WindowGeometry }\n");
            QVERIFY(probe);
            QCOMPARE(probe->property("geometry").value<QObject*>(), m_geometry.data());
        }
        QVERIFY(!m_geometry.isNull());
        // With the application as its parent, the instance is deleted along with it and not with
        // an engine.
        QCOMPARE(m_geometry->parent(), QCoreApplication::instance());
    }

private:
    // A QPointer turns null when its object is destroyed, so the last test can notice an engine
    // taking the instance with it.
    QPointer<WindowGeometry> m_geometry;
};

QTEST_MAIN(TestWindowGeometry)
#include "tst_windowgeometry.moc"
