import QtQuick
import QtQuick.Window
import com.orvendale.analytics
import com.orvendale.document
import com.orvendale.export
import com.orvendale.platform
import com.orvendale.components
import "../utils/WindowShapes.js" as WindowShapes

// The preview folder's actions on its captures and the windows they open: the share menu, the save
// dialog and the delete confirmation. A click that reaches the folder proves the share menu has closed,
// so most actions end a lingering share first.
Item {
    id: actions

    required property Window folderWindow
    // Untyped: the facade, or a stand-in that records what the folder asks of it.
    required property var platform
    required property WindowManager manager
    required property CaptureHistoryModel history
    required property PreviewFolderScreens screens

    property bool sharing: false
    property int sharingCardIndex: -1
    property bool confirmingDelete: false
    property bool deleting: false
    property string pendingSaveSource: ""
    // Read when the batch ends: the dialog that started it closed long before.
    property bool _pendingDeleteWasAll: false
    property bool _pendingDeleteWasTrash: false
    // The folder's windows that take the keyboard.
    readonly property int _keyboardWindowFlags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint

    readonly property alias shareWindow: shareWindow
    readonly property alias shareMenu: shareMenu
    readonly property alias saveAsDialog: saveAsDialog
    readonly property alias deleteConfirm: deleteConfirm

    // The file browser that opens for the save folder gets the corner to itself.
    signal saveFolderOpened()

    function record(name: string, properties: var) {
        EditorSession.recordEvent(name, properties)
    }

    function endSharing() {
        actions.sharing = false
        actions.sharingCardIndex = -1
        shareWindow.dismiss()
    }

    // A document's base name: the text after the last slash or backslash, cut before its last full stop
    // unless that is its first character.
    function displayNameFor(path: string): string {
        if (path === "")
            return ""
        const name = path.substring(Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\")) + 1)
        const dot = name.lastIndexOf(".")
        return dot > 0 ? name.substring(0, dot) : name
    }

    // Through the window manager, so that the editor opens on the folder's screen.
    function openInEditor(path: string) {
        actions.endSharing()
        if (actions.manager !== null)
            actions.manager.openDocumentOnScreen(path, actions.screens.captureScreenRect())
    }

    function openFromDoubleClick(path: string) {
        actions.record(AnalyticsEvents.uiAction, {
            [AnalyticsEvents.keyAction]: AnalyticsEvents.valEdit,
            [AnalyticsEvents.keySource]: AnalyticsEvents.valSourcePreviewFolder
        })
        actions.openInEditor(path)
    }

    // Copy, save and share hand out the capture at its own pixels, read off the GUI thread.
    function _extractCaptureImage(row: int, context: var) {
        if (actions.history !== null)
            actions.history.extractCaptureImageToTempAsync(row, context)
    }

    function requestExtraction(row: int, action: string, path: string) {
        actions.endSharing()
        actions._extractCaptureImage(row, { action: action, name: actions.displayNameFor(path) })
    }

    function requestShare(cardIndex: int, row: int, pos: point) {
        actions.sharingCardIndex = cardIndex
        actions._extractCaptureImage(row, { action: "share", x: pos.x, y: pos.y })
    }

    function revealCapture(row: int) {
        if (actions.history !== null)
            actions.history.revealInFinder(row)
    }

    function openSaveFolder() {
        actions.record(AnalyticsEvents.viewAction, {
            [AnalyticsEvents.keyAction]: AnalyticsEvents.valRevealInFinder,
            [AnalyticsEvents.keySource]: AnalyticsEvents.valSourcePreviewFolder
        })
        if (actions.history !== null)
            actions.history.openSaveDirectory()
        actions.saveFolderOpened()
    }

    function useExtractedImage(context: var, tempPath: string) {
        if (tempPath === "")
            return
        switch (context.action) {
        case "copy":
            ExportManager.copyImageFile(tempPath)
            break
        case "save":
            actions.pendingSaveSource = tempPath
            actions._openSaveAsDialog(context.name)
            break
        case "share":
            // Before the menu opens, so that the folder is ordered for it first.
            actions.sharing = true
            ShareManager.showSharePanel(tempPath, actions.folderWindow, Qt.point(context.x, context.y))
            break
        }
    }

    // The capture's name in the save folder, as the default type's file: the dialog shows the extension the
    // chosen type gives a name without one.
    function _openSaveAsDialog(name: string) {
        saveAsDialog.currentFolder = SettingsManager.saveDirectoryUrl
        saveAsDialog.selectedNameFilterIndex = Math.max(0, saveAsDialog.formats.indexOf("JPEG"))
        const folderText = String(saveAsDialog.currentFolder)
        saveAsDialog.selectedFile = name === "" ? ""
            : folderText + (folderText.endsWith("/") ? "" : "/") + encodeURIComponent(name)
        saveAsDialog.open()
    }

    // The file written: the chosen name when its extension names a format export writes, else that name
    // with the chosen type's extension, so that the type, the name and the bytes agree.
    function _saveTarget(selected: string, filterIndex: int): string {
        const name = selected.substring(selected.lastIndexOf("/") + 1)
        const dot = name.lastIndexOf(".")
        const extension = dot > 0 ? name.substring(dot + 1).toUpperCase() : ""
        const named = extension === "JPG" ? "JPEG" : extension === "TIF" ? "TIFF" : extension
        const formats = saveAsDialog.formats
        if (formats.indexOf(named) >= 0)
            return selected
        const chosen = String(formats[filterIndex] ?? formats[0])
        return (selected.endsWith(".") ? selected.slice(0, -1) : selected) + "." + chosen.toLowerCase()
    }

    // The event's format is the written file's extension.
    function saveAccepted(selected: url, filterIndex: int) {
        const source = actions.pendingSaveSource
        actions.pendingSaveSource = ""
        if (source === "" || String(selected) === "")
            return
        const target = actions._saveTarget(String(selected), filterIndex)
        actions.record(AnalyticsEvents.imageExported, {
            [AnalyticsEvents.keyFormat]: target.substring(target.lastIndexOf(".") + 1).toLowerCase(),
            [AnalyticsEvents.keySource]: AnalyticsEvents.valSourcePreviewFolder
        })
        ExportManager.saveImageFileAs(source, target)
    }

    // The path, never the row: a capture landing while the dialog is up shifts every row. "" is every capture.
    function requestDelete(path: string, displayName: string) {
        const behavior = SettingsManager.deleteBehavior
        if (behavior === SettingsManager.AskEveryTime) {
            deleteConfirm.ask(path, displayName)
            return
        }
        deleteConfirm.targetPath = path
        actions._runDelete(behavior === SettingsManager.MoveToTrashWithoutAsking ? CaptureHistoryModel.MoveToTrash
                                                                                 : CaptureHistoryModel.DeletePermanently)
        deleteConfirm.targetPath = ""
    }

    // Safe at any time.
    function dismissDeleteConfirmation() {
        deleteConfirm.dismiss()
    }

    function _runDelete(disposition: int) {
        if (actions.history === null)
            return
        actions._pendingDeleteWasAll = deleteConfirm.targetPath === ""
        actions._pendingDeleteWasTrash = disposition === CaptureHistoryModel.MoveToTrash
        if (actions._pendingDeleteWasAll)
            actions.history.deleteAllCaptures(disposition)
        else
            actions.history.deleteCapture(deleteConfirm.targetPath, disposition)
    }

    function _onDeleteStarted(count: int) {
        actions.deleting = true
        if (actions.manager !== null)
            actions.manager.showProcessingOverlay(actions.screens.captureScreenRect(),
                                                  count === 1 ? qsTr("Deleting capture...")
                                                              : qsTr("Deleting captures..."), true)
    }

    // Counted when the batch ends, so that a cancelled confirmation is no delete.
    function _onDeleteFinished(deleted: int) {
        actions.deleting = false
        if (actions.manager !== null)
            actions.manager.hideProcessingOverlay()
        actions.record(AnalyticsEvents.uiAction, {
            [AnalyticsEvents.keyAction]: actions._pendingDeleteWasAll ? AnalyticsEvents.valDeleteAllCaptures
                                                                      : AnalyticsEvents.valDeleteCapture,
            [AnalyticsEvents.keyType]: actions._pendingDeleteWasTrash ? AnalyticsEvents.valMoveToTrash
                                                                      : AnalyticsEvents.valDeletePermanently,
            [AnalyticsEvents.keyCount]: String(deleted),
            [AnalyticsEvents.keySource]: AnalyticsEvents.valSourcePreviewFolder
        })
    }

    // The overlay is shared with other work: its Escape counts here only during a batch of the folder's.
    function _onProcessingOverlayCancelled() {
        if (!actions.deleting || actions.history === null)
            return
        actions.history.cancelDelete()
        if (actions.manager !== null)
            actions.manager.setProcessingOverlayMessage(qsTr("Cancelling..."))
    }

    // Keyboard windows stay above the folder's level; not non-activating, since they take the keyboard.
    function _applyKeyboardWindowOverrides(window: Window) {
        const p = actions.platform
        if (p === null)
            return
        p.setWindowHidesOnDeactivate(window, false)
        p.setWindowHasShadow(window, false)
        p.setWindowJoinsAllSpaces(window, true)
        p.setWindowZOrder(window, CrossPlatformManager.AboveOverlay, null)
    }

    function _compositing(): bool {
        return actions.platform === null || actions.platform.isCompositingActive()
    }

    Connections {
        target: actions.history
        ignoreUnknownSignals: true

        function onCaptureImageExtracted(row: int, context: var, tempPath: string) {
            actions.useExtractedImage(context, tempPath)
        }
        function onDeleteStarted(count: int) {
            actions._onDeleteStarted(count)
        }
        function onDeleteFinished(deleted: int, failed: int, cancelled: bool) {
            actions._onDeleteFinished(deleted)
        }
    }

    Connections {
        target: actions.manager
        ignoreUnknownSignals: true

        function onProcessingOverlayCancelled() {
            actions._onProcessingOverlayCancelled()
        }
    }

    Connections {
        target: ShareManager

        function onPanelRequested(entries: var, window: Window, anchorPoint: point) {
            if (window === actions.folderWindow)
                shareWindow.openAbove(entries, anchorPoint)
        }
        function onShareCompleted() { actions.endSharing() }
        function onShareCancelled() { actions.endSharing() }
        function onShareFailed() { actions.endSharing() }
    }

    // The applications a shared capture can go to, above the share button, in a window of its own: the
    // folder never takes the keyboard, so a menu inside it would get no Escape.
    Window {
        id: shareWindow

        readonly property int _margin: Theme.s(24)
        property point _anchor: Qt.point(0, 0)
        // The screen the share button is on, which the menu stays inside.
        property rect _area: Qt.rect(0, 0, 0, 0)
        // The pointer as the menu opens: no row lies under it.
        property point _pointer: Qt.point(0, 0)
        property bool _cutToMenu: false
        readonly property point _place: PreviewFolderGeometry.anchoredAbove(_anchor, Qt.size(width, height),
                                                                             _margin, _area, _pointer)

        // The menu's bottom-left corner on the anchor, moved inside the screen where it would leave it and
        // above the pointer where it would cover it. No row is current until the keyboard or the pointer
        // picks one.
        function openAbove(entries: var, anchor: point) {
            _anchor = anchor
            _area = actions.screens.areaAt(anchor)
            _pointer = actions.platform !== null ? actions.platform.cursorPosition() : anchor
            shareMenu.entries = entries
            actions._applyKeyboardWindowOverrides(shareWindow)
            visible = true
            shareMenu.open()
            raise()
            requestActivate()
            shareMenu.forceActiveFocus()
            shareMenu.currentIndex = -1
        }

        // Safe at any time; the menu's close reports the share as cancelled unless a row was chosen.
        function dismiss() {
            if (shareMenu.visible)
                shareMenu.close()
            shareWindow.visible = false
        }

        objectName: "shareMenuWindow"
        title: qsTr("Share")
        flags: actions._keyboardWindowFlags
        transientParent: null
        color: "transparent"
        width: shareMenu.width + 2 * _margin
        height: shareMenu.height + 2 * _margin
        x: _place.x
        y: _place.y
        visible: false
        onVisibleChanged: {
            if (!visible)
                return
            _cutToMenu = !actions._compositing()
            actions._applyKeyboardWindowOverrides(shareWindow)
        }
        // A click in another application's window takes the keyboard from it.
        onActiveChanged: {
            if (!active && visible)
                dismiss()
        }

        // Without a compositing manager the menu shows at once at its size: a fade or a growth would
        // show black inside the window's shape.
        Binding {
            target: shareMenu
            property: "enter"
            value: null
            when: shareWindow._cutToMenu
        }
        Binding {
            target: shareMenu
            property: "exit"
            value: null
            when: shareWindow._cutToMenu
        }

        WindowMask {
            window: shareWindow
            active: shareWindow._cutToMenu
            rects: WindowShapes.roundedRect(shareMenu.x, shareMenu.y, shareMenu.width, shareMenu.height,
                                            Theme.radius.sm)
        }

        ShareMenu {
            id: shareMenu
            objectName: "shareMenu"
            x: shareWindow._margin
            y: shareWindow._margin
            onEntryChosen: (index) => ShareManager.choose(index)
            onDismissed: {
                shareWindow.visible = false
                ShareManager.cancel()
            }
        }
    }

    // A top-level dialog that takes the keyboard: the folder never has it.
    DesktopFileDialog {
        id: saveAsDialog

        // Read once: the formats the image writer has do not change while the program runs.
        readonly property var formats: ExportManager.supportedFormats()

        title: qsTr("Save Image As")
        fileMode: DesktopFileDialog.SaveFile
        nameFilters: formats.map(format => format + " Files (*." + format.toLowerCase() + ")")
        defaultSuffix: "jpg"
        onAccepted: actions.saveAccepted(selectedFile, selectedNameFilterIndex)
        onRejected: actions.pendingSaveSource = ""
    }

    // The delete confirmation, a window of its own: the folder is non-activating, so a dialog inside it
    // would get no keyboard, and its dimming would cover the whole screen.
    Window {
        id: deleteConfirm

        property string targetPath: ""
        property string targetName: ""
        property bool _cutToCard: false

        function ask(path: string, displayName: string) {
            deleteConfirm.targetPath = path
            deleteConfirm.targetName = displayName
            actions.confirmingDelete = true
            const p = actions.platform !== null ? actions.platform.cursorPosition() : Qt.point(0, 0)
            const s = actions.screens.screenAt(p.x, p.y) ?? actions.screens.captureScreenOrPrimary()
            const place = PreviewFolderGeometry.centredIn(Qt.size(deleteConfirm.width, deleteConfirm.height),
                                                          actions.screens.screenRect(s))
            deleteConfirm.x = place.x
            deleteConfirm.y = place.y
            // Before the window is first ordered in.
            actions._applyKeyboardWindowOverrides(deleteConfirm)
            deleteConfirm.visible = true
            confirmPopup.open()
            // After the show and the open, so that the very first prompt has the keyboard.
            deleteConfirm.raise()
            deleteConfirm.requestActivate()
            confirmPopup.forceActiveFocus()
            if (actions.platform !== null && typeof actions.platform.describeWindowPlacement === "function")
                Logger.debug("PreviewFolder", "deleteConfirm shown: "
                             + actions.platform.describeWindowPlacement(deleteConfirm))
        }

        // Safe at any time.
        function dismiss() {
            if (confirmPopup.visible)
                confirmPopup.close()
            deleteConfirm.visible = false
            deleteConfirm.targetPath = ""
            deleteConfirm.targetName = ""
            actions.confirmingDelete = false
        }

        objectName: "deleteConfirm"
        title: qsTr("Delete Capture")
        flags: actions._keyboardWindowFlags
        transientParent: null
        color: "transparent"
        // Fixed: a size bound to the dialog's would race its first open, when it is still empty.
        width: Theme.s(560)
        height: Theme.s(320)
        minimumWidth: width
        maximumWidth: width
        minimumHeight: height
        maximumHeight: height
        visible: false
        onVisibleChanged: {
            if (!visible)
                return
            _cutToCard = !actions._compositing()
            actions._applyKeyboardWindowOverrides(deleteConfirm)
        }

        WindowMask {
            window: deleteConfirm
            active: deleteConfirm._cutToCard
            rects: WindowShapes.roundedRect(confirmPopup.x, confirmPopup.y, confirmPopup.width, confirmPopup.height,
                                            Theme.radius.sm)
        }

        ConfirmDialog {
            id: confirmPopup

            // Remembers the button pressed with the box ticked: "again" means this disposition.
            function _rememberDeleteChoice(behavior: int) {
                if (dontAskAgain)
                    SettingsManager.deleteBehavior = behavior
            }

            title: deleteConfirm.targetPath === "" ? qsTr("Delete all captures?") : qsTr("Delete this capture?")
            message: deleteConfirm.targetPath === ""
                     ? qsTr("Are you sure you want to delete every capture in this folder?")
                     : qsTr("Are you sure you want to delete “%1”?").arg(deleteConfirm.targetName)
            detailText: deleteConfirm.targetPath === "" && actions.history !== null ? actions.history.saveDirectory
                                                                                    : ""
            saveText: qsTr("Move to Trash")
            confirmText: qsTr("Delete")
            cancelText: qsTr("Cancel")
            destructive: true
            showDontAskAgain: true
            modal: false
            focus: true
            onSaved: {
                _rememberDeleteChoice(SettingsManager.MoveToTrashWithoutAsking)
                actions._runDelete(CaptureHistoryModel.MoveToTrash)
                close()
            }
            onConfirmed: {
                _rememberDeleteChoice(SettingsManager.DeletePermanentlyWithoutAsking)
                actions._runDelete(CaptureHistoryModel.DeletePermanently)
            }
            // Follows every close, also after the two buttons above; a late one from an earlier close
            // leaves a dialog opened since alone.
            onCancelled: {
                if (!visible)
                    deleteConfirm.dismiss()
            }
        }
    }
}
