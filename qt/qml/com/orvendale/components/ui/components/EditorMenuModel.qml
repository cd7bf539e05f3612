pragma Singleton
import QtQml
import com.orvendale.analytics
// By folder, not by module: importing its own module makes a singleton wait on every other one.
import "../state"

// The editor's menus, defined once: their rows with live texts and enabled states, and the action behind
// each row. The title-bar menu and the native menu bar render it; the window's shortcuts and the utility
// bar call its actions directly. Rows that need a dialog raise a request for the editor window.
QtObject {
    id: root

    // WindowManager.Settings; the window manager's type lives in the module this singleton cannot import.
    readonly property int _settingsWindowType: 0

    property var document: null

    readonly property bool _documentBusy: !!document && (document.isSaving || document.isCapturingThumbnail)
    readonly property bool canSave: !!document && document.isDirty && !_documentBusy
    readonly property bool canSaveAs: !!document && !_documentBusy
    readonly property bool canUndo: !!document && document.canUndo
    readonly property bool canRedo: !!document && document.canRedo
    readonly property string undoText: document && document.undoText !== ""
        ? qsTr("Undo: %1").arg(document.undoText) : qsTr("Undo")
    readonly property string redoText: document && document.redoText !== ""
        ? qsTr("Redo: %1").arg(document.redoText) : qsTr("Redo")
    readonly property string saveText: document && document.isSaving ? qsTr("Saving...") : qsTr("Save")
    // The shell's, or stand-ins that record what the menus ask of them.
    // qmllint disable unqualified compiler
    readonly property var _updater: typeof appUpdater !== "undefined" ? appUpdater : null
    readonly property var _windowManager: typeof windowManager !== "undefined" ? windowManager : null
    // qmllint enable unqualified compiler
    readonly property bool hasUpdater: _updater !== null
    readonly property bool canCheckUpdates: hasUpdater && _updater.canCheckForUpdates

    readonly property var menuStructure: buildMenuStructure()

    signal saveAsRequested()
    signal exportRequested()
    signal menuDataChanged()

    // Save As and Check for Updates change their enabled state without any of the others changing.
    onCanSaveChanged: menuDataChanged()
    onCanSaveAsChanged: menuDataChanged()
    onCanUndoChanged: menuDataChanged()
    onCanRedoChanged: menuDataChanged()
    onUndoTextChanged: menuDataChanged()
    onRedoTextChanged: menuDataChanged()
    onSaveTextChanged: menuDataChanged()
    onCanCheckUpdatesChanged: menuDataChanged()
    onDocumentChanged: menuDataChanged()

    // The menus as they are at this moment. Renderers refresh from this rather than from menuStructure,
    // whose binding may not have caught up yet when menuDataChanged arrives.
    function buildMenuStructure() {
        const hasDocument = !!document
        const separator = { separator: true }
        const helpMenus = hasUpdater ? [
            { title: "Help", items: [
                { text: "Check for Updates...", action: checkForUpdates, enabled: canCheckUpdates, shortcut: "" }
            ] }
        ] : []
        return [
            { title: "File", items: [
                { text: saveText, action: save, enabled: canSave, shortcut: "Ctrl+S" },
                { text: "Save As...", action: saveAs, enabled: canSaveAs, shortcut: "Ctrl+Shift+S" },
                separator,
                { text: "Export Image...", action: exportImage, enabled: hasDocument, shortcut: "Ctrl+E" },
                separator,
                { text: "Close", action: closeWindow, enabled: true, shortcut: "Ctrl+W" },
                separator,
                { text: "Open Settings", action: openSettings, enabled: true, shortcut: "" }
            ] },
            { title: "Edit", items: [
                { text: undoText, action: undo, enabled: canUndo, shortcut: "Ctrl+Z" },
                { text: redoText, action: redo, enabled: canRedo, shortcut: "Ctrl+Y", visible: canRedo },
                separator,
                { text: "Rotate Capture Clockwise", action: rotateCW, enabled: hasDocument, shortcut: "Ctrl+R" },
                { text: "Rotate Capture Counter-Clockwise", action: rotateCCW, enabled: hasDocument,
                  shortcut: "Ctrl+Shift+R" },
                separator,
                { text: "Flip Capture Horizontal", action: flipH, enabled: hasDocument, shortcut: "" },
                { text: "Flip Capture Vertical", action: flipV, enabled: hasDocument, shortcut: "" },
                separator,
                { text: "Reset Artboard", action: resetArtboard, enabled: hasDocument, shortcut: "" }
            ] },
            { title: "View", items: [
                { text: "Zoom In", action: zoomIn, enabled: true, shortcut: "Ctrl+=" },
                { text: "Zoom Out", action: zoomOut, enabled: true, shortcut: "Ctrl+-" },
                { text: "Actual Size", action: actualSize, enabled: true, shortcut: "Ctrl+0" },
                { text: "Fit to Window", action: fitToWindow, enabled: true, shortcut: "Ctrl+9" }
            ] },
            ...helpMenus
        ]
    }

    function applyItemState(menuItem: var, itemData: var): void {
        menuItem.text = itemData.text
        menuItem.enabled = itemData.enabled
        if (itemData.visible !== undefined)
            menuItem.visible = itemData.visible
    }

    function _record(name: var, properties: var): void {
        EditorSession.recordEvent(name, properties)
    }

    function openSettings() {
        _windowManager.showWindow(_settingsWindowType)
    }

    // Saves without grabbing a new thumbnail, unlike the Save key.
    function save() {
        if (document && canSave)
            document.saveAsync()
    }

    function saveAs() {
        if (canSaveAs)
            saveAsRequested()
    }

    function exportImage() {
        if (document)
            exportRequested()
    }

    function closeWindow() {
        _windowManager.triggerEditorClose(false)
    }

    function undo() {
        EditorEvents.undoRequested()
    }

    function redo() {
        EditorEvents.redoRequested()
    }

    function _transformFrame(request: var, argument: var, transform: var): void {
        if (!document)
            return
        request(argument)
        _record(AnalyticsEvents.frameTransformed, { [AnalyticsEvents.keyTransform]: transform })
    }

    function rotateCW() {
        _transformFrame(EditorEvents.rotateFrameRequested, true, AnalyticsEvents.valRotateCW)
    }

    function rotateCCW() {
        _transformFrame(EditorEvents.rotateFrameRequested, false, AnalyticsEvents.valRotateCCW)
    }

    function flipH() {
        _transformFrame(EditorEvents.flipFrameRequested, true, AnalyticsEvents.valFlipH)
    }

    function flipV() {
        _transformFrame(EditorEvents.flipFrameRequested, false, AnalyticsEvents.valFlipV)
    }

    function resetArtboard() {
        if (document)
            EditorEvents.resetArtboardRequested()
    }

    function _viewAction(request: var, action: var): void {
        request()
        _record(AnalyticsEvents.viewAction, { [AnalyticsEvents.keyAction]: action })
    }

    function zoomIn() {
        _viewAction(EditorEvents.zoomInRequested, AnalyticsEvents.valZoomIn)
    }

    function zoomOut() {
        _viewAction(EditorEvents.zoomOutRequested, AnalyticsEvents.valZoomOut)
    }

    function actualSize() {
        _viewAction(EditorEvents.resetZoomRequested, AnalyticsEvents.valActualSize)
    }

    function fitToWindow() {
        _viewAction(EditorEvents.fitToWindowRequested, AnalyticsEvents.valFitToWindow)
    }

    function checkForUpdates() {
        if (!hasUpdater)
            return
        _record(AnalyticsEvents.updateCheckManual, {})
        _updater.checkForUpdates()
    }
}
