import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components

// The session without and with a document: what it derives from the document, what it hands the tool
// manager and the size limits, and what a reset for the next document keeps.
UiTestCase {
    id: testCase
    name: "EditorSessionDocumentBinding"

    EditorStandIn { id: editor }

    function cleanup() {
        fixture.setExporting(ExportManager, false)
        editor.close()
    }

    function test_withoutDocument() {
        editor.close()
        compare(EditorSession.currentDocument, null)
        compare(String(EditorSession.backgroundColor), "#1a1a1a")
        compare(SizeConstraints.canvasWidth, 0)
        compare(SizeConstraints.canvasHeight, 0)
        compare(AnnotationToolManager.currentDocument, null)
        verify(EditorSession.showSelectionUI)
        fixture.setExporting(ExportManager, true)
        verify(EditorSession.isExporting)
        verify(!EditorSession.showSelectionUI)
        fixture.setExporting(ExportManager, false)
        verify(EditorSession.showSelectionUI)
    }

    function test_withDocument() {
        const document = editor.open()
        compare(AnnotationToolManager.currentDocument, document)
        compare(AnnotationToolManager.currentSelection, EditorSession.selection)
        compare(SizeConstraints.canvasWidth, document.canvasWidth)
        compare(SizeConstraints.canvasHeight, document.canvasHeight)
        verify(document.canvasWidth > 0)

        document.canvasWidth = 1234
        document.canvasHeight = 567
        compare(SizeConstraints.canvasWidth, 1234)
        compare(SizeConstraints.canvasHeight, 567)

        document.backgroundColor = "#336699"
        compare(String(EditorSession.backgroundColor), "#336699")

        editor.close()
        compare(SizeConstraints.canvasWidth, 0)
        compare(SizeConstraints.canvasHeight, 0)
    }

    function test_aSelectionChangeReachesTheToolManager() {
        editor.open()
        AnnotationToolManager.currentSelection = null
        const id = editor.add("rectangle", {})
        EditorSession.selection.select(id, false)
        compare(AnnotationToolManager.currentSelection, EditorSession.selection)
    }

    function test_resetKeepsWhatCarriesOver() {
        editor.open(2.0)
        const id = editor.add("rectangle", {})
        EditorSession.selection.select(id, false)
        EditorEvents.exportScaleChangeRequested(0.5)
        EditorEvents.exportDpiChangeRequested(3.0)
        EditorEvents.exportFormatChangeRequested("JPEG")
        EditorEvents.viewportSizeChanged(640, 480)
        EditorSession.viewport.zoom = 1.5
        EditorSession.viewport.pan = Qt.point(30, 40)
        EditorSession.selection.isSelecting = true
        EditorSession.selection.hoveredId = id
        EditorSession.tools.selectedToolType = EditorTypes.Rectangle
        EditorSession.tools.updateGlobalLastUsed("strokeWidth", 9)
        EditorSession.ui.propertiesPanelVisible = true
        EditorSession.ui.layersPanelVisible = true
        EditorSession.ui.gridVisible = true
        EditorSession.drawing.isActive = true
        EditorSession.aspectRatio = 16 / 9
        EditorSession.eyedropperActive = true

        const next = editor.open(2.0)
        compare(EditorSession.selection.selectedIds.length, 0)
        // Also with the new document bound and something selected in it.
        EditorSession.selection.select(editor.add("ellipse", {}), false)
        const steps = fixture.undoTexts(next)
        EditorSession.reset()
        compare(fixture.undoTexts(next), steps)
        compare(EditorSession.selection.selectedIds.length, 0)

        compare(EditorSession.viewport.zoom, 1.0)
        compare(EditorSession.viewport.pan, Qt.point(0, 0))
        verify(!EditorSession.selection.isSelecting)
        compare(EditorSession.tools.selectedToolType, EditorTypes.Select)
        compare(Object.keys(EditorSession.tools.lastUsedProperties).length, 0)
        verify(!EditorSession.ui.propertiesPanelVisible)
        verify(!EditorSession.ui.layersPanelVisible)
        verify(!EditorSession.drawing.isActive)

        compare(EditorSession.exportScale, 0.5)
        compare(EditorSession.exportDpi, 3.0)
        compare(EditorSession.exportFormat, "JPEG")
        compare(EditorSession.viewport.viewportWidth, 640)
        compare(EditorSession.viewport.viewportHeight, 480)
        compare(EditorSession.selection.hoveredId, id)
        verify(EditorSession.ui.gridVisible)
        compare(EditorSession.aspectRatio, 16 / 9)
        verify(EditorSession.eyedropperActive)
        EditorSession.eyedropperActive = false
        EditorSession.aspectRatio = 0
    }

    function test_toolTooltip_data() {
        return [
            { tag: "Select", tool: EditorTypes.Select, name: "Select", expected: "Select (V)" },
            { tag: "Rectangle", tool: EditorTypes.Rectangle, name: "Rectangle", expected: "Rectangle (R)" },
            { tag: "Timeline", tool: EditorTypes.Timeline, name: "Timeline", expected: "Timeline (F)" },
            { tag: "StickyNote", tool: EditorTypes.StickyNote, name: "Note", expected: "Note (N)" },
            { tag: "Pan", tool: EditorTypes.Pan, name: "Pan", expected: "Pan" },
            { tag: "Media", tool: EditorTypes.Media, name: "Media", expected: "Media" }
        ]
    }

    function test_toolTooltip(data) {
        compare(EditorSession.toolTooltip(data.tool, data.name), data.expected)
    }

    function test_toolTypeToAnalyticsValue_data() {
        return [
            { tag: "Select", tool: EditorTypes.Select, expected: "select" },
            { tag: "Arrow", tool: EditorTypes.Arrow, expected: "arrow" },
            { tag: "Line", tool: EditorTypes.Line, expected: "line" },
            { tag: "Text", tool: EditorTypes.Text, expected: "text" },
            { tag: "StickyNote", tool: EditorTypes.StickyNote, expected: "sticky_note" },
            { tag: "Rectangle", tool: EditorTypes.Rectangle, expected: "rectangle" },
            { tag: "Ellipse", tool: EditorTypes.Ellipse, expected: "ellipse" },
            { tag: "Spotlight", tool: EditorTypes.Spotlight, expected: "spotlight" },
            { tag: "Redact", tool: EditorTypes.Redact, expected: "redact" },
            { tag: "Pen", tool: EditorTypes.Pen, expected: "pen" },
            { tag: "Highlight", tool: EditorTypes.Highlight, expected: "highlight" },
            { tag: "Media", tool: EditorTypes.Media, expected: "media" },
            { tag: "Counter", tool: EditorTypes.Counter, expected: "counter" },
            { tag: "Pan", tool: EditorTypes.Pan, expected: "pan" },
            { tag: "Artboard", tool: EditorTypes.Artboard, expected: "" },
            { tag: "Timeline", tool: EditorTypes.Timeline, expected: "" }
        ]
    }

    function test_toolTypeToAnalyticsValue(data) {
        compare(EditorSession.toolTypeToAnalyticsValue(data.tool), data.expected)
    }

    function test_combinedImageAndExportChoicesFromTheBus() {
        // The session listens from its making on, as in the editor, where it exists before any image.
        compare(EditorSession.combinedImageItem, null)
        EditorEvents.combinedImageChanged(editor)
        compare(EditorSession.combinedImageItem, editor)
        EditorEvents.combinedImageChanged(null)
        compare(EditorSession.combinedImageItem, null)
    }
}
