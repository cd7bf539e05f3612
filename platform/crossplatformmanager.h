#pragma once

#include "globalmousetrackingrequests.h"
#include "hotkeyconflict.h"
#include "inputstate.h"
#include "permissionstatus.h"
#include "textlineregion.h"
#include "windowinfo.h"
#include "windowsleavingscreen.h"

#include <QColor>
#include <QFuture>
#include <QImage>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>
#include <QWindow>
#include <QtQml/qqml.h>

#include <functional>
#include <memory>

class EyedropperGrab;
class NativeScreenLayout;
class PlatformCaptureEngine;
class PlatformHotkeyManager;
class PlatformPermissionManager;
class PlatformTextDetector;
class QKeyEvent;
class QScreen;
class QTimer;
class X11KeyboardGrab;


// The platform facade: the one object through which the program and its user interface reach the
// desktop's services (hotkeys, permissions, capture, window behaviour, the login item, global mouse
// tracking). It owns one object of each platform interface; a missing one is replaced by its null
// backend, which answers "unavailable".
class CrossPlatformManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool screenRecordingGranted READ hasScreenRecordingPermission NOTIFY permissionsChanged)
    Q_PROPERTY(bool accessibilityGranted READ hasAccessibilityPermission NOTIFY permissionsChanged)
    Q_PROPERTY(QString accessibilityPermissionName READ accessibilityPermissionName CONSTANT)
    // The hold-to-quit keys as this desktop writes them ("Super+Q").
    Q_PROPERTY(QString quitShortcutText READ quitShortcutText CONSTANT)
    // What the user does to grant the permissions here, or why nothing can grant them.
    Q_PROPERTY(QString permissionInstructions READ getPermissionInstructions CONSTANT)
    Q_PROPERTY(int screenGeometryGeneration READ screenGeometryGeneration NOTIFY screenGeometryGenerationChanged)
    Q_PROPERTY(bool startupEnabled READ startupEnabled NOTIFY startupEnabledChanged)
    // The key events' modifier flags of the keys stored as "Meta" and as "Ctrl".
    Q_PROPERTY(int commandModifier READ commandModifier CONSTANT)
    Q_PROPERTY(int controlModifier READ controlModifier CONSTANT)
    QML_NAMED_ELEMENT(CrossPlatformManager)
    QML_UNCREATABLE("CrossPlatformManager is exposed to QML as `platformManager`")

public:
    enum WindowZOrder { Normal = 0, BelowPopupMenu = 1, AboveOverlay = 2 };
    Q_ENUM(WindowZOrder)

    // The platform objects a facade is built from; each may be null (its null backend stands in).
    struct PlatformObjects
    {
        std::unique_ptr<PlatformHotkeyManager> hotkeyManager;
        std::unique_ptr<PlatformPermissionManager> permissionManager;
        std::unique_ptr<PlatformCaptureEngine> captureEngine;
        std::unique_ptr<PlatformTextDetector> textDetector;
    };

    // Creates the platform objects through the platform factory.
    explicit CrossPlatformManager(QObject* parent = nullptr);
    explicit CrossPlatformManager(PlatformObjects objects, QObject* parent = nullptr);
    // A facade around a capture engine alone (taken over; may be null), as the capture code uses it.
    explicit CrossPlatformManager(PlatformCaptureEngine* captureEngine, QObject* parent = nullptr);
    ~CrossPlatformManager() override;

    // Hotkeys
    bool registerHotkey(const QKeySequence& sequence);
    void unregisterHotkey();
    Q_INVOKABLE bool conflictsWithSystemShortcut(const QString& sequence);
    Q_INVOKABLE int normalizeCaptureModifier(int qtKey);
    // Why global hotkeys cannot be registered in this session; empty where they can.
    Q_INVOKABLE QString hotkeysUnavailableReason() const;

    // Permissions
    PermissionStatus checkScreenRecording();
    PermissionStatus checkAccessibility();
    void requestPermissions();
    QString getPermissionInstructions() const;
    Q_INVOKABLE bool hasScreenRecordingPermission();
    Q_INVOKABLE bool hasAccessibilityPermission();
    Q_INVOKABLE void openSystemPreferences();
    Q_INVOKABLE void requestScreenRecording();
    Q_INVOKABLE void requestAccessibility();
    Q_INVOKABLE void openAccessibilitySettings();
    Q_INVOKABLE void openPermissionPane(const QString& permission, const QRectF& sourceRect = QRectF());
    Q_INVOKABLE void openExtensionsSettings();
    Q_INVOKABLE void openKeyboardShortcutsSettings();
    Q_INVOKABLE void startPermissionPolling();
    Q_INVOKABLE void stopPermissionPolling();
    Q_INVOKABLE void refreshPermissions();
    QString accessibilityPermissionName() const;

    // Capture
    PlatformCaptureEngine* getCaptureEngine() const;
    QImage captureScreen(int screenIndex);
    QImage captureDesktop(int screenIndex);
    QImage captureWindow(qint64 windowId);
    QImage captureArea(const QRect& rect, bool useWindowList, QWindow* belowWindow);
    QImage captureStill(const QRect& rect);
    // While nothing of ours covers the screen, a while after the overlay hides: the engine brings what it
    // keeps of the last still up to the screen in the background then, so that the next still reads
    // only what changes after. The overlay's next show cancels a refresh not yet begun.
    void scheduleStillRefresh();
    void cancelStillRefresh();
    void prepareCaptureForScreen(int screenIndex);
    void stopCapture();
    void warmupCaptureStream();
    void invalidateCachedFrame();

    // The newest engine stop of a retired capture session; finished when none is running. Each retirement
    // waits for the previous one before it stops the stream, and a restarted session waits for it too.
    QFuture<void> engineStopFuture() const;
    void setEngineStopFuture(const QFuture<void>& future);
    QImage latestFrameImage();
    QImage captureFrameImage();
    QList<WindowInfo> listWindows();
    bool isTextDetectionAvailable() const;
    QList<TextLineRegion> detectTextLines(const QImage& image, bool accurate);
    Q_INVOKABLE void setShowCursor(bool show);
    Q_INVOKABLE bool showCursor() const;
    Q_INVOKABLE QVariantList getWindowList();
    Q_INVOKABLE QVariantMap getWindowAtPoint(int x, int y);
    Q_INVOKABLE QVariantList getVisibleWindowRegion(qlonglong windowId);
    Q_INVOKABLE bool needsPermissions() const;

    // Windows
    Q_INVOKABLE void excludeWindowFromCapture(QWindow* window);
    // Watches the shown windows, before some of them hide, until those hidden have left the screen.
    WindowsLeavingScreen* watchWindowsLeavingScreen(const QList<QWindow*>& shown, QObject* parent);
    Q_INVOKABLE void setWindowClickThrough(QWindow* window, bool passThrough);
    Q_INVOKABLE QRect screenAvailableGeometry(QWindow* window) const;
    // Whether a compositing manager draws the desktop, so that a transparent window shows what lies beneath.
    Q_INVOKABLE bool isCompositingActive() const;
    Q_INVOKABLE void setWindowZOrder(QWindow* window, WindowZOrder level, QWindow* relativeTo = nullptr);
    Q_INVOKABLE void fitWindowToItsMonitorNative(QWindow* window);
    Q_INVOKABLE void setWindowHidesOnDeactivate(QWindow* window, bool hides);
    Q_INVOKABLE void setWindowJoinsAllSpaces(QWindow* window, bool joinAll);
    // Above other applications' full-screen windows and docks whenever the window shows, with the
    // windows of the level above the overlay still above it.
    Q_INVOKABLE void setWindowAboveFullScreenWindows(QWindow* window, bool above);
    // Maps a hidden window that bypasses the window manager where nobody sees it or can click it, so
    // that it renders ahead of its first show; false where that cannot be done. Ended by
    // endUnseenMapping, which unmaps it unless it has been shown since.
    Q_INVOKABLE bool mapWindowUnseen(QWindow* window);
    // The same for a hidden window the window manager manages once shown, mapped past it while unseen;
    // endUnseenMapping unmaps it and hands it back, and one that shows meanwhile must end this before Qt
    // maps it (on visibleChanged).
    bool mapManagedWindowUnseen(QWindow* window);
    Q_INVOKABLE void endUnseenMapping(QWindow* window);
    // Keeps such a window mapped unseen while hidden, where that lets a later show skip the map.
    Q_INVOKABLE void setWindowMappedWhileHidden(QWindow* window, bool mapped);
    Q_INVOKABLE void setWindowNonActivating(QWindow* window, bool nonActivating);
    Q_INVOKABLE void setWindowMovable(QWindow* window, bool movable);
    Q_INVOKABLE void recreateNativeWindowAfterHide(QWindow* window);
    Q_INVOKABLE void setWindowHasShadow(QWindow* window, bool hasShadow);
    // What the window shows where its renderer has not drawn yet, as when it maps or is uncovered.
    Q_INVOKABLE void setWindowBackground(QWindow* window, const QColor& color);
    Q_INVOKABLE void moveWindowToCurrentDesktop(QWindow* window);
    // The window's place in the stacking order: saved while the program is inactive, put back later.
    void saveWindowZOrder(QWindow* window);
    void restoreWindowZOrder(QWindow* window);
    void applySRGBColorSpace(QWindow* window);
    Q_INVOKABLE void setTrayAutosaveName(const QString& name);
    Q_INVOKABLE void setTrayIconTemplate(bool isTemplate);
    Q_INVOKABLE QPointF cursorPosition() const;
    // The pointer and the keys held right now, read from the session; safe on any thread.
    InputState currentInputState() const;
    Q_INVOKABLE QString describeWindowPlacement(QWindow* window) const;
    Q_INVOKABLE void installHoldToQuit();
    QString quitShortcutText() const;
    Q_INVOKABLE void installAppReopenHandler();
    Q_INVOKABLE void setWindowAcceptsMouseMoved(QWindow* window, bool accepts);
    Q_INVOKABLE void setWindowIgnoresMouseEvents(QWindow* window, bool ignores);
    Q_INVOKABLE void setWindowMask(QWindow* window, double x, double y, double w, double h);
    Q_INVOKABLE void clearWindowMask(QWindow* window);
    // The window's keys reach it while another client has the focus, from when it can be seen until it
    // hides, another window takes the grab or the grab is released.
    void holdKeyboardGrab(QWindow* window);
    void releaseKeyboardGrab();
    bool isKeyboardGrabHeld() const;
    QString getPlatformName() const;

    // Mouse, colour and geometry
    Q_INVOKABLE void setGlobalMouseTrackingEnabled(QObject* owner, bool enabled);
    Q_INVOKABLE void setGlobalMousePressTrackingEnabled(QObject* owner, bool enabled);
    Q_INVOKABLE QVariantList sampleScreenColors(int x, int y, int radius);
    // On: the eyedropper cursor, and the pointer grabbed from every window (its moves and presses come as
    // globalMouseMoved and globalMousePressed, Escape as eyedropperCanceled). Off gives the grab back.
    Q_INVOKABLE void setEyedropperCursor(QWindow* window, bool active);
    bool isEyedropperGrabHeld() const;

    // Files
    // Shows the file selected in the desktop's file browser, or opens its folder; never blocks.
    void revealInFileBrowser(const QString& path);

    // Login item
    void setStartupEnabled(bool enabled);
    Q_INVOKABLE bool isStartupEnabled() const;
    Q_INVOKABLE void refreshStartupEnabled();
    bool startupEnabled() const;

    // Key recording for the hotkey editor
    Q_INVOKABLE void startKeyRecording();
    Q_INVOKABLE void stopKeyRecording();
    bool isKeyRecording() const;
    static int commandModifier();
    static int controlModifier();

    int screenGeometryGeneration() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void activeSpaceChanged();
    void startupEnabledChanged();
    void nativeWindowRecreated(QWindow* window);
    void hotkeyActivated();
    void hotkeyConflict(HotkeyConflict conflict);
    void keyRecorded(QString hotkey);
    void keyRecordingCanceled();
    void permissionStatusChanged(PermissionStatus status);
    void permissionGranted();
    void permissionRevoked();
    void permissionsChanged();
    void captureCompleted(QImage screenshot);
    void captureError(QString error);
    void globalMouseMoved(QPointF pos);
    void globalMousePressed(QPointF pos);
    // The eyedropper's grab ended without a pick: Escape, the focus lost, or a grab left too long.
    void eyedropperCanceled();
    void quitGestureStarted();
    void quitGestureArmed();
    void quitGestureCanceled();
    void quitGestureConfirmed();
    void appIconActivated();
    void screenGeometryGenerationChanged();

private slots:
    void onHotkeyActivated();
    void onHotkeyConflict(const HotkeyConflict& conflict);
    void onPermissionStatusChanged(PermissionStatus status);
    void onPermissionGranted();
    void onPermissionRevoked();
    void onCaptureCompleted(const QImage& screenshot);
    void onCaptureError(const QString& error);

private:
    struct PermissionFlags
    {
        bool screenRecording = true;
        bool accessibility = true;
    };

    void watchScreen(QScreen* screen);
    void bumpScreenGeometryGeneration();
    PermissionFlags currentPermissionFlags();
    void storeAndPublish(const PermissionFlags& flags);
    void pollPermissions();
    void onScreenRecordingLost();
    void onScreenRecordingRestored();
    void updateGlobalMouseTracking(bool active);
    void updateGlobalMousePressTracking(bool active);
    void applyStartupEnabled(bool enabled);
    QString buildRecordedHotkey(QKeyEvent* event) const;
    // The native monitor's callback for the recording now starting; a late call from an earlier
    // recording, or after the facade is gone, does nothing.
    std::function<void(int qtKey, int qtModifiers)> nativeKeyRecordingCallback();
    void onNativeKeyRecorded(int qtKey, int qtModifiers);

    friend class TestCrossPlatformManager;
    friend class TestApplicationHelpers;

    std::unique_ptr<PlatformHotkeyManager> m_hotkeyManager;
    QString m_hotkeysUnavailableReason;
    X11KeyboardGrab* m_keyboardGrab = nullptr;
    NativeScreenLayout* m_screenLayout = nullptr;
    int m_screenGeometryGeneration = 0;
    void* m_activeSpaceObserver = nullptr;
    std::unique_ptr<PlatformPermissionManager> m_permissionManager;
    std::unique_ptr<PlatformCaptureEngine> m_captureEngine;
    std::unique_ptr<PlatformTextDetector> m_textDetector;
    QFuture<void> m_engineStopFuture = QtFuture::makeReadyFuture();
    QTimer* m_stillRefreshTimer = nullptr;
    QFuture<void> m_stillRefresh = QtFuture::makeReadyFuture();
    std::unique_ptr<EyedropperGrab> m_eyedropperGrab;
    std::unique_ptr<GlobalMouseTrackingRequests> m_mouseMoveRequests;
    std::unique_ptr<GlobalMouseTrackingRequests> m_mousePressRequests;
    void* m_mouseMovedMonitor = nullptr;
    void* m_mousePressMonitor = nullptr;
    QTimer* m_eyedropperTimer = nullptr;
    QSet<QWindow*> m_pendingRecreateWindows;
    bool m_keyRecordingActive = false;
    bool m_startupEnabledValue = false;
    bool m_startupEnabledKnown = false;
    // Login-item reads may overlap; only an answer to a newer question than the last one applied wins.
    quint64 m_startupRequestGeneration = 0;
    quint64 m_startupAppliedGeneration = 0;
    void* m_keyRecordingMonitor = nullptr;
    quint64 m_keyRecordingGeneration = 0;
    QTimer* m_permissionPollTimer = nullptr;
    bool m_lastScreenRecordingGranted = false;
    bool m_lastAccessibilityGranted = false;
    bool m_screenRecordingRevoked = false;
};
