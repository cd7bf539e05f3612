/*
 * Checks, against a running X server, how a capture session takes and gives back the mouse for a
 * window. Real input is sent with xdotool, and the events then show up either in the capture
 * window's records or in the press count of a second X client. Before each test the two windows
 * are created apart and the pointer is parked over the other client, so a click landing in the
 * capture window had to be routed there. Most tests start tracking, wait until the window's input
 * property turns true, and then click. Trace lines captured from the log show session steps that
 * the windows themselves can't reveal, and for those the trace variable is set before the session
 * starts.
 */
#include "x11/x11windowhints.h"
#include "logcapture.h"
#include "x11/capturesession.h"
#include "x11/x11capturetracking.h"
#include "otherclientwindow.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <memory>

namespace {

// Holds copied values because a Qt event doesn't outlive the handler it is passed to, while the
// tests look at the records much later.
struct MouseRecord
{
    QEvent::Type type;
    Qt::MouseButton button;
    Qt::MouseButtons buttons;
    QPoint globalPosition;
};

// The capture window: records the mouse events that reach it and the screens it is told about.
class CaptureWindow : public QRasterWindow
{
    Q_OBJECT

public:
    // The extra flags let a test add Qt::X11BypassWindowManagerHint, which keeps the window
    // manager from managing the window.
    explicit CaptureWindow(const QRect& geometry, Qt::WindowFlags extraFlags = {})
    {
        setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | extraFlags);
        setGeometry(geometry);
    }

    // Q_INVOKABLE makes this reachable by name through the meta-object, and no test calls it
    // directly, so its name and QVariant parameter are part of the contract. The answer says
    // whether the window followed: after false the same screen is offered again on the next move.
    Q_INVOKABLE bool nativeCaptureScreenChanged(const QVariant& screenIndex)
    {
        screensOffered.append(screenIndex.toInt());
        return followsScreens;
    }

    // Reads a dynamic property. While it has not been set, the QVariant is invalid and converts to
    // false, so a window without a session counts as inactive.
    bool inputActive() const { return property("nativeCaptureInputActive").toBool(); }

    QList<MouseRecord> records;
    QList<int> screensOffered;
    bool followsScreens = true;
    int enters = 0;
    int escapes = 0;
    int wheels = 0;

protected:
    // Counts Escape without modifiers only. A cancelled capture is expected to show up here as
    // exactly one such key press.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
            ++escapes;
    }
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), Qt::darkCyan); }
    void mousePressEvent(QMouseEvent* event) override { record(event); }
    void mouseReleaseEvent(QMouseEvent* event) override { record(event); }
    void mouseMoveEvent(QMouseEvent* event) override { record(event); }
    void wheelEvent(QWheelEvent*) override { ++wheels; }
    // Enter is counted here and then passed on like everything else. The base class dispatches to
    // the mouse, key, wheel and paint handlers, so returning early would leave the records empty.
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::Enter)
            ++enters;
        return QRasterWindow::event(event);
    }

private:
    // Qt gives button() as NoButton for moves, and buttons() as the state after the event. A left
    // press is stored as Left/Left, a move during the drag as NoButton/Left, and the release as
    // Left/NoButton.
    void record(QMouseEvent* event)
    {
        records.append({event->type(), event->button(), event->buttons(), event->globalPosition().toPoint()});
    }
};

// Keeps the order of arrival, so first() and last() on the result mean earliest and latest.
QList<MouseRecord> ofType(const QList<MouseRecord>& records, QEvent::Type type)
{
    QList<MouseRecord> result;
    for (const MouseRecord& record : records) {
        if (record.type == type)
            result.append(record);
    }
    return result;
}

// QProcess::execute returns a negative number if the program can't be started or crashes, so a
// missing wmctrl gives false just as a failing one does.
bool wmctrl(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("wmctrl"), arguments) == 0;
}

// The click is sent only if the move succeeded, so it never lands wherever the pointer happened to
// be.
bool clickAt(const QPoint& point, const QString& button)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())})
        && xdotool({QStringLiteral("click"), button});
}

// The other client's window lies away from the capture window, so a click there can reach the
// capture window only through the lease.
const QRect kCaptureGeometry(50, 50, 400, 300);
// Covers x 900 to 1299 and y 500 to 799, while the capture window ends at x 449 and y 349. The
// points used by the tests, from (1000, 600) to (1100, 700), all fall inside it.
const QRect kOtherGeometry(900, 500, 400, 300);
// Kept as strings for the xdotool command line. The click test compares its press with
// QPoint(1000, 600), so the two must change together.
const QStringList kOverOther = {QStringLiteral("1000"), QStringLiteral("600")};
// The window manager leaves a window of its own mapped, whatever desktop it says it is on.
const QRect kUnmanagedGeometry(500, 50, 300, 200);

}

// Qt Test runs init() and cleanup() around every data row, so each row gets new windows and an
// empty record list. A failed check returns from the test function at once, which is why state
// shared with the desktop is restored in cleanup() and not at the end of a test.
class TestCaptureSession : public QObject
{
    Q_OBJECT

private slots:
    // The desktop tests switch between desktops 0 and 1, so two must exist before any of them
    // runs.
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(wmctrl({QStringLiteral("-n"), QStringLiteral("2")}));
        // wmctrl only sends a request and the window manager answers in its own time, so the root
        // property is polled. Four bytes mean it is present and holds a single 32-bit value.
        QTRY_COMPARE(X11WindowHints::connection()->property(X11WindowHints::connection()->root(),
                                                            X11WindowHints::connection()->atom("_NET_NUMBER_OF_DESKTOPS"),
                                                            XCB_ATOM_CARDINAL).size(),
                     qsizetype(sizeof(quint32)));
    }

    void init()
    {
        m_other = std::make_unique<OtherClientWindow>(kOtherGeometry);
        QVERIFY(m_other->isValid());
        m_window = std::make_unique<CaptureWindow>(kCaptureGeometry);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // Tests rely on this starting point: without a session a plain click goes to the other
        // client.
        QVERIFY(xdotool({QStringLiteral("mousemove"), kOverOther[0], kOverOther[1]}));
    }

    // Runs after failed tests too, so it undoes whatever one may have left behind: a switched
    // desktop, a held shift key or an environment variable. The results are ignored, since for
    // most tests there is nothing to undo.
    void cleanup()
    {
        // Tracking ends while the window still exists, before m_window is reset below.
        X11CaptureTracking::stopCursorTracking();
        wmctrl({QStringLiteral("-s"), QStringLiteral("0")});
        xdotool({QStringLiteral("keyup"), QStringLiteral("shift")});
        qunsetenv("KESTRELIO_CAPTURE_CURSOR_DISABLE_MOUSE_CAPTURE");
        qunsetenv("KESTRELIO_CAPTURE_CURSOR_TRACE");
        m_window.reset();
        m_other.reset();
    }

    // X numbers the buttons 1, 2 and 3 for left, middle and right, and xdotool takes those
    // numbers.
    void clicksOverAnotherClientReachTheCaptureWindow_data()
    {
        QTest::addColumn<QString>("xButton");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("left") << QStringLiteral("1") << Qt::LeftButton;
        QTest::newRow("middle") << QStringLiteral("2") << Qt::MiddleButton;
        QTest::newRow("right") << QStringLiteral("3") << Qt::RightButton;
    }

    void clicksOverAnotherClientReachTheCaptureWindow()
    {
        QFETCH(QString, xButton);
        QFETCH(Qt::MouseButton, button);

        X11CaptureTracking::startCursorTracking(m_window.get());
        QTRY_VERIFY(m_window->inputActive());
        QVERIFY(xdotool({QStringLiteral("click"), xButton}));
        // The release is the last event of a click. Once it has arrived the press must be recorded
        // already, so the checks below need no waiting.
        QTRY_COMPARE(ofType(m_window->records, QEvent::MouseButtonRelease).size(), 1);
        const QList<MouseRecord> presses = ofType(m_window->records, QEvent::MouseButtonPress);
        QCOMPARE(presses.size(), 1);
        QCOMPARE(presses[0].button, button);
        QCOMPARE(presses[0].buttons, Qt::MouseButtons(button));
        QCOMPARE(presses[0].globalPosition, QPoint(1000, 600));
        QCOMPARE(m_other->presses(), 0);

        // Once the lease ends, the click belongs to the window under the pointer again.
        X11CaptureTracking::stopCursorTracking();
        // Checked without waiting: stopping has to clear the property before it returns.
        QVERIFY(!m_window->inputActive());
        // Drops the routed click, so that an empty press list below speaks for the second click
        // alone.
        m_window->records.clear();
        QVERIFY(xdotool({QStringLiteral("click"), xButton}));
        QTRY_COMPARE(m_other->presses(), 1);
        QVERIFY(ofType(m_window->records, QEvent::MouseButtonPress).isEmpty());
    }

    // The whole drag runs over the other client, from (1000, 600) to (1100, 700), so every event
    // recorded here comes through the lease.
    void dragOverAnotherClientArrivesAsPressMovesAndRelease()
    {
        X11CaptureTracking::startCursorTracking(m_window.get());
        QTRY_VERIFY(m_window->inputActive());
        QVERIFY(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("1100"), QStringLiteral("700")}));
        QVERIFY(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
        QTRY_COMPARE(ofType(m_window->records, QEvent::MouseButtonRelease).size(), 1);

        const QList<MouseRecord> moves = ofType(m_window->records, QEvent::MouseMove);
        QVERIFY(!moves.isEmpty());
        // Only the last move is compared, since the number of moves delivered for one jump isn't
        // fixed.
        QCOMPARE(moves.last().globalPosition, QPoint(1100, 700));
        QCOMPARE(moves.last().button, Qt::NoButton);
        // A move has no button of its own, but the held one must still show in buttons(), or a
        // drag would look like hovering.
        QCOMPARE(moves.last().buttons, Qt::MouseButtons(Qt::LeftButton));
        const MouseRecord release = ofType(m_window->records, QEvent::MouseButtonRelease).first();
        QCOMPARE(release.button, Qt::LeftButton);
        QCOMPARE(release.buttons, Qt::MouseButtons(Qt::NoButton));
        QCOMPARE(m_other->presses(), 0);
    }

    // The click that opened the capture may still wait in the queue when the session starts.
    void clickFromBeforeTheSessionNeverReachesTheWindow()
    {
        // Over the capture window itself, at (249, 199), a click would arrive even without a
        // lease. That makes it possible to see whether an old one is dropped.
        const QPoint inside = m_window->geometry().center();
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(inside.x()), QString::number(inside.y())}));
        // Waiting for the move proves that the pointer has arrived and that earlier events are
        // handled before the records are cleared.
        QTRY_VERIFY(!ofType(m_window->records, QEvent::MouseMove).isEmpty());
        m_window->records.clear();

        // No event is handled until the session runs; X time stamps count milliseconds.
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        // qSleep blocks without running the event loop, so the click stays queued; qWait would
        // deliver it. The pause puts the click's time stamp some milliseconds before the start of
        // the session.
        QTest::qSleep(5);
        X11CaptureTracking::startCursorTracking(m_window.get());
        QTRY_VERIFY(m_window->inputActive());
        // Here the event loop does run, which gives the old click its chance to turn up before the
        // lists are checked.
        QTest::qWait(100);
        QVERIFY(ofType(m_window->records, QEvent::MouseButtonPress).isEmpty());
        QVERIFY(ofType(m_window->records, QEvent::MouseButtonRelease).isEmpty());

        // A new click must still get through, which shows that the old one was dropped for its age
        // and not because input was dead.
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_COMPARE(ofType(m_window->records, QEvent::MouseButtonRelease).size(), 1);
        QCOMPARE(ofType(m_window->records, QEvent::MouseButtonPress).size(), 1);
    }

    void wheelIsNotRoutedToTheWindow()
    {
        X11CaptureTracking::startCursorTracking(m_window.get());
        QTRY_VERIFY(m_window->inputActive());
        // X reports wheel steps as clicks of button 4 (up) and button 5 (down).
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("4")}));
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("5")}));
        // Serves as a marker: it is sent after the wheel steps, so once its release has arrived, a
        // wheel count of zero is a result and not just an early look.
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_COMPARE(ofType(m_window->records, QEvent::MouseButtonRelease).size(), 1);
        QCOMPARE(m_window->wheels, 0);
        QCOMPARE(ofType(m_window->records, QEvent::MouseButtonPress).size(), 1);
        QCOMPARE(m_other->presses(), 0);

        // Without the lease the window takes the wheel as any window does.
        X11CaptureTracking::stopCursorTracking();
        // The pointer has to move over the capture window first, as nothing routes events to it
        // any more.
        QVERIFY(clickAt(m_window->geometry().center(), QStringLiteral("4")));
        QTRY_VERIFY(m_window->wheels > 0);
    }

    void desktopSwitchGivesTheMouseBackUntilTheWindowsDesktopReturns()
    {
        qputenv("KESTRELIO_CAPTURE_CURSOR_TRACE", "1");
        X11CaptureTracking::startCursorTracking(m_window.get());
        QTRY_VERIFY(m_window->inputActive());
        // Created after the first acquisition, so an "acquired" line in this log can only come
        // from a later one.
        const LogCapture log;

        QVERIFY(wmctrl({QStringLiteral("-s"), QStringLiteral("1")}));
        QTRY_VERIFY(!log.linesWith(QStringLiteral("capture-session space-changed")).isEmpty());
        // The capture window's desktop is not the current one now, so the click must fall through
        // to the other client.
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_COMPARE(m_other->presses(), 1);
        QVERIFY(log.linesWith(QStringLiteral("capture-session acquired")).isEmpty());

        QVERIFY(wmctrl({QStringLiteral("-s"), QStringLiteral("0")}));
        QTRY_VERIFY(!log.linesWith(QStringLiteral("capture-session acquired")).isEmpty());
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_COMPARE(ofType(m_window->records, QEvent::MouseButtonPress).size(), 1);
        // Still one press: the click after the return went to the capture window and not to both.
        QCOMPARE(m_other->presses(), 1);
    }

    void windowOnAnotherDesktopIsSuspendedUntilItIsShown()
    {
        CaptureWindow window(kUnmanagedGeometry, Qt::X11BypassWindowManagerHint);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const xcb_window_t native = X11WindowHints::nativeWindow(&window);
        // Sets the property by hand to desktop 1 while desktop 0 is current. The window stays
        // mapped and exposed, so the desktop number is the one thing that can hold the session
        // back.
        X11WindowHints::setCardinal(native, "_NET_WM_DESKTOP", 1);
        qputenv("KESTRELIO_CAPTURE_CURSOR_TRACE", "1");
        const LogCapture log;

        X11CaptureTracking::startCursorTracking(&window);
        QTRY_VERIFY(!log.linesWith(QStringLiteral("capture-session suspended")).isEmpty());
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_COMPARE(m_other->presses(), 1);
        QVERIFY(log.linesWith(QStringLiteral("capture-session acquired")).isEmpty());

        // Changing the property is enough. The session must notice it and acquire without another
        // call to start.
        X11WindowHints::setCardinal(native, "_NET_WM_DESKTOP", 0);
        QTRY_VERIFY(!log.linesWith(QStringLiteral("capture-session acquired")).isEmpty());
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_COMPARE(ofType(window.records, QEvent::MouseButtonPress).size(), 1);
        QCOMPARE(m_other->presses(), 1);
    }

    // X ends a grab on a window that can no longer be seen; the session notices at once.
    void windowUnmappedBehindQtsBackGivesTheMouseBack()
    {
        CaptureWindow window(kUnmanagedGeometry, Qt::X11BypassWindowManagerHint);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        X11CaptureTracking::startCursorTracking(&window);
        QTRY_VERIFY(window.inputActive());

        const QString id = QString::number(window.winId());
        // The request comes from another process, so hide() is never called on the window and the
        // session has to learn of the unmapping from X.
        QVERIFY(xdotool({QStringLiteral("windowunmap"), id}));
        QTRY_VERIFY(!window.inputActive());
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_COMPARE(m_other->presses(), 1);

        QVERIFY(xdotool({QStringLiteral("windowmap"), id}));
        // Tracking isn't started again here: the same session must take the pointer back after the
        // window is mapped.
        QTRY_VERIFY(window.inputActive());
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_COMPARE(ofType(window.records, QEvent::MouseButtonPress).size(), 1);
        QCOMPARE(m_other->presses(), 1);
    }

    // The overlay asks for its session as it is shown, before the server has exposed it; a capture
    // ended before then (the overlay hidden again) leaves nothing to start once it is exposed.
    void sessionAskedForBeforeTheExposureStartsWithIt_data()
    {
        QTest::addColumn<bool>("stoppedBeforeExposure");
        QTest::newRow("kept") << false;
        QTest::newRow("stopped before the exposure") << true;
    }

    void sessionAskedForBeforeTheExposureStartsWithIt()
    {
        QFETCH(bool, stoppedBeforeExposure);
        CaptureWindow window(kUnmanagedGeometry, Qt::X11BypassWindowManagerHint);
        window.show();
        // No events have been processed since show(), so the exposure can't have been seen yet.
        // Anything that runs the event loop before this point would defeat the test.
        QVERIFY(!window.isExposed());
        X11CaptureTracking::startCursorTracking(&window);
        if (stoppedBeforeExposure)
            X11CaptureTracking::stopCursorTracking();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Delivers events that were posted but not yet handled, so a start put off until the
        // exposure has run before the session is checked.
        QCoreApplication::sendPostedEvents();

        if (stoppedBeforeExposure) {
            // After an early stop the exposure must not bring a session to life, and the click
            // below still belongs to the other client.
            QVERIFY(!CaptureSession::active());
            QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
            QTRY_COMPARE(m_other->presses(), 1);
            QVERIFY(!window.inputActive());
            QVERIFY(ofType(window.records, QEvent::MouseButtonPress).isEmpty());
            return;
        }
        // active() is null when there is no session, so it is tested before tracks() is called on
        // it.
        QVERIFY(CaptureSession::active() && CaptureSession::active()->tracks(&window));
        QTRY_VERIFY(window.inputActive());
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_COMPARE(ofType(window.records, QEvent::MouseButtonPress).size(), 1);
        QCOMPARE(m_other->presses(), 0);
    }

    // A refresh shows as a new "acquired" line. Releasing a key held when the session began must
    // cause one, while a key pressed afterwards must not.
    void releasingTheModifiersHeldAtTheStartRefreshes_data()
    {
        QTest::addColumn<bool>("heldAtStart");
        QTest::addColumn<bool>("refreshes");
        QTest::newRow("held at the start") << true << true;
        QTest::newRow("pressed later") << false << false;
    }

    void releasingTheModifiersHeldAtTheStartRefreshes()
    {
        QFETCH(bool, heldAtStart);
        QFETCH(bool, refreshes);
        qputenv("KESTRELIO_CAPTURE_CURSOR_TRACE", "1");
        const QStringList shift = {QStringLiteral("keydown"), QStringLiteral("shift")};
        if (heldAtStart)
            QVERIFY(xdotool(shift));
        X11CaptureTracking::startCursorTracking(m_window.get());
        QTRY_VERIFY(m_window->inputActive());
        // The capture window gets the focus before the key is released, and the wait below makes
        // sure that the change has taken effect.
        QVERIFY(X11CaptureTracking::restoreKeyboardFocus(m_window.get()));
        QTRY_COMPARE(QGuiApplication::focusWindow(), m_window.get());
        // In this row shift goes down after the session has started, so it isn't among the keys
        // held at the start.
        if (!heldAtStart)
            QVERIFY(xdotool(shift));
        // Opened after the first acquisition, which would otherwise be counted as a refresh.
        const LogCapture log;

        QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("shift")}));
        // The row that expects no refresh has no event to wait for, so it allows a fixed 300 ms
        // for an unwanted one to appear.
        if (refreshes)
            QTRY_VERIFY(!log.linesWith(QStringLiteral("capture-session acquired")).isEmpty());
        else
            QTest::qWait(300);
        QCOMPARE(log.linesWith(QStringLiteral("capture-session acquired")).size(), refreshes ? 1 : 0);
    }

    // Uses the lease directly, without a session, so its return values and state can be checked
    // step by step.
    void leaseHeldByAnotherClientIsRefusedSilently()
    {
        // Turns every warning into a failure, since being refused is an ordinary outcome and must
        // not be logged as a warning.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QCOMPARE(m_other->grabPointer(), int(XCB_GRAB_STATUS_SUCCESS));
        X11CaptureMouse lease(applicationCaptureMouseApi());
        QVERIFY(!lease.acquire(quint32(m_window->winId())));
        QVERIFY(!lease.isOwned());
        QVERIFY(!lease.isHealthy());

        m_other->ungrabPointer();
        QVERIFY(lease.acquire(quint32(m_window->winId())));
        QVERIFY(lease.isOwned());
        // Asking from the other client shows that the server itself sees the grab, not just that
        // the lease believes it owns one.
        QCOMPARE(m_other->grabPointer(), int(XCB_GRAB_STATUS_ALREADY_GRABBED));
        QVERIFY(lease.release());
        QCOMPARE(m_other->grabPointer(), int(XCB_GRAB_STATUS_SUCCESS));
        m_other->ungrabPointer();
    }

    void leaseHeldByAnotherClientIsRefusedUntilItLetsGo()
    {
        QCOMPARE(m_other->grabPointer(), int(XCB_GRAB_STATUS_SUCCESS));
        qputenv("KESTRELIO_CAPTURE_CURSOR_TRACE", "1");
        // Must be registered before tracking starts. The test also fails if the message never
        // comes, so this checks that the refusal is traced with owned=0 and this window's id.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral(
            "\\[CaptureSession\\] capture-session acquire-failed generation=\\d+ inputWindow=%1 owned=0 ").arg(m_window->winId())));
        X11CaptureTracking::startCursorTracking(m_window.get());
        // Long enough for a few ownership checks, none of which may take the pointer.
        QTest::qWait(300);
        QVERIFY(!m_window->inputActive());
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_COMPARE(m_other->presses(), 1);

        // The session keeps trying and takes the pointer once the other client lets go.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("capture-session acquired .* owned=1 ")));
        m_other->ungrabPointer();
        QTRY_VERIFY(m_window->inputActive());
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_COMPARE(ofType(m_window->records, QEvent::MouseButtonPress).size(), 1);
        QCOMPARE(m_other->presses(), 1);
    }

    void leaseFollowsTheWindowsInteractivity_data()
    {
        QTest::addColumn<bool>("clickThrough");
        QTest::newRow("hidden") << false;
        QTest::newRow("click-through") << true;
    }

    // Both rows expect the same: the lease goes when the window can't take input and returns when
    // it can, within one session.
    void leaseFollowsTheWindowsInteractivity()
    {
        QFETCH(bool, clickThrough);
        X11CaptureTracking::startCursorTracking(m_window.get());
        QTRY_VERIFY(m_window->inputActive());

        // Hiding and showing must be noticed by the session on its own, whereas a changed flag is
        // followed by an explicit refresh.
        const auto setInteractive = [&](bool interactive) {
            if (clickThrough) {
                // The flag means the opposite of the argument: setInteractive(false) turns input
                // transparency on.
                m_window->setFlag(Qt::WindowTransparentForInput, !interactive);
                X11CaptureTracking::refreshCursorTracking(m_window.get());
            } else {
                m_window->setVisible(interactive);
            }
        };
        setInteractive(false);
        QTRY_VERIFY(!m_window->inputActive());
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_COMPARE(m_other->presses(), 1);

        setInteractive(true);
        QTRY_VERIFY(m_window->inputActive());
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_COMPARE(ofType(m_window->records, QEvent::MouseButtonPress).size(), 1);
        QCOMPARE(m_other->presses(), 1);
    }

    // With the variable set, the function table comes back empty with a lease time of 0, and
    // starting must then create no session at all.
    void disabledLeaseLeavesTheMouseAlone()
    {
        qputenv("KESTRELIO_CAPTURE_CURSOR_DISABLE_MOUSE_CAPTURE", "1");
        const X11CaptureMouseApi api = applicationCaptureMouseApi();
        QVERIFY(!api.mainConnection && !api.grabPointer && !api.ungrabPointer);
        QCOMPARE(api.leaseMs, 0);

        X11CaptureTracking::startCursorTracking(m_window.get());
        QVERIFY(!CaptureSession::active());
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_COMPARE(m_other->presses(), 1);
        QVERIFY(!m_window->inputActive());
    }

    void startingAgainRefreshesOrReplacesTheSession()
    {
        X11CaptureTracking::startCursorTracking(m_window.get());
        QTRY_VERIFY(m_window->inputActive());
        // The number tells sessions apart: it stays the same when the same window is started again
        // and grows when another window takes over.
        const quint64 generation = CaptureSession::active()->generation();

        X11CaptureTracking::startCursorTracking(m_window.get());
        QCOMPARE(CaptureSession::active()->generation(), generation);

        // Spans x 500 to 799 and y 50 to 249, clear of both other windows, so the pointer over the
        // other client isn't above it either.
        CaptureWindow second(QRect(500, 50, 300, 200));
        second.show();
        QVERIFY(QTest::qWaitForWindowExposed(&second));
        X11CaptureTracking::startCursorTracking(&second);
        QVERIFY(CaptureSession::active()->generation() > generation);
        // The first window must have lost its input by the time start returns, so two windows are
        // never active together.
        QVERIFY(!m_window->inputActive());
        QTRY_VERIFY(second.inputActive());
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_COMPARE(ofType(second.records, QEvent::MouseButtonPress).size(), 1);
        QVERIFY(ofType(m_window->records, QEvent::MouseButtonPress).isEmpty());

        // A null window ends the session. This also happens before the local window goes out of
        // scope.
        X11CaptureTracking::startCursorTracking(nullptr);
        QVERIFY(!CaptureSession::active());
        QVERIFY(!second.inputActive());
    }

    void windowIsToldItsScreenUntilItFollows_data()
    {
        QTest::addColumn<bool>("follows");
        QTest::addColumn<int>("offers");
        QTest::newRow("follows") << true << 1;
        QTest::newRow("refuses") << false << 2;
    }

    // Two moves are made on one screen. A window that accepts is asked at the first and left alone
    // at the second, giving 1 offer; one that refuses is asked both times, giving 2.
    void windowIsToldItsScreenUntilItFollows()
    {
        QFETCH(bool, follows);
        QFETCH(int, offers);
        m_window->followsScreens = follows;
        X11CaptureTracking::startCursorTracking(m_window.get());
        QTRY_VERIFY(m_window->inputActive());
        const int entersBefore = m_window->enters;

        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("1010"), QStringLiteral("610")}));
        // The first move must be delivered before the second is sent, or the two could be merged
        // into one and the counts would be wrong.
        QTRY_VERIFY(!ofType(m_window->records, QEvent::MouseMove).isEmpty());
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("1020"), QStringLiteral("620")}));
        QTRY_COMPARE(ofType(m_window->records, QEvent::MouseMove).size(), 2);
        // Builds a list of as many zeros as there were offers, {0} or {0, 0}. Braces would instead
        // make a list of the two numbers.
        QCOMPARE(m_window->screensOffered, QList<int>(offers, 0));
        // Hovering starts with an enter, though the pointer never crossed into the window.
        QCOMPARE(m_window->enters, entersBefore + 1);
    }

    void screenChangeCancelsTheCapture_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("geometry changed") << QStringLiteral("geometry");
        QTest::newRow("screen added") << QStringLiteral("added");
        QTest::newRow("screen removed") << QStringLiteral("removed");
    }

    void screenChangeCancelsTheCapture()
    {
        QFETCH(QString, change);
        X11CaptureTracking::startCursorTracking(m_window.get());
        QTRY_VERIFY(m_window->inputActive());

        // The signals are emitted by hand on the real objects, so the screen layout doesn't change
        // and the three cases need no second monitor.
        QScreen* screen = QGuiApplication::primaryScreen();
        if (change == QLatin1String("geometry"))
            emit screen->geometryChanged(screen->geometry());
        else if (change == QLatin1String("added"))
            emit qApp->screenAdded(screen);
        else
            emit qApp->screenRemoved(screen);

        // Nothing is awaited, so the Escape must have reached the window, and the session must
        // have ended, before the emit returns.
        QCOMPARE(m_window->escapes, 1);
        QVERIFY(!CaptureSession::active());
        QVERIFY(!m_window->inputActive());
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_COMPARE(m_other->presses(), 1);
    }

    void keyboardFocusReturnsOnlyToAWindowThatCanTakeIt_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("focused");
        QTest::newRow("interactive") << QStringLiteral("interactive") << true;
        QTest::newRow("hidden") << QStringLiteral("hidden") << false;
        QTest::newRow("click-through") << QStringLiteral("click-through") << false;
        QTest::newRow("no window") << QStringLiteral("none") << false;
    }

    // The return value tells whether focus was given. The refused rows are a hidden window, a
    // click-through one and a null pointer, which has to be accepted without a crash.
    void keyboardFocusReturnsOnlyToAWindowThatCanTakeIt()
    {
        QFETCH(QString, state);
        QFETCH(bool, focused);
        if (state == QLatin1String("hidden"))
            m_window->hide();
        else if (state == QLatin1String("click-through"))
            m_window->setFlag(Qt::WindowTransparentForInput, true);
        QWindow* window = state == QLatin1String("none") ? nullptr : m_window.get();
        QCOMPARE(X11CaptureTracking::restoreKeyboardFocus(window), focused);
        // The X server confirms a focus change later, so this is polled although the call has
        // already returned true.
        if (focused)
            QTRY_COMPARE(QGuiApplication::focusWindow(), m_window.get());
    }

private:
    // Both are recreated by init() and released by cleanup(), so no test may keep a pointer to
    // them beyond its own run.
    std::unique_ptr<OtherClientWindow> m_other;
    std::unique_ptr<CaptureWindow> m_window;
};

// Provides main() and creates the application object before initTestCase() runs. The moc include
// has to follow the Q_OBJECT classes because they are defined in this source file and not in a
// header.
QTEST_MAIN(TestCaptureSession)
#include "tst_capturesession.moc"
