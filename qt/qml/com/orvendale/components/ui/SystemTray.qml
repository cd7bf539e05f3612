import QtQuick
import QtQml.Models
import Qt.labs.platform as Platform
import com.orvendale.analytics
import com.orvendale.annotations
import com.orvendale.components
import com.orvendale.document
import com.orvendale.platform

// The status icon with its menu, and the application menu bar. Both menus read one table of action
// specs, so an action shows the same label, shortcut and state wherever it appears.
Item {
    id: tray

    signal showWindow(int windowType)
    signal startCapture(int mode, string source)

    // The shell's services, read here only and handed down; untyped so that a stand-in can take a service's
    // place, and null where the shell sets none.
    // qmllint disable unqualified
    readonly property var _windowManager: typeof windowManager !== "undefined" ? windowManager : null
    readonly property var _updater: typeof appUpdater !== "undefined" ? appUpdater : null
    readonly property var _ocrService: typeof ocrService !== "undefined" ? ocrService : null
    readonly property var _captureHistory: typeof captureHistoryModel !== "undefined" ? captureHistoryModel : null
    readonly property var _codeHistory: typeof codeHistoryModel !== "undefined" ? codeHistoryModel : null
    readonly property var _barcodeService: typeof barcodeService !== "undefined" ? barcodeService : null
    readonly property var _analytics: typeof analytics !== "undefined" ? analytics : null
    readonly property var _platform: typeof platformManager !== "undefined" ? platformManager : null
    readonly property var _hotkeyStatus: typeof hotkeyStatus !== "undefined" ? hotkeyStatus : null
    // qmllint enable unqualified

    readonly property bool _updaterAvailable: _updater !== null
    readonly property bool _ocrAvailable: _ocrService !== null && _ocrService.isAvailable()
    readonly property bool _historyAvailable: _captureHistory !== null
    readonly property bool isMac: Qt.platform.os === "osx"
    readonly property bool isDark: SystemColorScheme.isDark
    readonly property bool hasUpdate: (_updaterAvailable && _updater.hasUpdateAvailable)
                                      || SettingsManager.debugFakeUpdate
    readonly property string iconFile: "keslogo_" + (isDark && !isMac ? "light" : "dark")
                                       + (hasUpdate ? "_badge" : "") + ".svg"

    readonly property bool _hotkeyStatusAvailable: _hotkeyStatus !== null
    readonly property int issueCount: _hotkeyStatusAvailable ? _hotkeyStatus.issueCount : 0
    readonly property string issueLabels: _hotkeyStatusAvailable ? _hotkeyStatus.issueLabels : ""

    // The menu bar, created on macOS only; other desktops have no global menu bar for it.
    readonly property Component menuBarComponent: applicationMenuBar
    readonly property alias actions: act
    readonly property url brokenImageSource: brokenImageIcon.item ? brokenImageIcon.item.nativeSource : ""

    function _hotkeyShortcut(id: string): string {
        const sequence = SettingsManager.hotkeys[id]
        return SettingsManager.hotkeyDisplayShortcut(sequence ? String(sequence) : "")
    }

    function _applyTemplateForCurrentIcon(): void {
        if (tray.isMac && _platform && _platform.setTrayIconTemplate)
            Qt.callLater(() => _platform.setTrayIconTemplate(true))
    }

    function _callPlatformLater(name: string, argument: var): void {
        const platform = _platform
        if (!platform || typeof platform[name] !== "function")
            return
        Qt.callLater(() => argument === undefined ? platform[name]() : platform[name](argument))
    }

    property bool _shuttingDown: false

    onHasUpdateChanged: _applyTemplateForCurrentIcon()

    // One action: what every menu item that shows it binds to and calls.
    component ActionSpec: QtObject {
        required property string text
        property var shortcut: ""
        property bool enabled: true
        property bool visible: true

        signal triggered()

        function trigger(): void { triggered() }
    }

    // A menu item that shows one spec.
    component SpecItem: Platform.MenuItem {
        required property ActionSpec spec
        property bool showsShortcut: true

        text: spec.text
        shortcut: showsShortcut ? spec.shortcut : ""
        enabled: spec.enabled
        visible: spec.visible
        onTriggered: spec.trigger()
    }

    // "Open Recent": the recent captures above the fixed "Open Save Folder…" entry.
    component OpenRecentMenu: Platform.Menu {
        id: openRecent

        required property RecentCapturesProxyModel recentModel
        required property url brokenIconSource
        required property ActionSpec openSaveDirSpec
        // The capture history (null without one) and what opens a recent capture.
        required property var historyModel
        required property var documentOpener

        title: qsTr("Open Recent")
        enabled: historyModel !== null && historyModel.count > 0

        Instantiator {
            id: recentInstantiator
            model: openRecent.recentModel
            delegate: Platform.MenuItem {
                required property string path
                required property string displayName
                required property url thumbnailUrl
                required property string loadError
                required property bool readable

                readonly property bool showsBrokenIcon: loadError !== ""
                                                        || (readable && String(thumbnailUrl) === "")

                text: loadError !== "" ? qsTr("%1 — Unavailable").arg(displayName) : displayName
                icon.source: showsBrokenIcon ? openRecent.brokenIconSource : thumbnailUrl
                icon.mask: false
                onTriggered: {
                    if (path !== "")
                        openRecent.documentOpener.openDocumentOnScreen(path, Qt.rect(0, 0, 0, 0))
                }
            }
            onObjectAdded: (index, object) => openRecent.insertItem(index, object as Platform.MenuItem)
            onObjectRemoved: (index, object) => openRecent.removeItem(object as Platform.MenuItem)
        }

        Platform.MenuSeparator {}
        SpecItem { spec: openRecent.openSaveDirSpec }
    }

    // "Recent Codes": the scanned codes above "Clear History"; the labels are refreshed on every opening.
    component RecentCodesMenu: Platform.Menu {
        id: recentCodes

        // The scanned codes (null without them), what copies a payload, and the analytics (null without them).
        required property var codeHistory
        required property var barcodes
        required property var analyticsSink
        readonly property bool codesAvailable: codeHistory !== null

        title: qsTr("Recent Codes")
        visible: SettingsManager.codeHistoryEnabled

        // Repeats what the scan offered: a link opens, anything else is copied.
        function repeatCodeAction(isUrl: bool, actionUrl: url, payload: string): void {
            if (isUrl)
                Qt.openUrlExternally(actionUrl)
            else
                barcodes.copyToClipboard(payload)
            if (!analyticsSink)
                return
            let properties = {}
            properties[AnalyticsEvents.keyAction] = isUrl ? AnalyticsEvents.valOpenUrl : AnalyticsEvents.valCopy
            properties[AnalyticsEvents.keySource] = AnalyticsEvents.valSourceHistory
            analyticsSink.recordEvent(AnalyticsEvents.barcodeScanUsed, properties)
        }

        enabled: codesAvailable && codeHistory.count > 0
        onAboutToShow: {
            if (codesAvailable)
                codeHistory.refreshLabels()
        }

        Instantiator {
            model: recentCodes.codesAvailable ? recentCodes.codeHistory : null
            delegate: Platform.MenuItem {
                required property string payload
                required property string menuLabel
                required property bool isUrl
                required property url actionUrl

                text: menuLabel
                onTriggered: recentCodes.repeatCodeAction(isUrl, actionUrl, payload)
            }
            onObjectAdded: (index, object) => recentCodes.insertItem(index, object as Platform.MenuItem)
            onObjectRemoved: (index, object) => recentCodes.removeItem(object as Platform.MenuItem)
        }

        Platform.MenuSeparator {}
        Platform.MenuItem {
            text: qsTr("Clear History")
            onTriggered: recentCodes.codeHistory.clear()
        }
    }

    RecentCapturesProxyModel {
        id: recentCaptures
        sourceModel: tray._captureHistory
        maxRows: 30
    }

    // The broken-image icon in the warning colour, as an image URL for the native menus.
    ThemedIconLoader {
        id: brokenImageIcon
        visible: false
        source: "qrc:/qt/qml/com/orvendale/components/icons/image_broken.qml"
        iconColor: Theme.colors.warningText
    }

    // The action table, in the order the menus follow.
    QtObject {
        id: act

        readonly property ActionSpec openDoc: ActionSpec {
            text: qsTr("Open...")
            shortcut: StandardKey.Open
            onTriggered: tray._windowManager.openDocument(SettingsManager.saveDirectory)
        }
        readonly property ActionSpec openSaveDir: ActionSpec {
            text: qsTr("Open Save Folder…")
            onTriggered: {
                if (tray._historyAvailable)
                    tray._captureHistory.openSaveDirectory()
            }
        }
        readonly property ActionSpec captureRegion: ActionSpec {
            text: qsTr("Capture Region")
            shortcut: tray._hotkeyShortcut(HotkeyIds.regionCapture)
            onTriggered: tray.startCapture(EditorTypes.CaptureMode.Region, AnalyticsEvents.valSourceTray)
        }
        readonly property ActionSpec captureFrozenRegion: ActionSpec {
            text: qsTr("Capture Region (Frozen)")
            shortcut: tray._hotkeyShortcut(HotkeyIds.frozenRegionCapture)
            onTriggered: tray.startCapture(EditorTypes.CaptureMode.FrozenRegion, AnalyticsEvents.valSourceTray)
        }
        readonly property ActionSpec captureWindow: ActionSpec {
            text: qsTr("Capture Window")
            shortcut: tray._hotkeyShortcut(HotkeyIds.windowCapture)
            onTriggered: tray.startCapture(EditorTypes.CaptureMode.Window, AnalyticsEvents.valSourceTray)
        }
        readonly property ActionSpec captureScreen: ActionSpec {
            text: qsTr("Capture Screen")
            shortcut: tray._hotkeyShortcut(HotkeyIds.screenCapture)
            onTriggered: tray.startCapture(EditorTypes.CaptureMode.Screen, AnalyticsEvents.valSourceTray)
        }
        readonly property ActionSpec ocrCapture: ActionSpec {
            text: qsTr("OCR Capture")
            shortcut: tray._hotkeyShortcut(HotkeyIds.ocrCapture)
            enabled: tray._ocrAvailable
            onTriggered: tray.startCapture(EditorTypes.CaptureMode.OcrRegion, AnalyticsEvents.valSourceTray)
        }
        readonly property ActionSpec scanCodes: ActionSpec {
            text: qsTr("Scan codes (QR / barcode)")
            shortcut: tray._hotkeyShortcut(HotkeyIds.scanCodes)
            onTriggered: tray.startCapture(EditorTypes.CaptureMode.ScanCodes, AnalyticsEvents.valSourceTray)
        }
        readonly property ActionSpec scrollingCapture: ActionSpec {
            text: qsTr("Scrolling Capture")
            shortcut: tray._hotkeyShortcut(HotkeyIds.scrollCapture)
            onTriggered: tray.startCapture(EditorTypes.CaptureMode.ScrollingRegion, AnalyticsEvents.valSourceTray)
        }
        readonly property ActionSpec delayedRegion: ActionSpec {
            text: qsTr("Delayed Region")
            shortcut: tray._hotkeyShortcut(HotkeyIds.delayedCapture)
            onTriggered: tray.startCapture(EditorTypes.CaptureMode.DelayedRegion, AnalyticsEvents.valSourceTray)
        }
        readonly property ActionSpec delayedScreen: ActionSpec {
            text: qsTr("Delayed Screen")
            shortcut: tray._hotkeyShortcut(HotkeyIds.delayedScreenCapture)
            onTriggered: tray.startCapture(EditorTypes.CaptureMode.DelayedScreen, AnalyticsEvents.valSourceTray)
        }
        readonly property ActionSpec delayedWindow: ActionSpec {
            text: qsTr("Delayed Window")
            shortcut: tray._hotkeyShortcut(HotkeyIds.delayedWindowCapture)
            onTriggered: tray.startCapture(EditorTypes.CaptureMode.DelayedWindow, AnalyticsEvents.valSourceTray)
        }
        readonly property ActionSpec compositeScreen: ActionSpec {
            text: qsTr("🧪 Capture Composite Screen")
            shortcut: tray._hotkeyShortcut(HotkeyIds.compositeScreen)
            visible: SettingsManager.experimentalFeatures
            onTriggered: tray.startCapture(EditorTypes.CaptureMode.CompositeScreen, AnalyticsEvents.valSourceTray)
        }
        readonly property ActionSpec quickAccessPanel: ActionSpec {
            text: qsTr("Quick Access Panel")
            shortcut: tray._hotkeyShortcut(HotkeyIds.quickAccessPanel)
            onTriggered: tray._windowManager.toggleQuickAccessPanel()
        }
        readonly property ActionSpec showFolderPane: ActionSpec {
            text: qsTr("Show/Hide Folder Pane")
            shortcut: tray._hotkeyShortcut(HotkeyIds.showHistory)
            onTriggered: tray._windowManager.togglePreviewFolder(AnalyticsEvents.valSourceTray)
        }
        readonly property ActionSpec showOnboarding: ActionSpec {
            text: qsTr("Show Onboarding")
            onTriggered: tray.showWindow(WindowManager.Onboarding)
        }
        readonly property ActionSpec showPermissions: ActionSpec {
            text: qsTr("Show Permissions Setup")
            visible: tray.isMac
            onTriggered: tray._windowManager.showPermissionsWindow()
        }
        readonly property ActionSpec checkForUpdates: ActionSpec {
            text: qsTr("Check for Updates...")
            enabled: tray._updaterAvailable && tray._updater.canCheckForUpdates
            visible: tray._updaterAvailable
            onTriggered: {
                if (!tray._updaterAvailable)
                    return
                EditorSession.recordEvent(AnalyticsEvents.updateCheckManual, {})
                tray._updater.checkForUpdates()
            }
        }
        readonly property ActionSpec settings: ActionSpec {
            text: qsTr("Settings")
            shortcut: StandardKey.Preferences
            onTriggered: tray.showWindow(WindowManager.Settings)
        }
        readonly property ActionSpec quit: ActionSpec {
            text: qsTr("Quit kestrelio")
            onTriggered: tray._windowManager.triggerEditorClose(true)
        }
    }

    // The status icon, made once a tray host is there.
    Loader {
        id: systemTrayLoader
        active: TrayHostMonitor.hostSeen
        sourceComponent: Component {
            Item {
                // Qt 6.4 gives a submenu a native handle of its own kind when the submenu is complete before
                // its parent menu has one, and the D-Bus menu then reads it as one of its own. So the menu is
                // handed to the icon, complete already as it is made later, by the menu's last child, the
                // first of them to complete.
                Platform.Menu {
                    id: trayMenu

                    onAboutToShow: {
                        launchAtStartupItem.checked = tray._platform.startupEnabled
                        tray._platform.refreshStartupEnabled()
                    }

                    Connections {
                        target: tray._platform

                        function onStartupEnabledChanged(): void {
                            launchAtStartupItem.checked = tray._platform.startupEnabled
                        }
                    }

                    Platform.MenuItem {
                        id: hotkeyIssuesItem
                        text: tray.issueCount === 1 ? qsTr("⚠️ Fix Shortcut: %1").arg(tray.issueLabels)
                                                    : qsTr("⚠️ Fix %1 Shortcuts").arg(tray.issueCount)
                        visible: tray.issueCount > 0
                        onTriggered: tray._windowManager.showSettingsAtTab(tray._windowManager.tabShortcuts)
                    }
                    Platform.MenuSeparator { visible: hotkeyIssuesItem.visible }
                    SpecItem { spec: act.openDoc; showsShortcut: false }
                    OpenRecentMenu {
                        id: openRecentMenu
                        recentModel: recentCaptures
                        brokenIconSource: tray.brokenImageSource
                        openSaveDirSpec: act.openSaveDir
                        historyModel: tray._captureHistory
                        documentOpener: tray._windowManager
                    }
                    Platform.MenuSeparator {}
                    SpecItem { spec: act.quickAccessPanel }
                    SpecItem { spec: act.captureRegion }
                    SpecItem { spec: act.captureFrozenRegion }
                    SpecItem { spec: act.captureWindow }
                    SpecItem { spec: act.captureScreen }
                    SpecItem { spec: act.ocrCapture }
                    SpecItem { spec: act.scrollingCapture }
                    Platform.Menu {
                        id: delayMenu
                        title: qsTr("Capture with Delay")
                        SpecItem { spec: act.delayedRegion }
                        SpecItem { spec: act.delayedScreen }
                        SpecItem { spec: act.delayedWindow }
                    }
                    SpecItem { spec: act.compositeScreen }
                    Platform.MenuSeparator {}
                    SpecItem { spec: act.scanCodes }
                    RecentCodesMenu {
                        id: recentCodesMenu
                        codeHistory: tray._codeHistory
                        barcodes: tray._barcodeService
                        analyticsSink: tray._analytics
                    }
                    Platform.MenuSeparator {}
                    SpecItem { spec: act.showFolderPane }
                    Platform.MenuSeparator {}
                    SpecItem { spec: act.showOnboarding; showsShortcut: false }
                    SpecItem { spec: act.showPermissions; showsShortcut: false }
                    Platform.MenuSeparator {}
                    Platform.MenuItem {
                        id: launchAtStartupItem
                        text: qsTr("Launch at Startup")
                        checkable: true
                        onTriggered: SettingsManager.startWithSystem = checked
                    }
                    Platform.MenuItem {
                        text: qsTr("Show Splash Screen")
                        onTriggered: tray._windowManager.showSplashScreen()
                    }
                    SpecItem { spec: act.checkForUpdates; showsShortcut: false }
                    Platform.MenuSeparator {}
                    SpecItem { spec: act.settings; showsShortcut: false }
                    Platform.MenuSeparator {}
                    SpecItem { spec: act.quit; showsShortcut: false; visible: true }

                    Binding {
                        target: systemTray
                        property: "menu"
                        value: trayMenu
                        when: !tray._shuttingDown
                    }
                }

                // Qt 6.4's menus reach a parent menu, and the icon its menu, while they are destroyed, in an
                // order that can touch freed ones: the submenus and the menu are let go of before the end.
                Connections {
                    target: Qt.application

                    function onAboutToQuit(): void {
                        for (const submenu of [openRecentMenu, delayMenu, recentCodesMenu])
                            trayMenu.removeMenu(submenu)
                        tray._shuttingDown = true
                    }
                }

                Platform.SystemTrayIcon {
                    id: systemTray

                    visible: available
                    icon.source: "qrc:/qt/qml/com/orvendale/components/icons/" + tray.iconFile
                    icon.name: "kestrelio"
                    tooltip: "Kestrelio"

                    Component.onCompleted: {
                        tray._callPlatformLater("setTrayAutosaveName", "com.orvendale.kestrelio.tray")
                        tray._applyTemplateForCurrentIcon()
                        tray._callPlatformLater("installHoldToQuit", undefined)
                        tray._callPlatformLater("installAppReopenHandler", undefined)
                    }
                }
            }
        }
    }

    Component {
        id: applicationMenuBar

        Platform.MenuBar {
            Platform.Menu {
                title: qsTr("File")
                SpecItem { spec: act.openDoc }
                OpenRecentMenu {
                    objectName: "openRecentMenuBar"
                    recentModel: recentCaptures
                    brokenIconSource: tray.brokenImageSource
                    openSaveDirSpec: act.openSaveDir
                    historyModel: tray._captureHistory
                    documentOpener: tray._windowManager
                }
                RecentCodesMenu {
                    objectName: "recentCodesMenuBar"
                    codeHistory: tray._codeHistory
                    barcodes: tray._barcodeService
                    analyticsSink: tray._analytics
                }
                Platform.MenuSeparator {}
                SpecItem { spec: act.settings; role: Platform.MenuItem.PreferencesRole; visible: true }
                Platform.MenuSeparator {}
                SpecItem { spec: act.quit; role: Platform.MenuItem.QuitRole; visible: true }
            }
            Platform.Menu {
                title: qsTr("Capture")
                SpecItem { spec: act.captureRegion }
                SpecItem { spec: act.captureFrozenRegion }
                SpecItem { spec: act.captureWindow }
                SpecItem { spec: act.captureScreen }
                SpecItem { spec: act.ocrCapture }
                SpecItem { spec: act.scanCodes }
                SpecItem { spec: act.scrollingCapture }
                Platform.MenuSeparator {}
                Platform.Menu {
                    title: qsTr("Capture with Delay")
                    SpecItem { spec: act.delayedRegion }
                    SpecItem { spec: act.delayedScreen }
                    SpecItem { spec: act.delayedWindow }
                }
                SpecItem { spec: act.compositeScreen }
            }
            Platform.Menu {
                title: qsTr("View")
                SpecItem { spec: act.quickAccessPanel }
                SpecItem { spec: act.showFolderPane }
            }
            Platform.Menu {
                title: qsTr("Help")
                SpecItem { spec: act.showOnboarding }
                SpecItem { spec: act.showPermissions }
                SpecItem { spec: act.checkForUpdates }
            }
        }
    }

    Loader {
        active: tray.isMac
        sourceComponent: applicationMenuBar
    }
}
