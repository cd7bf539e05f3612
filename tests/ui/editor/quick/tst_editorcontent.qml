import QtQuick
import QtTest
import com.orvendale.analytics
import com.orvendale.annotations
import com.orvendale.export
import com.orvendale.components

// What fills the window and how it follows the document and the session: the canvas's inputs, the
// marquee, the save status, the export overlay, the bars and the gesture and capture wiring.
EditorCase {
    name: "EditorContent"

    SignalSpy {
        id: startRequests
        target: EditorEvents
        signalName: "annotationStartRequested"
    }

    SignalSpy {
        id: endRequests
        target: EditorEvents
        signalName: "annotationEndRequested"
    }

    SignalSpy {
        id: addRequests
        target: EditorEvents
        signalName: "annotationAddRequested"
    }

    function init() {
        startRequests.clear()
        endRequests.clear()
        addRequests.clear()
        EditorSession.tools.selectedToolType = EditorTypes.Select
    }

    function openCapture(width, height, ratio) {
        createEditor()
        editor.width = 1200
        editor.height = 800
        const document = fixture.newCapture(width, height, ratio)
        editor.document = document
        editor.visible = true
        // What the window manager asks for once it has shown the window.
        editor.requestViewportInitialization()
        tryCompare(editor.zoomableCanvas, "initialCenteringDone", true)
        return document
    }

    function test_theCanvasWithoutACapture() {
        createEditor()
        const canvas = editor.zoomableCanvas
        compare(canvas.contentWidth, 1920)
        compare(canvas.contentHeight, 1080)
        compare(canvas.dimensions, Qt.rect(0, 0, 0, 0))
        compare(canvas.showBackground, false)
        compare(canvas.backgroundImageUrl, "")
        compare(canvas.captureDevicePixelRatio, 1.0)
    }

    function test_theCanvasFollowsTheCapture() {
        const document = openCapture(400, 300, 2)
        const canvas = editor.zoomableCanvas
        compare(canvas.contentWidth, 800)
        compare(canvas.contentHeight, 600)
        compare(canvas.dimensions, Qt.rect(0, 0, 800, 600))
        compare(canvas.showBackground, true)
        compare(canvas.backgroundImageUrl, document.captureModel.imageProviderUrl)
        compare(canvas.blurBackgroundImageUrl, document.captureModel.blurImageProviderUrl)
        compare(canvas.captureDevicePixelRatio, 2)
        compare(editor.annotationCanvas.imageUrl, canvas.backgroundImageUrl)
        compare(editor.annotationCanvas.dimensions, canvas.dimensions)
        compare(editor.annotationCanvas.compositionModel, document.compositionModel)
        compare(editor.annotationCanvas.zoomLevel, 1.0)
        compare(editor.annotationCanvas.viewportWidth, canvas.width)
        compare(canvas.toolbarAreaHeight, editor.toolbarContainer.toolbarHeight + Theme.spacing.md + Theme.spacing.lg)
    }

    function test_aCaptureWithoutMediaFallsBack() {
        createEditor()
        editor.document = fixture.blankDocument()
        compare(editor.captureModel.mediaWidth, 0)
        compare(editor.zoomableCanvas.contentWidth, 1920)
        compare(editor.zoomableCanvas.contentHeight, 1080)
        compare(editor.zoomableCanvas.showBackground, false)
    }

    // Blurred with the Artboard tool; dimmed only while the artboard is dragged.
    function test_backdrop_data() {
        return [
            { tag: "select", tool: EditorTypes.Select, resizing: false, blur: false, dim: false },
            { tag: "artboard tool", tool: EditorTypes.Artboard, resizing: false, blur: true, dim: false },
            { tag: "artboard drag", tool: EditorTypes.Select, resizing: true, blur: true, dim: true }
        ]
    }

    function test_backdrop(data) {
        openCapture(400, 300, 1)
        EditorSession.tools.selectedToolType = data.tool
        editor.isArtboardResizing = data.resizing
        compare(editor.zoomableCanvas.blurBackgroundActive, data.blur)
        compare(editor.zoomableCanvas.dimArtboardBackground, data.dim)
    }

    function test_dragRule_data() {
        return [
            { tag: "select", tool: EditorTypes.Select, drag: true },
            { tag: "arrow", tool: EditorTypes.Arrow, drag: true },
            { tag: "rectangle", tool: EditorTypes.Rectangle, drag: true },
            { tag: "counter", tool: EditorTypes.Counter, drag: false },
            { tag: "text", tool: EditorTypes.Text, drag: false },
            { tag: "sticky note", tool: EditorTypes.StickyNote, drag: false },
            { tag: "artboard", tool: EditorTypes.Artboard, drag: true }
        ]
    }

    function test_dragRule(data) {
        openCapture(400, 300, 1)
        EditorSession.tools.selectedToolType = data.tool
        compare(editor.annotationCanvas.dragEnabled, data.drag)
    }

    // The canvas's gestures reach the session and, through the window's request handling, the document: a
    // drag creates an arrow in one undo step, a click places a counter.
    function test_gesturesReachTheSession() {
        openCapture(400, 300, 1)
        const canvas = editor.annotationCanvas
        EditorEvents.toolRequested(String(EditorTypes.Arrow))
        canvas.dragStarted(Qt.point(10, 10))
        canvas.dragUpdated(Qt.point(10, 10), Qt.point(60, 40), 58, 0)
        compare(startRequests.count, 1)
        compare(startRequests.signalArguments[0][0], "arrow")
        canvas.dragEnded(Qt.point(10, 10), Qt.point(60, 40), 0)
        compare(endRequests.count, 1)
        compare(editor.document.compositionModel.rowCount(), 1)
        compare(editor.document.undoText, "Create Arrow")

        EditorEvents.toolRequested(String(EditorTypes.Counter))
        canvas.clicked(Qt.point(100, 100))
        compare(addRequests.count, 1)
        compare(addRequests.signalArguments[0][0], "counter")
        compare(editor.document.compositionModel.rowCount(), 2)
    }

    function test_theMarquee_data() {
        return [
            { tag: "selecting", selecting: true, exporting: false, shown: true },
            { tag: "not selecting", selecting: false, exporting: false, shown: false },
            { tag: "selecting while exporting", selecting: true, exporting: true, shown: false }
        ]
    }

    function test_theMarquee(data) {
        openCapture(400, 300, 1)
        const marquee = item("selectionRectangle")
        EditorSession.selection.selectionStart = Qt.point(120, 80)
        EditorSession.selection.selectionEnd = Qt.point(20, 30)
        EditorSession.selection.isSelecting = data.selecting
        fixture.setExporting(ExportManager, data.exporting)
        compare(marquee.visible, data.shown)
        if (data.selecting)
            compare(Qt.rect(marquee.x, marquee.y, marquee.width, marquee.height), Qt.rect(20, 30, 100, 50))
        // In canvas coordinates: it pans and zooms with the annotations.
        compare(marquee.parent, findChild(editor.zoomableCanvas, "contentArea"))
        fixture.setExporting(ExportManager, false)
        EditorSession.selection.isSelecting = false
    }

    function test_theSaveStatus() {
        createEditor()
        const document = fixture.dirtyDocument("status")
        editor.document = document
        const status = item("saveStatus")
        const spinner = item("saveStatusSpinner")
        compare(status.visible, false)
        fixture.saveSlowly(document, fixture.savePath("status"), 400)
        compare(status.visible, true)
        compare(item("saveStatusText").text, "Saving")
        compare(spinner.running, true)
        tryCompare(status, "visible", false, 5000)
        compare(spinner.running, false)
        // Canvas chrome: outside the exported content, fixed to the window's corner.
        compare(status.parent, item("editorContent"))
        compare(Qt.point(status.x, status.y), Qt.point(Theme.spacing.lg, Theme.spacing.lg))
    }

    // While exporting, the overlay lies over the canvas, the status, the tool bar and both side bars.
    function test_theExportOverlayCoversEverything() {
        openCapture(400, 300, 1)
        const content = item("editorContent")
        const overlay = item("exportOverlay")
        fixture.setExporting(ExportManager, true)
        tryCompare(overlay, "visible", true)
        compare(Qt.size(overlay.width, overlay.height), Qt.size(content.width, content.height))
        for (const name of ["canvasArea", "saveStatus", "toolbarContainer", "utilityBar", "captureBar"])
            verify(overlay.z > item(name).z, name)
        fixture.setExporting(ExportManager, false)
    }

    function test_placement() {
        openCapture(400, 300, 1)
        const content = item("editorContent")
        const toolbar = item("toolbarContainer")
        const utility = item("utilityBar")
        const captureBar = item("captureBar")
        const shadow = item("titleBarShadow")
        compare(item("titleBar"), editor.header)
        compare(toolbar.y + toolbar.height, content.height - Theme.spacing.md - Theme.spacing.lg)
        fuzzyCompare(toolbar.x + toolbar.width / 2, content.width / 2, 0.5)
        compare(utility.x, 0)
        fuzzyCompare(utility.y + utility.height / 2, content.height / 2, 0.5)
        compare(captureBar.x + captureBar.width, content.width)
        fuzzyCompare(captureBar.y + captureBar.height / 2, content.height / 2, 0.5)
        compare(shadow.height, 6)
        compare(shadow.z, 100)
        compare(shadow.width, item("canvasArea").width)
        compare(item("canvasArea").border.width, 1)
    }

    function test_captureBarStartsCapturesFromTheEditor() {
        openCapture(400, 300, 1)
        const bar = item("captureBar")
        compare(bar.showScanCodes, typeof barcodeService !== "undefined")
        bar.captureRequested(EditorTypes.CaptureMode.Window)
        compare(captureInitializer.starts, [{ mode: EditorTypes.CaptureMode.Window, source: "editor" }])
    }

    function test_theUtilityBarPinsThroughTheWindow() {
        openCapture(400, 300, 1)
        const bar = item("utilityBar")
        compare(bar.zoomableCanvas, editor.zoomableCanvas)
        compare(bar.editorWindow, editor)
    }

    function test_theDialogTakesTheDocumentManager() {
        const document = openCapture(400, 300, 1)
        compare(editor.unsavedChangesDialog.documents, documentManager)
        compare(editor.unsavedChangesDialog.document, document)
    }
}
