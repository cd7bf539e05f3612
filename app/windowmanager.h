#pragma once

#include "nativefiledialog.h"

#include <QMap>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>

#include <functional>

class AnalyticsService;
class CaptureImageProvider;
class CaptureLifecycle;
class CrossPlatformManager;
class Document;
class DocumentManager;
class MediaImageProvider;
class QQmlEngine;
class QWindow;

// Owns every top-level window of the program: one root object per window type, handed over by the
// composition root or created from its UI file when first needed. Every show, hide and raise goes
// through it; while the start-up splash is on screen it queues window requests, and as an
// application-wide event filter it turns Escape and mouse presses on its windows into signals.
class WindowManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString tabGeneral MEMBER m_tabGeneral CONSTANT)
    Q_PROPERTY(QString tabShortcuts MEMBER m_tabShortcuts CONSTANT)
    Q_PROPERTY(QString tabAppearance MEMBER m_tabAppearance CONSTANT)
    Q_PROPERTY(QString tabCaptures MEMBER m_tabCaptures CONSTANT)
    Q_PROPERTY(QString tabOcr MEMBER m_tabOcr CONSTANT)
    Q_PROPERTY(QString tabPermissions MEMBER m_tabPermissions CONSTANT)
    Q_PROPERTY(QString tabAbout MEMBER m_tabAbout CONSTANT)
    Q_PROPERTY(QString tabHelp MEMBER m_tabHelp CONSTANT)
    Q_PROPERTY(QString tabDebug MEMBER m_tabDebug CONSTANT)
    Q_PROPERTY(bool editorActive READ editorActive NOTIFY editorActiveChanged)

public:
    enum class WindowType {
        Settings = 0,
        Capture = 1,
        Editor = 2,
        SystemTray = 3,
        Splash = 4,
        Onboarding = 5,
        PreviewFolder = 6,
        Permissions = 7,
        CaptureInfoOverlay = 8,
        Changelog = 9,
        QuickAccessPanel = 10,
        CodeScan = 11,
    };
    Q_ENUM(WindowType)

    using Action = std::function<void()>;
    using RootInitializer = std::function<void(QObject*)>;
    // Shows a native file dialog and returns the chosen path, empty when cancelled; tests replace it.
    using FileDialog = std::function<QString(NativeFileDialog::Mode, const QString& title, const QString& path,
                                             const QString& filter)>;

    explicit WindowManager(QObject* parent = nullptr);
    ~WindowManager() override;

    void setDocumentManager(DocumentManager* documentManager);
    void setAnalyticsService(AnalyticsService* analytics);
    void setImageProviders(CaptureImageProvider* captureImageProvider, MediaImageProvider* mediaImageProvider);
    void setEngine(QQmlEngine* engine);
    void setPlatformManager(CrossPlatformManager* platformManager);
    void setFileDialog(FileDialog dialog);
    // The capture whose end brings back the prompts its start put aside.
    void setCaptureLifecycle(CaptureLifecycle* lifecycle);

    // Stores the root under the type, replacing an earlier one; a splash root reports its dismissal.
    void setWindowRoot(WindowType type, QObject* root);
    void setSplashActive(bool active);
    void setPermissionsWindowSupported(bool supported);
    // Runs the action now, or once the start-up splash is dismissed when it is on screen.
    void runAfterStartupSplash(Action action);

    // A new root from a UI file of the UI module ("ui/Splash.qml"), without a parent; null on failure.
    QObject* createWindowFromQml(const QString& path, const QString& windowName);
    // The registered root of the type, created from its UI file when there is none.
    QObject* ensureWindow(WindowType type, const QString& path, const QString& windowName,
                          const RootInitializer& init = {});
    // Shows a root; plain Qt::Window keeps the flags its UI file declares.
    void showWindow(QObject* root, Qt::WindowFlags flags, bool activate);

    // The editor root, created hidden from its UI file when there is none; null when creation failed.
    QObject* ensureEditorWindow();
    // Closes the editor and runs the action once it has gone, also after the user let it go from its
    // unsaved-changes dialog; a close the user keeps from happening drops the action.
    void runAfterEditorClose(Action action);
    // Where the visible editor stood when the last action was queued, once; invalid afterwards.
    QRect takeCaptureEditorGeometry();
    // Puts the editor back at its saved place in the window order, 200 ms later.
    void restoreEditorZOrderAfterActivation();
    bool isDocumentOpenInEditor(const Document* document) const;
    bool isEditorVisible() const;

    // Opens a file handed over by the system or another instance, after the editor's document.
    void openFileDocument(const QString& path);
    void showDocumentInEditor(Document* document, const QRect& previousEditorGeometry);
    // Keeps the document open for a short time and asks the capture info overlay to flash the message.
    void showCaptureFlash(Document* document, const QString& message, const QRect& captureScreenGeometry);
    // Flashes a short message in the capture info overlay, on the screen under the pointer.
    void flashNotice(const QString& message);
    bool isDocumentHeldByFlash(const Document* document) const;

    void showQuitDialog();

    // Asks the windows that must not be in a capture to hide (captureStarted). False when none of them
    // left the screen; otherwise `then` runs once they are off it, as the display server shows it.
    bool hideWindowsForCapture(const std::function<void()>& then);
    void notifyCaptureCompleted(QObject* document, const QRect& captureScreenGeometry, const QRect& captureSource);
    // A capture ended without an image, cancelled by the user or by a failed grab: the windows it hid may
    // come back (captureCancelled).
    void notifyCaptureCancelled();
    // True when another window takes a quick access panel request instead of the panel.
    bool preemptQuickAccessPanel();

    QObject* ensureOnboardingWindow();
    bool isOnboardingVisible() const;
    void raiseOnboarding();

    bool eventFilter(QObject* watched, QEvent* event) override;

    Q_INVOKABLE void showProcessingOverlay(const QRect& screenGeometry, const QString& message = QString(),
                                           bool cancellable = false);
    Q_INVOKABLE void setProcessingOverlayMessage(const QString& message);
    Q_INVOKABLE void hideProcessingOverlay();
    Q_INVOKABLE void prewarmEditorWindow();
    Q_INVOKABLE void prepareEditorForHide();
    Q_INVOKABLE void destroyEditorWindow();
    Q_INVOKABLE void destroyOnboardingWindow();
    Q_INVOKABLE void prewarmPreviewFolderWindow();
    Q_INVOKABLE void destroyPreviewFolderWindow();
    Q_INVOKABLE void showPreviewFolder();
    Q_INVOKABLE void togglePreviewFolder(const QString& source = QString());
    // The editor window while it exists and is shown, else null: a folder made meanwhile starts below it.
    Q_INVOKABLE QWindow* visibleEditorWindow() const;
    Q_INVOKABLE void showQuickAccessPanel();
    Q_INVOKABLE void hideQuickAccessPanel();
    Q_INVOKABLE void toggleQuickAccessPanel();
    Q_INVOKABLE bool isQuickAccessPanelVisible() const;
    Q_INVOKABLE void showQuickAccessPanelOrRaiseEditor();
    Q_INVOKABLE void showPermissionsWindow(const QString& focusKey = QString());
    Q_INVOKABLE void notifyPermissionsDismissed();
    Q_INVOKABLE void notifyCaptureRevealSettled();
    Q_INVOKABLE void triggerEditorClose(bool quit = false);
    Q_INVOKABLE void showDocumentLoadError(const QString& message);
    // A one-button notice in a window of its own; with an action text it offers that action beside "Later".
    void showNotice(const QString& title, const QString& message, const QString& actionText = QString(),
                    Action action = {});
    // Whether the notice of that title is open: on the screen, or put aside while a capture runs.
    bool isNoticeOpen(const QString& title) const;
    Q_INVOKABLE void showFirstCapturePrompt();
    // Closes the first-capture prompt, which stays on top, so that it never covers a dialog that waits.
    Q_INVOKABLE void dismissFirstCapturePrompt();
    Q_INVOKABLE void confirmQuit(bool discard = false);
    Q_INVOKABLE void saveDocumentsForQuit();
    // The session is ending (a termination signal): saves what the quit flow saves, without asking, and
    // quits once the saves have ended or a few seconds have passed.
    void quitForSessionEnd();
    Q_INVOKABLE void cancelQuit();
    Q_INVOKABLE void restartApplication();
    Q_INVOKABLE void showSettingsAtTab(const QString& tabId = QStringLiteral("general"));
    Q_INVOKABLE void openDocument(const QString& defaultDir = QString());
    Q_INVOKABLE void openFlashDocumentInEditor(QObject* document);
    Q_INVOKABLE void openDocumentOnScreen(const QString& filePath, const QRect& screenRect);
    Q_INVOKABLE void clearPendingOpen();
    Q_INVOKABLE void showSplashScreen();

signals:
    void processingOverlayCancelled();
    void previewFolderRestackRequested();
    void permissionsDismissed();
    void captureEscapePressed();
    void codeScanDismissRequested();
    void editorWindowDestroyed();
    void editorActiveChanged();
    void openDocumentRequested(const QString& filePath);
    void blockingNativeDialogAboutToOpen();
    void blockingNativeDialogClosed();
    void captureFlashRequested(QObject* document, const QString& message, const QRect& captureScreenGeometry);
    void captureCompleted(QObject* document, const QRect& captureScreenGeometry, const QRect& captureSource);
    void captureRevealSettled();
    void captureStarted();
    void captureCancelled();
    void showPreviewFolderRequested(const QPoint& cursorPos);
    void hidePreviewFolderRequested(const QString& source);
    void showQuickAccessPanelRequested(const QPoint& cursorPos);
    void editorOpenedForDocument(QWindow* editorWindow);
    void appWindowClicked();

public slots:
    void onSplashDismissed();
    void requestCaptureCancel();
    void requestCodeScanDismiss();
    QObject* ensureCodeScanWindow(int slot);
    void showCodeScanWindows(int count, int activeSlot);
    // The scan's view opened with no overlay on screen: each shows once its screen is grabbed, so that
    // no grab sees one of them.
    void beginCodeScan(int count);
    void showCodeScanWindow(int slot, int activeSlot);
    void hideCodeScanWindows();
    bool isCodeScanVisible() const;
    bool isAnyCodeScanWindowActive() const;
    void showWindow(WindowType windowType);
    void showWindow(int windowType);
    void hideWindow(WindowType windowType);
    void showEditorWithOptimalSize(const QSize& contentSize, const QRect& previousEditorGeometry = QRect());
    void showEditorWindow(QWindow* window, const QSize& contentSize, const QRect& previousEditorGeometry = QRect());
    void hideAllWindows();
    bool editorActive() const;
    // Starts the relaunch helper when a restart was requested; runs while the application is about to quit.
    void performRelaunchIfRequested();

private:
    QObject* root(WindowType type) const;
    QWindow* window(WindowType type) const;
    bool isVisibleWindow(WindowType type) const;
    void openView(WindowType type);
    void closeView(WindowType type);
    void replaceOnPointerScreen(QWindow* window, bool settings);
    void onApplicationStateChanged(Qt::ApplicationState state);
    void waitForFirstFrame(QWindow* window);
    void onEditorWindowDestroyed();
    void closeEditorWindow();
    // After a window built for one opening was destroyed: the engine's unused components and the free heap.
    void releaseClosedWindowMemory();
    // Opens the path now, or once the editor entry has gone when there is one.
    void openAfterEditor(const QString& path);
    // Opens the first of the files that waited behind an open held by the editor's close.
    void openNextWaitingFile();
    void onFlashTimeout(const QPointer<Document>& document);
    QString askForFile(NativeFileDialog::Mode mode, const QString& title, const QString& path, const QString& filter);
    // Creates the prompt on first use, runs the preparation, centres it at the anchor and shows it.
    void showShellPrompt(QPointer<QObject>& prompt, const QString& path, const QString& windowName,
                         const RootInitializer& onCreated, const RootInitializer& prepare, const QPoint& anchor);
    // The shell's prompts (notices, error messages, the quit dialog) and the splash leave the screen when a
    // capture starts, so that no grab shows them, and come back once it has ended; a prompt asked for while
    // it runs waits.
    void putPromptsAsideForCapture();
    void bringBackPromptsAfterCapture();
    void onCaptureLifecycleChanged();
    static void attachEscapeHotkey(QObject* prompt);
    static void attachCancelHotkey(QWindow* overlay);
    // Saves every changed document; an imported image without a file asks for one, or, when `ask` is
    // false, goes to a free name in the save folder.
    void saveChangedDocuments(bool ask);
    bool isAnyDocumentSaving() const;
    Q_SLOT void runNoticeAction();

    const QString m_tabGeneral = QStringLiteral("general");
    const QString m_tabShortcuts = QStringLiteral("shortcuts");
    const QString m_tabAppearance = QStringLiteral("appearance");
    const QString m_tabCaptures = QStringLiteral("captures");
    const QString m_tabOcr = QStringLiteral("ocr");
    const QString m_tabPermissions = QStringLiteral("permissions");
    const QString m_tabAbout = QStringLiteral("about");
    const QString m_tabHelp = QStringLiteral("help");
    const QString m_tabDebug = QStringLiteral("debug");

    QMap<WindowType, QObject*> m_windows;
    QQmlEngine* m_engine = nullptr;
    QPointer<QObject> m_documentErrorDialog;
    QPointer<QObject> m_noticeDialog;
    Action m_noticeAction;
    // The documents the session's end has saved once: one whose save failed is not saved again.
    QList<QPointer<Document>> m_savedForSessionEnd;
    QPointer<QObject> m_quitDialog;
    QPointer<QObject> m_firstCapturePrompt;
    QList<QPointer<QWindow>> m_promptsHiddenForCapture;
    QList<QPointer<QObject>> m_promptsWaitingForCapture;
    QPointer<QWindow> m_splashHiddenForCapture;
    QPointer<CaptureLifecycle> m_captureLifecycle;
    bool m_captureUnderWay = false;
    QObject* m_processingOverlay = nullptr;
    QWindow* m_captureFilterWindow = nullptr;
    QVector<QObject*> m_codeScanWindows;
    bool m_quitConfirmed = false;
    bool m_sessionEnding = false;
    bool m_relaunchRequested = false;
    DocumentManager* m_documentManager = nullptr;
    CrossPlatformManager* m_platformManager = nullptr;
    AnalyticsService* m_analytics = nullptr;
    CaptureImageProvider* m_captureImageProvider = nullptr;
    MediaImageProvider* m_mediaImageProvider = nullptr;
    bool m_splashActive = false;
    bool m_permissionsWindowSupported = false;
    QVector<Action> m_pendingSplashActions;
    bool m_initialPrewarmDone = false;
    QString m_pendingOpenDialogDir;
    Action m_afterEditorCloseAction;
    QRect m_captureEditorGeometry;
    QString m_pendingOpenPath;
    QRect m_pendingOpenScreenRect;
    // Files asked for while m_pendingOpenPath waited, in their order.
    QStringList m_filesAfterPendingOpen;
    QPointer<Document> m_flashDocument;
    FileDialog m_fileDialog;
};
