/*
 * Tests the X11 helpers against a running X server: screen colour sampling, global mouse monitors,
 * the eyedropper cursor, the hold-to-quit gesture and the reopen handler, plus the facade built
 * over the monitors. Real input comes from xdotool and is read back through callbacks, signal
 * spies or recorded steps; some gesture tests call the event filter directly with events they
 * make. Expected results are polled, while the absence of a result is checked after a short fixed
 * wait. The tests share the server's pointer, keyboard and button mapping, so a change one makes
 * there can reach the next.
 */
#include "colourwindow.h"
#include "crossplatformmanager.h"
#include "x11/holdtoquitgesture.h"
#include "x11/x11applicationhelpers.h"
#include "x11/x11mousemonitors.h"
#include "x11/x11screencolors.h"
#include "xdotool.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

namespace {

// Without a frame geometry() is exactly the painted area, and staying on top keeps other windows
// from covering the pixels and clicks tested.
const Qt::WindowFlags kOnTop = Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;

// Receives the gesture steps by name, as the facade does.
class GestureTarget : public QObject
{
    Q_OBJECT

public:
    // Kept in order of arrival, so a comparison also catches a repeated step or a wrong order.
    QStringList steps;

public slots:
    void quitGestureStarted() { steps << QStringLiteral("started"); }
    void quitGestureArmed() { steps << QStringLiteral("armed"); }
    void quitGestureCanceled() { steps << QStringLiteral("canceled"); }
    void quitGestureConfirmed() { steps << QStringLiteral("confirmed"); }
};

// Counts the Q releases that reach windows, repeated ones included.
class KeyReleaseCounter : public QObject
{
public:
    int qReleases = 0;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // An application-wide filter sees events for other objects too; the window check keeps one
        // release from counting more than once. The type check must come before the cast.
        if (watched->isWindowType() && event->type() == QEvent::KeyRelease
            && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Q)
            ++qReleases;
        // Returning false lets the event go on to the other filters and the window.
        return false;
    }
};

// Counts the calls that the reopen handler makes to its receiver.
class ReopenReceiver : public QObject
{
    Q_OBJECT

public:
    int activations = 0;

public slots:
    void appIconActivated() { ++activations; }
};

// Sets the first buttons of the pointer's mapping, as xmodmap's "pointer = ..." does; the other
// buttons keep theirs.
bool setFirstPointerButtons(const std::vector<uint8_t>& first)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    // The guard closes the connection on each way out, early returns included.
    const auto disconnect = qScopeGuard([c] { xcb_disconnect(c); });
    xcb_get_pointer_mapping_reply_t* current = xcb_get_pointer_mapping_reply(c, xcb_get_pointer_mapping(c), nullptr);
    if (current == nullptr)
        return false;
    const uint8_t* map = xcb_get_pointer_mapping_map(current);
    // The map points into the reply's own memory, so it is copied before the reply is freed.
    std::vector<uint8_t> mapping(map, map + xcb_get_pointer_mapping_map_length(current));
    std::free(current);
    // A list longer than the pointer's button count cannot be applied and changes nothing.
    if (mapping.size() < first.size())
        return false;
    // X demands a mapping as long as the current one, so the whole list is sent back: {1, 2, 3, 4,
    // 5} with {3, 2, 1} in front becomes {3, 2, 1, 4, 5}.
    std::copy(first.begin(), first.end(), mapping.begin());
    xcb_set_pointer_mapping_reply_t* set =
        xcb_set_pointer_mapping_reply(c, xcb_set_pointer_mapping(c, uint8_t(mapping.size()), mapping.data()), nullptr);
    // The server answers busy, and leaves the mapping alone, when a button to be changed is held
    // down; that gives false here.
    const bool done = set != nullptr && set->status == XCB_MAPPING_STATUS_SUCCESS;
    std::free(set);
    return done;
}

QStringList names(const QVariantList& colours)
{
    QStringList result;
    for (const QVariant& colour : colours)
        result << colour.toString();
    return result;
}

}

// A friend of the facade, to see its native handles.
class TestApplicationHelpers : public QObject
{
    Q_OBJECT

private slots:
    void screenColoursOverAKnownWindow_data()
    {
        // The sample is a square of side 2 * radius + 1: the rows ask for 1, 25 and 225 pixels.
        // Even the largest reaches just 7 pixels from the centre of a 120 by 80 window, so it
        // stays inside.
        QTest::addColumn<int>("radius");
        QTest::newRow("one pixel") << 0;
        QTest::newRow("radius 2") << 2;
        QTest::newRow("radius 7") << 7;
    }

    void screenColoursOverAKnownWindow()
    {
        QFETCH(int, radius);
        ColourWindow window(QRect(300, 300, 120, 80), QColor(0x12, 0x9a, 0xe4), kOnTop);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QPoint centre = window.geometry().center();
        QStringList expected;
        for (int i = 0; i < (2 * radius + 1) * (2 * radius + 1); ++i)
            expected << QStringLiteral("#129ae4");
        // Polled, because an exposed window may not have its pixels on the screen yet.
        QTRY_COMPARE(names(X11ScreenColors::sample(centre.x(), centre.y(), radius)), expected);
    }

    // At the screen's corner the grid stays centred on the point: what lies off the screen reads black.
    void screenColoursAtTheEdge()
    {
        ColourWindow window(QRect(0, 0, 60, 60), QColor(0xf0, 0x40, 0x10), kOnTop);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString colour = QStringLiteral("#f04010");
        const QString off = QStringLiteral("#000000");
        // Five colours to a row, from the top: rows y = -2 and -1 lie wholly off the screen, and
        // the other three start with the two pixels at x = -2 and -1.
        const QStringList expected = {off, off, off, off, off,  off, off, off, off, off,
                                      off, off, colour, colour, colour, off, off, colour, colour, colour,
                                      off, off, colour, colour, colour};
        QTRY_COMPARE(names(X11ScreenColors::sample(0, 0, 2)), expected);
    }

    void negativeRadius()
    {
        // A negative radius yields an empty list, where radius 0 still yields one pixel.
        QVERIFY(X11ScreenColors::sample(10, 10, -1).isEmpty());
    }

    void mouseMovesAreReported()
    {
        // An empty callback is refused with a null handle, so null always means that nothing was
        // installed.
        QVERIFY(X11MouseMonitors::installMouseMovedMonitor({}) == nullptr);
        QList<QPointF> positions;
        void* monitor = X11MouseMonitors::installMouseMovedMonitor([&positions](QPointF position) { positions << position; });
        QVERIFY(monitor != nullptr);
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("421"), QStringLiteral("233")}));
        // One xdotool move may be reported more than once, so the test looks at the last position
        // and not at the count.
        QTRY_VERIFY(!positions.isEmpty() && positions.last() == QPointF(421, 233));
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("50"), QStringLiteral("60")}));
        QTRY_COMPARE(positions.last(), QPointF(50, 60));
        X11MouseMonitors::removeMouseMovedMonitor(monitor);
        const qsizetype seen = positions.size();
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("70"), QStringLiteral("80")}));
        // A report that must not come cannot be polled for; the wait gives a late one time to show
        // up.
        QTest::qWait(100);
        QCOMPARE(positions.size(), seen);
        // Removing a null handle must simply return.
        X11MouseMonitors::removeMouseMovedMonitor(nullptr);
    }

    // Presses over the desktop and over the program's own window both count; other buttons do not.
    void leftPressesAreReported()
    {
        QVERIFY(X11MouseMonitors::installMousePressMonitor({}) == nullptr);
        QList<QPointF> presses;
        void* monitor = X11MouseMonitors::installMousePressMonitor([&presses](QPointF position) { presses << position; });
        QVERIFY(monitor != nullptr);
        ColourWindow window(QRect(500, 100, 100, 100), Qt::gray, kOnTop);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // This point lies outside the window at (500, 100), so the press goes to the desktop.
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("120"), QStringLiteral("700"), QStringLiteral("click"),
                         QStringLiteral("1")}));
        QTRY_COMPARE(presses, QList<QPointF>{QPointF(120, 700)});
        // Nothing is checked right after the right click: had it been reported, the list would
        // hold three entries after the next left click, not two.
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("3")}));
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("550"), QStringLiteral("150"), QStringLiteral("click"),
                         QStringLiteral("1")}));
        QTRY_COMPARE(presses.size(), 2);
        QCOMPARE(presses.last(), QPointF(550, 150));
        X11MouseMonitors::removeMousePressMonitor(monitor);
        // The pointer still rests on the window, where a press was reported a moment ago; after
        // the removal the count must stay at 2.
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QTest::qWait(100);
        QCOMPARE(presses.size(), 2);
        X11MouseMonitors::removeMousePressMonitor(nullptr);
    }

    // With the buttons swapped for the left hand, the left button is the physical right one; monitors
    // made before and after the swap both follow it.
    void leftHandedPressesAreReported()
    {
        QList<QPointF> before;
        void* earlier = X11MouseMonitors::installMousePressMonitor([&before](QPointF position) { before << position; });
        QVERIFY(earlier != nullptr);
        // Physical button 1 now arrives as button 3, and physical 3 as button 1. xdotool's clicks
        // go through this mapping like those of a real mouse.
        QVERIFY(setFirstPointerButtons({3, 2, 1}));
        // The mapping belongs to the server and outlives this test, so it is put back even when a
        // check below returns early.
        const auto restore = qScopeGuard([&] {
            setFirstPointerButtons({1, 2, 3});
            X11MouseMonitors::removeMousePressMonitor(earlier);
        });
        QList<QPointF> after;
        void* later = X11MouseMonitors::installMousePressMonitor([&after](QPointF position) { after << position; });
        QVERIFY(later != nullptr);
        // Declared after the list that the callback fills, so the monitor is removed before the
        // list is destroyed.
        const auto removeLater = qScopeGuard([later] { X11MouseMonitors::removeMousePressMonitor(later); });

        // Positions are read when a press is handled: let each one be handled before the next.
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("130"), QStringLiteral("640"), QStringLiteral("click"),
                         QStringLiteral("1")}));
        QTest::qWait(200);
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("140"), QStringLiteral("650"), QStringLiteral("click"),
                         QStringLiteral("3")}));
        // Exactly one position may be there: the click at (130, 640) arrived as a right press, and
        // the one at (140, 650) as the left.
        QTRY_COMPARE(before, QList<QPointF>{QPointF(140, 650)});
        QTRY_COMPARE(after, QList<QPointF>{QPointF(140, 650)});
    }

    // The facade's signals follow its requesters: one shared monitor of each kind while anyone asks.
    void facadeReportsGlobalMouseEvents()
    {
        // The typed null selects the constructor that takes an engine and gives it none.
        CrossPlatformManager facade(static_cast<PlatformCaptureEngine*>(nullptr));
        QSignalSpy moves(&facade, &CrossPlatformManager::globalMouseMoved);
        QSignalSpy presses(&facade, &CrossPlatformManager::globalMousePressed);
        QObject overlay;
        // Held by pointer so that this requester can be destroyed halfway through the test.
        auto folder = std::make_unique<QObject>();
        // Both objects ask for moves but only the folder asks for presses, so its end must stop
        // one kind and not the other.
        facade.setGlobalMouseTrackingEnabled(&overlay, true);
        facade.setGlobalMouseTrackingEnabled(folder.get(), true);
        facade.setGlobalMousePressTrackingEnabled(folder.get(), true);
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("333"), QStringLiteral("222"), QStringLiteral("click"),
                         QStringLiteral("1")}));
        QTRY_VERIFY(!moves.isEmpty() && moves.last().at(0).toPointF() == QPointF(333, 222));
        QTRY_COMPARE(presses.count(), 1);
        QCOMPARE(presses.at(0).at(0).toPointF(), QPointF(333, 222));
        // The press requester goes away with its object; moves are still wanted by the overlay.
        folder.reset();
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("30"), QStringLiteral("40"), QStringLiteral("click"),
                         QStringLiteral("1")}));
        // The move is awaited first: it shows that moves still flow before the unchanged press
        // count is checked.
        QTRY_COMPARE(moves.last().at(0).toPointF(), QPointF(30, 40));
        QTest::qWait(100);
        QCOMPARE(presses.count(), 1);
        // The overlay was the last one asking for moves, so the signal must now fall silent.
        facade.setGlobalMouseTrackingEnabled(&overlay, false);
        const qsizetype seen = moves.count();
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("90"), QStringLiteral("90")}));
        QTest::qWait(100);
        QCOMPARE(moves.count(), seen);
    }

    // With a focused window the native monitor holds the keyboard, so combinations that the window
    // manager would take still reach the hotkey editor.
    void facadeRecordsThroughTheKeyboardGrab()
    {
        CrossPlatformManager facade;
        QSignalSpy recorded(&facade, &CrossPlatformManager::keyRecorded);
        ColourWindow window(QRect(200, 200, 200, 100), Qt::gray);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.requestActivate();
        // The keyboard grab needs a focused window, so recording starts only once this one is
        // active.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        facade.startKeyRecording();
        QVERIFY(facade.m_keyRecordingMonitor != nullptr);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+4")}));
        QTRY_COMPARE(recorded.count(), 1);
        // Super is written as Meta, and the key keeps its name 4 instead of the character that
        // Shift makes of it.
        QCOMPARE(recorded.at(0).at(0).toString(), QStringLiteral("Meta+Shift+4"));
        // One complete combination ends the recording and drops the monitor without a call to stop
        // it.
        QVERIFY(!facade.isKeyRecording());
        QVERIFY(facade.m_keyRecordingMonitor == nullptr);
    }

    void eyedropperCursorIsPushedOnce()
    {
        QWindow window;
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
        X11ApplicationHelpers::setEyedropperCursor(&window, true);
        // Qt keeps override cursors on a stack. If this second call pushed another one, the single
        // switch-off below would leave a cursor behind.
        X11ApplicationHelpers::setEyedropperCursor(&window, true);
        QVERIFY(QGuiApplication::overrideCursor() != nullptr);
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BitmapCursor);
        QCOMPARE(QGuiApplication::overrideCursor()->hotSpot(), QPoint(0, 15));
        // Replaces the top cursor without pushing, as other code could; reapplying must bring the
        // bitmap back in the same place on the stack.
        QGuiApplication::changeOverrideCursor(QCursor(Qt::ArrowCursor));
        X11ApplicationHelpers::reapplyEyedropperCursor();
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BitmapCursor);
        X11ApplicationHelpers::setEyedropperCursor(&window, false);
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
        // Switching off twice must not pop anything more, and reapplying while off must not push a
        // cursor.
        X11ApplicationHelpers::setEyedropperCursor(&window, false);
        X11ApplicationHelpers::reapplyEyedropperCursor();
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    }

    void holdToQuit_data()
    {
        QTest::addColumn<bool>("held");
        // True when Super is let go before Q; either release ends the gesture, and the steps must
        // be the same.
        QTest::addColumn<bool>("commandFirst");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("held, then Q released") << true << false << QStringList{"started", "armed", "confirmed"};
        QTest::newRow("held, then Super released") << true << true << QStringList{"started", "armed", "confirmed"};
        QTest::newRow("released early") << false << false << QStringList{"started", "canceled"};
        QTest::newRow("Super released early") << false << true << QStringList{"started", "canceled"};
    }

    void holdToQuit()
    {
        QFETCH(bool, held);
        QFETCH(bool, commandFirst);
        QFETCH(QStringList, steps);
        HoldToQuitGesture gesture;
        GestureTarget target;
        gesture.setTarget(&target);
        QWindow window;
        // Hands the event straight to the filter and returns its verdict: true means swallowed,
        // false means that the window would get it.
        const auto key = [&](QEvent::Type type, int code, Qt::KeyboardModifiers modifiers, bool repeat = false) {
            QKeyEvent event(type, code, modifiers, QString(), repeat);
            return gesture.eventFilter(&window, &event);
        };
        QVERIFY(key(QEvent::KeyPress, Qt::Key_Q, Qt::MetaModifier));
        // Auto-repeat while held: swallowed, nothing new.
        QVERIFY(key(QEvent::KeyRelease, Qt::Key_Q, Qt::MetaModifier, true));
        QVERIFY(key(QEvent::KeyPress, Qt::Key_Q, Qt::MetaModifier, true));
        // The repeated release did not end the hold, nor did the repeated press begin a second
        // one.
        QCOMPARE(gesture.state(), HoldToQuitGesture::State::Pending);
        // The held rows wait in real time for the gesture to arm, with room for a slow machine;
        // the others release at once, while it is still pending.
        if (held)
            QTRY_COMPARE_WITH_TIMEOUT(gesture.state(), HoldToQuitGesture::State::Armed, HoldToQuitGesture::kHoldMs * 3);
        // Letting go of Super ends the gesture but passes on to the window, while the release of Q
        // is swallowed.
        if (commandFirst)
            QVERIFY(!key(QEvent::KeyRelease, Qt::Key_Super_L, Qt::MetaModifier));
        else
            QVERIFY(key(QEvent::KeyRelease, Qt::Key_Q, Qt::MetaModifier));
        QCOMPARE(gesture.state(), HoldToQuitGesture::State::Idle);
        // The state changes at once, but the steps are polled because they may reach the target in
        // a later turn of the event loop.
        QTRY_COMPARE(target.steps, steps);
        // Once over, a late release of the other key goes on to the window.
        QVERIFY(!key(QEvent::KeyRelease, commandFirst ? Qt::Key_Q : Qt::Key_Super_L, Qt::NoModifier));
        QTest::qWait(20);
        QCOMPARE(target.steps, steps);
    }

    // The hold is measured between the events' own times: a press and a release handled together (the
    // program was busy while the key was held) count by when they happened.
    void holdToQuitByEventTimes_data()
    {
        QTest::addColumn<quint64>("pressedAt");
        QTest::addColumn<quint64>("releasedAt");
        QTest::addColumn<bool>("releaseSuper");
        QTest::addColumn<QStringList>("steps");
        const QStringList confirmed{"started", "armed", "confirmed"};
        const QStringList canceled{"started", "canceled"};
        QTest::newRow("Q held 2 s") << quint64(50000) << quint64(52000) << false << confirmed;
        QTest::newRow("Super let go after 2 s") << quint64(50000) << quint64(52000) << true << confirmed;
        // Together with the 2 s row this puts the limit above 1400 ms and at no more than 2000 ms.
        QTest::newRow("Q held 1.4 s") << quint64(50000) << quint64(51400) << false << canceled;
        // X times are 32-bit milliseconds. 0xfffffc18 is 1000 before the wrap and the release
        // comes 1000 after it, so the hold is 2000 ms although the second number is smaller.
        QTest::newRow("server clock wrapped") << quint64(0xfffffc18) << quint64(1000) << false << confirmed;
        // Told apart from the wrap above: a plain 32-bit difference would be 4294965296 ms and
        // count as a very long hold, yet this must cancel.
        QTest::newRow("release stamped before the press") << quint64(52000) << quint64(50000) << false << canceled;
        // With both times zero there is no span to measure, and a release handled right after the
        // press cancels.
        QTest::newRow("no times") << quint64(0) << quint64(0) << false << canceled;
    }

    void holdToQuitByEventTimes()
    {
        QFETCH(quint64, pressedAt);
        QFETCH(quint64, releasedAt);
        QFETCH(bool, releaseSuper);
        QFETCH(QStringList, steps);
        HoldToQuitGesture gesture;
        GestureTarget target;
        gesture.setTarget(&target);
        QWindow window;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Q, Qt::MetaModifier);
        press.setTimestamp(pressedAt);
        QVERIFY(gesture.eventFilter(&window, &press));
        QKeyEvent release(QEvent::KeyRelease, releaseSuper ? Qt::Key_Super_L : Qt::Key_Q, Qt::MetaModifier);
        release.setTimestamp(releasedAt);
        // The verdict is not checked, because it depends on which key is released.
        gesture.eventFilter(&window, &release);
        // The two events are handled back to back, so a confirmed row can get its "armed" step
        // only from the time stamps and not from a timer that ran out.
        QCOMPARE(gesture.state(), HoldToQuitGesture::State::Idle);
        QTRY_COMPARE(target.steps, steps);
    }

    // The server's key repeat sends a held Q as release and press pairs, most of them unmarked by Qt:
    // holding must still arm and confirm, and letting go early must still cancel. With a busy program
    // the whole hold (press, repeats, release) is read at once after the key is up.
    void holdToQuitWithKeyRepeat_data()
    {
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("held 2 s") << 2000 << false << QStringList{"started", "armed", "confirmed"};
        QTest::newRow("held 1 s") << 1000 << false << QStringList{"started", "canceled"};
        QTest::newRow("held 2 s, program busy") << 2000 << true << QStringList{"started", "armed", "confirmed"};
        QTest::newRow("held 1 s, program busy") << 1000 << true << QStringList{"started", "canceled"};
    }

    void holdToQuitWithKeyRepeat()
    {
        QFETCH(int, holdMs);
        QFETCH(bool, busy);
        QFETCH(QStringList, steps);
        QCOMPARE(QProcess::execute(QStringLiteral("xset"), {QStringLiteral("r"), QStringLiteral("on")}), 0);
        // Repeats start after 200 ms and come 30 times a second, so even the 1 s hold brings about
        // 24 of them.
        QCOMPARE(QProcess::execute(QStringLiteral("xset"),
                                   {QStringLiteral("r"), QStringLiteral("rate"), QStringLiteral("200"),
                                    QStringLiteral("30")}), 0);
        HoldToQuitGesture gesture;
        GestureTarget target;
        gesture.setTarget(&target);
        KeyReleaseCounter releases;
        qApp->installEventFilter(&gesture);
        // Qt calls the filter installed last first, so the counter sees the releases that the
        // gesture then swallows.
        qApp->installEventFilter(&releases);
        ColourWindow window(QRect(200, 200, 200, 100), Qt::gray);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        if (busy) {
            // The keys go down and up while this thread handles no events.
            QProcess keys;
            // One shell runs the whole hold: 2000 ms becomes "sleep 2". Super stays down until the
            // keyup near the end of the test.
            keys.start(QStringLiteral("sh"),
                       {QStringLiteral("-c"),
                        QStringLiteral("xdotool keydown super+q; sleep %1; xdotool keyup q").arg(holdMs / 1000.0)});
            QVERIFY(keys.waitForFinished(holdMs + 5000));
            QCOMPARE(keys.exitCode(), 0);
            // Proves that no key event was handled during the hold; the press, repeats and release
            // are all still waiting.
            QVERIFY(target.steps.isEmpty());
        } else {
            QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("super+q")}));
            // qWait runs the event loop, so here the gesture sees the repeats as they come.
            QTest::qWait(holdMs);
            // value(0) gives an empty string for an empty list, so a missing step fails the check
            // instead of stopping the program.
            QCOMPARE(target.steps.value(0), QStringLiteral("started"));
            QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("q")}));
        }
        QTRY_COMPARE(target.steps, steps);
        // Super goes up after the gesture is over; this must add no step, and it leaves the key
        // released for the next test.
        QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("super")}));
        QTest::qWait(100);
        QCOMPARE(target.steps, steps);
        // The fixture holds only when the server repeated the key.
        QVERIFY2(releases.qReleases > 1, qPrintable(QString::number(releases.qReleases)));
    }

    void otherKeysPassUntouched_data()
    {
        // Key and modifiers travel as int, hence the casts here and the conversion back to flags
        // in the test.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // Super and Q are both here, but the extra Shift makes it another shortcut, which must not
        // start the gesture.
        QTest::newRow("Super+Shift+Q") << int(Qt::Key_Q) << int(Qt::MetaModifier | Qt::ShiftModifier);
        QTest::newRow("Ctrl+Q") << int(Qt::Key_Q) << int(Qt::ControlModifier);
        QTest::newRow("plain Q") << int(Qt::Key_Q) << int(Qt::NoModifier);
        QTest::newRow("Super+W") << int(Qt::Key_W) << int(Qt::MetaModifier);
    }

    void otherKeysPassUntouched()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        HoldToQuitGesture gesture;
        GestureTarget target;
        gesture.setTarget(&target);
        QWindow window;
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
        // False on both press and release: the window gets the full pair, not half of it.
        QVERIFY(!gesture.eventFilter(&window, &press));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers));
        QVERIFY(!gesture.eventFilter(&window, &release));
        QCOMPARE(gesture.state(), HoldToQuitGesture::State::Idle);
        QTest::qWait(20);
        QVERIFY(target.steps.isEmpty());
    }

    void aDestroyedTargetIsSkipped()
    {
        HoldToQuitGesture gesture;
        auto target = std::make_unique<GestureTarget>();
        gesture.setTarget(target.get());
        // The gesture still holds this target when it is destroyed, before any key arrives.
        target.reset();
        QWindow window;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Q, Qt::MetaModifier);
        // The press is swallowed and the hold begins as usual; just the notice to the target falls
        // away.
        QVERIFY(gesture.eventFilter(&window, &press));
        QCOMPARE(gesture.state(), HoldToQuitGesture::State::Pending);
    }

    void reopenReachesTheReceiver()
    {
        auto receiver = std::make_unique<ReopenReceiver>();
        X11ApplicationHelpers::installAppReopenHandler(receiver.get());
        X11ApplicationHelpers::handleAppReopen(false);
        // Awaited before the second call, so each value of the flag is seen to bring exactly one
        // activation.
        QTRY_COMPARE(receiver->activations, 1);
        X11ApplicationHelpers::handleAppReopen(true);
        QTRY_COMPARE(receiver->activations, 2);
        receiver.reset();
        // The receiver is gone but was never taken off the handler; the call must return without
        // reaching it.
        X11ApplicationHelpers::handleAppReopen(true);
    }
};

// Creates the application object that windows, cursors and the event loop need, then runs the
// private slots, each test once per row of its _data slot.
QTEST_MAIN(TestApplicationHelpers)
#include "tst_applicationhelpers.moc"
