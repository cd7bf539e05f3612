/*
 * Runs the eyedropper panel against a fake platform, so pointer positions, screen colours and
 * sampling failures are whatever a test sets. Each test row gets a fresh fake and a panel loaded
 * into its own QML engine. Tests switch the panel through the editor session's eyedropperActive
 * property and emit the fake's pointer signals. They then read the window, its items by object
 * name, the event bus and the fake's ordered call log. Timing tests need the event loop to turn,
 * while checks straight after an emit rely on the panel reacting within that emit.
 */
#include "eyedropperplacement.h"
#include "fakeeyedropperplatform.h"
#include "eyedropperpanel.h"
#include "uitestsupport.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// Written as QColor::name() gives them, because cells and swatch are compared as strings. Blue and
// red are the fake's default left and right colours; its default border lies so far right that
// each sample is all blue until a test moves the border.
const QString kBlue = QStringLiteral("#2a7fd0");
const QString kRed = QStringLiteral("#e04040");
const QString kBlack = QStringLiteral("#000000");
// Gap in pixels between the pointer and the nearest panel edges. The placement rows pass it in,
// and the tests on the real window expect the panel to keep the same gap.
constexpr int kOffset = 20;

}

// The eyedropper panel over a stand-in platform facade: activation, following and throttled sampling,
// placement at screen edges and across screens, picks, failed samples, ending, and the cut to the card.
class TestEyedropperOverlay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(UiTest::usePrivateConfig(m_config));
    }

    void init()
    {
        // The fake must exist before the load, which hands it to the engine as platformManager,
        // and its pointer must be set before a test activates the panel, which asks for the
        // position then.
        m_platform = std::make_unique<FakeEyedropperPlatform>();
        m_platform->pointer = QPointF(500, 400);
        const QString error = m_panel.load(m_platform.get());
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void cleanup()
    {
        // The window and engine go first: their QML still refers to the fake, which would
        // otherwise be destroyed under it.
        m_panel.unload();
        m_platform.reset();
    }

    // The rows follow one rule for each axis: put the panel past the pointer by the offset, flip
    // it to the other side if it would cross the screen's far edge, then clamp it into the screen.
    void placement_data()
    {
        QTest::addColumn<QPointF>("pointer");
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QPoint>("expected");
        const QList<QRect> one{QRect(0, 0, 1920, 1080)};
        const QList<QRect> two{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
        // A 200 x 100 panel, 20 px from the pointer.
        QTest::newRow("below right") << QPointF(500, 400) << one << QPoint(520, 420);
        // The offset is added and the result rounded: 400.6 + 20 = 420.6 gives 421, while 500.4 +
        // 20 = 520.4 gives 520.
        QTest::newRow("fractions round") << QPointF(500.4, 400.6) << one << QPoint(520, 421);
        // 1800 + 20 + 200 = 2020 passes 1920, so x flips to 1800 - 20 - 200 = 1580. In the next
        // row 1700 + 20 + 200 is exactly 1920, which still fits and does not flip.
        QTest::newRow("right edge: left of the pointer") << QPointF(1800, 400) << one << QPoint(1580, 420);
        QTest::newRow("just fits at the right") << QPointF(1700, 400) << one << QPoint(1720, 420);
        QTest::newRow("bottom edge: above the pointer") << QPointF(500, 1000) << one << QPoint(520, 880);
        QTest::newRow("corner: above and left") << QPointF(1910, 1075) << one << QPoint(1690, 955);
        QTest::newRow("top-left corner: clamped") << QPointF(0, 0) << one << QPoint(20, 20);
        // 100 + 220 passes 250, the flip gives 100 - 220 = -120, and the clamp brings that to 0.
        QTest::newRow("flipped past the left edge: clamped") << QPointF(100, 400) << QList<QRect>{QRect(0, 0, 250, 600)}
                                                            << QPoint(0, 420);
        // The far-edge limit is 150 - 200 = -50, left of the screen. The near edge has the last
        // word, so the panel's top left corner stays visible.
        QTest::newRow("screen smaller than the panel: top-left wins") << QPointF(50, 50)
                                                                     << QList<QRect>{QRect(0, 0, 150, 80)} << QPoint(0, 0);
        QTest::newRow("second screen") << QPointF(1930, 500) << two << QPoint(1950, 520);
        // x = 1920 is the second screen's first column, so x does not flip. That screen is only
        // 1024 high: 1000 + 20 + 100 passes it and y becomes 1000 - 120 = 880.
        QTest::newRow("right edge of the first belongs to the second") << QPointF(1920, 1000) << two
                                                                         << QPoint(1940, 880);
        QTest::newRow("first screen's right edge: clamped into it") << QPointF(1919, 500) << two
                                                                     << QPoint(1699, 520);
        // Flipping gives 3780 and 1880, still outside the first screen, so both are clamped to the
        // last fitting place: 1920 - 200 = 1720 and 1080 - 100 = 980.
        QTest::newRow("off every screen: the first") << QPointF(4000, 2000) << two << QPoint(1720, 980);
        QTest::newRow("no screen: only the offset") << QPointF(4000, 2000) << QList<QRect>{} << QPoint(4020, 2020);
    }

    void placement()
    {
        QFETCH(QPointF, pointer);
        QFETCH(QList<QRect>, screens);
        QFETCH(QPoint, expected);
        QCOMPARE(EyedropperPlacement::place(pointer, QSizeF(200, 100), kOffset, screens), expected);
    }

    // Checks the loaded panel before any activation; opacity 0 is where the later fade starts.
    void theWindow()
    {
        const Qt::WindowFlags flags = window()->flags();
        QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(flags.testFlag(Qt::Tool));
        QVERIFY(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
        QCOMPARE(window()->color(), QColor(Qt::transparent));
        QVERIFY(!window()->isVisible());
        QCOMPARE(window()->opacity(), 0.0);
        // Nothing asked of the facade before the first activation: on X11 that would make the native window
        // before the panel has its place.
        QCOMPARE(m_platform->shadowRemovals, 0);
        QVERIFY(m_platform->calls.isEmpty());
        // The magnified view, the gap and the swatch row between the side paddings; the hint is not counted.
        const QQuickItem* swatch = m_panel.item("eyedropperSwatch");
        const QQuickItem* text = m_panel.item("eyedropperColorText");
        // The text's implicit width depends on the font and may be fractional, so the sum is built
        // from the live items and compared with a tolerance of one pixel.
        const double width = 63 + 8 + swatch->width() + 4 + text->implicitWidth() + 2 * 16;
        QVERIFY2(qAbs(window()->width() - width) < 1, qPrintable(QString::number(width)));
        QCOMPARE(window()->height(), 63 + 2 * 16);
    }

    // The panel shows at the pointer with a sample taken before it showed, then turns the trackers and
    // the cursor on, and fades in over 120 ms.
    void activationShowsAFreshSample()
    {
        // Started before the activation so that it covers the whole fade; the lower bound of 100
        // ms below leaves some slack under the 120 ms.
        QElapsedTimer sinceStart;
        sinceStart.start();
        setActive(true);
        // The whole log is compared, so an extra call or a changed order fails too. The sample has
        // to come before the trackers are switched on.
        QCOMPARE(m_platform->calls,
                 QStringList({"cursorPosition", "sample 500,400 r3", "moves on", "presses on", "cursor on"}));
        QCOMPARE(m_platform->moveTracking, window());
        QCOMPARE(m_platform->pressTracking, window());
        QCOMPARE(m_platform->cursorWindow, window());
        QVERIFY(window()->isVisible());
        QCOMPARE(window()->position(), QPoint(520, 420));
        // The fake counts shadow removals apart from its call log, which is why this one is not in
        // the list above.
        QCOMPARE(m_platform->shadowRemovals, 1);
        QVERIFY(window()->opacity() < 0.5);
        QTRY_COMPARE_WITH_TIMEOUT(window()->opacity(), 1.0, 1000);
        QVERIFY2(sinceStart.elapsed() >= 100, qPrintable(QString::number(sinceStart.elapsed())));
        // Radius 3 reads 2 * 3 + 1 = 7 rows of 7 columns, 49 cells.
        QCOMPARE(m_panel.cellColours(), QStringList(49, kBlue));
        QCOMPARE(swatchColour(), kBlue);
        QCOMPARE(m_panel.text("eyedropperColorText"), kBlue);
        QCOMPARE(m_panel.text("eyedropperHint"), QStringLiteral("Click to sample color"));
    }

    // The grid reads the screen row by row from the top left: three columns left of the border, four
    // of the other colour from it on.
    void theGridKeepsScreenOrder()
    {
        // With the pointer at x = 500 and radius 3 the columns are 497 to 503; 497, 498 and 499
        // lie left of the border.
        m_platform->border = 500;
        setActive(true);
        const QStringList cells = m_panel.cellColours();
        for (int row = 0; row < 7; ++row)
            QCOMPARE(cells.mid(row * 7, 7), QStringList({kBlue, kBlue, kBlue, kRed, kRed, kRed, kRed}));
        // The swatch shows the pixel under the pointer, the grid's middle cell, and not the first
        // one, which is blue here.
        QCOMPARE(swatchColour(), kRed);
    }

    // Moves only move the panel; the timer samples at most every 50 ms, and only after a move.
    void movesOnlyMoveThePanelAndSamplingIsThrottled()
    {
        setActive(true);
        // Several sampling periods without a move: the count stays at the activation's own sample.
        QTest::qWait(200);
        QCOMPARE(m_platform->samples, 1);
        m_platform->calls.clear();
        for (int step = 1; step <= 5; ++step)
            emit m_platform->globalMouseMoved(QPointF(500 + step, 400));
        // The five emits ran without a turn of the event loop, so no timer could fire in between,
        // yet the panel already stands at 505 + 20 = 525.
        QCOMPARE(m_platform->samples, 1);
        QCOMPARE(window()->position(), QPoint(525, 420));
        QTRY_COMPARE_WITH_TIMEOUT(m_platform->samples, 2, 500);
        // One sample for five moves, taken at the last position; 501 to 504 are never read.
        QCOMPARE(m_platform->calls, QStringList({"sample 505,400 r3"}));

        QElapsedTimer moving;
        moving.start();
        const int before = m_platform->samples;
        // Moves arrive about every 5 ms, far faster than the sampling period, and each wait lets
        // the timer run.
        for (int step = 0; moving.elapsed() < 500; ++step) {
            emit m_platform->globalMouseMoved(QPointF(600 + step, 300.4));
            QTest::qWait(5);
        }
        const int taken = m_platform->samples - before;
        // At one sample per 50 ms, 500 ms allow 10, plus one at the boundary. The low minimum
        // tolerates a slow machine.
        QVERIFY2(taken >= 5 && taken <= 500 / 50 + 1, qPrintable(QString::number(taken)));
        QVERIFY(m_platform->calls.last().endsWith(QStringLiteral(",300 r3")));
        // Lets the sample owed to the last move happen before the count is taken as final.
        QTest::qWait(100);
        const int still = m_platform->samples;
        QTest::qWait(300);
        QCOMPARE(m_platform->samples, still);
    }

    // Activating again without a move samples afresh.
    void aNewActivationSamplesAgain()
    {
        setActive(true);
        setActive(false);
        // Changed while the panel is off, so the new colour can only come from a sample of the
        // second activation.
        m_platform->left = QColor(0x10c060);
        setActive(true);
        QCOMPARE(m_platform->samples, 2);
        QCOMPARE(swatchColour(), QStringLiteral("#10c060"));
    }

    void thePanelStaysOnTheScreenUnderThePointer_data()
    {
        QTest::addColumn<bool>("nearRight");
        QTest::addColumn<bool>("nearBottom");
        QTest::newRow("middle") << false << false;
        QTest::newRow("right edge: left of the pointer") << true << false;
        QTest::newRow("bottom edge: above the pointer") << false << true;
        QTest::newRow("corner: above and to the left") << true << true;
    }

    void thePanelStaysOnTheScreenUnderThePointer()
    {
        QFETCH(bool, nearRight);
        QFETCH(bool, nearBottom);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // QRect::right() and bottom() are the last pixels inside the screen, so these pointers are
        // on it but too close to the edge for the panel to fit beyond them.
        const QPoint pointer(nearRight ? screen.right() - 10 : screen.x() + 100,
                             nearBottom ? screen.bottom() - 5 : screen.y() + 100);
        setActive(true);
        emit m_platform->globalMouseMoved(QPointF(pointer));
        const QRect panel = window()->geometry();
        // A flipped panel ends kOffset before the pointer, so its own current width and height
        // enter the expected place.
        QCOMPARE(panel.x(), nearRight ? pointer.x() - panel.width() - kOffset : pointer.x() + kOffset);
        QCOMPARE(panel.y(), nearBottom ? pointer.y() - panel.height() - kOffset : pointer.y() + kOffset);
        QVERIFY(screen.contains(panel));
    }

    // The panel is wider with a colour than with "—": once a sample arrives at the right edge it is placed
    // again for its new width.
    void aPanelThatGrowsStaysOnTheScreen()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // With no sample the text is "—", which gives the narrow width to compare with.
        m_platform->failing = true;
        m_platform->pointer = QPointF(screen.right() - 10, screen.y() + 100);
        setActive(true);
        const int narrow = window()->width();
        m_platform->failing = false;
        // The timer samples only after a move, so the pointer goes one pixel on, from right() - 10
        // to right() - 9, the value used in the expected x below.
        emit m_platform->globalMouseMoved(m_platform->pointer + QPointF(1, 0));
        QTRY_COMPARE(m_panel.text("eyedropperColorText"), kBlue);
        QVERIFY(window()->width() > narrow);
        QCOMPARE(window()->x(), screen.right() - 9 - window()->width() - kOffset);
        QVERIFY(screen.contains(window()->geometry()));
    }

    // Run with two screens side by side: crossing over puts the panel on the new screen, clamped there.
    void thePanelFollowsThePointerAcrossScreens()
    {
        const QList<QScreen*> screens = QGuiApplication::screens();
        if (screens.size() < 2)
            QSKIP("Needs two screens (the _twoscreens run)");
        const QRect first = screens.at(0)->geometry();
        const QRect second = screens.at(1)->geometry();
        // The expected positions hold only when the second screen starts exactly where the first
        // one ends.
        QCOMPARE(second.x(), first.x() + first.width());
        setActive(true);
        emit m_platform->globalMouseMoved(QPointF(second.x() - 5, 300));
        QVERIFY(first.contains(window()->geometry()));
        QCOMPARE(window()->x(), second.x() - 5 - window()->width() - kOffset);
        emit m_platform->globalMouseMoved(QPointF(second.x() + 2, 300));
        QVERIFY(second.contains(window()->geometry()));
        QCOMPARE(window()->x(), second.x() + 2 + kOffset);
        emit m_platform->globalMouseMoved(QPointF(second.x() + second.width() - 3, second.y() + second.height() - 3));
        QVERIFY(second.contains(window()->geometry()));
        // bottomRight() is the last pixel inside the window, hence the extra 1: the window ends at
        // the pointer less the offset, and its last pixel lies one before that.
        QCOMPARE(window()->geometry().bottomRight(),
                 QPoint(second.x() + second.width() - 3 - kOffset - 1, second.y() + second.height() - 3 - kOffset - 1));
    }

    // A press picks the colour under it, clears the grid, and ends the eyedropper 150 ms later; a second
    // press within those 150 ms picks again and restarts them.
    void aPressPicksAndEndsTheEyedropper()
    {
        // The bus is known here only as a QObject, so the signal is named by its signature. The
        // spy counts from its creation and must precede the press.
        QSignalSpy picks(m_panel.events, SIGNAL(eyedropperColorPicked(QColor)));
        setActive(true);
        m_platform->calls.clear();
        QElapsedTimer sincePress;
        sincePress.start();
        emit m_platform->globalMousePressed(QPointF(700.4, 300.6));
        QCOMPARE(picks.size(), 1);
        QCOMPARE(picks.first().first().value<QColor>(), QColor(kBlue));
        // A press samples at its own rounded position, 700.4 and 300.6 giving 700 and 301, without
        // asking for the cursor position.
        QCOMPARE(m_platform->calls, QStringList({"sample 700,301 r3"}));
        QCOMPARE(m_panel.cellColours(), QStringList(49, kBlack));
        QCOMPARE(m_panel.text("eyedropperColorText"), QStringLiteral("—"));
        QVERIFY(active());
        QTest::qWait(80);
        m_platform->left = QColor(0x123456);
        sincePress.restart();
        emit m_platform->globalMousePressed(QPointF(710, 300));
        QCOMPARE(picks.size(), 2);
        QCOMPARE(picks.last().first().value<QColor>(), QColor(0x123456));
        // Now at least 180 ms after the first press: had the second one not restarted the 150 ms,
        // the eyedropper would have ended already.
        QTest::qWait(100);
        QVERIFY(active());
        QTRY_VERIFY_WITH_TIMEOUT(!active(), 500);
        // Measured from the second press; the 10 ms below 150 allow for timer inaccuracy, the 100
        // above for a busy machine.
        QVERIFY2(sincePress.elapsed() >= 140 && sincePress.elapsed() <= 250, qPrintable(QString::number(sincePress.elapsed())));
        QVERIFY(!window()->isVisible());
        // The log was cleared after the activation, so only the ending is in it: the reverse of
        // the order in which things were switched on.
        QCOMPARE(m_platform->switches(), QStringList({"cursor off", "presses off", "moves off"}));
        QCOMPARE(m_platform->moveTracking, nullptr);
        QCOMPARE(m_platform->pressTracking, nullptr);
        QCOMPARE(m_platform->cursorWindow, nullptr);
        QCOMPARE(picks.size(), 2);
    }

    // A sampler that always fails: black cells, a black swatch, "—", and a press that picks nothing but
    // still ends the eyedropper 150 ms later.
    void aFailingSamplerPicksNothing()
    {
        m_platform->failing = true;
        QSignalSpy picks(m_panel.events, SIGNAL(eyedropperColorPicked(QColor)));
        setActive(true);
        QCOMPARE(m_panel.cellColours(), QStringList(49, kBlack));
        QCOMPARE(swatchColour(), kBlack);
        QCOMPARE(m_panel.text("eyedropperColorText"), QStringLiteral("—"));
        emit m_platform->globalMouseMoved(QPointF(520, 400));
        // The fake counts failed samples too, so this shows that a failure does not stop the
        // sampling.
        QTRY_COMPARE_WITH_TIMEOUT(m_platform->samples, 2, 500);
        QCOMPARE(swatchColour(), kBlack);
        emit m_platform->globalMousePressed(QPointF(520, 400));
        QVERIFY(active());
        QTRY_VERIFY_WITH_TIMEOUT(!active(), 500);
        QCOMPARE(picks.size(), 0);
    }

    // A sample that fails after a good one leaves the good grid on the panel.
    void aFailedSampleKeepsTheLastGrid()
    {
        setActive(true);
        m_platform->failing = true;
        emit m_platform->globalMouseMoved(QPointF(520, 400));
        // Waits until the failing sample has really been taken; without it the grid would be
        // checked before anything could have changed it.
        QTRY_COMPARE_WITH_TIMEOUT(m_platform->samples, 2, 500);
        QCOMPARE(m_panel.cellColours(), QStringList(49, kBlue));
    }

    // Ending from outside (Escape, "I", a hidden editor) hides the panel at once with no pick, and
    // stops a pending end: a new activation within those 150 ms stays on.
    void endingStopsThePendingEnd()
    {
        QSignalSpy picks(m_panel.events, SIGNAL(eyedropperColorPicked(QColor)));
        setActive(true);
        emit m_platform->globalMousePressed(QPointF(500, 400));
        QCOMPARE(picks.size(), 1);
        m_platform->calls.clear();
        setActive(false);
        QVERIFY(!window()->isVisible());
        QCOMPARE(m_platform->switches(), QStringList({"cursor off", "presses off", "moves off"}));
        QTest::qWait(50);
        setActive(true);
        // Twice the 150 ms. An end left over from the press would fall about 100 ms into this wait
        // and switch the new activation off.
        QTest::qWait(300);
        QVERIFY(active());
        QVERIFY(window()->isVisible());
        QCOMPARE(picks.size(), 1);
    }

    // Presses and moves while ended do nothing.
    void signalsWhileEndedDoNothing()
    {
        QSignalSpy picks(m_panel.events, SIGNAL(eyedropperColorPicked(QColor)));
        emit m_platform->globalMousePressed(QPointF(500, 400));
        emit m_platform->globalMouseMoved(QPointF(800, 400));
        // Longer than a sampling period, so a timer started by the move would show up in the
        // sample count.
        QTest::qWait(100);
        QCOMPARE(picks.size(), 0);
        QCOMPARE(m_platform->samples, 0);
        QVERIFY(!active());
    }

    void theWindowIsCutToTheCardWithoutACompositor_data()
    {
        QTest::addColumn<bool>("compositing");
        QTest::newRow("compositing") << true;
        QTest::newRow("no compositing") << false;
    }

    void theWindowIsCutToTheCardWithoutACompositor()
    {
        QFETCH(bool, compositing);
        // Set before the activation, since the fake has no signal to announce a change of it.
        m_platform->compositing = compositing;
        setActive(true);
        const QRegion mask = window()->mask();
        // An empty mask means that the window is not cut at all.
        QCOMPARE(mask.isEmpty(), compositing);
        if (compositing)
            return;
        const int width = window()->width();
        const int height = window()->height();
        // The card's corners are rounded, so the corner pixels are cut off, but 8 px along the top
        // and left edges the card has begun. The bounding rectangle shows that nothing else is
        // trimmed from the window's size.
        QVERIFY(!mask.contains(QPoint(0, 0)));
        QVERIFY(!mask.contains(QPoint(width - 1, height - 1)));
        QVERIFY(mask.contains(QPoint(8, 0)));
        QVERIFY(mask.contains(QPoint(0, 8)));
        QVERIFY(mask.contains(QPoint(width / 2, height / 2)));
        QCOMPARE(mask.boundingRect(), QRect(0, 0, width, height));
    }

private:
    // A failed QVERIFY returns from this helper only; the test is marked as failed, but its
    // remaining lines still run.
    void setActive(bool on) { QVERIFY(m_panel.setActive(on)); }
    bool active() const { return m_panel.isActive(); }
    // Owned by m_panel and replaced for each test row, so the pointer must not be kept beyond
    // cleanup().
    QQuickWindow* window() const { return m_panel.window.get(); }

    QString swatchColour() const { return EyedropperPanel::colourOf(m_panel.item("eyedropperSwatch")); }

    QTemporaryDir m_config;
    // Declared before m_panel, so that at destruction too the panel goes before the platform it
    // uses.
    std::unique_ptr<FakeEyedropperPlatform> m_platform;
    EyedropperPanel::Loaded m_panel;
};

QTEST_MAIN(TestEyedropperOverlay)
#include "tst_eyedropperoverlay.moc"
