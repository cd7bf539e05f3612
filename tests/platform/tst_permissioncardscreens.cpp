/*
 * Tests the parts that depend on real screens: choosing the screen for a rectangle, placing the
 * card there, flipping panel frames, and running a flight in its own window. Heights are flipped
 * over the main screen's height even for the side screen, whose y-up coordinates therefore go
 * below zero. The flights run in real time with short springs, so the tests look at the first
 * frame right after start() and then let the event loop run until the completion arrives.
 */
#include "x11/permissioncardcontent.h"
#include "x11/permissioncardflight.h"
#include "x11/permissioncardpanel.h"
#include "x11/permissioncardscreen.h"
#include "x11/permissioncardsurface.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

namespace {

const PermissionCardLayout kLayout = PermissionCardLayout::forSettingsWidth(740); // a 532 x 95 card

// The texts and the icon are left empty because only geometry and opacity matter to the flights.
// Each caller hands the new surface straight to a flight and does not delete it.
PermissionCardSurface* makeSurface()
{
    return new PermissionCardSurface(new PermissionCardContent(kLayout, {}, {}, QUrl::fromLocalFile("/usr/bin/kestrelio"),
                                                               QStringLiteral("kestrelio"), QImage()));
}

// Where the flying surface is, y-up like the flight's rectangles.
QRectF surfaceFrame(const PermissionCardFlight& flight)
{
    // The surface's position counts from the flight window's corner, and both run down the screen.
    // Their sum is flipped once, at the end.
    const PermissionCardSurface* surface = flight.surface();
    const QPointF topLeft = QPointF(flight.window()->position()) + surface->position();
    return flipToScreenCoordinates(QRectF(topLeft, surface->size()));
}

bool near(const QRectF& a, const QRectF& b, double tolerance)
{
    return qAbs(a.x() - b.x()) <= tolerance && qAbs(a.y() - b.y()) <= tolerance && qAbs(a.width() - b.width()) <= tolerance
        && qAbs(a.height() - b.height()) <= tolerance;
}

}

// Runs on two offscreen screens side by side, their tops level: "main" 1440x900 at (0, 0) and "side"
// 1920x1080 to its right. In y-up coordinates over the main screen's height, "side" is
// (1440, -180, 1920, 1080).
class TestPermissionCardScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failure in initTestCase stops the whole run, so a wrong screen setup shows up once,
        // and not as a row of puzzling failures below.
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QCOMPARE(screenFrame(QGuiApplication::screens().at(1)), QRectF(1440, -180, 1920, 1080));
    }

    void screenForRect_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QString>("screen");
        QTest::newRow("centre on the main screen") << QRectF(100, 100, 200, 100) << "main";
        QTest::newRow("centre on the side screen") << QRectF(1500, -150, 100, 100) << "side";
        // Most of it lies on the side screen, but its centre is on the main one.
        QTest::newRow("centre decides over overlap") << QRectF(1100, -180, 660, 362) << "main";
        // The centre's x is exactly 1440, which belongs to the screen that starts there and not to
        // the one that ends there.
        QTest::newRow("centre on the shared edge") << QRectF(1390, 100, 100, 100) << "side";
        // The centre at y 950 is above both screens, so the overlap decides. With no overlap
        // either, as in the last row, the main screen is taken.
        QTest::newRow("centre off screen, overlapping main") << QRectF(1300, 850, 100, 200) << "main";
        QTest::newRow("centre off screen, overlapping side") << QRectF(3300, 850, 100, 200) << "side";
        QTest::newRow("off every screen") << QRectF(5000, 5000, 10, 10) << "main";
    }

    void screenForRect()
    {
        QFETCH(QRectF, rect);
        QFETCH(QString, screen);
        // The leading colons reach the function under test; the slot of the same name would hide
        // it.
        QCOMPARE(::screenForRect(rect)->name(), screen);
    }

    // Window bounds come top-down from the window list; the card goes where the window's screen has room.
    void cardFrameForWindow_data()
    {
        QTest::addColumn<QRectF>("bounds");
        QTest::addColumn<QRectF>("card");
        // The bounds flip to y = 900 - 100 - 500 = 300, and the card goes 10 below that: 300 - 10
        // - 95 = 195.
        QTest::newRow("below a window on the main screen") << QRectF(100, 100, 740, 500) << QRectF(300, 195, 532, 95);
        // The window's lower edge is at 900 - 700 - 300 = -100. Below it the card would need y
        // -205, but the side screen ends at -180. It goes to the right instead, at 1600 + 740 + 10
        // = 2350.
        QTest::newRow("right of a low window on the side screen") << QRectF(1600, 700, 740, 300) << QRectF(2350, -100, 532, 95);
    }

    void cardFrameForWindow()
    {
        QFETCH(QRectF, bounds);
        QFETCH(QRectF, card);
        QCOMPARE(::cardFrameForWindow(kLayout, bounds), card);
    }

    void panelFrameIsFlipped()
    {
        PermissionCardPanel panel(QRectF(252, 147, 628, 191), 3);
        QCOMPARE(panel.geometry(), QRect(252, 900 - 147 - 191, 628, 191));
        panel.setFrame(QRectF(1500, -100, 628, 191));
        // 900 + 100 - 191 = 809: the main screen's height counts, although the panel is now on the
        // side screen.
        QCOMPARE(panel.geometry(), QRect(1500, 809, 628, 191));
        QCOMPARE(panel.frame(), QRectF(1500, -100, 628, 191));
    }

    void flightWindowHoldsThePath()
    {
        const QRectF source(100, 100, 120, 40);
        const QRectF target(600, 300, 532, 95);
        PermissionCardFlight flight(source, target, {0.85, 0.0}, makeSurface(), false);
        QVERIFY(flight.window()->flags().testFlag(Qt::WindowTransparentForInput));
        QCOMPARE(flight.window()->level(), 4);
        // The control point gets a size of 1 x 1 because united() ignores a rectangle without
        // width and height. The window must also hold a margin of 64 around everything, and
        // whole-pixel geometry explains the tolerance of 1.
        const QRectF expected = source.united(target).united(QRectF(flight.path().control(), QSizeF(1, 1)))
                                    .adjusted(-64, -64, 64, 64);
        QVERIFY(near(flight.window()->frame(), expected, 1.0));
    }

    // Near the top of the screen the curve stays 8 points plus half the card below the visible top.
    void flightCurveIsCappedByTheSourceScreen()
    {
        PermissionCardFlight flight(QRectF(100, 700, 120, 40), QRectF(1100, 700, 532, 95), {0.85, 0.0}, makeSurface(), false);
        QCOMPARE(flight.path().control().y(), 900 - 8 - 95 / 2.0);
    }

    void flightReachesTheTarget()
    {
        const QRectF source(100, 100, 120, 40);
        const QRectF target(600, 300, 532, 95);
        // A spring of 0.1 seconds ends after 1.8 * 0.1 = 0.18 seconds, which keeps the test short.
        PermissionCardFlight flight(source, target, {0.1, 0.0}, makeSurface(), false);
        int firstFrames = 0;
        int done = 0;
        flight.setOnFirstFrame([&] {
            ++firstFrames;
            QVERIFY(flight.window()->isVisible());
        });
        flight.start([&] { ++done; });
        // The first frame is drawn within start() itself, before the event loop runs, with the
        // window already visible and the surface lying transparent over the source.
        QCOMPARE(firstFrames, 1);
        QVERIFY(flight.isRunning());
        QCOMPARE(surfaceFrame(flight), source);
        QCOMPARE(flight.surface()->opacity(), 0.0);
        QCOMPARE(flight.surface()->cornerRadius(), 20.0);
        QTRY_COMPARE(done, 1);
        QVERIFY(!flight.isRunning());
        QVERIFY(near(surfaceFrame(flight), target, 0.5));
        QVERIFY(flight.surface()->opacity() > 0.999);
        QVERIFY(flight.surface()->content()->opacity() > 0.999);
        QVERIFY(qAbs(flight.surface()->cornerRadius() - 18.0) < 0.01);
        // Leaves time for a wrongly repeated completion to show up.
        QTest::qWait(50);
        QCOMPARE(done, 1);
    }

    void flightBack()
    {
        const QRectF source(100, 100, 120, 40);
        const QRectF target(600, 300, 532, 95);
        PermissionCardFlight flight(source, target, {0.1, 0.0}, makeSurface(), true);
        bool done = false;
        flight.start([&] { done = true; });
        QCOMPARE(surfaceFrame(flight), target);
        QCOMPARE(flight.surface()->opacity(), 1.0);
        QTRY_VERIFY(done);
        QVERIFY(near(surfaceFrame(flight), source, 0.5));
        QVERIFY(flight.surface()->opacity() < 0.001);
    }

    void closingDropsTheCompletion()
    {
        PermissionCardFlight flight(QRectF(100, 100, 120, 40), QRectF(600, 300, 532, 95), {0.05, 0.0}, makeSurface(), false);
        // Closing a flight that has not started must be harmless and must not keep it from
        // starting later.
        flight.close();
        bool done = false;
        flight.start([&] { done = true; });
        QVERIFY(flight.window()->isVisible());
        flight.close();
        flight.close();
        QVERIFY(!flight.isRunning());
        QVERIFY(!flight.window()->isVisible());
        // The flight would have ended after 0.09 seconds, so 200 milliseconds are enough to see a
        // completion that close() failed to drop.
        QTest::qWait(200);
        QVERIFY(!done);
    }
};

QTEST_MAIN(TestPermissionCardScreens)
#include "tst_permissioncardscreens.moc"
