/*
 * Creates, shows, hides and destroys the program's windows, which are kept as root objects in a
 * map keyed by window type; the code-scan overlays and the processing overlay are held apart from
 * it. While the start-up splash is up, requests for other windows are queued and run once it is
 * dismissed. Much of the work with the UI goes through signals that the windows answer themselves,
 * so a window has to exist before its signal is emitted. An event filter turns Escape, clicks and
 * quit requests into signals or a quit confirmation. Steps that wait for the window system finish
 * later, so they guard the objects they use.
 */
#include "windowmanager.h"

#include "analyticsservice.h"
#include "crossplatformmanager.h"
#include "globalhotkey.h"
#include "logger.h"
#include "memoryrelease.h"
#include "screenutils.h"
#include "settingsmanager.h"
#include "shellqmlnames.h"
#include "windowgeometry.h"
#include "windowsleavingscreen.h"

#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

const QString kCategory = QStringLiteral("WindowManager");

// Window types that open an analytics view: Settings, Capture, Editor, Splash, Onboarding, Permissions,
// Changelog and CodeScan.
constexpr unsigned kViewMask = 0xAB7;
// Window types re-placed on the pointer's screen after they were shown.
constexpr unsigned kReplaceMask = 0x2A1;
// Bounds the type numbers and sizes the name table, so it has to grow together with the window
// types.
constexpr int kWindowTypeCount = 12;
constexpr int kZOrderRestoreDelayMs = 200;
// Upper limit for holding up the caller when no frame arrives.
constexpr int kFirstFrameTimeoutMs = 500;

// Indexed by window type number. The empty names stand at 3, 6, 8 and 10, the types whose bits are
// clear in kViewMask, so the mask and this table must change together.
const std::array<QString, kWindowTypeCount> kViewNames = {
    QStringLiteral("Settings"), QStringLiteral("Capture"), QStringLiteral("Editor"), QString(),
    QStringLiteral("Splash"), QStringLiteral("Onboarding"), QString(), QStringLiteral("Permissions"),
    QString(), QStringLiteral("Changelog"), QString(), QStringLiteral("CodeScan"),
};

// The range is checked before the shift, because shifting by a negative number such as the -1 used
// for "no type" is undefined. With kReplaceMask, whose set bits are 0, 5, 7 and 9, type 5 is in
// the mask and type 4 is not.
bool inMask(unsigned mask, int type)
{
    return type >= 0 && type < kWindowTypeCount && (mask & (1u << type)) != 0;
}

QString typeNumber(WindowManager::WindowType type)
{
    return QString::number(int(type));
}

// The type test must come first, since the cast is valid for key events only.
bool isEscape(QEvent* event)
{
    return event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
}

}

WindowManager::WindowManager(QObject* parent)
    : QObject(parent)
    , m_fileDialog(&NativeFileDialog::run)
{
    connect(this, &WindowManager::editorWindowDestroyed, this, &WindowManager::onEditorWindowDestroyed);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &WindowManager::performRelaunchIfRequested);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &WindowManager::onApplicationStateChanged);
    // Connected to the signals rather than called where a capture begins, so a code scan, which
    // emits captureStarted too, also puts the prompts aside.
    connect(this, &WindowManager::captureStarted, this, &WindowManager::putPromptsAsideForCapture);
    connect(this, &WindowManager::captureCancelled, this, &WindowManager::bringBackPromptsAfterCapture);
}

// The roots belong to the UI engine or are deleted through the destroy operations.
WindowManager::~WindowManager() = default;

void WindowManager::setDocumentManager(DocumentManager* documentManager)
{
    m_documentManager = documentManager;
}

void WindowManager::setAnalyticsService(AnalyticsService* analytics)
{
    m_analytics = analytics;
}

void WindowManager::setImageProviders(CaptureImageProvider* captureImageProvider,
                                      MediaImageProvider* mediaImageProvider)
{
    m_captureImageProvider = captureImageProvider;
    m_mediaImageProvider = mediaImageProvider;
}

void WindowManager::setFileDialog(FileDialog dialog)
{
    m_fileDialog = std::move(dialog);
}

void WindowManager::setEngine(QQmlEngine* engine)
{
    m_engine = engine;
}

// Setting the same manager again adds no second connection.
void WindowManager::setPlatformManager(CrossPlatformManager* platformManager)
{
    m_platformManager = platformManager;
    // The hold-to-quit notice shows in the middle of the screen, where the panel opens at the pointer.
    if (m_platformManager)
        connect(m_platformManager, &CrossPlatformManager::quitGestureStarted, this, &WindowManager::hideQuickAccessPanel,
                Qt::UniqueConnection);
}

QObject* WindowManager::root(WindowType type) const
{
    return m_windows.value(type, nullptr);
}

// Null both for a type that has no root and for a root that is not a window, so callers need a
// single check.
QWindow* WindowManager::window(WindowType type) const
{
    return qobject_cast<QWindow*>(root(type));
}

bool WindowManager::isVisibleWindow(WindowType type) const
{
    const QWindow* found = window(type);
    return found && found->isVisible();
}

// The mask test also keeps the index within the name table.
void WindowManager::openView(WindowType type)
{
    if (m_analytics && inMask(kViewMask, int(type)))
        m_analytics->openView(kViewNames[size_t(type)]);
}

void WindowManager::closeView(WindowType type)
{
    if (m_analytics && inMask(kViewMask, int(type)))
        m_analytics->closeView(kViewNames[size_t(type)]);
}

// Registers a root that was created elsewhere. The splash is connected by signal name because the
// signal is declared in its UI file, and registering the same root twice still gives one
// connection.
void WindowManager::setWindowRoot(WindowType type, QObject* root)
{
    m_windows.insert(type, root);
    if (type == WindowType::Splash && root)
        connect(root, ShellQml::Splash::dismissed, this, SLOT(onSplashDismissed()), Qt::UniqueConnection);
}

// Loads and creates synchronously and returns null after logging a failure. The new object has no
// parent, so whoever receives it must keep track of it and delete it.
QObject* WindowManager::createWindowFromQml(const QString& path, const QString& windowName)
{
    if (m_engine == nullptr) {
        KLOG_WARN(kCategory, QStringLiteral("Cannot create %1 window: no engine set").arg(windowName));
        return nullptr;
    }
    QQmlComponent component(m_engine, QUrl(ShellQml::modulePrefix + path));
    if (!component.isReady()) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to load %1: %2").arg(Logger::quoted(path), component.errorString()));
        return nullptr;
    }
    QObject* object = component.create(m_engine->rootContext());
    if (object == nullptr)
        KLOG_ERROR(kCategory, QStringLiteral("Failed to create %1 window instance").arg(windowName));
    return object;
}

// Creates the window on first need and returns the registered one afterwards. A failed creation
// leaves the map untouched, so the next call tries again.
QObject* WindowManager::ensureWindow(WindowType type, const QString& path, const QString& windowName,
                                     const RootInitializer& init)
{
    if (QObject* existing = root(type))
        return existing;
    QObject* created = createWindowFromQml(path, windowName);
    if (created == nullptr)
        return nullptr;
    // Registered before the initializer runs, so code called from there already finds the window.
    // The initializer runs once per created object, which keeps its connections from doubling.
    m_windows.insert(type, created);
    if (init)
        init(created);
    KLOG_INFO(kCategory, QStringLiteral("Created %1 window instance").arg(windowName));
    return created;
}

void WindowManager::showWindow(int windowType)
{
    showWindow(WindowType(windowType));
}

void WindowManager::showWindow(WindowType type)
{
    if (type != WindowType::Splash && m_splashActive) {
        KLOG_DEBUG(kCategory, QStringLiteral("Splash active, queuing window type: %1").arg(typeNumber(type)));
        // The queued call goes through this method again, so the window is looked up when the
        // splash has gone and not now.
        m_pendingSplashActions.append([this, type] { showWindow(type); });
        return;
    }
    KLOG_DEBUG(kCategory, QStringLiteral("Showing window type: %1").arg(typeNumber(type)));

    // Just these two types are created on demand here. Another type must already be registered, or
    // the call ends below without showing anything.
    if (type == WindowType::Onboarding) {
        ensureOnboardingWindow();
    } else if (type == WindowType::Splash) {
        // The start-up splash, while it is up, becomes the replay.
        ensureWindow(WindowType::Splash, ShellQml::Splash::file, QStringLiteral("Splash"), [this](QObject* splash) {
            connect(splash, ShellQml::Splash::dismissed, this, SLOT(onSplashDismissed()));
        });
    }

    openView(type);

    if (!m_windows.contains(type)) {
        KLOG_DEBUG(kCategory, QStringLiteral("No engine found for window type: %1").arg(typeNumber(type)));
        return;
    }
    QObject* found = root(type);

    if (type == WindowType::Splash) {
        if (found) {
            // Set before the splash is shown, so a replay starts with automatic dismissal off and
            // not ready. m_splashActive is left as it is: a replay after start-up does not make
            // other windows queue.
            found->setProperty(ShellQml::Splash::autoDismiss, false);
            found->setProperty(ShellQml::Splash::ready, false);
            QMetaObject::invokeMethod(found, ShellQml::Splash::showCentered, Qt::DirectConnection);
        }
        showWindow(found, Qt::Window, true);
        return;
    }

    if (type == WindowType::Capture) {
        // Emitted before the overlay is shown, so the prompts are put aside first.
        emit captureStarted();
        auto* capture = qobject_cast<QWindow*>(found);
        if (capture && m_platformManager)
            KLOG_DEBUG(kCategory, QStringLiteral("Capture overlay placement (pre-show): %1")
                                      .arg(m_platformManager->describeWindowPlacement(capture)));
        // Shown without asking for activation, unlike the windows below.
        showWindow(found, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint, false);
        if (capture && m_platformManager) {
            m_platformManager->setWindowJoinsAllSpaces(capture, true);
            KLOG_DEBUG(kCategory, QStringLiteral("Capture overlay placement (post-show): %1")
                                      .arg(m_platformManager->describeWindowPlacement(capture)));
        }
        // Showing the overlay can disturb the stacking of an open editor, so its saved place is
        // restored a moment later.
        restoreEditorZOrderAfterActivation();
        return;
    }

    showWindow(found, Qt::Window, true);
    if (!inMask(kReplaceMask, int(type)))
        return;
    const bool settings = type == WindowType::Settings;
    // Waits for the next event-loop turn, when the show has been issued, and lets the window be
    // destroyed in between.
    QTimer::singleShot(0, this, [this, guarded = QPointer<QObject>(found), settings] {
        if (auto* shown = qobject_cast<QWindow*>(guarded.data()))
            replaceOnPointerScreen(shown, settings);
    });
    if (type == WindowType::Onboarding) {
        QTimer::singleShot(0, this, [this, guarded = QPointer<QObject>(found)] {
            auto* shown = qobject_cast<QWindow*>(guarded.data());
            if (shown && m_platformManager)
                m_platformManager->applySRGBColorSpace(shown);
        });
    }
}

// Returns true when `then` will be called once the windows have left the screen. On false it is
// not called, and the caller has to go on by itself.
bool WindowManager::hideWindowsForCapture(const std::function<void()>& then)
{
    // The visible windows are collected, and the watch on them started, before captureStarted is
    // emitted, because its handlers may hide some of them.
    QList<QWindow*> shown;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible())
            shown.append(window);
    }
    WindowsLeavingScreen* leaving =
        m_platformManager ? m_platformManager->watchWindowsLeavingScreen(shown, this) : nullptr;
    emit captureStarted();
    if (leaving == nullptr)
        return false;
    if (!leaving->await()) {
        delete leaving;
        return false;
    }
    connect(leaving, &WindowsLeavingScreen::left, this, [leaving, then] {
        // The watcher is the sender of the signal being handled, so its deletion is deferred.
        leaving->deleteLater();
        then();
    });
    return true;
}

// Centres the window in the pointer screen's available area, except that Settings starts a tenth
// of the height down. For an 800x600 window in a 1920x1040 area at the origin, x is 560 and y is
// 220, or 104 for Settings.
void WindowManager::replaceOnPointerScreen(QWindow* window, bool settings)
{
    QScreen* screen = ScreenUtils::screenAtCursor();
    if (screen == nullptr)
        return;
    const QRect available = screen->availableGeometry();
    const QRect current = window->geometry();
    const int x = available.left() + (available.width() - current.width()) / 2;
    const int y = settings ? available.top() + int(std::round(available.height() * 0.1))
                           : available.top() + (available.height() - current.height()) / 2;
    WindowGeometry::instance()->place(window, QRect(QPoint(x, y), window->size()));
}

// The flags are applied to the capture window only; other windows keep the ones they were created
// with.
void WindowManager::showWindow(QObject* root, Qt::WindowFlags flags, bool activate)
{
    if (root == nullptr) {
        KLOG_DEBUG(kCategory, QStringLiteral("Root object is null"));
        return;
    }
    auto* shown = qobject_cast<QWindow*>(root);
    if (shown == nullptr) {
        KLOG_DEBUG(kCategory, QStringLiteral("Failed to cast root object to QWindow"));
        return;
    }
    // A root that is not registered gives -1 and is treated like an ordinary window.
    const WindowType type = m_windows.key(root, WindowType(-1));
    if (type == WindowType::Capture) {
        if (shown != m_captureFilterWindow) {
            // Once: the window keeps its flags across hides, and flags set again on every show would
            // make Qt rewrite its hints and drop those the platform layer added since.
            shown->setFlags(flags);
            shown->installEventFilter(this);
            m_captureFilterWindow = shown;
            if (m_platformManager)
                m_platformManager->recreateNativeWindowAfterHide(shown);
        }
    } else if (m_platformManager) {
        m_platformManager->moveWindowToCurrentDesktop(shown);
    }

    shown->show();
    if (activate) {
        shown->raise();
        shown->requestActivate();
    }
}

// The window is hidden, not destroyed: its root stays registered and the next show uses it again.
void WindowManager::hideWindow(WindowType type)
{
    KLOG_DEBUG(kCategory, QStringLiteral("Hiding window type: %1").arg(typeNumber(type)));
    closeView(type);
    if (!m_windows.contains(type)) {
        KLOG_DEBUG(kCategory, QStringLiteral("No engine found for window type: %1").arg(typeNumber(type)));
        return;
    }
    if (QWindow* found = window(type))
        found->hide();
}

void WindowManager::hideAllWindows()
{
    KLOG_DEBUG(kCategory, QStringLiteral("Hiding all windows"));
    for (QObject* registered : std::as_const(m_windows)) {
        if (auto* found = qobject_cast<QWindow*>(registered))
            found->hide();
    }
}

// Emits the same signal as Escape in the capture window, so both ways of cancelling reach the same
// handlers.
void WindowManager::requestCaptureCancel()
{
    emit captureEscapePressed();
}

void WindowManager::requestCodeScanDismiss()
{
    emit codeScanDismissRequested();
}

// The order of the tests matters: a quit dialog waiting for a save takes Escape before the
// overlays do. Returning true stops the event, while clicks and unhandled keys are passed on.
bool WindowManager::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && m_quitDialog && isEscape(event)
        && m_quitDialog->property(ShellQml::QuitDialog::waitingForSave).toBool()) {
        QMetaObject::invokeMethod(m_quitDialog, ShellQml::QuitDialog::dismissPrompt, Qt::DirectConnection);
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        // Only a click whose receiver is itself a registered root counts, and clicks on the
        // capture window or the preview folder are not reported.
        const WindowType type = m_windows.key(watched, WindowType(-1));
        if (watched && int(type) >= 0 && type != WindowType::Capture && type != WindowType::PreviewFolder)
            emit appWindowClicked();
        return QObject::eventFilter(watched, event);
    }
    // Until quitting is confirmed, the quit event is swallowed and the confirmation is started in
    // its place.
    if (event->type() == QEvent::Quit && !m_quitConfirmed) {
        confirmQuit(false);
        return true;
    }
    if (!isEscape(event))
        return QObject::eventFilter(watched, event);
    // The second test matters while no capture window is known: a null receiver would otherwise
    // equal the null member.
    if (watched == m_captureFilterWindow && watched) {
        KLOG_DEBUG(kCategory, QStringLiteral("Escape key pressed in capture window"));
        emit captureEscapePressed();
        return true;
    }
    if (watched && m_codeScanWindows.contains(watched)) {
        KLOG_DEBUG(kCategory, QStringLiteral("Escape key pressed in code scan overlay"));
        emit codeScanDismissRequested();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// Saves the editor's place among other windows as the application loses activation;
// restoreEditorZOrderAfterActivation goes back to it after an overlay was shown.
void WindowManager::onApplicationStateChanged(Qt::ApplicationState state)
{
    if (state != Qt::ApplicationInactive || m_platformManager == nullptr)
        return;
    if (isVisibleWindow(WindowType::Editor))
        m_platformManager->saveWindowZOrder(window(WindowType::Editor));
}

void WindowManager::restoreEditorZOrderAfterActivation()
{
    if (!isVisibleWindow(WindowType::Editor))
        return;
    // The editor may be closed or hidden during the delay, so it is checked again when the timer
    // fires.
    QTimer::singleShot(kZOrderRestoreDelayMs, this, [this, editor = QPointer<QWindow>(window(WindowType::Editor))] {
        if (editor && editor->isVisible() && m_platformManager)
            m_platformManager->restoreWindowZOrder(editor);
    });
}

// Splash queue

void WindowManager::setSplashActive(bool active)
{
    // Clearing the flag here does not run the queued actions; onSplashDismissed does that.
    m_splashActive = active;
}

void WindowManager::setPermissionsWindowSupported(bool supported)
{
    m_permissionsWindowSupported = supported;
}

// Runs the action at once when no start-up splash is up, otherwise after the actions queued before
// it.
void WindowManager::runAfterStartupSplash(Action action)
{
    if (!m_splashActive)
        action();
    else
        m_pendingSplashActions.append(std::move(action));
}

// Must be reached through the splash's signal, because the sender is compared with the registered
// root. A second dismissal finds the splash already unregistered and does nothing.
void WindowManager::onSplashDismissed()
{
    if (!m_windows.contains(WindowType::Splash))
        return;
    QObject* splash = root(WindowType::Splash);
    if (sender() != splash)
        return;
    KLOG_DEBUG(kCategory, QStringLiteral("Splash dismissed, flushing pending window actions"));
    // Cleared before the actions run; with the flag still set, each queued show would only queue
    // itself again. Unregistering the splash makes a later replay create a new one.
    m_splashActive = false;
    m_windows.remove(WindowType::Splash);
    if (splash) {
        // Its scene, context and artwork are freed with its children, after `destroyed`.
        connect(splash, &QObject::destroyed, qApp, &MemoryRelease::trimFreedMemory, Qt::QueuedConnection);
        splash->deleteLater();
    }
    // The queue is moved out first, so an action that queues another does not change the list
    // being walked.
    const QVector<Action> actions = std::exchange(m_pendingSplashActions, {});
    for (const Action& action : actions)
        action();
}

void WindowManager::showSplashScreen()
{
    showWindow(WindowType::Splash);
}

void WindowManager::showSettingsAtTab(const QString& tabId)
{
    if (m_splashActive) {
        m_pendingSplashActions.append([this, tabId] { showSettingsAtTab(tabId); });
        return;
    }
    // Set before the window is shown, so it opens on the requested tab.
    if (QObject* settings = root(WindowType::Settings))
        settings->setProperty(ShellQml::Settings::currentTabId, tabId);
    showWindow(WindowType::Settings);
}

void WindowManager::showPermissionsWindow(const QString& focusKey)
{
    // Where the window is not supported the request is dropped before it can be queued.
    if (!m_permissionsWindowSupported)
        return;
    if (m_splashActive) {
        m_pendingSplashActions.append([this, focusKey] { showPermissionsWindow(focusKey); });
        return;
    }
    if (QObject* permissions = root(WindowType::Permissions))
        permissions->setProperty(ShellQml::Permissions::pendingFocusKey, focusKey);
    showWindow(WindowType::Permissions);
}

void WindowManager::notifyPermissionsDismissed()
{
    emit permissionsDismissed();
}

// Preview folder and quick access panel

void WindowManager::prewarmPreviewFolderWindow()
{
    // Prewarming happens once per run: after the folder window was destroyed, another call does
    // not bring it back. The methods that need the window create it themselves.
    if (m_initialPrewarmDone) {
        KLOG_DEBUG(kCategory, QStringLiteral("Initial prewarm already ran, skipping preview folder prewarm"));
        return;
    }
    if (m_windows.contains(WindowType::PreviewFolder)) {
        KLOG_DEBUG(kCategory, QStringLiteral("PreviewFolder window already exists, skipping prewarm"));
        return;
    }
    KLOG_DEBUG(kCategory, QStringLiteral("Prewarming preview folder window"));
    ensureWindow(WindowType::PreviewFolder, ShellQml::PreviewFolder::file, QStringLiteral("PreviewFolder"));
    m_initialPrewarmDone = true;
}

// Frees the folder window unless performance mode asks to keep it ready for the next use.
void WindowManager::destroyPreviewFolderWindow()
{
    QObject* folder = root(WindowType::PreviewFolder);
    if (folder == nullptr)
        return;
    if (SettingsManager::instance()->performanceMode()) {
        KLOG_DEBUG(kCategory, QStringLiteral("PreviewFolder window kept alive (performance mode on)"));
        return;
    }
    if (auto* quickWindow = qobject_cast<QQuickWindow*>(folder))
        quickWindow->releaseResources();
    // Unregistered before the deferred deletion, so a request arriving in between creates a new
    // window instead of using the dying one.
    m_windows.remove(WindowType::PreviewFolder);
    folder->deleteLater();
    KLOG_DEBUG(kCategory, QStringLiteral("PreviewFolder window scheduled for destruction"));
}

void WindowManager::notifyCaptureCompleted(QObject* document, const QRect& captureScreenGeometry,
                                           const QRect& captureSource)
{
    // The folder window has to exist before captureCompleted is emitted, or it would miss the
    // signal.
    if (ensureWindow(WindowType::PreviewFolder, ShellQml::PreviewFolder::file, QStringLiteral("PreviewFolder"))
        == nullptr) {
        KLOG_WARN(kCategory, QStringLiteral("notifyCaptureCompleted: preview folder window unavailable"));
        return;
    }
    // Mapped over the capture window, the folder would start out holding what the screen showed beneath it,
    // the overlay's dimming too, and show that where it draws first: it arrives once the overlay is gone.
    QWindow* overlay = window(WindowType::Capture);
    // Stays null when no overlay is visible or no platform manager is set; the result is then
    // announced at once. The watch is created before the overlay is hidden, so its leaving is not
    // missed.
    WindowsLeavingScreen* leaving = overlay && overlay->isVisible() && m_platformManager
                                        ? m_platformManager->watchWindowsLeavingScreen({overlay}, this)
                                        : nullptr;
    if (leaving)
        overlay->hide();
    if (leaving == nullptr || !leaving->await()) {
        delete leaving;
        emit captureCompleted(document, captureScreenGeometry, captureSource);
        return;
    }
    connect(leaving, &WindowsLeavingScreen::left, this,
            [this, leaving, guarded = QPointer<QObject>(document), captureScreenGeometry, captureSource] {
                leaving->deleteLater();
                // If the document was destroyed during the wait, no completion is announced.
                if (guarded)
                    emit captureCompleted(guarded, captureScreenGeometry, captureSource);
            });
}

void WindowManager::notifyCaptureCancelled()
{
    emit captureCancelled();
}

void WindowManager::notifyCaptureRevealSettled()
{
    emit captureRevealSettled();
}

void WindowManager::showPreviewFolder()
{
    if (ensureWindow(WindowType::PreviewFolder, ShellQml::PreviewFolder::file, QStringLiteral("PreviewFolder"))
        == nullptr) {
        KLOG_WARN(kCategory, QStringLiteral("showPreviewFolder: preview folder window unavailable"));
        return;
    }
    emit showPreviewFolderRequested(QCursor::pos());
    if (isVisibleWindow(WindowType::Editor)) {
        QWindow* editor = window(WindowType::Editor);
        editor->raise();
        editor->requestActivate();
        KLOG_DEBUG(kCategory, QStringLiteral("showPreviewFolder: raised editor above the folder"));
    }
    // Comes last, since raising the editor has just changed the stacking order.
    emit previewFolderRestackRequested();
}

void WindowManager::togglePreviewFolder(const QString& source)
{
    if (isVisibleWindow(WindowType::PreviewFolder)) {
        KLOG_DEBUG(kCategory, QStringLiteral("togglePreviewFolder: folder visible, dismissing"));
        // The folder is asked to close rather than hidden here, so it can handle its own closing.
        emit hidePreviewFolderRequested(source);
        return;
    }
    showPreviewFolder();
}

// Returns true when the trigger has been dealt with and no panel should open. A capture or code
// scan swallows it, and onboarding comes before the editor: with both visible, onboarding is
// raised.
bool WindowManager::preemptQuickAccessPanel()
{
    if (isVisibleWindow(WindowType::Capture)) {
        KLOG_DEBUG(kCategory, QStringLiteral("Quick panel trigger during capture - ignoring"));
        return true;
    }
    if (isCodeScanVisible()) {
        KLOG_DEBUG(kCategory, QStringLiteral("Quick panel trigger during code scan - ignoring"));
        return true;
    }
    if (isOnboardingVisible()) {
        KLOG_DEBUG(kCategory, QStringLiteral("Quick panel trigger during onboarding - raising onboarding"));
        raiseOnboarding();
        return true;
    }
    if (isVisibleWindow(WindowType::Editor)) {
        KLOG_DEBUG(kCategory, QStringLiteral("Quick panel trigger with editor visible - raising editor"));
        QWindow* editor = window(WindowType::Editor);
        editor->raise();
        editor->requestActivate();
        return true;
    }
    return false;
}

void WindowManager::showQuickAccessPanel()
{
    if (ensureWindow(WindowType::QuickAccessPanel, ShellQml::QuickAccessPanel::file, QStringLiteral("QuickAccessPanel"))
        == nullptr) {
        KLOG_WARN(kCategory, QStringLiteral("showQuickAccessPanel: quick panel window unavailable"));
        return;
    }
    emit showQuickAccessPanelRequested(QCursor::pos());
}

void WindowManager::showQuickAccessPanelOrRaiseEditor()
{
    if (!preemptQuickAccessPanel())
        showQuickAccessPanel();
}

void WindowManager::toggleQuickAccessPanel()
{
    // Checked before anything can pre-empt the trigger, so an open panel closes even while the
    // editor is visible. A visible panel is a window for certain, so the pointer is not null.
    if (isQuickAccessPanelVisible()) {
        window(WindowType::QuickAccessPanel)->setVisible(false);
        return;
    }
    if (!preemptQuickAccessPanel())
        showQuickAccessPanel();
}

// Does nothing when the panel was never created; it does not create one just to hide it.
void WindowManager::hideQuickAccessPanel()
{
    if (QWindow* panel = window(WindowType::QuickAccessPanel))
        panel->setVisible(false);
}

bool WindowManager::isQuickAccessPanelVisible() const
{
    return isVisibleWindow(WindowType::QuickAccessPanel);
}

// Code-scan overlays

QObject* WindowManager::ensureCodeScanWindow(int slot)
{
    if (slot < 0)
        return nullptr;
    // Fills the list up to the slot: asking for slot 2 with an empty list creates overlays 0, 1
    // and 2. If one fails, those already made are kept for the next attempt.
    while (slot >= m_codeScanWindows.size()) {
        QObject* overlay = createWindowFromQml(ShellQml::CodeScan::file, QStringLiteral("CodeScan"));
        if (overlay == nullptr)
            return nullptr;
        // Lets eventFilter see Escape pressed in this overlay.
        overlay->installEventFilter(this);
        m_codeScanWindows.append(overlay);
    }
    return m_codeScanWindows.at(slot);
}

// Creates no overlays: a slot that ensureCodeScanWindow has not filled is skipped.
void WindowManager::showCodeScanWindows(int count, int activeSlot)
{
    beginCodeScan(count);
    for (int slot = 0; slot < count; ++slot)
        showCodeScanWindow(slot, activeSlot);
}

void WindowManager::beginCodeScan(int count)
{
    openView(WindowType::CodeScan);
    emit captureStarted();
    // Hidden, each starts the scan afresh; those beyond its screens take none of its results.
    for (qsizetype slot = 0; slot < m_codeScanWindows.size(); ++slot) {
        if (auto* overlay = qobject_cast<QWindow*>(m_codeScanWindows.at(slot))) {
            overlay->hide();
            if (slot >= count)
                overlay->setProperty("screenIndex", -1);
        }
    }
}

void WindowManager::showCodeScanWindow(int slot, int activeSlot)
{
    // value() gives null for a slot outside the list, where at() would not allow it.
    auto* overlay = qobject_cast<QWindow*>(m_codeScanWindows.value(slot));
    if (overlay == nullptr)
        return;
    overlay->show();
    overlay->raise();
    // Escape reaches the overlay under the pointer while another client has the focus.
    if (slot == activeSlot && m_platformManager != nullptr)
        m_platformManager->holdKeyboardGrab(overlay);
    restoreEditorZOrderAfterActivation();
}

// The overlays are hidden and kept for the next scan, but the keyboard grab has to be given back.
void WindowManager::hideCodeScanWindows()
{
    closeView(WindowType::CodeScan);
    if (m_platformManager != nullptr)
        m_platformManager->releaseKeyboardGrab();
    for (QObject* overlay : std::as_const(m_codeScanWindows)) {
        if (auto* found = qobject_cast<QWindow*>(overlay))
            found->hide();
    }
    // Called directly because the end of a scan emits no captureCancelled, although its beginning
    // emitted captureStarted.
    bringBackPromptsAfterCapture();
}

bool WindowManager::isCodeScanVisible() const
{
    return std::any_of(m_codeScanWindows.cbegin(), m_codeScanWindows.cend(), [](QObject* overlay) {
        auto* found = qobject_cast<QWindow*>(overlay);
        return found && found->isVisible();
    });
}

// Stricter than isCodeScanVisible: an overlay must also be the active window, which one shown
// while another program has the focus may not be.
bool WindowManager::isAnyCodeScanWindowActive() const
{
    return std::any_of(m_codeScanWindows.cbegin(), m_codeScanWindows.cend(), [](QObject* overlay) {
        auto* found = qobject_cast<QWindow*>(overlay);
        return found && found->isVisible() && found->isActive();
    });
}

// Onboarding

QObject* WindowManager::ensureOnboardingWindow()
{
    if (QObject* existing = root(WindowType::Onboarding))
        return existing;
    QObject* created = createWindowFromQml(ShellQml::Onboarding::file, QStringLiteral("Onboarding"));
    if (created == nullptr)
        return nullptr;
    m_windows.insert(WindowType::Onboarding, created);
    KLOG_INFO(kCategory, QStringLiteral("Created new Onboarding window instance"));
    return created;
}

void WindowManager::destroyOnboardingWindow()
{
    QObject* onboarding = root(WindowType::Onboarding);
    if (onboarding == nullptr)
        return;
    closeView(WindowType::Onboarding);
    if (auto* quickWindow = qobject_cast<QQuickWindow*>(onboarding)) {
        quickWindow->hide();
        quickWindow->releaseResources();
    }
    // From here on a new request creates a fresh window, while the old one waits for its deletion.
    m_windows.remove(WindowType::Onboarding);
    // Its scene, indicator and timelines are freed with its children, after `destroyed`; then what the
    // engine kept of them, and the heap they leave.
    connect(onboarding, &QObject::destroyed, this, &WindowManager::releaseClosedWindowMemory, Qt::QueuedConnection);
    onboarding->deleteLater();
    KLOG_DEBUG(kCategory, QStringLiteral("Onboarding window scheduled for destruction"));
}

// The order matters: collecting garbage drops references to components, trimming the cache then
// releases those no longer used, and the freed heap is handed back last.
void WindowManager::releaseClosedWindowMemory()
{
    if (m_engine) {
        m_engine->collectGarbage();
        m_engine->trimComponentCache();
    }
    MemoryRelease::trimFreedMemory();
}

bool WindowManager::isOnboardingVisible() const
{
    return isVisibleWindow(WindowType::Onboarding);
}

void WindowManager::raiseOnboarding()
{
    QWindow* onboarding = window(WindowType::Onboarding);
    if (onboarding == nullptr)
        return;
    // Raising does not restore a minimised window, so it is brought back first.
    if (onboarding->windowStates().testFlag(Qt::WindowMinimized))
        onboarding->showNormal();
    if (m_platformManager)
        m_platformManager->moveWindowToCurrentDesktop(onboarding);
    onboarding->raise();
    onboarding->requestActivate();
}

// Processing overlay

void WindowManager::showProcessingOverlay(const QRect& screenGeometry, const QString& message, bool cancellable)
{
    // Takes down an earlier overlay first, so one at most is up.
    hideProcessingOverlay();
    m_processingOverlay = createWindowFromQml(ShellQml::ProcessingOverlay::file, QStringLiteral("ProcessingOverlay"));
    QObject* overlay = m_processingOverlay;
    if (overlay == nullptr)
        return;
    if (!message.isEmpty())
        overlay->setProperty(ShellQml::ProcessingOverlay::message, message);
    auto* quickWindow = qobject_cast<QQuickWindow*>(overlay);
    // The hotkey follows the overlay's visibility signal, so it must be attached before the
    // overlay is shown.
    if (cancellable) {
        overlay->setProperty(ShellQml::ProcessingOverlay::cancellable, true);
        connect(overlay, ShellQml::ProcessingOverlay::cancelled, this, SIGNAL(processingOverlayCancelled()));
        attachCancelHotkey(quickWindow);
    }
    if (quickWindow && screenGeometry.isValid()) {
        // Centres the overlay on the given screen: 300x100 on a 1920x1080 screen at the origin
        // goes to (810, 490).
        quickWindow->setPosition(screenGeometry.left() + (screenGeometry.width() - quickWindow->width()) / 2,
                                 screenGeometry.top() + (screenGeometry.height() - quickWindow->height()) / 2);
    }
    if (quickWindow) {
        // Shown without activation: the overlay must not take the keyboard from the window that has it.
        quickWindow->setProperty("_q_showWithoutActivating", true);
        quickWindow->show();
        quickWindow->raise();
        // Makes sure the overlay is on screen before the caller starts work that may block the
        // event loop. Other handlers run during this wait and may even hide the overlay.
        waitForFirstFrame(quickWindow);
    }
    KLOG_INFO(kCategory, QStringLiteral("Processing overlay shown"));
}

// The overlay never has the keyboard, so Escape is grabbed on the whole desktop while it is visible. The
// grab takes the key from the program's own windows too, so one press cancels once.
void WindowManager::attachCancelHotkey(QWindow* overlay)
{
    if (overlay == nullptr)
        return;
    // The hotkey is a child of the overlay and is destroyed with it.
    auto* escape = new GlobalHotkey(QKeySequence(Qt::Key_Escape), false, overlay);
    connect(escape, SIGNAL(activated()), overlay, ShellQml::ProcessingOverlay::cancelled);
    connect(overlay, &QWindow::visibleChanged, escape, &GlobalHotkey::setRegistered);
}

// Runs the event loop until the window was presented once, it went away, or the time ran out.
void WindowManager::waitForFirstFrame(QWindow* window)
{
    // Expects a Qt Quick window that has already been shown; one that is not visible presents no
    // frame, and the wait would last the full 500 ms. The loop and the timer are local, so the
    // connections end when this returns.
    auto* quickWindow = qobject_cast<QQuickWindow*>(window);
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(quickWindow, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    connect(quickWindow, &QObject::destroyed, &loop, &QEventLoop::quit);
    connect(quickWindow, &QWindow::visibleChanged, &loop, [&loop](bool visible) {
        if (!visible)
            loop.quit();
    });
    timeout.start(kFirstFrameTimeoutMs);
    loop.exec();
}

// An empty message leaves the present text in place.
void WindowManager::setProcessingOverlayMessage(const QString& message)
{
    if (m_processingOverlay && !message.isEmpty())
        m_processingOverlay->setProperty(ShellQml::ProcessingOverlay::message, message);
}

void WindowManager::hideProcessingOverlay()
{
    // The member is cleared first, so a nested call during the hide finds nothing left to do.
    QObject* overlay = std::exchange(m_processingOverlay, nullptr);
    if (overlay == nullptr)
        return;
    // A cancel from an overlay on its way out belongs to no work any more.
    disconnect(overlay, nullptr, this, nullptr);
    if (auto* found = qobject_cast<QWindow*>(overlay))
        found->hide();
    // Deferred, so this can be called from a handler of one of the overlay's own signals.
    overlay->deleteLater();
    KLOG_INFO(kCategory, QStringLiteral("Processing overlay hidden and scheduled for destruction"));
}
