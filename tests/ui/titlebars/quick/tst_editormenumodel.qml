import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.analytics
import com.orvendale.components
import "."

// The editor menu model as data: every row over the document's states and the updater's, the changes it
// announces, and what each action asks of the bus, the window manager, the document and analytics.
UiTestCase {
    id: testCase
    name: "EditorMenuModel"

    readonly property var noDocument: [
        "File: Save|off|Ctrl+S / Save As...|off|Ctrl+Shift+S / — / Export Image...|off|Ctrl+E / — / Close|on|Ctrl+W / — / Open Settings|on|",
        "Edit: Undo|off|Ctrl+Z / Redo|off|Ctrl+Y|hidden / — / Rotate Capture Clockwise|off|Ctrl+R / Rotate Capture Counter-Clockwise|off|Ctrl+Shift+R / — / Flip Capture Horizontal|off| / Flip Capture Vertical|off| / — / Reset Artboard|off|",
        "View: Zoom In|on|Ctrl+= / Zoom Out|on|Ctrl+- / Actual Size|on|Ctrl+0 / Fit to Window|on|Ctrl+9",
        "Help: Check for Updates...|on|"
    ]
    readonly property var documentEdits: [
        "File: Save|off|Ctrl+S / Save As...|on|Ctrl+Shift+S / — / Export Image...|on|Ctrl+E / — / Close|on|Ctrl+W / — / Open Settings|on|",
        "Edit: Undo|off|Ctrl+Z / Redo|off|Ctrl+Y|hidden / — / Rotate Capture Clockwise|on|Ctrl+R / Rotate Capture Counter-Clockwise|on|Ctrl+Shift+R / — / Flip Capture Horizontal|on| / Flip Capture Vertical|on| / — / Reset Artboard|on|",
        noDocument[2],
        noDocument[3]
    ]

    property var document: null

    Component {
        id: documentComponent
        DocumentStandIn {}
    }

    SignalSpy { id: dataChanges; target: EditorMenuModel; signalName: "menuDataChanged" }
    SignalSpy { id: saveAsRequests; target: EditorMenuModel; signalName: "saveAsRequested" }
    SignalSpy { id: exportRequests; target: EditorMenuModel; signalName: "exportRequested" }

    function init() {
        appUpdater.canCheckForUpdates = true
        analytics.clear()
        windowManager.clear()
        dataChanges.clear()
    }

    function cleanup() {
        EditorMenuModel.document = null
        if (document)
            document.destroy()
        document = null
    }

    function withDocument(state) {
        document = documentComponent.createObject(testCase, state)
        EditorMenuModel.document = document
        return document
    }

    function replaced(lines, menu, changes) {
        const copy = lines.slice()
        for (const [from, to] of changes)
            copy[menu] = copy[menu].replace(from, to)
        return copy
    }

    function test_rows_data() {
        return [
            { tag: "no document", state: null, updater: true, rows: noDocument },
            { tag: "clean", state: {}, updater: true, rows: documentEdits },
            { tag: "dirty", state: { isDirty: true }, updater: true,
              rows: replaced(documentEdits, 0, [["Save|off", "Save|on"]]) },
            { tag: "saving", state: { isDirty: true, isSaving: true }, updater: true,
              rows: replaced(documentEdits, 0, [["Save|off", "Saving...|off"], ["Save As...|on", "Save As...|off"]]) },
            { tag: "capturing thumbnail", state: { isDirty: true, isCapturingThumbnail: true }, updater: true,
              rows: replaced(documentEdits, 0, [["Save As...|on", "Save As...|off"]]) },
            { tag: "undo and redo", updater: true,
              state: { isDirty: true, canUndo: true, undoText: "Add Arrow", canRedo: true, redoText: "Delete Text" },
              rows: replaced(replaced(documentEdits, 0, [["Save|off", "Save|on"]]), 1,
                             [["Undo|off", "Undo: Add Arrow|on"], ["Redo|off|Ctrl+Y|hidden", "Redo: Delete Text|on|Ctrl+Y|shown"]]) },
            { tag: "undo without a command name", state: { canUndo: true }, updater: true,
              rows: replaced(documentEdits, 1, [["Undo|off", "Undo|on"]]) },
            { tag: "updater unable to check", state: null, updater: false,
              rows: replaced(noDocument, 3, [["Check for Updates...|on", "Check for Updates...|off"]]) }
        ]
    }

    function test_rows(data) {
        appUpdater.canCheckForUpdates = data.updater
        if (data.state)
            withDocument(data.state)
        compare(MenuRows.flatten(EditorMenuModel.menuStructure), data.rows)
        verify(EditorMenuModel.hasUpdater)
        compare(EditorMenuModel.canCheckUpdates, data.updater)
    }

    // Each change a renderer must show is announced, also those that move no other flag.
    function test_menuDataChanged_data() {
        return [
            { tag: "document set", start: null, change: () => withDocument({}) },
            { tag: "document cleared", start: {}, change: () => { EditorMenuModel.document = null } },
            { tag: "first edit", start: {}, change: () => { document.isDirty = true } },
            { tag: "save starts", start: { isDirty: true }, change: () => { document.isSaving = true } },
            { tag: "thumbnail on a clean document", start: {}, change: () => { document.isCapturingThumbnail = true } },
            { tag: "save of a clean document", start: {}, change: () => { document.isSaving = true } },
            { tag: "undo possible", start: {}, change: () => { document.canUndo = true } },
            { tag: "undo text", start: { canUndo: true }, change: () => { document.undoText = "Move" } },
            { tag: "redo possible", start: {}, change: () => { document.canRedo = true } },
            { tag: "redo text", start: { canRedo: true }, change: () => { document.redoText = "Move" } },
            { tag: "updater busy", start: null, change: () => { appUpdater.canCheckForUpdates = false } }
        ]
    }

    function test_menuDataChanged(data) {
        if (data.start)
            withDocument(data.start)
        dataChanges.clear()
        data.change()
        verify(dataChanges.count >= 1, "no menuDataChanged")
    }

    function test_saveUsesThePlainSave_data() {
        return [
            { tag: "dirty", state: { isDirty: true }, saves: [{ kind: "plain", arguments: [] }] },
            { tag: "clean", state: {}, saves: [] },
            { tag: "saving", state: { isDirty: true, isSaving: true }, saves: [] },
            { tag: "capturing thumbnail", state: { isDirty: true, isCapturingThumbnail: true }, saves: [] }
        ]
    }

    function test_saveUsesThePlainSave(data) {
        withDocument(data.state)
        EditorMenuModel.save()
        compare(document.saves, data.saves)
    }

    function test_saveAsAndExportRequests_data() {
        return [
            { tag: "no document", state: null, saveAs: 0, exports: 0 },
            { tag: "idle", state: { isDirty: true }, saveAs: 1, exports: 1 },
            { tag: "saving", state: { isSaving: true }, saveAs: 0, exports: 1 },
            { tag: "capturing thumbnail", state: { isCapturingThumbnail: true }, saveAs: 0, exports: 1 }
        ]
    }

    function test_saveAsAndExportRequests(data) {
        if (data.state)
            withDocument(data.state)
        saveAsRequests.clear()
        exportRequests.clear()
        EditorMenuModel.saveAs()
        EditorMenuModel.exportImage()
        compare(saveAsRequests.count, data.saveAs)
        compare(exportRequests.count, data.exports)
    }

    function test_shellRows() {
        EditorMenuModel.closeWindow()
        EditorMenuModel.openSettings()
        compare(windowManager.calls, [{ call: "triggerEditorClose", argument: false },
                                      { call: "showWindow", argument: WindowManager.Settings }])
        compare(analytics.events, [])
    }

    function test_busRows_data() {
        const frame = AnalyticsEvents.frameTransformed
        const view = AnalyticsEvents.viewAction
        return [
            { tag: "undo", action: "undo", signal: "undoRequested", args: [], needsDocument: false, event: null },
            { tag: "redo", action: "redo", signal: "redoRequested", args: [], needsDocument: false, event: null },
            { tag: "rotate clockwise", action: "rotateCW", signal: "rotateFrameRequested", args: [true],
              needsDocument: true, event: { name: frame, properties: { transform: "rotate_cw" } } },
            { tag: "rotate counter-clockwise", action: "rotateCCW", signal: "rotateFrameRequested", args: [false],
              needsDocument: true, event: { name: frame, properties: { transform: "rotate_ccw" } } },
            { tag: "flip horizontal", action: "flipH", signal: "flipFrameRequested", args: [true],
              needsDocument: true, event: { name: frame, properties: { transform: "flip_h" } } },
            { tag: "flip vertical", action: "flipV", signal: "flipFrameRequested", args: [false],
              needsDocument: true, event: { name: frame, properties: { transform: "flip_v" } } },
            { tag: "reset artboard", action: "resetArtboard", signal: "resetArtboardRequested", args: [],
              needsDocument: true, event: null },
            { tag: "zoom in", action: "zoomIn", signal: "zoomInRequested", args: [], needsDocument: false,
              event: { name: view, properties: { action: "zoom_in" } } },
            { tag: "zoom out", action: "zoomOut", signal: "zoomOutRequested", args: [], needsDocument: false,
              event: { name: view, properties: { action: "zoom_out" } } },
            { tag: "actual size", action: "actualSize", signal: "resetZoomRequested", args: [], needsDocument: false,
              event: { name: view, properties: { action: "actual_size" } } },
            { tag: "fit to window", action: "fitToWindow", signal: "fitToWindowRequested", args: [],
              needsDocument: false, event: { name: view, properties: { action: "fit_to_window" } } }
        ]
    }

    SignalSpy { id: busSpy; target: EditorEvents }

    function test_busRows(data) {
        busSpy.signalName = data.signal
        // Without a document first: the View rows still ask and record, the frame rows do nothing.
        for (const hasDocument of [false, true]) {
            if (hasDocument)
                withDocument({})
            busSpy.clear()
            analytics.clear()
            EditorMenuModel[data.action]()
            const acts = hasDocument || !data.needsDocument
            compare(busSpy.count, acts ? 1 : 0, hasDocument ? "with a document" : "without a document")
            if (acts && data.args.length > 0)
                compare(busSpy.signalArguments[0][0], data.args[0])
            compare(analytics.events, acts && data.event ? [data.event] : [])
        }
    }

    function test_checkForUpdates() {
        EditorMenuModel.checkForUpdates()
        compare(analytics.events, [{ name: "update_check_manual", properties: {} }])
        compare(appUpdater.checks, 1)
    }
}
