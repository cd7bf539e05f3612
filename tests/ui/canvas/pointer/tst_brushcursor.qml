import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components
import ".."

// The freehand tools' pointer with real mouse moves on the editor's canvas content: the outline's size by
// brush width and zoom, its dots, the highlighter's snap to a detected text line and when it hides.
Item {
    id: page
    width: 1500
    height: 1000

    EditorCanvasStage {
        id: stage
    }

    UiTestCase {
        name: "BrushCursorOverlay"
        when: windowShown

        readonly property var viewport: findChild(stage.canvas, "viewport")
        readonly property var overlay: findChild(stage.canvas, "brushCursorOverlay")
        readonly property var canvas: stage.annotationCanvas

        function init() {
            stage.open(fixture.newDocument(1200, 800, 1), 1)
            stage.initialize()
            EditorEvents.setZoomRequested(1, Qt.point(0, 0))
            EditorEvents.setPanRequested(Qt.point(0, 0))
            stage.canvas.grabFocus()
            textDetectionCache.reset()
            mouseMove(page, 1450, 990)
        }

        function cleanup() {
            EditorSession.endPan()
            EditorSession.drawing.altHeld = false
            EditorSession.drawing.shiftHeld = false
            EditorSession.drawing.snapLineRect = Qt.rect(0, 0, 0, 0)
            EditorSession.tools.selectedToolType = EditorTypes.Select
            stage.close()
        }

        function hover(x, y) {
            mouseMove(viewport, x - 1, y)
            mouseMove(viewport, x, y)
        }

        function useTool(tool, width, zoom) {
            EditorSession.selectTool(tool)
            if (width !== undefined)
                EditorSession.tools.updateGlobalLastUsed("strokeWidth", width)
            EditorSession.viewport.zoom = zoom || 1
        }

        // The size animation has ended, on its exact target.
        function settled(side) {
            tryVerify(() => overlay.width === side && overlay.height === side, 2000, "settled at " + side)
        }

        function child(name) {
            return findChild(overlay, name)
        }

        function test_outline_data() {
            return [
                { tag: "pen 4 at zoom 2", tool: EditorTypes.Pen, width: 4, zoom: 2, side: 8, dots: false },
                { tag: "pen 10 at zoom 1.5", tool: EditorTypes.Pen, width: 10, zoom: 1.5, side: 15, dots: true },
                { tag: "pen 0.5 at zoom 1", tool: EditorTypes.Pen, width: 0.5, zoom: 1, side: 6, dots: false },
                { tag: "pen 40 at zoom 0.1", tool: EditorTypes.Pen, width: 40, zoom: 0.1, side: 6, dots: false },
                { tag: "pen 6 at zoom 2 is just 12", tool: EditorTypes.Pen, width: 6, zoom: 2, side: 12, dots: false },
                { tag: "highlighter 20 at zoom 1", tool: EditorTypes.Highlight, width: 20, zoom: 1, side: 20, dots: true },
                { tag: "highlighter 120 at zoom 0.5", tool: EditorTypes.Highlight, width: 120, zoom: 0.5, side: 60, dots: true }
            ]
        }

        function test_outline(data) {
            useTool(data.tool, data.width, data.zoom)
            hover(400, 300)
            compare(overlay.visible, true)
            compare(overlay.effectiveWidth, data.side)
            settled(data.side)
            compare(overlay.height, overlay.width, "always square")
            compare(overlay.x, 400 - data.side / 2)
            compare(overlay.y, 300 - data.side / 2)
            const pen = data.tool === EditorTypes.Pen
            const halo = child(pen ? "penHalo" : "highlighterHalo")
            const outline = child(pen ? "penOutline" : "highlighterOutline")
            compare(halo.visible, true)
            compare(outline.visible, true)
            compare(child(pen ? "highlighterHalo" : "penHalo").visible, false)
            compare(halo.width, data.side + 2)
            compare(halo.x, -1)
            compare(halo.border.color, Qt.rgba(1, 1, 1, 1))
            compare(outline.border.color, Qt.rgba(0, 0, 0, 1))
            fuzzyCompare(outline.radius, pen ? data.side / 2 : 0.15 * data.side, 1e-9)
            compare(child("centreDot").visible, data.dots)
            compare(child("centreDotBacking").visible, data.dots)
            const area = findChild(stage.canvas, "canvasInteractionArea")
            compare(area.cursorShape, Qt.BlankCursor, "the outline is the only pointer")
        }

        function test_otherToolsShowNothing_data() {
            return [
                { tag: "select", tool: EditorTypes.Select },
                { tag: "arrow", tool: EditorTypes.Arrow },
                { tag: "text", tool: EditorTypes.Text }
            ]
        }

        function test_otherToolsShowNothing(data) {
            useTool(EditorTypes.Pen, 30)
            useTool(data.tool)
            hover(400, 300)
            compare(overlay.visible, false)
            tryCompare(overlay, "brushSize", 0)
            compare(overlay.effectiveWidth, 6)
        }

        function test_widthFollowsTheSelectedTool() {
            useTool(EditorTypes.Pen, 12)
            hover(400, 300)
            compare(overlay.brushSize, 12)
            EditorSession.tools.updateGlobalLastUsed("strokeWidth", 18)
            compare(overlay.brushSize, 18, "a new width at once")
            EditorSession.viewport.zoom = 2
            compare(overlay.effectiveWidth, 36, "the zoom through the binding")
            tryCompare(overlay, "width", 36)
        }

        function test_hidden_data() {
            return [
                { tag: "over an annotation", annotation: true },
                { tag: "while panning", pan: true },
                { tag: "outside the viewport", leave: true }
            ]
        }

        function test_hidden(data) {
            stage.add("rectangle", { startPoint: Qt.point(0, 0), endPoint: Qt.point(100, 80), position: Qt.point(100, 100),
                                     fillStyle: 1 })
            useTool(EditorTypes.Pen, 10)
            hover(600, 500)
            compare(overlay.visible, true)
            if (data.annotation) {
                hover(150, 140)
                compare(findChild(stage.canvas, "canvasInteractionArea").cursorShape, Qt.SizeAllCursor)
            }
            if (data.pan)
                input.key(viewport, Qt.Key_Space, true)
            if (data.leave)
                mouseMove(page, 1450, 500)
            compare(overlay.visible, false)
            if (data.pan) {
                input.key(viewport, Qt.Key_Space, false)
                compare(overlay.visible, true, "back when the pan ends")
            }
        }

        // The stroke being drawn lies under the pointer, yet the outline stays the pointer.
        function test_drawingKeepsTheOutline() {
            useTool(EditorTypes.Pen, 10)
            mousePress(viewport, 400, 300)
            for (let i = 1; i <= 10; ++i)
                input.mouseMove(viewport, 400 + 4 * i, 300, Qt.NoModifier)
            verify(EditorSession.drawing.activeCreatingAnnotationId !== "")
            compare(EditorSession.selection.hoveredId, "")
            compare(overlay.visible, true)
            compare(findChild(stage.canvas, "canvasInteractionArea").cursorShape, Qt.BlankCursor)
            mouseRelease(viewport, 440, 300)
            hover(430, 300)
            compare(EditorSession.selection.hoveredId, stage.model.data(stage.model.index(0, 0), 258),
                    "the finished stroke is an annotation like any other")
            compare(overlay.visible, false)
        }

        // A text line 32 units high from (100, 200), 400 long.
        function snapToTheLine() {
            textDetectionCache.setLines(0, [Qt.rect(100, 200, 400, 32)])
            useTool(EditorTypes.Highlight, 20)
            hover(300, 220)
            compare(textDetectionCache.detectionRequests, [0], "detection asked for once")
            compare(EditorSession.drawing.snapToLine, false, "no lines yet")
            hover(310, 220)
            compare(textDetectionCache.detectionRequests, [0], "not again while it runs")
            textDetectionCache.completeDetection()
            hover(300, 222)
            compare(EditorSession.drawing.snapToLine, true)
            compare(EditorSession.drawing.snapLineRect, Qt.rect(100, 200, 400, 32))
        }

        function test_snapGrowsTheHighlighter() {
            useTool(EditorTypes.Highlight, 20)
            hover(300, 150)
            settled(20)
            const widths = []
            const centres = []
            const record = () => {
                widths.push(overlay.width)
                centres.push(overlay.x + overlay.width / 2)
            }
            overlay.widthChanged.connect(record)
            snapToTheLine()
            compare(overlay.snappedToLine, true)
            compare(overlay.effectiveWidth, 32)
            verify(overlay.width < 32, "not at once")
            settled(32)
            overlay.widthChanged.disconnect(record)
            verify(widths.some(width => width > 20 && width < 32), "grows through the sizes between: " + widths)
            for (const centre of centres.slice(1))
                fuzzyCompare(centre, 300, 1e-6, "centred on the pointer while it grows")
            fuzzyCompare(child("highlighterOutline").radius, 0.15 * 32, 1e-9)
        }

        function test_snapCatchDistance() {
            snapToTheLine()
            // Once caught, a line keeps the pointer up to its own height or 40 away from its centre.
            hover(300, 216 + 39)
            compare(EditorSession.drawing.snapToLine, true)
            hover(300, 216 + 41)
            compare(EditorSession.drawing.snapToLine, false)
            compare(EditorSession.drawing.snapLineRect, Qt.rect(100, 200, 400, 32), "the last line is kept")
            hover(100 - 32 - 2, 216)
            compare(EditorSession.drawing.snapToLine, false, "beyond the widened span")
            hover(100 - 30, 216)
            compare(EditorSession.drawing.snapToLine, true, "within the span widened by the line's height")
        }

        function test_snapDropsAtOnce_data() {
            return [
                { tag: "alt", key: Qt.Key_Alt },
                { tag: "shift", key: Qt.Key_Shift }
            ]
        }

        function test_snapDropsAtOnce(data) {
            snapToTheLine()
            tryCompare(overlay, "width", 32)
            input.key(viewport, data.key, true)
            compare(overlay.snappedToLine, false, "before the pointer moves")
            compare(overlay.effectiveWidth, 20)
            tryCompare(overlay, "width", 20)
            hover(300, 216)
            compare(EditorSession.drawing.snapToLine, false)
            input.key(viewport, data.key, false)
            hover(302, 216)
            compare(EditorSession.drawing.snapToLine, true)
        }

        function test_noSnapOutsideTheCrop() {
            textDetectionCache.setLines(0, [Qt.rect(900, 780, 200, 32)])
            useTool(EditorTypes.Highlight, 20)
            hover(1000, 790)
            textDetectionCache.completeDetection()
            hover(1000, 795)
            compare(EditorSession.drawing.snapToLine, true)
            hover(1000, 805)
            compare(EditorSession.drawing.snapToLine, false, "below the crop")
        }

        function test_snapOnlyForTheHighlighter() {
            textDetectionCache.setLines(0, [Qt.rect(100, 200, 400, 32)])
            useTool(EditorTypes.Pen, 20)
            hover(300, 220)
            compare(textDetectionCache.detectionRequests, [])
            compare(EditorSession.drawing.snapToLine, false)
            textDetectionCache.available = false
            useTool(EditorTypes.Highlight, 20)
            hover(300, 220)
            compare(textDetectionCache.detectionRequests, [], "nothing asked of an unavailable detector")
        }

        // The stroke the snapped highlighter draws lies on the line: its centre height and horizontal.
        function test_snappedStroke() {
            snapToTheLine()
            mousePress(viewport, 300, 222)
            input.mouseMove(viewport, 320, 230, Qt.NoModifier)
            input.mouseMove(viewport, 360, 240, Qt.NoModifier)
            mouseRelease(viewport, 360, 240)
            compare(stage.model.rowCount(), 1)
            const stroke = stage.annotation(stage.model.data(stage.model.index(0, 0), 258))
            compare(stroke.type, "highlight")
            compare(stroke.strokeWidth, 32)
            const bounds = stage.model.getGlobalBounds(stroke === null ? "" : stage.model.data(stage.model.index(0, 0), 258))
            fuzzyCompare(bounds.y + bounds.height / 2, 216, 1)
        }
    }
}
