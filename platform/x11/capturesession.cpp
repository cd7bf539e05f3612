/*
 * Holds the mouse and keyboard for a capture window on X11 while a capture runs. start() installs
 * an event filter, watches the screens and the desktop, and queues a refresh; refresh() is where
 * the input is taken, and show, expose, modifier, desktop and timer events lead back to it. One
 * session is active at a time in s_activeSession, and queued callbacks find it there by generation
 * number, so a session has to be made active before its queued refresh runs. stop() gives
 * everything back and ends the session for good.
 */
#include "x11/capturesession.h"

#include "x11/x11windowhints.h"
#include "x11/xcbinput.h"
#include "logger.h"
#include "x11/x11activedesktop.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPlatformSurfaceEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <utility>

namespace {

const QString kCategory = QStringLiteral("CaptureSession");
constexpr int kOwnershipCheckMs = 100;
constexpr const char* kInputActiveProperty = "nativeCaptureInputActive";
constexpr const char* kScreenChangedMethod = "nativeCaptureScreenChanged(QVariant)";
constexpr const char* kSelectionProbeProperty = "_kestrelio_native_selection_probe";
constexpr Qt::KeyboardModifiers kTrackedModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

std::atomic<quint64> s_generationCounter = 0;
std::shared_ptr<CaptureSession> s_activeSession;

// Compares generations, so a late callback of an ended session leaves a newer one running.
void stopIfStillActive(quint64 generation)
{
    const std::shared_ptr<CaptureSession> session = CaptureSession::active();
    if (session && session->generation() == generation)
        CaptureSession::takeActive()->stop();
}

int roundedCoordinate(double value)
{
    // Clamped before the cast, since converting a double beyond int's range is undefined.
    return int(std::clamp(std::round(value), double(std::numeric_limits<int>::min()),
                          double(std::numeric_limits<int>::max())));
}

QScreen* screenContaining(const QPoint& point)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->geometry().contains(point))
            return screen;
    }
    return nullptr;
}

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return true;
    default:
        return false;
    }
}

// Asks a window that offers it to follow the mouse to another screen; true when it did.
bool askWindowToFollow(QWindow* window, const QMetaMethod& method, int screenIndex)
{
    // A method typed bool and one returning QVariant need different return arguments; with the
    // wrong one invoke() fails. A failed call leaves the answer false. The call is direct because
    // a queued one cannot return a value.
    if (method.returnMetaType() == QMetaType::fromType<bool>()) {
        bool followed = false;
        method.invoke(window, Qt::DirectConnection, Q_RETURN_ARG(bool, followed), Q_ARG(QVariant, screenIndex));
        return followed;
    }
    QVariant followed;
    method.invoke(window, Qt::DirectConnection, Q_RETURN_ARG(QVariant, followed), Q_ARG(QVariant, screenIndex));
    return followed.toBool();
}

}

CaptureSession::CaptureSession(QWindow* window, X11CaptureMouseApi api)
    : m_window(window)
    , m_mouse(std::move(api))
    , m_generation(++s_generationCounter)
    , m_startTime(XcbInput::serverTime())
{
}

CaptureSession::~CaptureSession()
{
    stop();
}

std::shared_ptr<CaptureSession> CaptureSession::create(QWindow* window, X11CaptureMouseApi api)
{
    // The last reference may go while one of the session's own slots is running, so the deleter
    // stops it at once but leaves the deletion to the event loop. The destructor's stop() then
    // finds nothing to do.
    return std::shared_ptr<CaptureSession>(new CaptureSession(window, std::move(api)), [](CaptureSession* session) {
        session->stop();
        session->deleteLater();
    });
}

std::shared_ptr<CaptureSession> CaptureSession::active()
{
    return s_activeSession;
}

std::shared_ptr<CaptureSession> CaptureSession::takeActive()
{
    return std::exchange(s_activeSession, nullptr);
}

void CaptureSession::makeActive(std::shared_ptr<CaptureSession> session)
{
    s_activeSession = std::move(session);
}

void CaptureSession::start()
{
    m_window->installEventFilter(this);
    m_initialModifiers = QGuiApplication::queryKeyboardModifiers() & kTrackedModifiers;

    m_ownershipTimer.setInterval(kOwnershipCheckMs);
    // Catches a lost mouse lease that no event announced: checked every 100 ms, and refreshed only
    // when unhealthy.
    connect(&m_ownershipTimer, &QTimer::timeout, this, [this] {
        if (isInteractive() && !m_mouse.isHealthy())
            refresh(QCursor::pos(), false);
    });
    m_ownershipTimer.start();

    const quint64 generation = m_generation;
    m_connections.append(connect(m_window, &QObject::destroyed, this, [generation] { stopIfStillActive(generation); }));
    m_connections.append(connect(qApp, &QCoreApplication::aboutToQuit, this, [generation] { stopIfStillActive(generation); }));
    m_connections.append(connect(qApp, &QGuiApplication::screenAdded, this, &CaptureSession::cancelForScreenChange));
    m_connections.append(connect(qApp, &QGuiApplication::screenRemoved, this, &CaptureSession::cancelForScreenChange));
    // Only the screens present now: one added later cancels the session anyway.
    for (QScreen* screen : QGuiApplication::screens())
        watchScreen(screen);
    m_activeSpaceObserver = X11ActiveDesktop::observe(this, [this] { activeSpaceChanged(); });

    queueRefresh();
}

void CaptureSession::stop()
{
    if (m_stopping)
        return;
    // Set first, so that nothing called from here on can queue a refresh or stop a second time.
    m_stopping = true;
    m_ownershipTimer.stop();
    deactivate();
    if (m_window)
        m_window->removeEventFilter(this);
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    X11ActiveDesktop::removeObserver(std::exchange(m_activeSpaceObserver, nullptr));
}

bool CaptureSession::isInteractive() const
{
    // X refuses a pointer grab on a window that is not viewable, so the window has to be shown and
    // exposed; one that lets clicks through is left alone.
    return !m_stopping && m_window && m_window->isVisible() && m_window->handle() && m_window->isExposed()
        && !m_window->flags().testFlag(Qt::WindowTransparentForInput);
}

bool CaptureSession::tracks(const QWindow* window) const
{
    return m_window == window;
}

void CaptureSession::queueRefresh()
{
    if (m_refreshQueued || m_stopping)
        return;
    // Several causes in one turn of the event loop share one refresh. The flag is cleared only
    // when the posted call finds this session active.
    m_refreshQueued = true;
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        qApp,
        [generation] {
            const std::shared_ptr<CaptureSession> session = active();
            if (!session || session->generation() != generation)
                return;
            session->m_refreshQueued = false;
            session->refresh(QCursor::pos(), true);
        },
        Qt::QueuedConnection);
}

// Unlike releaseInput() alone, this also forgets the window and screen, so the next refresh()
// counts as a first acquisition and hovering needs a new enter event.
void CaptureSession::deactivate()
{
    releaseInput();
    setInputActive(false);
    m_inputWindow = 0;
    m_inputScreen = nullptr;
    m_enterSent = false;
    m_pressedButtons = Qt::NoButton;
}

bool CaptureSession::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        queueRefresh();
        break;
    case QEvent::Expose:
        exposureChanged();
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (isModifierKey(static_cast<QKeyEvent*>(event)->key()))
            modifiersChanged();
        break;
    case QEvent::Wheel:
        return m_mouse.isOwned();
    case QEvent::Hide:
        deactivate();
        break;
    case QEvent::PlatformSurface:
        // The native window is about to go, and the input must be given back while its id is still
        // valid.
        if (static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType()
            == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
            deactivate();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        // Clicks made before the session began, still waiting in the queue, must not count as
        // clicks in the capture.
        if (isOlderThanSession(static_cast<QMouseEvent*>(event)))
            return true;
        // buttons() is the state after the event: empty once the last button is up, which lets
        // checkScreen() switch screens again.
        m_pressedButtons = static_cast<QMouseEvent*>(event)->buttons();
        break;
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (isOlderThanSession(mouse))
            return true;
        // Comes before the enter event: a switch of screens can move the window and clears
        // m_enterSent, and the local position below is counted from the new geometry.
        checkScreen(QPoint(roundedCoordinate(mouse->globalPosition().x()), roundedCoordinate(mouse->globalPosition().y())));
        // Under the lease the pointer may never cross into the window, so X sends no enter: the
        // window still needs one to start hovering, again after it moved to another screen.
        if (m_inputWindow != 0 && !m_enterSent && m_window) {
            m_enterSent = true;
            // With the window at (1920, 0), global (2000, 50) is local (80, 50).
            const QPointF local = mouse->globalPosition() - m_window->geometry().topLeft();
            QEnterEvent enter(local, local, mouse->globalPosition(), QPointingDevice::primaryPointingDevice());
            QCoreApplication::sendEvent(m_window, &enter);
        }
        break;
    }
    default:
        break;
    }
    return false;
}

void CaptureSession::refresh(const QPoint& globalPoint, bool forced)
{
    if (!isInteractive()) {
        deactivate();
        return;
    }
    QScreen* screen = screenContaining(globalPoint);
    if (!screen || !isOnCurrentDesktop()) {
        // Keeps m_inputWindow, unlike deactivate(), so exposureChanged() can still bring the input
        // back when the window returns.
        releaseInput();
        trace("suspended");
        return;
    }
    const quint32 window = quint32(m_window->winId());
    // An unforced refresh stops here when window, screen and lease are unchanged; a forced one
    // acquires again regardless.
    if (!forced && m_inputWindow == window && m_inputScreen == screen && m_mouse.isHealthy())
        return;
    const bool handoff = m_inputScreen && m_inputScreen != screen;
    m_inputWindow = window;
    m_inputScreen = screen;
    if (!m_mouse.acquire(window)) {
        // Traced before deactivate() resets the window id that the trace prints.
        trace("acquire-failed");
        deactivate();
        return;
    }
    grabKeyboard();
    setInputActive(true);
    trace(handoff ? "display-handoff" : "acquired");
}

// Space and Escape reach the capture window while another client has the focus. Taken and given back
// with the mouse; where the server refuses it, the window asks for the focus instead.
void CaptureSession::grabKeyboard()
{
    if (!m_window || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    m_keyboardGrabbed = m_window->setKeyboardGrabEnabled(true);
    if (m_keyboardGrabbed)
        return;
    KLOG_WARN(kCategory, QStringLiteral("Keyboard grab refused; the capture window asks for the input focus"));
    m_window->requestActivate();
}

void CaptureSession::releaseInput()
{
    m_mouse.release();
    if (std::exchange(m_keyboardGrabbed, false) && m_window)
        m_window->setKeyboardGrabEnabled(false);
}

void CaptureSession::activeSpaceChanged()
{
    if (m_stopping)
        return;
    trace("space-changed");
    // Let go first; the queued refresh takes the input back only if the window is on the desktop
    // now shown.
    releaseInput();
    queueRefresh();
}

// The window was mapped, unmapped or uncovered: X ends a grab on a window that can no longer be seen.
void CaptureSession::exposureChanged()
{
    if (m_stopping || m_inputWindow == 0)
        return;
    if (isOnCurrentDesktop())
        queueRefresh();
    else
        releaseInput();
}

// The hotkey's modifiers that were still held when the capture started have all been let go.
void CaptureSession::modifiersChanged()
{
    // Started with Ctrl and Shift held, letting go of Shift leaves Ctrl and returns here; letting
    // go of Ctrl too goes on. Clearing the field below makes this happen at most once per session.
    if (!isInteractive() || m_initialModifiers == Qt::NoModifier
        || (QGuiApplication::queryKeyboardModifiers() & m_initialModifiers) != Qt::NoModifier)
        return;
    m_initialModifiers = Qt::NoModifier;
    queueRefresh();
}

bool CaptureSession::isOnCurrentDesktop() const
{
    return m_window && X11WindowHints::isOnCurrentDesktop(X11WindowHints::nativeWindow(m_window));
}

// The signed difference survives the wrap: with a start at 4294967290, a stamp of 10 gives 16 and
// is newer, one of 4294967280 gives -10 and is older. Without a start time nothing counts as
// older.
bool CaptureSession::isOlderThanSession(const QInputEvent* event) const
{
    // X time stamps are milliseconds that wrap around after 49.7 days.
    return m_startTime != XCB_CURRENT_TIME && qint32(quint32(event->timestamp()) - m_startTime) < 0;
}

void CaptureSession::checkScreen(const QPoint& globalPoint)
{
    // A drag keeps its screen until the buttons are up.
    if (m_pressedButtons != Qt::NoButton || !m_window)
        return;
    QScreen* screen = QGuiApplication::screenAt(globalPoint);
    const int index = int(QGuiApplication::screens().indexOf(screen));
    if (!screen || index < 0 || index == m_currentScreenIndex)
        return;
    const QMetaObject* metaObject = m_window->metaObject();
    const int methodIndex = metaObject->indexOfMethod(kScreenChangedMethod);
    if (methodIndex >= 0) {
        // A refusal leaves the index as it was, so the window is asked again on the next move.
        if (!askWindowToFollow(m_window, metaObject->method(methodIndex), index))
            return;
    } else if (m_window->property(kSelectionProbeProperty).toBool()) {
        m_window->setScreen(screen);
        m_window->setGeometry(screen->geometry());
    }
    m_currentScreenIndex = index;
    m_enterSent = false;
}

// Escape goes to the window first, so that it can cancel by its own path, which may already take
// this session down. The deferred deletion keeps m_generation readable afterwards, and the last
// call then finds no matching session to stop.
void CaptureSession::cancelForScreenChange()
{
    if (m_window) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(m_window, &escape);
    }
    stopIfStillActive(m_generation);
}

void CaptureSession::watchScreen(QScreen* screen)
{
    m_connections.append(connect(screen, &QScreen::geometryChanged, this, &CaptureSession::cancelForScreenChange));
}

void CaptureSession::setInputActive(bool active)
{
    if (m_window)
        m_window->setProperty(kInputActiveProperty, active);
}

void CaptureSession::trace(const char* step) const
{
    if (qEnvironmentVariableIntValue("KESTRELIO_CAPTURE_CURSOR_TRACE") == 0 || !Logger::isEnabled(Logger::Info))
        return;
    const int inputSurfaces = m_inputWindow != 0 ? 1 : 0;
    KLOG_INFO(kCategory, QStringLiteral("capture-session %1 generation=%2 inputWindow=%3 owned=%4 screen=%5 panels=%6")
                             .arg(QLatin1String(step))
                             .arg(m_generation)
                             .arg(m_inputWindow)
                             .arg(m_mouse.isOwned() ? 1 : 0)
                             .arg(m_currentScreenIndex)
                             .arg(inputSurfaces));
}
