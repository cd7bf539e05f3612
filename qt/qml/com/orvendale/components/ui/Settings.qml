import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Qt.labs.platform as Platform
import com.orvendale.document
import com.orvendale.platform
import com.orvendale.components

// The settings window: a frameless window with its title strip, a strip of tabs and a stack of pages. The
// shell creates it once and keeps it; each page is built the first time it is shown and kept from then on.
// The window is as high as its page (animated when the page changes, never resizable by hand), and owns
// the dialogs and the undo/redo keys the pages share.
ApplicationWindow {
    id: settingsWindow

    property string currentTabId: _windowManager.tabGeneral
    readonly property var tabModel: _tabEntries().filter(entry => entry.visible !== false)
    readonly property Document currentDocument: EditorSession.currentDocument
    // The dialogs are made for each opening and go once closed: a widget dialog that is a child of this window
    // reaches into the half-destroyed window when it goes with it (at quit), and crashes.
    readonly property DialogOpener folderDialog: DialogOpener {
        dialog: folderDialogComponent
        parentWindow: settingsWindow
        folderProperty: "currentFolder"
        startFolder: SettingsManager.saveDirectoryBrowseUrl
    }
    readonly property DialogOpener ocrEditorDialog: DialogOpener {
        dialog: ocrEditorDialogComponent
        parentWindow: settingsWindow
        folderProperty: "folder"
        startFolder: "file:///usr/share/applications"
    }

    property rect _availableGeometry: _screenAvailableGeometry()
    readonly property real _maxHeight: Math.max(1, Math.min(Theme.s(1000),
                                                            Math.floor(_availableGeometry.height * 0.9) - Theme.s(16)))
    readonly property real _chromeHeight: titleBar.height + tabBar.implicitHeight + 64 + Theme.s(4)
    readonly property Loader _currentPage: pageStack.children[pageStack.currentIndex] as Loader
    readonly property real _idealHeight: _currentPage && _currentPage.item
                                         ? _chromeHeight + (_currentPage.item as Item).implicitHeight : 600
    readonly property real _fixedHeight: Math.min(_maxHeight, _idealHeight)
    readonly property real _widthLimit: Math.max(1, _availableGeometry.width - Theme.s(32))
    // The height shown: the fixed height, or the animation's current value while one runs.
    property real _shownHeight: 0
    readonly property bool _heightAnimating: heightAnimation.running
    property bool _heightAnimEnabled: false
    // The shell's objects, read here only.
    // qmllint disable unqualified
    readonly property WindowManager _windowManager: windowManager
    readonly property var _ocrService: typeof ocrService !== "undefined" ? ocrService : null
    readonly property bool _isDebugBuild: typeof isDebugBuild !== "undefined" && isDebugBuild === true
    readonly property var _platform: typeof platformManager !== "undefined" ? platformManager : null
    readonly property var _codeHistory: typeof codeHistoryModel !== "undefined" ? codeHistoryModel : null
    // qmllint enable unqualified
    // Slot of each page in the stack, by tab id; the slots below are in the same order.
    readonly property var _indexByTabId: ({
        [_windowManager.tabGeneral]: 0,
        [_windowManager.tabShortcuts]: 1,
        [_windowManager.tabAppearance]: 2,
        [_windowManager.tabPermissions]: 3,
        [_windowManager.tabAbout]: 4,
        [_windowManager.tabDebug]: 5,
        [_windowManager.tabCaptures]: 6,
        [_windowManager.tabOcr]: 7,
        [_windowManager.tabHelp]: 8
    })

    function refreshAvailableGeometry(): void {
        _availableGeometry = _screenAvailableGeometry()
    }

    // The screen's integer area, as the window's real-valued geometry.
    function _screenAvailableGeometry(): rect {
        const area = WindowGeometry.availableGeometry(settingsWindow)
        return Qt.rect(area.x, area.y, area.width, area.height)
    }

    function _iconFor(name: string): string {
        return "qrc:/qt/qml/com/orvendale/components/icons/settings/" + name + ".webp"
    }

    function _iconSelectedFor(name: string): string {
        return "qrc:/qt/qml/com/orvendale/components/icons/settings/" + name + "_selected.webp"
    }

    function _tab(id: string, label: string, iconName: string): var {
        return { id: id, label: label, icon: _iconFor(iconName), iconSelected: _iconSelectedFor(iconName) }
    }

    // OCR's availability is a call, not a property: it is asked once, when the list is built.
    function _tabEntries(): var {
        const ocr = _tab(_windowManager.tabOcr, qsTr("OCR"), "ocr")
        ocr.visible = !!_ocrService && _ocrService.isAvailable()
        const debug = _tab(_windowManager.tabDebug, qsTr("Debug"), "general")
        debug.visible = _isDebugBuild
        return [
            _tab(_windowManager.tabGeneral, qsTr("General"), "general"),
            _tab(_windowManager.tabShortcuts, qsTr("Shortcuts"), "shortcuts"),
            _tab(_windowManager.tabAppearance, qsTr("Appearance"), "appearance"),
            _tab(_windowManager.tabCaptures, qsTr("Captures"), "captures"),
            ocr,
            _tab(_windowManager.tabAbout, qsTr("About"), "about"),
            _tab(_windowManager.tabHelp, qsTr("Help"), "help"),
            debug
        ]
    }

    function _refreshPermissions(): void {
        if (_platform)
            _platform.refreshPermissions()
    }

    function _announceTheme(): void {
        windowAgent.setWindowAttribute("dark-mode", Theme.currentTheme === "dark")
    }

    // A hidden window, or one just created, takes its new height at once.
    function _followFixedHeight(): void {
        if (!_heightAnimEnabled || !visible || Math.trunc(_shownHeight) === Math.trunc(_fixedHeight)) {
            heightAnimation.stop()
            _shownHeight = _fixedHeight
            return
        }
        heightAnimation.from = _shownHeight
        heightAnimation.to = _fixedHeight
        heightAnimation.restart()
    }

    title: qsTr("Settings")
    flags: Qt.Window
    color: Theme.colors.surface
    font: Theme.defaultFont

    minimumWidth: Math.trunc(Math.min(Math.max(Theme.s(820), tabBar.implicitWidth), _widthLimit))
    maximumWidth: Math.trunc(_widthLimit)
    width: minimumWidth
    height: Math.trunc(_shownHeight)
    minimumHeight: _heightAnimating ? 0 : Math.trunc(_shownHeight)
    maximumHeight: _heightAnimating ? Math.trunc(_maxHeight) : Math.trunc(_shownHeight)

    on_FixedHeightChanged: _followFixedHeight()
    onScreenChanged: refreshAvailableGeometry()
    onActiveChanged: {
        if (active)
            _refreshPermissions()
    }

    Component.onCompleted: {
        _shownHeight = _fixedHeight
        windowAgent.setup(settingsWindow)
        _announceTheme()
        _refreshPermissions()
    }

    WindowAgent {
        id: windowAgent
    }

    // One event-loop turn after creation, so that the first sizing is not animated.
    Timer {
        interval: 0
        running: true
        onTriggered: settingsWindow._heightAnimEnabled = true
    }

    Connections {
        target: Theme

        function onCurrentThemeChanged() { settingsWindow._announceTheme() }
    }

    Connections {
        target: settingsWindow.screen
        ignoreUnknownSignals: true

        function onAvailableGeometryChanged() { settingsWindow.refreshAvailableGeometry() }
    }

    NumberAnimation {
        id: heightAnimation
        target: settingsWindow
        property: "_shownHeight"
        duration: Theme.animation.settle
        easing.type: Easing.OutCubic
    }

    header: SettingsTitleBar {
        id: titleBar
        windowAgent: windowAgent
        targetWindow: settingsWindow
    }

    // One slot of the page stack: built the first time it is shown, then kept.
    component PageSlot: Loader {
        id: pageSlot

        required property int slotIndex
        readonly property bool _current: (parent as StackLayout).currentIndex === slotIndex
        property bool _everShown: false

        active: _everShown || _current
        on_CurrentChanged: {
            if (_current)
                _everShown = true
        }
        Component.onCompleted: pageSlot._everShown = pageSlot._current
    }

    component EmptyPage: SettingsTab {}

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ThemedTabBar {
            id: tabBar
            objectName: "settingsTabBar"
            Layout.fillWidth: true
            model: settingsWindow.tabModel
            currentId: settingsWindow.currentTabId
            // The focus leaves a page's text field before its page is hidden.
            onTabSelected: id => {
                tabBar.forceActiveFocus()
                settingsWindow.currentTabId = id
            }
        }

        StackLayout {
            id: pageStack
            objectName: "settingsPageStack"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 0
            Layout.leftMargin: 16
            Layout.rightMargin: 32
            Layout.topMargin: 32
            Layout.bottomMargin: 32
            currentIndex: settingsWindow._indexByTabId[settingsWindow.currentTabId] ?? 0

            PageSlot {
                objectName: "generalPage"
                slotIndex: 0
                sourceComponent: GeneralTab {
                    onBrowseSaveDirectoryRequested: settingsWindow.folderDialog.open()
                }
            }
            PageSlot { objectName: "shortcutsPage"; slotIndex: 1; sourceComponent: ShortcutsTab {} }
            PageSlot { objectName: "appearancePage"; slotIndex: 2; sourceComponent: AppearanceTab {} }
            PageSlot {
                objectName: "permissionsPage"
                slotIndex: 3
                sourceComponent: PermissionsTab {
                    platform: settingsWindow._platform
                }
            }
            PageSlot { objectName: "aboutPage"; slotIndex: 4; sourceComponent: AboutTab {} }
            PageSlot { objectName: "debugPage"; slotIndex: 5; sourceComponent: DebugTab {} }
            PageSlot {
                objectName: "capturesPage"
                slotIndex: 6
                sourceComponent: CapturesTab {
                    document: EditorSession.currentDocument
                    codeHistory: settingsWindow._codeHistory
                    onColorEditRequested: (chip, propertyName, currentColor) =>
                        customColorPopup.openFor(chip, propertyName, currentColor)
                }
            }
            PageSlot {
                objectName: "ocrPage"
                slotIndex: 7
                sourceComponent: OcrTab {
                    onBrowseTextEditorRequested: settingsWindow.ocrEditorDialog.open()
                }
            }
            PageSlot { objectName: "helpPage"; slotIndex: 8; sourceComponent: HelpTab {} }
        }
    }

    Component {
        id: folderDialogComponent

        Platform.FolderDialog {
            title: qsTr("Select Save Directory")
            onAccepted: {
                SettingsManager.setSaveDirectoryFromUrl(folder)
                destroy()
            }
            onRejected: destroy()
        }
    }

    // The OCR service starts an executable or a desktop entry, so desktop entries are offered first.
    Component {
        id: ocrEditorDialogComponent

        Platform.FileDialog {
            title: qsTr("Choose Text Editor Application")
            nameFilters: [qsTr("Applications (*.desktop)"), qsTr("All files (*)")]
            onAccepted: {
                SettingsManager.setOcrTextEditorPathFromUrl(file)
                destroy()
            }
            onRejected: destroy()
        }
    }

    UndoRedoShortcuts {
        document: settingsWindow.currentDocument
    }

    readonly property alias customColorPopup: customColorPopup

    // Edits a colour of the open document: every colour the user makes is an undoable change of the
    // property it was opened for, carried out by the editor. A colour that arrives while no document is
    // open is dropped.
    ToolColorSelectorPopup {
        id: customColorPopup

        property string targetProperty: ""
        property color initialColor: "#000000"

        // The colour shown follows initialColor while the popup is closed; once open it is the user's.
        function openFor(chip: Item, propertyName: string, currentColor: color): void {
            targetProperty = propertyName
            initialColor = currentColor
            selectedColor = currentColor
            anchorItem = chip
            open()
        }

        objectName: "customColorPopup"
        showHslSliders: true
        constrainToWindow: true
        onColorChanged: newColor => {
            if (!visible || settingsWindow.currentDocument === null)
                return
            selectedColor = newColor
            EditorEvents.documentPropertyUpdateRequested(targetProperty, newColor)
        }
        // A typed colour is a step of its own, as a slider drag of the popup is.
        onColorCommitted: {
            if (settingsWindow.currentDocument !== null && settingsWindow.currentDocument.commandStack !== null)
                settingsWindow.currentDocument.commandStack.endDragSession()
        }
    }

    // The popup was opened for one document: the next colour must not land on another.
    onCurrentDocumentChanged: customColorPopup.close()
}
