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
    // The newest captures, for the Open Recent of either menu.
    readonly property RecentCapturesProxyModel recentCaptures: RecentCapturesProxyModel {
        sourceModel: tray._captureHistory
        maxRows: 30
    }
    readonly property url brokenImageSource: brokenImageIcon.item ? brokenImageIcon.item.nativeSource : ""

    function _hotkey(id: string): string {
        const sequence = SettingsManager.hotkeys[id]
        return sequence ? String(sequence) : ""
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

    onHasUpdateChanged: _applyTemplateForCurrentIcon()

    // One action: what every menu item that shows it binds to and calls.
    component ActionSpec: QtObject {
        required property string text
        // The stored text of the action's global hotkey, if it has one.
        property string hotkey: ""
        property var shortcut: hotkey !== "" ? SettingsManager.hotkeyDisplayShortcut(hotkey) : ""
        // The text with the hotkey in its shortcut column, after a tab, named as the rest of the program
        // names keys.
        readonly property string textWithHotkey: {
            const keys = SettingsManager.hotkeyShownText(hotkey)
            return keys !== "" ? text + "\t" + keys : text
        }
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

    // A row of the status icon's menu. Qt's own menu, the one of an XEmbed tray, writes a shortcut with
    // Qt's names ("Meta"), so there a hotkey goes in the text's shortcut column, named as everywhere else.
    component TrayItem: SpecItem {
        readonly property bool _hotkeyInText: showsShortcut && spec.hotkey !== "" && Qt.platform.os !== "osx"
                                              && !TrayHostMonitor.statusNotifierHost

        text: _hotkeyInText ? spec.textWithHotkey : spec.text
        shortcut: showsShortcut && !_hotkeyInText ? spec.shortcut : ""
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

    // The action table, in the order the menus follow.
    component ActionTable: QtObject {
        id: table

        required property SystemTray owner

        readonly property ActionSpec openDoc: ActionSpec {
            text: qsTr("Open...")
            shortcut: StandardKey.Open
            onTriggered: table.owner._windowManager.openDocument(SettingsManager.saveDirectory)
        }
        readonly property ActionSpec openSaveDir: ActionSpec {
            text: qsTr("Open Save Folder…")
            onTriggered: {
                if (table.owner._historyAvailable)
                    table.owner._captureHistory.openSaveDirectory()
            }
        }
        readonly property ActionSpec captureRegion: ActionSpec {
            text: qsTr("Capture Region")
            hotkey: table.owner._hotkey(HotkeyIds.regionCapture)
            onTriggered: table.owner.startCapture(EditorTypes.CaptureMode.Region, AnalyticsEvents.valSourceTray)
        }
        readonly property ActionSpec captureFrozenRegion: ActionSpec {
            text: qsTr("Capture Region (Frozen)")
            hotkey: table.owner._hotkey(HotkeyIds.frozenRegionCapture)
            onTriggered: table.owner.startCapture(EditorTypes.CaptureMode.FrozenRegion, AnalyticsEvents.valSourceTray)
        }
        readonly property ActionSpec captureWindow: ActionSpec {
            text: qsTr("Capture Window")
            hotkey: table.owner._hotkey(HotkeyIds.windowCapture)
            onTriggered: table.owner.startCapture(EditorTypes.CaptureMode.Window, AnalyticsEvents.valSourceTray)
        }
        readonly property ActionSpec captureScreen: ActionSpec {
            text: qsTr("Capture Screen")
            hotkey: table.owner._hotkey(HotkeyIds.screenCapture)
            onTriggered: table.owner.startCapture(EditorTypes.CaptureMode.Screen, AnalyticsEvents.valSourceTray)
        }
        readonly property ActionSpec ocrCapture: ActionSpec {
            text: qsTr("OCR Capture")
            hotkey: table.owner._hotkey(HotkeyIds.ocrCapture)
            enabled: table.owner._ocrAvailable
            onTriggered: table.owner.startCapture(EditorTypes.CaptureMode.OcrRegion, AnalyticsEvents.valSourceTray)
        }
        readonly property ActionSpec scanCodes: ActionSpec {
            text: qsTr("Scan codes (QR / barcode)")
            hotkey: table.owner._hotkey(HotkeyIds.scanCodes)
            onTriggered: table.owner.startCapture(EditorTypes.CaptureMode.ScanCodes, AnalyticsEvents.valSourceTray)
        }
        readonly property ActionSpec scrollingCapture: ActionSpec {
            text: qsTr("Scrolling Capture")
            hotkey: table.owner._hotkey(HotkeyIds.scrollCapture)
            onTriggered: table.owner.startCapture(EditorTypes.CaptureMode.ScrollingRegion, AnalyticsEvents.valSourceTray)
        }
        readonly property ActionSpec delayedRegion: ActionSpec {
            text: qsTr("Delayed Region")
            hotkey: table.owner._hotkey(HotkeyIds.delayedCapture)
            onTriggered: table.owner.startCapture(EditorTypes.CaptureMode.DelayedRegion, AnalyticsEvents.valSourceTray)
        }
        readonly property ActionSpec delayedScreen: ActionSpec {
            text: qsTr("Delayed Screen")
            hotkey: table.owner._hotkey(HotkeyIds.delayedScreenCapture)
            onTriggered: table.owner.startCapture(EditorTypes.CaptureMode.DelayedScreen, AnalyticsEvents.valSourceTray)
        }
        readonly property ActionSpec delayedWindow: ActionSpec {
            text: qsTr("Delayed Window")
            hotkey: table.owner._hotkey(HotkeyIds.delayedWindowCapture)
            onTriggered: table.owner.startCapture(EditorTypes.CaptureMode.DelayedWindow, AnalyticsEvents.valSourceTray)
        }
        readonly property ActionSpec compositeScreen: ActionSpec {
            text: qsTr("🧪 Capture Composite Screen")
            hotkey: table.owner._hotkey(HotkeyIds.compositeScreen)
            visible: SettingsManager.experimentalFeatures
            onTriggered: table.owner.startCapture(EditorTypes.CaptureMode.CompositeScreen, AnalyticsEvents.valSourceTray)
        }
        readonly property ActionSpec quickAccessPanel: ActionSpec {
            text: qsTr("Quick Access Panel")
            hotkey: table.owner._hotkey(HotkeyIds.quickAccessPanel)
            onTriggered: table.owner._windowManager.toggleQuickAccessPanel()
        }
        readonly property ActionSpec showFolderPane: ActionSpec {
            text: qsTr("Show/Hide Folder Pane")
            hotkey: table.owner._hotkey(HotkeyIds.showHistory)
            onTriggered: table.owner._windowManager.togglePreviewFolder(AnalyticsEvents.valSourceTray)
        }
        readonly property ActionSpec showOnboarding: ActionSpec {
            text: qsTr("Show Onboarding")
            onTriggered: table.owner.showWindow(WindowManager.Onboarding)
        }
        readonly property ActionSpec showPermissions: ActionSpec {
            text: qsTr("Show Permissions Setup")
            visible: table.owner.isMac
            onTriggered: table.owner._windowManager.showPermissionsWindow()
        }
        readonly property ActionSpec checkForUpdates: ActionSpec {
            text: qsTr("Check for Updates...")
            enabled: table.owner._updaterAvailable && table.owner._updater.canCheckForUpdates
            visible: table.owner._updaterAvailable
            onTriggered: {
                if (!table.owner._updaterAvailable)
                    return
                EditorSession.recordEvent(AnalyticsEvents.updateCheckManual, {})
                table.owner._updater.checkForUpdates()
            }
        }
        readonly property ActionSpec settings: ActionSpec {
            text: qsTr("Settings")
            shortcut: StandardKey.Preferences
            onTriggered: table.owner.showWindow(WindowManager.Settings)
        }
        readonly property ActionSpec quit: ActionSpec {
            text: qsTr("Quit Kestrelio")
            onTriggered: table.owner._windowManager.triggerEditorClose(true)
        }
    }

    // The status icon and its menu, showing the actions of one table and the state of its owner.
    component StatusIcon: Item {
        id: statusIcon

        required property ActionTable actions
        readonly property SystemTray owner: actions.owner
        property bool _shuttingDown: false

        // Qt 6.4 gives a submenu a native handle of its own kind when the submenu is complete before
        // its parent menu has one, and the D-Bus menu then reads it as one of its own. So the menu is
        // handed to the icon, complete already as it is made later, by the menu's last child, the
        // first of them to complete.
        Platform.Menu {
            id: trayMenu

            onAboutToShow: {
                launchAtStartupItem.checked = statusIcon.owner._platform.startupEnabled
                statusIcon.owner._platform.refreshStartupEnabled()
            }

            Connections {
                target: statusIcon.owner._platform

                function onStartupEnabledChanged(): void {
                    launchAtStartupItem.checked = statusIcon.owner._platform.startupEnabled
                }
            }

            Platform.MenuItem {
                id: hotkeyIssuesItem
                text: statusIcon.owner.issueCount === 1
                      ? qsTr("⚠️ Fix Shortcut: %1").arg(statusIcon.owner.issueLabels)
                      : qsTr("⚠️ Fix %1 Shortcuts").arg(statusIcon.owner.issueCount)
                visible: statusIcon.owner.issueCount > 0
                onTriggered: statusIcon.owner._windowManager.showSettingsAtTab(
                                 statusIcon.owner._windowManager.tabShortcuts)
            }
            Platform.MenuSeparator { visible: hotkeyIssuesItem.visible }
            TrayItem { spec: statusIcon.actions.openDoc; showsShortcut: false }
            OpenRecentMenu {
                id: openRecentMenu
                recentModel: statusIcon.owner.recentCaptures
                brokenIconSource: statusIcon.owner.brokenImageSource
                openSaveDirSpec: statusIcon.actions.openSaveDir
                historyModel: statusIcon.owner._captureHistory
                documentOpener: statusIcon.owner._windowManager
            }
            Platform.MenuSeparator {}
            TrayItem { spec: statusIcon.actions.quickAccessPanel }
            TrayItem { spec: statusIcon.actions.captureRegion }
            TrayItem { spec: statusIcon.actions.captureFrozenRegion }
            TrayItem { spec: statusIcon.actions.captureWindow }
            TrayItem { spec: statusIcon.actions.captureScreen }
            TrayItem { spec: statusIcon.actions.ocrCapture }
            TrayItem { spec: statusIcon.actions.scrollingCapture }
            Platform.Menu {
                id: delayMenu
                title: qsTr("Capture with Delay")
                TrayItem { spec: statusIcon.actions.delayedRegion }
                TrayItem { spec: statusIcon.actions.delayedScreen }
                TrayItem { spec: statusIcon.actions.delayedWindow }
            }
            TrayItem { spec: statusIcon.actions.compositeScreen }
            Platform.MenuSeparator {}
            TrayItem { spec: statusIcon.actions.scanCodes }
            RecentCodesMenu {
                id: recentCodesMenu
                codeHistory: statusIcon.owner._codeHistory
                barcodes: statusIcon.owner._barcodeService
                analyticsSink: statusIcon.owner._analytics
            }
            Platform.MenuSeparator {}
            TrayItem { spec: statusIcon.actions.showFolderPane }
            Platform.MenuSeparator {}
            TrayItem { spec: statusIcon.actions.showOnboarding; showsShortcut: false }
            TrayItem { spec: statusIcon.actions.showPermissions; showsShortcut: false }
            Platform.MenuSeparator {}
            Platform.MenuItem {
                id: launchAtStartupItem
                text: qsTr("Launch at Startup")
                checkable: true
                onTriggered: SettingsManager.startWithSystem = checked
            }
            Platform.MenuItem {
                text: qsTr("Show Splash Screen")
                onTriggered: statusIcon.owner._windowManager.showSplashScreen()
            }
            TrayItem { spec: statusIcon.actions.checkForUpdates; showsShortcut: false }
            Platform.MenuSeparator {}
            TrayItem { spec: statusIcon.actions.settings; showsShortcut: false }
            Platform.MenuSeparator {}
            TrayItem { spec: statusIcon.actions.quit; showsShortcut: false; visible: true }

            Binding {
                target: systemTray
                property: "menu"
                value: trayMenu
                when: !statusIcon._shuttingDown
            }
        }

        // Qt 6.4's menus reach a parent menu, and the icon its menu, while they are destroyed, in an
        // order that can touch freed ones: the submenus and the menu are let go of before the end.
        Connections {
            target: Qt.application

            function onAboutToQuit(): void {
                for (const submenu of [openRecentMenu, delayMenu, recentCodesMenu])
                    trayMenu.removeMenu(submenu)
                statusIcon._shuttingDown = true
            }
        }

        Platform.SystemTrayIcon {
            id: systemTray

            visible: available
            icon.source: "qrc:/qt/qml/com/orvendale/components/icons/" + statusIcon.owner.iconFile
            icon.name: "kestrelio"
            tooltip: "Kestrelio"

            Component.onCompleted: {
                statusIcon.owner._callPlatformLater("setTrayAutosaveName", "com.orvendale.kestrelio.tray")
                statusIcon.owner._applyTemplateForCurrentIcon()
                statusIcon.owner._callPlatformLater("installHoldToQuit", undefined)
                statusIcon.owner._callPlatformLater("installAppReopenHandler", undefined)
            }
        }
    }

    // The application menu bar, showing the actions of one table.
    component ApplicationMenuBar: Platform.MenuBar {
        id: menuBar

        required property ActionTable actions
        readonly property SystemTray owner: actions.owner

        Platform.Menu {
            title: qsTr("File")
            SpecItem { spec: menuBar.actions.openDoc }
            OpenRecentMenu {
                objectName: "openRecentMenuBar"
                recentModel: menuBar.owner.recentCaptures
                brokenIconSource: menuBar.owner.brokenImageSource
                openSaveDirSpec: menuBar.actions.openSaveDir
                historyModel: menuBar.owner._captureHistory
                documentOpener: menuBar.owner._windowManager
            }
            RecentCodesMenu {
                objectName: "recentCodesMenuBar"
                codeHistory: menuBar.owner._codeHistory
                barcodes: menuBar.owner._barcodeService
                analyticsSink: menuBar.owner._analytics
            }
            Platform.MenuSeparator {}
            SpecItem { spec: menuBar.actions.settings; role: Platform.MenuItem.PreferencesRole; visible: true }
            Platform.MenuSeparator {}
            SpecItem { spec: menuBar.actions.quit; role: Platform.MenuItem.QuitRole; visible: true }
        }
        Platform.Menu {
            title: qsTr("Capture")
            SpecItem { spec: menuBar.actions.captureRegion }
            SpecItem { spec: menuBar.actions.captureFrozenRegion }
            SpecItem { spec: menuBar.actions.captureWindow }
            SpecItem { spec: menuBar.actions.captureScreen }
            SpecItem { spec: menuBar.actions.ocrCapture }
            SpecItem { spec: menuBar.actions.scanCodes }
            SpecItem { spec: menuBar.actions.scrollingCapture }
            Platform.MenuSeparator {}
            Platform.Menu {
                title: qsTr("Capture with Delay")
                SpecItem { spec: menuBar.actions.delayedRegion }
                SpecItem { spec: menuBar.actions.delayedScreen }
                SpecItem { spec: menuBar.actions.delayedWindow }
            }
            SpecItem { spec: menuBar.actions.compositeScreen }
        }
        Platform.Menu {
            title: qsTr("View")
            SpecItem { spec: menuBar.actions.quickAccessPanel }
            SpecItem { spec: menuBar.actions.showFolderPane }
        }
        Platform.Menu {
            title: qsTr("Help")
            SpecItem { spec: menuBar.actions.showOnboarding }
            SpecItem { spec: menuBar.actions.showPermissions }
            SpecItem { spec: menuBar.actions.checkForUpdates }
        }
    }

    // The broken-image icon in the warning colour, as an image URL for the native menus.
    ThemedIconLoader {
        id: brokenImageIcon
        visible: false
        source: "qrc:/qt/qml/com/orvendale/components/icons/image_broken.qml"
        iconColor: Theme.colors.warningText
    }

    ActionTable {
        id: act
        // The root's id has the type of its base, Item, to the tools; the cast names this file's type.
        owner: tray as SystemTray
    }

    // The status icon, made once a tray host is there.
    Loader {
        active: TrayHostMonitor.hostSeen
        sourceComponent: Component {
            StatusIcon { actions: act }
        }
    }

    Component {
        id: applicationMenuBar

        ApplicationMenuBar { actions: act }
    }

    Loader {
        active: tray.isMac
        sourceComponent: applicationMenuBar
    }
}
