/*
 * Gives the user interface one object to ask for hotkeys, permissions, capture, windows, mouse
 * tracking and the login item. Calls go down to backend objects held here or to X11 helper
 * functions, and the backends' signals come back through slots that log, update state and emit
 * again. The constructor puts a null backend wherever one is missing, so the forwarding methods
 * call without checking. Slow reads and refreshes run on pool threads, and generation counters
 * discard answers that newer requests have overtaken. Destruction first detaches the callbacks
 * that point here, then waits for the still refresh before the capture engine goes.
 */
#include "crossplatformmanager.h"

#include "eyedroppergrab.h"
#include "filebrowser.h"
#include "keyconvention.h"
#include "keysequencetext.h"
#include "linux/loginitem.h"
#include "logger.h"
#include "null/nullcaptureengine.h"
#include "null/nullhotkeymanager.h"
#include "null/nullpermissionmanager.h"
#include "null/nulltextdetector.h"
#include "platformcaptureengine.h"
#include "platformfactory.h"
#include "platformhotkeymanager.h"
#include "platformpermissionmanager.h"
#include "platformtextdetector.h"
#include "x11/permissioncard.h"
#include "x11/x11activedesktop.h"
#include "x11/nativescreenlayout.h"
#include "x11/x11applicationhelpers.h"
#include "x11/x11inputstate.h"
#include "x11/x11keyboardgrab.h"
#include "x11/x11keyrecordingmonitor.h"
#include "x11/x11mousemonitors.h"
#include "x11/x11paneltaskbarhints.h"
#include "x11/x11permissionmanager.h"
#include "x11/x11screencolors.h"
#include "x11/x11screenleave.h"
#include "x11/x11windowbackground.h"
#include "x11/x11windowhelpers.h"

#include <QCursor>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QThreadPool>
#include <QTimer>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>
#include <QtGui/private/qkeymapper_p.h>

namespace {

const QString kCategory = QStringLiteral("CrossPlatformManager");
// The reason handed to the null backends that the constructor puts in place of missing objects.
const QString kNotProvided = QStringLiteral("No platform backend was provided for this service.");

// Permissions are compared once a second while polling runs; the eyedropper cursor is set again
// about 30 times a second while it is active.
constexpr int kPermissionPollMs = 1000;
constexpr int kEyedropperReapplyMs = 33;
// The windows beneath a hidden overlay have drawn themselves again by then.
constexpr int kStillRefreshDelayMs = 500;

// A session that needs no permission counts as granted, so callers have a single yes or no to act
// on. Any other status counts as not granted.
bool countsAsGranted(PermissionStatus status)
{
    return status == Granted || status == NotRequired;
}

// The key names are what readers of getWindowList and getWindowAtPoint look up, so renaming one
// breaks them without a compile error. The geometry keys match those of rectMap.
QVariantMap windowMap(const WindowInfo& info)
{
    return {
        {QStringLiteral("windowId"), info.windowId},
        {QStringLiteral("title"), info.title},
        {QStringLiteral("appName"), info.appName},
        {QStringLiteral("x"), info.bounds.left()},
        {QStringLiteral("y"), info.bounds.top()},
        {QStringLiteral("width"), info.bounds.width()},
        {QStringLiteral("height"), info.bounds.height()},
    };
}

QVariantMap rectMap(const QRect& rect)
{
    return {
        {QStringLiteral("x"), rect.x()},
        {QStringLiteral("y"), rect.y()},
        {QStringLiteral("width"), rect.width()},
        {QStringLiteral("height"), rect.height()},
    };
}

// Keys that cannot end a recording by themselves: eventFilter lets them pass and waits for the key
// pressed with them. Key_unknown is treated the same way, since it names no key that could be
// stored.
bool isModifierOnlyKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_unknown:
    case Qt::Key_AltGr:
        return true;
    default:
        return false;
    }
}

// Installs the native monitor when tracking becomes active and removes it when it ends.
void toggleMouseMonitor(bool active, void*& handle, void* (*install)(GlobalMouseCallback), void (*remove)(void*),
                        GlobalMouseCallback callback)
{
    // The handle doubles as the state: it is set while a monitor is installed. A repeated call
    // with the same value therefore does nothing, and an install that returned null is tried again
    // at the next active call.
    if (active && handle == nullptr) {
        handle = install(std::move(callback));
    } else if (!active && handle != nullptr) {
        remove(handle);
        // Cleared so that the next activation installs a new monitor instead of taking the removed
        // one for a live one.
        handle = nullptr;
    }
}

// Joins modifier names and the key text in the stored order: Ctrl, Meta, Alt, Shift, key.
QString joinHotkey(bool ctrl, bool meta, bool alt, bool shift, const QString& keyText)
{
    // Ctrl and Shift with the key text "A" give "Ctrl+Shift+A". The key text is appended even when
    // empty, which would give "Ctrl+", so both callers return early without one.
    QStringList parts;
    if (ctrl)
        parts << QStringLiteral("Ctrl");
    if (meta)
        parts << QStringLiteral("Meta");
    if (alt)
        parts << QStringLiteral("Alt");
    if (shift)
        parts << QStringLiteral("Shift");
    parts << keyText;
    return parts.join(QLatin1Char('+'));
}

}

// The ordinary way in: the four backends come from the factory, and the constructor that takes
// PlatformObjects does the rest.
CrossPlatformManager::CrossPlatformManager(QObject* parent)
    : CrossPlatformManager(PlatformObjects{PlatformFactory::createHotkeyManager(), PlatformFactory::createPermissionManager(),
                                           PlatformFactory::createCaptureEngine(), PlatformFactory::createTextDetector()},
                           parent)
{
}

// Takes ownership of the given engine. The other three objects are left null and become null
// backends, so hotkeys, permissions and text detection are not provided here.
CrossPlatformManager::CrossPlatformManager(PlatformCaptureEngine* captureEngine, QObject* parent)
    : CrossPlatformManager(PlatformObjects{nullptr, nullptr, std::unique_ptr<PlatformCaptureEngine>(captureEngine), nullptr},
                           parent)
{
}

CrossPlatformManager::CrossPlatformManager(PlatformObjects objects, QObject* parent)
    : QObject(parent)
    , m_hotkeyManager(std::move(objects.hotkeyManager))
    , m_screenLayout(new NativeScreenLayout(this))
    , m_permissionManager(std::move(objects.permissionManager))
    , m_captureEngine(std::move(objects.captureEngine))
    , m_textDetector(std::move(objects.textDetector))
    , m_eyedropperGrab(PlatformFactory::createEyedropperGrab())
    , m_mouseMoveRequests(std::make_unique<GlobalMouseTrackingRequests>([this](bool active) { updateGlobalMouseTracking(active); }))
    , m_mousePressRequests(
          std::make_unique<GlobalMouseTrackingRequests>([this](bool active) { updateGlobalMousePressTracking(active); }))
{
    // The session's reason comes from the backend chosen for it; a missing one names no session.
    if (m_hotkeyManager)
        m_hotkeysUnavailableReason = m_hotkeyManager->unavailableReason();
    // A missing object is its null backend, so every call below has an object to ask.
    if (!m_hotkeyManager)
        m_hotkeyManager = std::make_unique<NullHotkeyManager>(kNotProvided);
    if (!m_permissionManager)
        m_permissionManager = std::make_unique<NullPermissionManager>(kNotProvided);
    if (!m_captureEngine)
        m_captureEngine = std::make_unique<NullCaptureEngine>(kNotProvided);
    if (!m_textDetector)
        m_textDetector = std::make_unique<NullTextDetector>(kNotProvided);
    // The facade alone owns the engine; a Qt parent would delete it a second time.
    m_captureEngine->setParent(nullptr);
    // Connected only after the null backends are in place, so none of these senders is null.
    connect(m_hotkeyManager.get(), &PlatformHotkeyManager::hotkeyActivated, this, &CrossPlatformManager::onHotkeyActivated);
    connect(m_hotkeyManager.get(), &PlatformHotkeyManager::hotkeyConflict, this, &CrossPlatformManager::onHotkeyConflict);
    connect(m_permissionManager.get(), &PlatformPermissionManager::permissionStatusChanged, this,
            &CrossPlatformManager::onPermissionStatusChanged);
    connect(m_permissionManager.get(), &PlatformPermissionManager::permissionGranted, this,
            &CrossPlatformManager::onPermissionGranted);
    connect(m_permissionManager.get(), &PlatformPermissionManager::permissionRevoked, this,
            &CrossPlatformManager::onPermissionRevoked);
    if (qGuiApp != nullptr) {
        // The filter is a child of this object, and Qt drops a destroyed filter from the
        // application's list, so it needs no removal in the destructor.
        qGuiApp->installEventFilter(new X11PanelTaskbarHints(this));
        for (QScreen* screen : QGuiApplication::screens())
            watchScreen(screen);
        // A screen plugged in later is watched like those present at the start. Its arrival also
        // counts as a geometry change, because readers may have to choose another screen.
        connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
            if (screen != nullptr)
                watchScreen(screen);
            bumpScreenGeometryGeneration();
        });
    }
    // The grab's signals go straight out as this object's own. globalMouseMoved and
    // globalMousePressed thus have two sources, the grab and the native monitors, and the monitor
    // callbacks stay silent while the grab is held.
    connect(m_eyedropperGrab.get(), &EyedropperGrab::moved, this, &CrossPlatformManager::globalMouseMoved);
    connect(m_eyedropperGrab.get(), &EyedropperGrab::pressed, this, &CrossPlatformManager::globalMousePressed);
    connect(m_eyedropperGrab.get(), &EyedropperGrab::cancelled, this, &CrossPlatformManager::eyedropperCanceled);
    connect(m_captureEngine.get(), &PlatformCaptureEngine::captureCompleted, this, &CrossPlatformManager::onCaptureCompleted);
    connect(m_captureEngine.get(), &PlatformCaptureEngine::captureError, this, &CrossPlatformManager::onCaptureError);
    // Queued, so the handler runs from this object's event loop and not inside the engine call
    // that noticed the change. A probe made by currentPermissionFlags can therefore not re-enter
    // it halfway through.
    connect(m_captureEngine.get(), &PlatformCaptureEngine::screenRecordingPermissionRevoked, this,
            &CrossPlatformManager::onScreenRecordingLost, Qt::QueuedConnection);
    connect(m_captureEngine.get(), &PlatformCaptureEngine::screenRecordingPermissionRestored, this,
            &CrossPlatformManager::onScreenRecordingRestored, Qt::QueuedConnection);
    KLOG_INFO(kCategory, QStringLiteral("Initialized for platform: %1").arg(getPlatformName()));
    X11ApplicationHelpers::beginLatencyCriticalActivity();
    m_activeSpaceObserver = X11ActiveDesktop::observe(this, [this] { emit activeSpaceChanged(); });
}

CrossPlatformManager::~CrossPlatformManager()
{
    // The observer's callback uses this object, so it is removed before anything is taken down.
    X11ActiveDesktop::removeObserver(m_activeSpaceObserver);
    // Does nothing unless a recording is running; otherwise it takes away the application event
    // filter and the native monitor.
    stopKeyRecording();
    // The monitors' callbacks read m_eyedropperGrab and emit signals from here, so both monitors
    // go while this object is still whole.
    X11MouseMonitors::removeMouseMovedMonitor(m_mouseMovedMonitor);
    m_mouseMovedMonitor = nullptr;
    X11MouseMonitors::removeMousePressMonitor(m_mousePressMonitor);
    m_mousePressMonitor = nullptr;
    m_pendingRecreateWindows.clear();
    m_mousePressRequests.reset();
    m_mouseMoveRequests.reset();
    m_textDetector.reset();
    // The refresh works on a plain pointer to the engine from a pool thread. Resetting the engine
    // before that run has ended would leave the thread with a deleted object.
    m_stillRefresh.waitForFinished();
    m_captureEngine.reset();
    m_permissionManager.reset();
    m_hotkeyManager.reset();
}

void CrossPlatformManager::watchScreen(QScreen* screen)
{
    // The facade is the context, so that the connection ends with whichever of the two goes first.
    connect(screen, &QScreen::availableGeometryChanged, this, &CrossPlatformManager::bumpScreenGeometryGeneration);
}

// The counter carries no geometry. It changes whenever a screen is added or a watched screen's
// available area changes, which tells a reader that an earlier screenAvailableGeometry answer may
// be out of date.
void CrossPlatformManager::bumpScreenGeometryGeneration()
{
    ++m_screenGeometryGeneration;
    emit screenGeometryGenerationChanged();
}

int CrossPlatformManager::screenGeometryGeneration() const
{
    return m_screenGeometryGeneration;
}

// Fixed, whichever backends the factory chose; it does not tell sessions apart.
QString CrossPlatformManager::getPlatformName() const
{
    return QStringLiteral("Linux");
}

// Hotkeys

bool CrossPlatformManager::registerHotkey(const QKeySequence& sequence)
{
    return m_hotkeyManager->registerHotkey(sequence);
}

void CrossPlatformManager::unregisterHotkey()
{
    m_hotkeyManager->unregisterHotkey();
}

bool CrossPlatformManager::conflictsWithSystemShortcut(const QString& sequence)
{
    // Text that gives no key sequence ends here as "no conflict", without asking the backend.
    const QKeySequence keys = KeySequenceText::sequence(sequence);
    return !keys.isEmpty() && m_hotkeyManager->conflictsWithSystemShortcut(keys);
}

QString CrossPlatformManager::hotkeysUnavailableReason() const
{
    // Copied once in the constructor, before a null backend could be put in. The general text
    // given to that null backend therefore does not show up here.
    return m_hotkeysUnavailableReason;
}

int CrossPlatformManager::normalizeCaptureModifier(int qtKey)
{
    return m_hotkeyManager->normalizeModifierKey(qtKey);
}

void CrossPlatformManager::onHotkeyActivated()
{
    KLOG_DEBUG(kCategory, QStringLiteral("Hotkey activated"));
    emit hotkeyActivated();
}

void CrossPlatformManager::onHotkeyConflict(const HotkeyConflict& conflict)
{
    // The portable form keeps the log line the same in every language.
    KLOG_WARN(kCategory, QStringLiteral("Hotkey conflict: %1").arg(conflict.requested.toString(QKeySequence::PortableText)));
    emit hotkeyConflict(conflict);
}

// Key recording

void CrossPlatformManager::startKeyRecording()
{
    // A second start during a recording changes nothing, so one stop is enough to end it.
    if (m_keyRecordingActive)
        return;
    m_keyRecordingActive = true;
    // Installed on the application, the filter sees key events for whichever object they are sent
    // to, so recording does not depend on which item has the focus.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
    // Raised before the callback is made, because the callback copies the number. One made for
    // recording 1 that fires during recording 2 finds 1 against 2 and is ignored.
    ++m_keyRecordingGeneration;
    m_keyRecordingMonitor = X11KeyRecordingMonitor::install(nativeKeyRecordingCallback());
}

// Builds the callback for the native monitor. It may be called after the recording ended or after
// this object was destroyed, so it checks the guarded pointer first, then the active flag, then
// the generation.
std::function<void(int, int)> CrossPlatformManager::nativeKeyRecordingCallback()
{
    const quint64 generation = m_keyRecordingGeneration;
    const QPointer<CrossPlatformManager> self(this);
    return [self, generation](int qtKey, int qtModifiers) {
        if (self && self->m_keyRecordingActive && self->m_keyRecordingGeneration == generation)
            self->onNativeKeyRecorded(qtKey, qtModifiers);
    };
}

// The callers in this class stop first and emit afterwards. A slot that starts a new recording
// from keyRecorded or keyRecordingCanceled thus keeps it, and the flag is already false for
// anything that asks.
void CrossPlatformManager::stopKeyRecording()
{
    if (!m_keyRecordingActive)
        return;
    m_keyRecordingActive = false;
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
    if (m_keyRecordingMonitor) {
        X11KeyRecordingMonitor::remove(m_keyRecordingMonitor);
        m_keyRecordingMonitor = nullptr;
    }
}

bool CrossPlatformManager::isKeyRecording() const
{
    return m_keyRecordingActive;
}

int CrossPlatformManager::commandModifier()
{
    return KeyConvention::commandModifier();
}

int CrossPlatformManager::controlModifier()
{
    return KeyConvention::controlModifier();
}

// Qt's side of a recording, beside the native monitor; whichever reports a usable key first ends
// it for both. Returning true swallows the event, so the pressed shortcut does not also act in the
// window that has the focus.
bool CrossPlatformManager::eventFilter(QObject* watched, QEvent* event)
{
    // Filters see every kind of event, so the cast to QKeyEvent below is valid only after this
    // test.
    if (!m_keyRecordingActive || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return QObject::eventFilter(watched, event);
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    const int key = keyEvent->key();
    if (event->type() == QEvent::KeyRelease) {
        // The Print key often reaches applications only as a release.
        if (key != Qt::Key_Print)
            return QObject::eventFilter(watched, event);
        const QString text = buildRecordedHotkey(keyEvent);
        if (!text.isEmpty()) {
            stopKeyRecording();
            emit keyRecorded(text);
        }
        // A Print release is swallowed even when it gave no text. If the press was already
        // recorded, recording is over and the release passes through at the top instead.
        return true;
    }
    // Modifiers go on to their receiver and the recording waits: pressing Ctrl, then Shift, then A
    // is recorded at A, whose event carries the other two as modifiers.
    if (key == 0 || isModifierOnlyKey(key))
        return QObject::eventFilter(watched, event);
    // Escape cancels whatever modifiers are held, so it cannot be recorded as part of a hotkey.
    if (key == Qt::Key_Escape) {
        stopKeyRecording();
        emit keyRecordingCanceled();
        return true;
    }
    const QString text = buildRecordedHotkey(keyEvent);
    if (!text.isEmpty()) {
        stopKeyRecording();
        emit keyRecorded(text);
    }
    // A key without display text is swallowed too, but the recording goes on and the user can
    // press another.
    return true;
}

// Turns a key event into the stored text, or into an empty string when the hotkey backend has no
// name for the key. It changes no state, so stopping and emitting are left to eventFilter.
QString CrossPlatformManager::buildRecordedHotkey(QKeyEvent* event) const
{
    int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (mods & (Qt::ShiftModifier | Qt::AltModifier)) {
        // With Shift or Alt held the event names the character typed; a hotkey names the key.
        const QList<int> candidates = QKeyMapper::possibleKeys(event);
        for (const int candidate : candidates) {
            // A candidate holds key and modifiers in one number. Shift+1 is 0x02000031, and
            // clearing the modifier bits leaves 0x31, the key 1, where the event itself may name
            // the exclamation mark.
            const int candidateKey = candidate & ~int(Qt::KeyboardModifierMask);
            // The first candidate that has a name of its own wins. It is asked for without
            // modifiers or scan code, so the key alone decides; if none has a name, the event's
            // key stays.
            if (!m_hotkeyManager->keyToDisplayText(candidateKey, 0, Qt::NoModifier).isEmpty()) {
                key = candidateKey;
                break;
            }
        }
    }
    // The scan code goes along here, so the backend can also use the physical key when it names
    // the one pressed.
    const QString keyText = m_hotkeyManager->keyToDisplayText(key, event->nativeScanCode(), mods);
    if (keyText.isEmpty())
        return {};
    // Qt's names of the two keys differ per platform; the stored text always names the physical keys.
    return joinHotkey(mods & KeyConvention::controlModifier(), mods & KeyConvention::commandModifier(),
                      mods & Qt::AltModifier, mods & Qt::ShiftModifier, keyText);
}

// The native monitor's counterpart of eventFilter, reached only through the callback that checks
// the generation. Escape cancels, a key without a name is ignored and the recording continues, and
// a named key ends it.
void CrossPlatformManager::onNativeKeyRecorded(int qtKey, int qtModifiers)
{
    if (qtKey == Qt::Key_Escape) {
        stopKeyRecording();
        emit keyRecordingCanceled();
        return;
    }
    const Qt::KeyboardModifiers mods(qtModifiers);
    const QString keyText = m_hotkeyManager->keyToDisplayText(qtKey, 0, mods);
    if (keyText.isEmpty())
        return;
    const QString text = joinHotkey(mods & Qt::ControlModifier, mods & Qt::MetaModifier, mods & Qt::AltModifier,
                                    mods & Qt::ShiftModifier, keyText);
    // Checked again after the backend was asked for the name, so that one recording reports at
    // most one result.
    if (!m_keyRecordingActive)
        return;
    stopKeyRecording();
    emit keyRecorded(text);
}

// Permissions

PermissionStatus CrossPlatformManager::checkScreenRecording()
{
    return m_permissionManager->checkScreenRecording();
}

PermissionStatus CrossPlatformManager::checkAccessibility()
{
    return m_permissionManager->checkAccessibility();
}

void CrossPlatformManager::requestPermissions()
{
    m_permissionManager->requestPermissions();
}

QString CrossPlatformManager::getPermissionInstructions() const
{
    return m_permissionManager->getPermissionInstructions();
}

void CrossPlatformManager::openSystemPreferences()
{
    m_permissionManager->openSystemPreferences();
}

bool CrossPlatformManager::hasScreenRecordingPermission()
{
    // A loss reported by the engine outranks the permission manager's status, until the engine
    // reports that access is back.
    return !m_screenRecordingRevoked && countsAsGranted(checkScreenRecording());
}

bool CrossPlatformManager::hasAccessibilityPermission()
{
    return countsAsGranted(checkAccessibility());
}

void CrossPlatformManager::requestScreenRecording()
{
    m_permissionManager->requestScreenRecording();
}

void CrossPlatformManager::requestAccessibility()
{
    m_permissionManager->requestAccessibility();
}

void CrossPlatformManager::openAccessibilitySettings()
{
    m_permissionManager->openAccessibilitySettings();
}

void CrossPlatformManager::openPermissionPane(const QString& permission, const QRectF& sourceRect)
{
    // Goes to the permission card and not to the permission manager, unlike the neighbouring
    // methods that open settings.
    showPermissionCard(permission, sourceRect);
}

void CrossPlatformManager::openExtensionsSettings()
{
    m_permissionManager->openExtensionsSettings();
}

void CrossPlatformManager::openKeyboardShortcutsSettings()
{
    m_permissionManager->openKeyboardShortcutsSettings();
}

QString CrossPlatformManager::accessibilityPermissionName() const
{
    // Asked of the X11 class directly, so the name is the same even when the permission manager is
    // a null backend.
    return X11PermissionManager::accessibilityPermissionName();
}

bool CrossPlatformManager::needsPermissions() const
{
    // The capture engine decides this, not the permission manager, since it is the capture method
    // that may or may not need consent.
    return m_captureEngine->getCapabilities().requiresPermission;
}

// Reads both permissions for polling and refreshing. It is more than a read: while a loss stands,
// each call also asks the engine to probe again, so polling is what lets a lost permission be
// noticed as restored.
CrossPlatformManager::PermissionFlags CrossPlatformManager::currentPermissionFlags()
{
    PermissionFlags flags;
    // The probe answers later, through the engine's restored signal; until then the loss stands.
    if (m_screenRecordingRevoked)
        m_captureEngine->probeScreenRecordingPermission();
    flags.screenRecording = !m_screenRecordingRevoked && countsAsGranted(checkScreenRecording());
    flags.accessibility = countsAsGranted(checkAccessibility());
    return flags;
}

// Stores before emitting, so a slot that triggers another poll compares with the new values. It
// emits even when nothing changed; a caller that wants only changes has to compare first, as
// pollPermissions does.
void CrossPlatformManager::storeAndPublish(const PermissionFlags& flags)
{
    m_lastScreenRecordingGranted = flags.screenRecording;
    m_lastAccessibilityGranted = flags.accessibility;
    emit permissionsChanged();
}

void CrossPlatformManager::startPermissionPolling()
{
    // The timer is made once and kept, so stopping and starting again does not add a second
    // connection.
    if (!m_permissionPollTimer) {
        m_permissionPollTimer = new QTimer(this);
        m_permissionPollTimer->setInterval(kPermissionPollMs);
        connect(m_permissionPollTimer, &QTimer::timeout, this, &CrossPlatformManager::pollPermissions);
    }
    // The starting values are stored and published before the first tick. Polling then reports
    // only what differs from them: with both granted at the start, the first signal from a tick
    // means one was lost.
    m_lastScreenRecordingGranted = !m_screenRecordingRevoked && countsAsGranted(checkScreenRecording());
    m_lastAccessibilityGranted = countsAsGranted(checkAccessibility());
    emit permissionsChanged();
    m_permissionPollTimer->start();
}

void CrossPlatformManager::stopPermissionPolling()
{
    if (m_permissionPollTimer)
        m_permissionPollTimer->stop();
}

void CrossPlatformManager::pollPermissions()
{
    // With the stored pair true and false, a reading of true and false stays silent, while true
    // and true is stored and published.
    const PermissionFlags flags = currentPermissionFlags();
    if (flags.screenRecording == m_lastScreenRecordingGranted && flags.accessibility == m_lastAccessibilityGranted)
        return;
    storeAndPublish(flags);
}

void CrossPlatformManager::refreshPermissions()
{
    // Publishes without comparing, so a caller that asks for a refresh gets the signal even when
    // both values are as before.
    storeAndPublish(currentPermissionFlags());
}

void CrossPlatformManager::onScreenRecordingLost()
{
    // Set before the refresh, which then reports screen recording as missing whatever the
    // permission manager says, and starts the first probe at once.
    m_screenRecordingRevoked = true;
    refreshPermissions();
}

void CrossPlatformManager::onScreenRecordingRestored()
{
    // Cleared first, since hasScreenRecordingPermission reads it and slots of permissionsChanged
    // may call that. The status is then read directly, because no probe is needed any more.
    m_screenRecordingRevoked = false;
    PermissionFlags flags;
    flags.screenRecording = countsAsGranted(checkScreenRecording());
    flags.accessibility = countsAsGranted(checkAccessibility());
    storeAndPublish(flags);
}

// This slot and the next two pass on the permission manager's own signals. They leave the stored
// flags alone; permissionsChanged comes from polling, refreshing and the engine's signals.
void CrossPlatformManager::onPermissionStatusChanged(PermissionStatus status)
{
    KLOG_DEBUG(kCategory, QStringLiteral("Permission status changed: %1").arg(int(status)));
    emit permissionStatusChanged(status);
}

void CrossPlatformManager::onPermissionGranted()
{
    KLOG_INFO(kCategory, QStringLiteral("Permission granted"));
    emit permissionGranted();
}

void CrossPlatformManager::onPermissionRevoked()
{
    KLOG_WARN(kCategory, QStringLiteral("Permission revoked"));
    emit permissionRevoked();
}

// Capture

PlatformCaptureEngine* CrossPlatformManager::getCaptureEngine() const
{
    // Only lent: the engine belongs to this object and is deleted in its destructor, so callers
    // must not delete it or keep it longer.
    return m_captureEngine.get();
}

QImage CrossPlatformManager::captureScreen(int screenIndex)
{
    return m_captureEngine->captureScreen(screenIndex);
}

QImage CrossPlatformManager::captureDesktop(int screenIndex)
{
    return m_captureEngine->captureDesktop(screenIndex);
}

QImage CrossPlatformManager::captureWindow(qint64 windowId)
{
    return m_captureEngine->captureWindow(windowId);
}

QImage CrossPlatformManager::captureArea(const QRect& rect, bool useWindowList, QWindow* belowWindow)
{
    return m_captureEngine->captureArea(rect, useWindowList, belowWindow);
}

QImage CrossPlatformManager::captureStill(const QRect& rect)
{
    return m_captureEngine->captureStill(rect);
}

void CrossPlatformManager::scheduleStillRefresh()
{
    // Single shot and restarted by each call, so a burst gives one refresh after the last: calls
    // at 0 and 300 ms lead to a refresh at 800 ms.
    if (!m_stillRefreshTimer) {
        m_stillRefreshTimer = new QTimer(this);
        m_stillRefreshTimer->setSingleShot(true);
        m_stillRefreshTimer->setInterval(kStillRefreshDelayMs);
        connect(m_stillRefreshTimer, &QTimer::timeout, this, [this] {
            // Only one refresh runs at a time; if the last one is still busy, this one is dropped
            // and not queued. A future that was never set counts as finished, so the first refresh
            // goes ahead.
            if (m_stillRefresh.isFinished())
                m_stillRefresh = QtConcurrent::run([engine = m_captureEngine.get()] { engine->refreshStill(); });
        });
    }
    m_stillRefreshTimer->start();
}

void CrossPlatformManager::cancelStillRefresh()
{
    // Stops a refresh that is still waiting for its delay. One already running on the pool thread
    // goes on to its end.
    if (m_stillRefreshTimer)
        m_stillRefreshTimer->stop();
}

void CrossPlatformManager::prepareCaptureForScreen(int screenIndex)
{
    m_captureEngine->prepareForScreen(screenIndex);
}

void CrossPlatformManager::stopCapture()
{
    KLOG_DEBUG(kCategory, QStringLiteral("Stopping capture stream"));
    m_captureEngine->stopCapture();
}

void CrossPlatformManager::warmupCaptureStream()
{
    KLOG_DEBUG(kCategory, QStringLiteral("Pre-warming capture stream"));
    m_captureEngine->warmupStream();
}

void CrossPlatformManager::invalidateCachedFrame()
{
    m_captureEngine->invalidateCachedFrame();
}

QImage CrossPlatformManager::latestFrameImage()
{
    return m_captureEngine->getLatestFrame();
}

QImage CrossPlatformManager::captureFrameImage()
{
    return m_captureEngine->captureFrameImage();
}

QList<WindowInfo> CrossPlatformManager::listWindows()
{
    return m_captureEngine->listWindows();
}

bool CrossPlatformManager::isTextDetectionAvailable() const
{
    return m_textDetector->isAvailable();
}

QList<TextLineRegion> CrossPlatformManager::detectTextLines(const QImage& image, bool accurate)
{
    // Without a detector the list is empty, just as for a picture without text.
    // isTextDetectionAvailable tells the two apart.
    return isTextDetectionAvailable() ? m_textDetector->detectTextLines(image, accurate) : QList<TextLineRegion>();
}

void CrossPlatformManager::setShowCursor(bool show)
{
    // The flag lives in the engine and is swapped in one step; the old value is not needed. No
    // copy is kept here, so showCursor reads the same flag.
    m_captureEngine->showCursor.exchange(show);
}

bool CrossPlatformManager::showCursor() const
{
    return m_captureEngine->showCursor;
}

void CrossPlatformManager::onCaptureCompleted(const QImage& screenshot)
{
    KLOG_DEBUG(kCategory, QStringLiteral("Capture completed, size: %1x%2").arg(screenshot.width()).arg(screenshot.height()));
    emit captureCompleted(screenshot);
}

void CrossPlatformManager::onCaptureError(const QString& error)
{
    KLOG_ERROR(kCategory, QStringLiteral("Capture error: %1").arg(error));
    emit captureError(error);
}

// Turns the engine's list into maps for the user interface, in the engine's order.
QVariantList CrossPlatformManager::getWindowList()
{
    QVariantList windows;
    const QList<WindowInfo> infos = m_captureEngine->listWindows();
    for (const WindowInfo& info : infos)
        windows.append(windowMap(info));
    KLOG_DEBUG(kCategory, QStringLiteral("Listed %1 windows").arg(windows.size()));
    return windows;
}

QVariantMap CrossPlatformManager::getWindowAtPoint(int x, int y)
{
    const QPoint point(x, y);
    const WindowInfo hit = m_captureEngine->getWindowAtPoint(point);
    // A window id of 0 means that the engine's direct lookup found nothing.
    if (hit.windowId != 0)
        return windowMap(hit);
    KLOG_DEBUG(kCategory, QStringLiteral("Primary lookup failed, trying fallback iteration"));
    const QList<WindowInfo> infos = m_captureEngine->listWindows();
    for (const WindowInfo& info : infos) {
        // The first listed window that contains the point is returned, so where windows overlap
        // the order of the engine's list decides. With no match the map is empty, which callers
        // must check before reading its keys.
        if (info.bounds.contains(point))
            return windowMap(info);
    }
    KLOG_DEBUG(kCategory, QStringLiteral("No window found at point"));
    return {};
}

QVariantList CrossPlatformManager::getVisibleWindowRegion(qlonglong windowId)
{
    QVariantList rects;
    const QList<QRect> region = m_captureEngine->getVisibleRegion(windowId);
    for (const QRect& rect : region)
        rects.append(rectMap(rect));
    return rects;
}

// Windows

void CrossPlatformManager::excludeWindowFromCapture(QWindow* window)
{
    if (window == nullptr) {
        KLOG_WARN(kCategory, QStringLiteral("Cannot exclude null window from capture"));
        return;
    }
    X11WindowHelpers::excludeWindowFromCapture(window);
}

void CrossPlatformManager::setWindowClickThrough(QWindow* window, bool passThrough)
{
    if (window == nullptr) {
        KLOG_WARN(kCategory, QStringLiteral("Cannot toggle click-through on null window"));
        return;
    }
    X11WindowHelpers::setWindowClickThrough(window, passThrough);
}

WindowsLeavingScreen* CrossPlatformManager::watchWindowsLeavingScreen(const QList<QWindow*>& shown, QObject* parent)
{
    // The watcher gets the caller's parent, not this object, so its lifetime is the caller's to
    // decide.
    return new X11ScreenLeave(shown, parent);
}

bool CrossPlatformManager::isCompositingActive() const
{
    return X11WindowHelpers::isCompositingActive();
}

QRect CrossPlatformManager::screenAvailableGeometry(QWindow* window) const
{
    if (window == nullptr)
        return {};
    // A window without a screen is measured against the primary one. The rectangle is empty for a
    // null window or when there is no screen at all.
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void CrossPlatformManager::setWindowZOrder(QWindow* window, WindowZOrder level, QWindow* relativeTo)
{
    // Stacking acts on the native window. Without one the request is dropped and not remembered,
    // so it has to be made again once the window exists.
    if (window == nullptr || window->handle() == nullptr)
        return;
    switch (level) {
    case Normal:
        // The only level that uses relativeTo; the other two ignore it.
        X11WindowHelpers::demoteWindowBelow(window, relativeTo);
        break;
    case BelowPopupMenu:
        X11WindowHelpers::setWindowLevelBelowPopupMenu(window);
        break;
    case AboveOverlay:
        X11WindowHelpers::setWindowLevelAboveOverlay(window);
        break;
    }
}

void CrossPlatformManager::fitWindowToItsMonitorNative(QWindow* window)
{
    // The window manager keeps windows on their monitor on this desktop.
    Q_UNUSED(window)
}

void CrossPlatformManager::setWindowHidesOnDeactivate(QWindow* window, bool hides)
{
    if (window)
        X11WindowHelpers::setWindowHidesOnDeactivate(window, hides);
}

void CrossPlatformManager::setWindowJoinsAllSpaces(QWindow* window, bool joinAll)
{
    if (window)
        X11WindowHelpers::setWindowJoinsAllSpaces(window, joinAll);
}

void CrossPlatformManager::setWindowAboveFullScreenWindows(QWindow* window, bool above)
{
    if (window)
        X11WindowHelpers::setWindowAboveFullScreenWindows(window, above);
}

bool CrossPlatformManager::mapWindowUnseen(QWindow* window)
{
    return X11WindowHelpers::mapWindowUnseen(window);
}

bool CrossPlatformManager::mapManagedWindowUnseen(QWindow* window)
{
    return X11WindowHelpers::mapManagedWindowUnseen(window);
}

void CrossPlatformManager::endUnseenMapping(QWindow* window)
{
    X11WindowHelpers::endUnseenMapping(window);
}

void CrossPlatformManager::setWindowMappedWhileHidden(QWindow* window, bool mapped)
{
    if (window)
        X11WindowHelpers::setWindowMappedWhileHidden(window, mapped);
}

void CrossPlatformManager::setWindowNonActivating(QWindow* window, bool nonActivating)
{
    if (window)
        X11WindowHelpers::setWindowNonActivating(window, nonActivating);
}

void CrossPlatformManager::setWindowMovable(QWindow* window, bool movable)
{
    if (window)
        X11WindowHelpers::setWindowMovable(window, movable);
}

void CrossPlatformManager::setWindowHasShadow(QWindow* window, bool hasShadow)
{
    if (window)
        X11WindowHelpers::setWindowHasShadow(window, hasShadow);
}

void CrossPlatformManager::setWindowBackground(QWindow* window, const QColor& color)
{
    X11WindowBackground::set(window, color);
}

void CrossPlatformManager::moveWindowToCurrentDesktop(QWindow* window)
{
    // Only switches the behaviour on; this class has no call that switches it off again.
    if (window)
        X11WindowHelpers::setWindowMovesToActiveSpace(window, true);
}

void CrossPlatformManager::saveWindowZOrder(QWindow* window)
{
    if (window)
        X11WindowHelpers::saveWindowZOrder(window);
}

void CrossPlatformManager::restoreWindowZOrder(QWindow* window)
{
    // Unlike saving, restoring is skipped while the window has no native window.
    if (window && window->handle())
        X11WindowHelpers::restoreWindowZOrder(window);
}

void CrossPlatformManager::applySRGBColorSpace(QWindow* window)
{
    X11WindowHelpers::applySRGBColorSpace(window);
}

void CrossPlatformManager::setWindowAcceptsMouseMoved(QWindow* window, bool accepts)
{
    if (window)
        X11WindowHelpers::setWindowAcceptsMouseMoved(window, accepts);
}

void CrossPlatformManager::setWindowIgnoresMouseEvents(QWindow* window, bool ignores)
{
    if (window)
        X11WindowHelpers::setWindowIgnoresMouseEvents(window, ignores);
}

InputState CrossPlatformManager::currentInputState() const
{
    const X11InputState native = X11InputState::read();
    InputState state;
    // The layout converts rectangles, so the pointer is passed as one of 1 by 1 pixel and its top
    // left corner is the converted point. Buttons and keys come from the same reading and need no
    // conversion.
    state.pointerPosition = m_screenLayout->toLogical(QRect(native.pointerPosition, QSize(1, 1))).topLeft();
    state.buttons = native.buttons;
    state.keysDown = native.keysDown;
    return state;
}

QString CrossPlatformManager::describeWindowPlacement(QWindow* window) const
{
    // Gives a text for null as well, so log lines can use it without a check.
    return window ? X11WindowHelpers::describeWindowPlacement(window) : QStringLiteral("window=null");
}

void CrossPlatformManager::setTrayAutosaveName(const QString& name)
{
    X11ApplicationHelpers::configureTrayAutosaveName(name);
}

void CrossPlatformManager::setTrayIconTemplate(bool isTemplate)
{
    X11ApplicationHelpers::setStatusItemTemplate(isTemplate);
}

void CrossPlatformManager::installHoldToQuit()
{
    X11ApplicationHelpers::installHoldToQuit(this);
}

QString CrossPlatformManager::quitShortcutText() const
{
    return KeyConvention::commandShortcutText(QStringLiteral("Q"));
}

void CrossPlatformManager::installAppReopenHandler()
{
    X11ApplicationHelpers::installAppReopenHandler(this);
}

void CrossPlatformManager::setWindowMask(QWindow* window, double x, double y, double w, double h)
{
    if (window == nullptr)
        return;
    // The conversion to int cuts fractions off, so a width of 100.9 becomes 100. A zero or
    // negative size sets an empty region, which removes the mask, as clearWindowMask does, and
    // does not hide the window.
    if (w > 0 && h > 0)
        window->setMask(QRegion(int(x), int(y), int(w), int(h)));
    else
        window->setMask(QRegion());
}

void CrossPlatformManager::clearWindowMask(QWindow* window)
{
    if (window)
        window->setMask(QRegion());
}

void CrossPlatformManager::holdKeyboardGrab(QWindow* window)
{
    // Made at the first use and kept, so releasing and holding again reuses one object. Releasing
    // before any hold does nothing, and isKeyboardGrabHeld is false until then.
    if (m_keyboardGrab == nullptr)
        m_keyboardGrab = new X11KeyboardGrab(this);
    m_keyboardGrab->hold(window);
}

void CrossPlatformManager::releaseKeyboardGrab()
{
    if (m_keyboardGrab != nullptr)
        m_keyboardGrab->release();
}

bool CrossPlatformManager::isKeyboardGrabHeld() const
{
    return m_keyboardGrab != nullptr && m_keyboardGrab->isHeld();
}

// Registers a window once, for all its later hides, to get a new native window each time it is
// hidden. A second registration would connect a second handler and do the work twice per hide.
void CrossPlatformManager::recreateNativeWindowAfterHide(QWindow* window)
{
    if (window == nullptr || m_pendingRecreateWindows.contains(window))
        return;
    m_pendingRecreateWindows.insert(window);
    // The set holds plain addresses. Without this removal, a new window at the address of a
    // deleted one would seem registered already and be left out.
    connect(window, &QObject::destroyed, this, [this, window] { m_pendingRecreateWindows.remove(window); });
    connect(window, &QWindow::visibleChanged, this, [this, window](bool visible) {
        if (visible)
            return;
        // The window may be deleted between hiding and the timer, so the delayed step holds a
        // guarded pointer and not the plain one.
        const QPointer<QWindow> guarded(window);
        // Waits for the next turn of the event loop, so that the hide is finished before its
        // native window is replaced. A window shown again in the meantime is left alone.
        QTimer::singleShot(0, this, [this, guarded] {
            // A window on every desktop is always on the visible one: its native window and scene
            // graph are kept, so that the next show is a warm one.
            if (!guarded || guarded->isVisible() || X11WindowHelpers::joinsAllSpaces(guarded))
                return;
            KLOG_DEBUG(kCategory, QStringLiteral("Native window recreate (before): %1").arg(X11WindowHelpers::describeWindowPlacement(guarded)));
            if (!X11WindowHelpers::recreateHiddenWindow(guarded))
                return;
            KLOG_DEBUG(kCategory, QStringLiteral("Native window recreate (after): %1").arg(X11WindowHelpers::describeWindowPlacement(guarded)));
            // Sent only when the native window was really replaced, so that listeners can deal
            // with the new one.
            emit nativeWindowRecreated(guarded);
        });
    });
}

QPointF CrossPlatformManager::cursorPosition() const
{
    return QPointF(QCursor::pos());
}

// Mouse tracking and the eyedropper

void CrossPlatformManager::setGlobalMouseTrackingEnabled(QObject* owner, bool enabled)
{
    // Each owner asks for itself, and the request object calls updateGlobalMouseTracking when
    // tracking has to go on or off. Owners therefore do not touch the monitor directly.
    m_mouseMoveRequests->setEnabled(owner, enabled);
}

void CrossPlatformManager::setGlobalMousePressTrackingEnabled(QObject* owner, bool enabled)
{
    m_mousePressRequests->setEnabled(owner, enabled);
}

void CrossPlatformManager::updateGlobalMouseTracking(bool active)
{
    toggleMouseMonitor(active, m_mouseMovedMonitor, &X11MouseMonitors::installMouseMovedMonitor, &X11MouseMonitors::removeMouseMovedMonitor,
                       [this](QPointF pos) {
                           // The eyedropper's grab reports the pointer itself.
                           if (!m_eyedropperGrab->isHeld())
                               emit globalMouseMoved(pos);
                       });
}

void CrossPlatformManager::updateGlobalMousePressTracking(bool active)
{
    toggleMouseMonitor(active, m_mousePressMonitor, &X11MouseMonitors::installMousePressMonitor, &X11MouseMonitors::removeMousePressMonitor,
                       [this](QPointF pos) {
                           // The same rule as for moves: while the grab is held its own signal
                           // reports the press, and passing on the monitor's too would count one
                           // click twice.
                           if (!m_eyedropperGrab->isHeld())
                               emit globalMousePressed(pos);
                       });
}

QVariantList CrossPlatformManager::sampleScreenColors(int x, int y, int radius)
{
    return X11ScreenColors::sample(x, y, radius);
}

// Cursor, grab and timer are switched together, so each activation needs a matching call with
// false, or the grab and the repeated cursor setting go on.
void CrossPlatformManager::setEyedropperCursor(QWindow* window, bool active)
{
    X11ApplicationHelpers::setEyedropperCursor(window, active);
    if (active) {
        m_eyedropperGrab->begin();
        if (!m_eyedropperTimer) {
            m_eyedropperTimer = new QTimer(this);
            // The cursor is set again every 33 ms while active. A coarse timer is enough, as a
            // tick that comes a little late does no harm.
            m_eyedropperTimer->setInterval(kEyedropperReapplyMs);
            m_eyedropperTimer->setTimerType(Qt::CoarseTimer);
            connect(m_eyedropperTimer, &QTimer::timeout, this, [] { X11ApplicationHelpers::reapplyEyedropperCursor(); });
        }
        m_eyedropperTimer->start();
    } else {
        m_eyedropperGrab->end();
        // Ending without ever having begun is allowed, and then there is no timer to stop.
        if (m_eyedropperTimer)
            m_eyedropperTimer->stop();
    }
}

bool CrossPlatformManager::isEyedropperGrabHeld() const
{
    return m_eyedropperGrab->isHeld();
}

// Login item

void CrossPlatformManager::setStartupEnabled(bool enabled)
{
    // Written on the calling thread before the value is published and before the refresh starts,
    // so that the refresh reads the entry as it now is and corrects the shown value if the change
    // did not take.
    LoginItem::setStartupEnabled(enabled);
    // What was just asked for outranks any read still under way.
    m_startupAppliedGeneration = ++m_startupRequestGeneration;
    applyStartupEnabled(enabled);
    refreshStartupEnabled();
}

bool CrossPlatformManager::isStartupEnabled() const
{
    // Reads the login item now, on the calling thread; startupEnabled gives the last published
    // value without reading anything.
    return LoginItem::isStartupEnabled();
}

bool CrossPlatformManager::startupEnabled() const
{
    return m_startupEnabledValue;
}

void CrossPlatformManager::refreshStartupEnabled()
{
    // Numbers the reads in the order they were asked for. If read 4 is under way when a change
    // takes number 5, the refresh after the change gets 6; answer 4 is dropped and answer 6 is
    // taken.
    const quint64 generation = ++m_startupRequestGeneration;
    // The watcher goes with the facade, and an answer that comes after that goes nowhere.
    auto* watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher, generation] {
        // Deleted later and not at once, because the watcher is still sending this signal and its
        // result is read below.
        watcher->deleteLater();
        // Reads may finish out of order. One that is not newer than what was last applied would
        // put an old value back.
        if (generation <= m_startupAppliedGeneration)
            return;
        m_startupAppliedGeneration = generation;
        applyStartupEnabled(watcher->result());
    });
    // An entry left by the program at another path is made to run this one, not read as switched off.
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), [] {
        // Must come before the read, which then sees the corrected entry. Both run on a pool
        // thread and use nothing of this object.
        LoginItem::followProgram();
        return LoginItem::isStartupEnabled();
    }));
}

void CrossPlatformManager::applyStartupEnabled(bool enabled)
{
    // The first answer is published even if it equals the initial value, since until then that
    // value was only a default. Later answers are published only when they differ.
    if (m_startupEnabledKnown && m_startupEnabledValue == enabled)
        return;
    m_startupEnabledKnown = true;
    m_startupEnabledValue = enabled;
    emit startupEnabledChanged();
}

QFuture<void> CrossPlatformManager::engineStopFuture() const
{
    // Only kept here for others to wait on. Copies of a QFuture share one state, so a caller's
    // copy finishes together with the one stored.
    return m_engineStopFuture;
}

void CrossPlatformManager::setEngineStopFuture(const QFuture<void>& future)
{
    m_engineStopFuture = future;
}

void CrossPlatformManager::revealInFileBrowser(const QString& path)
{
    FileBrowser::reveal(path, this);
}
