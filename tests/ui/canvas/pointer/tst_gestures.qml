import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components
import ".."

// Pointer gestures on annotations with real mouse events into the editor's canvas content, judged by
// the document's undo steps: select and move, multi-selection, control points, box resizes, rotations,
// double clicks, background gestures by tool, the multi-selection outline and cancelled gestures.
Item {
    id: page
    width: 1500
    height: 1000

    EditorCanvasStage {
        id: stage
    }

    SignalSpy { id: moveRequests; target: EditorEvents; signalName: "annotationMoveRequested" }

    UiTestCase {
        name: "AnnotationGestures"
        when: windowShown

        readonly property var canvas: stage.annotationCanvas
        readonly property var viewport: findChild(stage.canvas, "viewport")
        readonly property point pan: Qt.point(40, 30)

        function init() {
            stage.open(fixture.newDocument(1200, 800, 1), 1)
            stage.initialize()
            EditorEvents.setZoomRequested(1, Qt.point(0, 0))
            EditorEvents.setPanRequested(pan)
            stage.canvas.grabFocus()
            // Off the canvas first: nothing is hovered, and the next move is a move.
            mouseMove(page, 1450, 990)
            moveRequests.clear()
        }

        function cleanup() {
            mouseRelease(viewport, 1, 1, Qt.AllButtons)
            if (EditorSession.dragMode !== EditorTypes.None)
                EditorSession.endDrag()
            canvas.isDragging = false
            EditorSession.endPan()
            EditorSession.editing.cancelEditing()
            EditorSession.tools.selectedToolType = EditorTypes.Select
            stage.close()
        }

        function press(x, y, modifiers) {
            mousePress(viewport, pan.x + x, pan.y + y, Qt.LeftButton, modifiers || Qt.NoModifier)
        }
        function moveTo(x, y, modifiers) {
            input.mouseMove(viewport, pan.x + x, pan.y + y, modifiers || Qt.NoModifier)
        }
        // Two moves: the first one into the canvas only enters it.
        function hover(x, y) {
            mouseMove(viewport, pan.x + x - 1, pan.y + y)
            mouseMove(viewport, pan.x + x, pan.y + y)
        }
        function release(x, y, modifiers) {
            mouseRelease(viewport, pan.x + x, pan.y + y, Qt.LeftButton, modifiers || Qt.NoModifier)
        }
        // A press, moves through the points in turn, and a release at the last one.
        function drag(points, modifiers) {
            press(points[0][0], points[0][1], modifiers)
            for (let i = 1; i < points.length; ++i)
                moveTo(points[i][0], points[i][1], modifiers)
            const last = points[points.length - 1]
            release(last[0], last[1], modifiers)
        }

        function addBox(x, y, extra) {
            return stage.add("rectangle", Object.assign({ startPoint: Qt.point(0, 0), endPoint: Qt.point(100, 80),
                                                          position: Qt.point(x, y), fillStyle: 1 }, extra || {}))
        }

        function positionOf(annotationId) {
            const t = stage.model.data(stage.model.index(rowOf(annotationId), 0), 262)
            return Qt.point(t.m31, t.m32)
        }

        function rowOf(annotationId) {
            for (let row = 0; row < stage.model.rowCount(); ++row) {
                if (stage.model.data(stage.model.index(row, 0), 258) === annotationId)
                    return row
            }
            return -1
        }

        function undoCount() {
            return fixture.undoCount(stage.document)
        }

        function controlPointOnCanvas(annotationId, controlPointId) {
            const wrapper = stage.findWrapper(canvas.annotationRepeater, annotationId)
            const points = stage.annotation(annotationId).getControlPoints()
            for (const point of points) {
                if (point.id === controlPointId)
                    return wrapper.mapToItem(canvas, point.position.x, point.position.y)
            }
            return null
        }

        function test_pressDragSelectsAndMovesAnUnselectedAnnotation() {
            const other = addBox(600, 100)
            const box = addBox(100, 100)
            stage.stack.changeSelection([], [other])
            const before = undoCount()
            drag([[150, 140], [153, 141], [170, 150], [190, 175]])
            compare(stage.selected(), [box])
            compare(positionOf(box), Qt.point(140, 135))
            compare(positionOf(other), Qt.point(600, 100))
            let sum = Qt.point(0, 0)
            for (const args of moveRequests.signalArguments) {
                compare(Array.from(args[0]), [box])
                sum = Qt.point(sum.x + args[1].x, sum.y + args[1].y)
            }
            compare(moveRequests.count, 3)
            compare(sum, Qt.point(40, 35), "the moves add up to the pointer's displacement")
            compare(undoCount(), before + 2, "a selection step and one move step")
            compare(stage.document.undoText, "Move Annotation")
            stage.document.undo()
            compare(positionOf(box), Qt.point(100, 100), "one undo takes the whole move back")
            compare(stage.selected(), [box])
            compare(EditorSession.dragMode, EditorTypes.None)
        }

        function test_pressInAMultiSelection_data() {
            return [
                { tag: "without movement", moves: [], selection: "pressed", moved: false },
                { tag: "with movement", moves: [[160, 150], [175, 170]], selection: "both", moved: true }
            ]
        }

        function test_pressInAMultiSelection(data) {
            const first = addBox(100, 100)
            const second = addBox(400, 100)
            stage.stack.changeSelection([], [first, second])
            const before = undoCount()
            drag([[150, 140]].concat(data.moves).concat(data.moves.length ? [] : [[150, 140]]))
            compare(canvas.pendingClickOrDragAnnotationId, "")
            if (!data.moved) {
                compare(stage.selected(), [first])
                compare(positionOf(first), Qt.point(100, 100))
                compare(stage.document.undoText, "Change Selection")
                return
            }
            compare(stage.selected(), [first, second], "the selection stays")
            compare(positionOf(first), Qt.point(125, 130))
            compare(positionOf(second), Qt.point(425, 130))
            compare(undoCount(), before + 1)
            compare(stage.document.undoText, "Move Annotations")
        }

        function test_modifierPressToggles_data() {
            return [
                { tag: "shift adds", modifiers: Qt.ShiftModifier, selectedBefore: false, result: "both" },
                { tag: "control adds", modifiers: Qt.ControlModifier, selectedBefore: false, result: "both" },
                { tag: "shift removes", modifiers: Qt.ShiftModifier, selectedBefore: true, result: "other" },
                { tag: "control removes", modifiers: Qt.ControlModifier, selectedBefore: true, result: "other" },
                { tag: "meta is no multi-select key", modifiers: Qt.MetaModifier, selectedBefore: false, result: "pressed" }
            ]
        }

        function test_modifierPressToggles(data) {
            const other = addBox(400, 100)
            const box = addBox(100, 100)
            stage.stack.changeSelection([], data.selectedBefore ? [other, box] : [other])
            drag([[150, 140], [170, 160], [200, 190]], data.modifiers)
            const expected = { both: [other, box], other: [other], pressed: [box] }[data.result]
            compare(stage.selected(), expected)
            if (data.result === "pressed") {
                compare(positionOf(box), Qt.point(150, 150), "a plain press moves")
                return
            }
            compare(moveRequests.count, 0, "a multi-select press never moves")
            compare(positionOf(box), Qt.point(100, 100))
            compare(positionOf(other), Qt.point(400, 100))
        }

        function test_controlPointDragIsOneStep() {
            const line = stage.add("line", { startPoint: Qt.point(0, 0), endPoint: Qt.point(200, 0),
                                             position: Qt.point(100, 300) })
            stage.stack.changeSelection([], [line])
            const end = controlPointOnCanvas(line, "end")
            compare(end, Qt.point(300, 300))
            const before = undoCount()
            drag([[303, 302], [320, 310], [350, 340], [360, 350]])
            compare(undoCount(), before + 1)
            compare(stage.document.undoText, "Move Control Point")
            compare(stage.annotation(line).endPoint, Qt.point(260, 50), "the pointer's place in local coordinates")
            compare(positionOf(line), Qt.point(100, 300), "the line itself does not move")
            stage.document.undo()
            compare(stage.annotation(line).endPoint, Qt.point(200, 0))
        }

        function test_resizePastTheOppositeEdge() {
            const box = addBox(100, 100)
            stage.stack.changeSelection([], [box])
            const overlay = findChild(stage.findWrapper(findChild(canvas, "overlayRepeater"), box), "singleBoundingBoxOverlay")
            const handle = findChild(overlay, "handleEast")
            verify(handle.visible)
            const before = undoCount()
            const requested = []
            const record = (id, bounds, source) => requested.push(bounds)
            EditorEvents.annotationBoundsUpdateRequested.connect(record)
            const start = handle.mapToItem(page, handle.width / 2, handle.height / 2)
            mousePress(page, start.x, start.y)
            input.mouseMove(page, start.x - 60, start.y, Qt.NoModifier)
            input.mouseMove(page, start.x - 150, start.y, Qt.NoModifier)
            mouseRelease(page, start.x - 150, start.y)
            EditorEvents.annotationBoundsUpdateRequested.disconnect(record)
            compare(requested[requested.length - 1], Qt.rect(0, 0, -50, 80), "the request keeps its sign")
            compare(undoCount(), before + 1)
            compare(stage.document.undoText, "Resize Annotation")
            const bounds = stage.model.getLocalBounds(box)
            compare(Qt.rect(bounds.x, bounds.y, bounds.width, bounds.height), Qt.rect(-50, 0, 50, 80), "normalised")
        }

        function test_rotationSnaps_data() {
            return [
                { tag: "10 + 20 snapped to 45", turn: 20, snap: 45, result: 45 },
                { tag: "10 + 10 snapped to 45", turn: 10, snap: 45, result: 0 },
                { tag: "10 + 20 free", turn: 20, snap: 0, result: 30 }
            ]
        }

        function test_rotationSnaps(data) {
            const box = addBox(100, 100)
            stage.stack.rotateAnnotation(box, 10, 0)
            stage.stack.endDragSession()
            const before = undoCount()
            EditorSession.startDrag(EditorTypes.DragMode.Rotate, box)
            EditorEvents.annotationRotateRequested([box], data.turn / 2, 0)
            EditorEvents.annotationRotateRequested([box], data.turn / 2, data.snap)
            EditorSession.endDrag()
            compare(undoCount(), before + 1, "one step for the gesture")
            const t = stage.model.data(stage.model.index(0, 0), 262)
            fuzzyCompare(Math.atan2(t.m12, t.m11) * 180 / Math.PI, data.result, 1e-6)
        }

        function test_editRequestsWithoutADocumentAreDropped() {
            const box = addBox(100, 100)
            canvas.document = null
            EditorEvents.annotationRotateRequested([box], 30, 0)
            EditorEvents.annotationBoundsUpdateRequested(box, Qt.rect(0, 0, 10, 10), EditorTypes.ResizeSource.East)
            canvas.document = Qt.binding(() => stage.document)
            const t = stage.model.data(stage.model.index(0, 0), 262)
            compare(t.m12, 0)
            compare(stage.model.getLocalBounds(box), Qt.rect(0, 0, 100, 80))
        }

        function test_doubleClickResetsTheTaper() {
            const arrow = stage.add("arrow", { startPoint: Qt.point(0, 0), endPoint: Qt.point(300, 0),
                                               position: Qt.point(100, 300) })
            const annotation = stage.annotation(arrow)
            const reset = annotation.getControlPoints().find(point => point.id === "taperLeft").resetAction
            compare(reset.property, "taperRatio")
            annotation.taperRatio = reset.value + 0.3
            stage.stack.changeSelection([], [arrow])
            const handle = controlPointOnCanvas(arrow, "taperLeft")
            mouseDoubleClickSequence(viewport, pan.x + handle.x, pan.y + handle.y)
            fuzzyCompare(annotation.taperRatio, reset.value, 1e-9)
            compare(EditorSession.editing.editingAnnotationId, "")
        }

        function test_doubleClickStartsEditing_data() {
            return [
                { tag: "text", type: "text", edits: true },
                { tag: "sticky note", type: "sticky_note", edits: true },
                { tag: "rectangle", type: "rectangle", edits: false }
            ]
        }

        function test_doubleClickStartsEditing(data) {
            const id = stage.add(data.type, { startPoint: Qt.point(0, 0), endPoint: Qt.point(160, 120), text: "note",
                                              position: Qt.point(100, 100), fillStyle: 1 })
            mouseDoubleClickSequence(viewport, pan.x + 120, pan.y + 115)
            compare(EditorSession.editing.editingAnnotationId, data.edits ? id : "")
            compare(stage.selected(), [id])
        }

        function test_marquee_data() {
            return [
                { tag: "under 5 clears", from: [700, 500], to: [703, 503], result: [], click: true },
                { tag: "touching an edge", from: [330, 250], to: [300, 120], result: ["right"] },
                { tag: "over both, highest layer first", from: [50, 50], to: [500, 300], result: ["right", "left"] },
                { tag: "shift still replaces", from: [330, 250], to: [300, 120], shift: true, result: ["right"] },
                { tag: "empty canvas clears", from: [700, 500], to: [900, 700], result: [] }
            ]
        }

        function test_marquee(data) {
            const left = addBox(100, 100)
            const right = addBox(200, 100)
            const hidden = addBox(120, 120)
            fixture.setLayer(stage.document, hidden, 9)
            fixture.setFrameRange(stage.document, hidden, 5, 6)
            stage.stack.changeSelection([], [hidden])
            drag([data.from, [(data.from[0] + data.to[0]) / 2, (data.from[1] + data.to[1]) / 2], data.to],
                 data.shift ? Qt.ShiftModifier : Qt.NoModifier)
            const names = { left: left, right: right }
            compare(stage.selected(), data.result.map(name => names[name]))
            if (data.click)
                return
            compare(EditorSession.selection.isSelecting, false)
            compare(stage.marquee.visible, false)
        }

        function test_marqueeOverNothingWithNothingSelected() {
            addBox(100, 100)
            const before = undoCount()
            drag([[700, 500], [800, 600], [900, 700]])
            compare(undoCount(), before, "no command")
        }

        function test_creationDragsReturningWithinFive_data() {
            return [
                { tag: "arrow", tool: EditorTypes.Arrow, type: "arrow" },
                { tag: "rectangle", tool: EditorTypes.Rectangle, type: "rectangle" },
                { tag: "pen", tool: EditorTypes.Pen, type: "pen" }
            ]
        }

        function test_creationDragsReturningWithinFive(data) {
            EditorSession.selectTool(data.tool)
            const before = undoCount()
            drag([[500, 400], [520, 410], [540, 430], [502, 401]])
            compare(stage.model.rowCount(), 1)
            compare(stage.annotation(stage.model.data(stage.model.index(0, 0), 258)).type, data.type)
            compare(EditorSession.drawing.isActive, false)
            compare(EditorSession.drawing.activeCreatingAnnotationId, "", "the creation is finished")
            compare(undoCount(), before + 1, "one step")
            stage.document.undo()
            compare(stage.model.rowCount(), 0)
        }

        function test_pressCreates_data() {
            return [
                { tag: "text", tool: EditorTypes.Text, type: "text" },
                { tag: "counter", tool: EditorTypes.Counter, type: "counter" },
                { tag: "sticky note", tool: EditorTypes.StickyNote, type: "sticky_note" }
            ]
        }

        function test_pressCreates(data) {
            EditorSession.selectTool(data.tool)
            compare(canvas.dragEnabled, false)
            press(500, 400)
            compare(stage.model.rowCount(), 1, "created when the button goes down")
            compare(stage.annotation(stage.model.data(stage.model.index(0, 0), 258)).type, data.type)
            release(500, 400)
            compare(stage.model.rowCount(), 1)
        }

        function test_multiSelectionOutline() {
            const first = addBox(100, 100)
            const second = addBox(400, 300)
            const box = canvas.multiSelectionBox
            compare(box.isVisible, false)
            stage.stack.changeSelection([], [first])
            compare(box.isVisible, false, "a single selection has its own box")
            stage.stack.changeSelection([first], [first, second])
            compare(box.isVisible, true)
            compare(box.showResizeHandles, false)
            compare(box.showRotationControls, false)
            compare(box.bounds, Qt.rect(100, 100, 400, 280))
            drag([[150, 140], [160, 150], [180, 160]])
            compare(box.bounds, Qt.rect(130, 120, 400, 280), "after the move")
            stage.document.undo()
            compare(box.bounds, Qt.rect(100, 100, 400, 280), "after its undo")
            stage.document.redo()
            compare(box.bounds, Qt.rect(130, 120, 400, 280), "after its redo")
        }

        // Also in a loaded document, whose annotations' own geometry signals reach no command stack signal.
        function test_multiSelectionOutlineFollowsOptionEdits_data() {
            return [
                { tag: "new annotations", reload: false },
                { tag: "loaded annotations", reload: true }
            ]
        }

        function test_multiSelectionOutlineFollowsOptionEdits(data) {
            const other = addBox(100, 100)
            const counter = stage.add("counter", { startPoint: Qt.point(0, 0), endPoint: Qt.point(60, 60),
                                                   position: Qt.point(600, 500) })
            if (data.reload)
                verify(fixture.reloadAnnotations(stage.document))
            stage.stack.changeSelection([], [other, counter])
            const box = canvas.multiSelectionBox
            compare(box.bounds, Qt.rect(100, 100, 560, 460))
            EditorEvents.annotationBatchUpdateRequested([other, counter], { size: 20 })
            compare(stage.model.getGlobalBounds(counter), Qt.rect(600, 500, 20, 20), "the counter shrank")
            compare(box.bounds, Qt.rect(100, 100, 520, 420))
        }

        function test_multiSelectionOutlineOfRotatedAnnotations() {
            const first = addBox(100, 100)
            const second = addBox(400, 300)
            stage.stack.rotateAnnotation(first, 90, 0)
            stage.stack.changeSelection([], [first, second])
            // Turned a quarter about (150, 140): 80 wide and 100 high.
            compare(canvas.calculateAggregateBounds(), Qt.rect(110, 90, 390, 290))
        }

        // Space taken mid-gesture cancels it: the drag ends as a release would.
        function test_cancelledGestures_data() {
            return [
                { tag: "annotation move", tool: EditorTypes.Select, at: [150, 140], moves: [[170, 160]], undo: "Move Annotation" },
                { tag: "control point", tool: EditorTypes.Select, at: [300, 300], moves: [[320, 330]], line: true,
                  undo: "Move Control Point" },
                { tag: "creation", tool: EditorTypes.Rectangle, at: [600, 500], moves: [[630, 520], [660, 560]],
                  undo: "Create Rectangle", created: true },
                { tag: "stroke", tool: EditorTypes.Pen, at: [600, 500], moves: [[630, 520], [660, 560]],
                  undo: "Create Pen", created: true }
            ]
        }

        function test_cancelledGestures(data) {
            const target = data.line
                ? stage.add("line", { startPoint: Qt.point(0, 0), endPoint: Qt.point(200, 0), position: Qt.point(100, 300) })
                : addBox(100, 100)
            if (data.line)
                stage.stack.changeSelection([], [target])
            EditorSession.selectTool(data.tool)
            const rows = stage.model.rowCount()
            const before = undoCount()
            press(data.at[0], data.at[1])
            for (const move of data.moves)
                moveTo(move[0], move[1])
            input.key(viewport, Qt.Key_Space, true)
            compare(EditorSession.isPanning, true)
            compare(EditorSession.dragMode, EditorTypes.None, "no drag keeps its mode")
            compare(canvas.isDragging, false)
            compare(EditorSession.drawing.isActive, false, "no creation stays open")
            compare(EditorSession.drawing.activeCreatingAnnotationId, "")
            release(700, 600)
            input.key(viewport, Qt.Key_Space, false)
            compare(EditorSession.isPanning, false)
            const positions = []
            for (let row = 0; row < stage.model.rowCount(); ++row)
                positions.push(JSON.stringify(stage.model.data(stage.model.index(row, 0), 262)))
            hover(800, 650)
            hover(820, 670)
            for (let row = 0; row < stage.model.rowCount(); ++row)
                compare(JSON.stringify(stage.model.data(stage.model.index(row, 0), 262)), positions[row],
                        "hovering moves nothing afterwards")
            compare(stage.model.rowCount(), rows + (data.created ? 1 : 0))
            compare(stage.document.undoText, data.undo)
            verify(undoCount() >= before + 1)
            // The next gesture is a step of its own.
            EditorSession.selectTool(EditorTypes.Rectangle)
            const steps = undoCount()
            drag([[900, 100], [950, 150], [1000, 200]])
            compare(undoCount(), steps + 1)
            compare(stage.model.rowCount(), rows + (data.created ? 2 : 1))
        }

        function test_cursors_data() {
            return [
                { tag: "over a control point", tool: EditorTypes.Select, at: [300, 300], cursor: Qt.PointingHandCursor },
                { tag: "over an annotation", tool: EditorTypes.Pen, at: [150, 520], cursor: Qt.SizeAllCursor },
                { tag: "text tool", tool: EditorTypes.Text, at: [800, 600], cursor: Qt.IBeamCursor },
                { tag: "pen tool", tool: EditorTypes.Pen, at: [800, 600], cursor: Qt.BlankCursor },
                { tag: "highlighter", tool: EditorTypes.Highlight, at: [800, 600], cursor: Qt.BlankCursor },
                { tag: "arrow tool", tool: EditorTypes.Arrow, at: [800, 600], cursor: Qt.CrossCursor },
                { tag: "redact tool", tool: EditorTypes.Redact, at: [800, 600], cursor: Qt.CrossCursor },
                { tag: "counter tool", tool: EditorTypes.Counter, at: [800, 600], cursor: Qt.CrossCursor },
                { tag: "select tool", tool: EditorTypes.Select, at: [800, 600], cursor: Qt.ArrowCursor },
                { tag: "artboard tool", tool: EditorTypes.Artboard, at: [800, 600], cursor: Qt.ArrowCursor }
            ]
        }

        function test_cursors(data) {
            const line = stage.add("line", { startPoint: Qt.point(0, 0), endPoint: Qt.point(200, 0), position: Qt.point(100, 300) })
            const box = addBox(100, 500)
            EditorSession.selectTool(data.tool)
            stage.stack.changeSelection(stage.selected(), [line])
            hover(data.at[0], data.at[1])
            const area = findChild(stage.canvas, "canvasInteractionArea")
            compare(area.cursorShape, data.cursor)
            compare(canvas.hoveredAnnotation, data.cursor === Qt.SizeAllCursor ? box
                    : data.cursor === Qt.PointingHandCursor ? line : "")
            compare(EditorSession.selection.hoveredId, canvas.hoveredAnnotation)
        }

        function test_leavingTheCanvas() {
            const box = addBox(100, 100)
            hover(150, 140)
            compare(EditorSession.selection.hoveredId, box)
            mouseMove(page, 1450, 500)
            compare(canvas.hoveredAnnotation, "")
            compare(EditorSession.selection.hoveredId, "")
            compare(findChild(stage.canvas, "canvasInteractionArea").cursorShape, Qt.ArrowCursor)
        }

        function test_panningIgnoresThePointer() {
            const box = addBox(100, 100)
            input.key(viewport, Qt.Key_Space, true)
            drag([[150, 140], [200, 200], [250, 250]])
            input.key(viewport, Qt.Key_Space, false)
            compare(stage.selected(), [])
            compare(moveRequests.count, 0)
            compare(EditorSession.selection.hoveredId, "")
        }

        function test_eyedropperIgnoresPresses() {
            const box = addBox(100, 100)
            EditorSession.eyedropperActive = true
            drag([[150, 140], [200, 200], [250, 250]])
            hover(150, 140)
            EditorSession.eyedropperActive = false
            compare(stage.selected(), [])
            compare(moveRequests.count, 0)
            compare(EditorSession.selection.hoveredId, box, "hovering still runs")
        }
    }
}
