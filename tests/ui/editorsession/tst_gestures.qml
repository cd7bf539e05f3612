import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components

// Scripted pointer sequences through the session's gesture handlers, delivered the way the annotation
// canvas delivers them, with the requests they raise on the bus and what the command stack made of them.
UiTestCase {
    id: testCase
    name: "EditorSessionGestures"

    EditorStandIn { id: editor }

    readonly property int shift: Qt.ShiftModifier
    readonly property int alt: Qt.AltModifier

    function init() {
        editor.open()
        EditorSession.drawing.snapToLine = false
        EditorSession.drawing.snapLineRect = Qt.rect(0, 0, 0, 0)
        EditorSession.drawing.savedConstrainedDefaults = null
    }

    function cleanup() {
        editor.close()
    }

    function distance(a, b) {
        return Math.hypot(b.x - a.x, b.y - a.y)
    }

    // Click-to-place tools take no drags: their press is the click.
    function dragEnabled() {
        const tool = EditorSession.tools.selectedToolType
        if (!EditorSession.isCreationTool(tool))
            return true
        return AnnotationFactory.getProperties(EditorTypes.toolTypeToString(tool)).requiredPoints > 1
    }

    // Steps: ["press", x, y], ["move", x, y, modifiers], ["release", x, y, modifiers].
    function run(script) {
        let start = null
        for (const step of script) {
            const point = Qt.point(step[1], step[2])
            const modifiers = step[3] || 0
            if (step[0] === "press") {
                start = point
                if (dragEnabled()) {
                    EditorSession.handleDragStarted(point)
                } else {
                    EditorSession.handleClick(point)
                    start = null
                }
            } else if (step[0] === "move" && start) {
                EditorSession.handleDragUpdated(start, point, distance(start, point), modifiers)
            } else if (step[0] === "release" && start) {
                if (distance(start, point) >= 5 || EditorSession.drawing.isActive)
                    EditorSession.handleDragEnded(start, point, modifiers)
                else
                    EditorSession.handleClick(point)
                start = null
            }
        }
    }

    function startProperties() {
        return editor.requestsNamed("annotationStartRequested")[0].args[1]
    }

    function lastEndPoint() {
        const updates = editor.requestsNamed("annotationActiveUpdateRequested")
        return updates[updates.length - 1].args[0].endPoint
    }

    function fuzzyPoint(actual, x, y) {
        fuzzyCompare(actual.x, x, 0.01)
        fuzzyCompare(actual.y, y, 0.01)
    }

    function test_sequences_data() {
        return [
            { tag: "drag under 5 px is a background click", tool: EditorTypes.Rectangle, selectFirst: true,
              script: [["press", 100, 100], ["move", 103, 102], ["release", 103, 102]],
              names: ["backgroundClicked", "clearSelectionRequested"], created: 0,
              check: () => compare(EditorSession.selection.selectedIds, []) },
            { tag: "pen stroke back to its start", tool: EditorTypes.Pen,
              script: [["press", 100, 100], ["move", 110, 100], ["move", 120, 104], ["move", 102, 101],
                       ["release", 101, 100]],
              names: ["annotationStartRequested", "strokePointAdded", "strokePointAdded", "strokePointAdded",
                      "annotationEndRequested"], created: 1,
              check: () => {
                  compare(startProperties().strokeData, [0, 0, 0, 10, 0, 0])
                  compare(editor.requestsNamed("strokePointAdded").map(r => r.args), [[20, 4], [2, 1], [1, 0]])
              } },
            { tag: "release far away without a move", tool: EditorTypes.Rectangle,
              script: [["press", 100, 100], ["release", 150, 150]], names: [], created: 0 },
            { tag: "highlighter on a text line", tool: EditorTypes.Highlight, snapLine: Qt.rect(50, 200, 300, 30),
              script: [["press", 60, 205], ["move", 80, 212], ["move", 140, 230], ["release", 200, 240]],
              names: ["annotationStartRequested", "constrainedStrokeUpdated", "constrainedStrokeUpdated",
                      "annotationEndRequested"], created: 1,
              check: () => {
                  const properties = startProperties()
                  compare(properties.position, Qt.point(60, 215))
                  compare(properties.strokeData, [0, 0, 0, 20, 0, 0])
                  compare(properties.strokeWidth, 30)
                  verify(properties.constrained)
                  compare(properties.thinning, 0)
                  compare(editor.requestsNamed("constrainedStrokeUpdated").map(r => r.args),
                          [[0, 0, 80, 0], [0, 0, 140, 0]])
              } },
            { tag: "highlighter on a tall line", tool: EditorTypes.Highlight, snapLine: Qt.rect(0, 100, 300, 150.4),
              script: [["press", 10, 110], ["move", 30, 110], ["release", 60, 110]],
              names: ["annotationStartRequested", "constrainedStrokeUpdated", "annotationEndRequested"], created: 1,
              check: () => compare(startProperties().strokeWidth, 120) },
            { tag: "highlighter on a text line with Shift", tool: EditorTypes.Highlight,
              snapLine: Qt.rect(50, 200, 300, 30),
              script: [["press", 60, 205], ["move", 80, 206, shift], ["release", 100, 207, shift]],
              names: ["annotationStartRequested", "constrainedStrokeUpdated", "annotationEndRequested"], created: 1,
              check: () => {
                  compare(startProperties().position, Qt.point(60, 205))
                  verify(startProperties().strokeWidth !== 30)
                  verify(!EditorSession.drawing.snapActiveForStroke)
              } },
            { tag: "highlighter on a text line with Alt", tool: EditorTypes.Highlight,
              snapLine: Qt.rect(50, 200, 300, 30),
              script: [["press", 60, 205], ["move", 80, 212, alt], ["move", 90, 222, alt], ["release", 90, 222]],
              names: ["annotationStartRequested", "strokePointAdded", "annotationEndRequested"], created: 1,
              check: () => {
                  compare(startProperties().position, Qt.point(60, 205))
                  compare(startProperties().strokeData, [0, 0, 0, 20, 7, 0])
                  verify(!startProperties().constrained)
              } },
            { tag: "pen with Shift at the start", tool: EditorTypes.Pen,
              script: [["press", 0, 0], ["move", 10, 9, shift], ["release", 20, 2, shift]],
              names: ["annotationStartRequested", "constrainedStrokeUpdated", "annotationEndRequested"], created: 1,
              check: () => {
                  const properties = startProperties()
                  verify(properties.constrained)
                  compare(properties.thinning, 0)
                  fuzzyCompare(properties.strokeData[3], properties.strokeData[4], 1e-9)
                  fuzzyCompare(properties.strokeData[3], Math.hypot(10, 9) / Math.SQRT2, 1e-9)
                  const end = editor.requestsNamed("constrainedStrokeUpdated")[0].args
                  fuzzyCompare(end[2], Math.hypot(20, 2), 1e-9)
                  fuzzyCompare(end[3], 0, 1e-9)
              } },
            { tag: "Shift during a pen stroke", tool: EditorTypes.Pen,
              script: [["press", 0, 0], ["move", 10, 0], ["move", 20, 3, shift], ["release", 20, 3, shift]],
              names: ["annotationStartRequested", "constrainedStrokeUpdated", "constrainedStrokeUpdated",
                      "annotationEndRequested"], created: 1,
              check: () => {
                  verify(!startProperties().constrained)
                  const created = editor.allIds()[0]
                  verify(editor.annotation(created).constrained)
                  fuzzyCompare(editor.requestsNamed("constrainedStrokeUpdated")[0].args[2], Math.hypot(20, 3), 1e-9)
              } },
            { tag: "rectangle with Shift", tool: EditorTypes.Rectangle,
              script: [["press", 0, 0], ["move", -30, 10, shift], ["release", -30, 10, shift]],
              names: ["annotationStartRequested", "annotationActiveUpdateRequested", "annotationEndRequested"],
              created: 1,
              check: () => {
                  compare(startProperties().endPoint, Qt.point(-30, 30))
                  compare(startProperties().startPoint, Qt.point(0, 0))
                  compare(lastEndPoint(), Qt.point(-30, 30))
              } },
            { tag: "arrow with Shift", tool: EditorTypes.Arrow,
              script: [["press", 0, 0], ["move", 10, 9, shift], ["release", 10, 9, shift]],
              names: ["annotationStartRequested", "annotationActiveUpdateRequested", "annotationEndRequested"],
              created: 1,
              check: () => {
                  const end = lastEndPoint()
                  fuzzyCompare(Math.hypot(end.x, end.y), 13.45, 0.01)
                  fuzzyCompare(Math.atan2(end.y, end.x) * 180 / Math.PI, 45, 1e-6)
              } },
            { tag: "beyond the maximum size", tool: EditorTypes.Ellipse,
              script: [["press", 0, 0], ["move", 10, 10], ["move", -6000, 40], ["release", 50, -7000]],
              names: ["annotationStartRequested", "annotationActiveUpdateRequested",
                      "annotationActiveUpdateRequested", "annotationEndRequested"], created: 1,
              check: () => {
                  // The GPU is never queried here: its 4096 fallback allows 3176 a side.
                  const updates = editor.requestsNamed("annotationActiveUpdateRequested")
                  compare(updates[0].args[0].endPoint, Qt.point(-3176, 40))
                  compare(updates[1].args[0].endPoint, Qt.point(50, -3176))
              } },
            { tag: "text click", tool: EditorTypes.Text, lastUsed: { fontSize: 24 },
              script: [["press", 200, 300], ["release", 200, 300]], names: ["annotationAddRequested"], created: 1,
              check: () => {
                  const properties = editor.requestsNamed("annotationAddRequested")[0].args[1]
                  compare(properties.position, Qt.point(200, 288))
                  compare(properties.startPoint, Qt.point(0, 0))
              } },
            { tag: "counter click", tool: EditorTypes.Counter, lastUsed: { size: 60 },
              script: [["press", 200, 300], ["release", 200, 300]], names: ["annotationAddRequested"], created: 1,
              check: () => {
                  const properties = editor.requestsNamed("annotationAddRequested")[0].args[1]
                  compare(properties.position, Qt.point(170, 270))
                  compare(properties.endPoint, Qt.point(60, 60))
              } },
            { tag: "text click with a selection", tool: EditorTypes.Text, selectFirst: true,
              script: [["press", 200, 300]], names: [], created: 0,
              check: () => compare(EditorSession.selection.selectedIds, []) },
            { tag: "counter click with a selection", tool: EditorTypes.Counter, selectFirst: true,
              script: [["press", 200, 300]], names: ["annotationAddRequested"], created: 1 },
            { tag: "marquee", tool: EditorTypes.Select,
              script: [["press", 60, 40], ["move", 20, 70], ["move", 10, 90], ["release", 0, 200]],
              names: ["selectionRectangleCompleted"], created: 0,
              check: () => {
                  compare(editor.requestsNamed("selectionRectangleCompleted")[0].args[0], Qt.rect(10, 40, 50, 50))
                  verify(!EditorSession.selection.isSelecting)
              } }
        ]
    }

    function test_sequences(data) {
        if (data.selectFirst) {
            const existing = editor.add("rectangle", {})
            editor.stack().changeSelection([], [existing])
        }
        const before = editor.allIds().length
        if (data.snapLine) {
            EditorSession.drawing.snapToLine = true
            EditorSession.drawing.snapLineRect = data.snapLine
        }
        EditorSession.tools.selectedToolType = data.tool
        for (const name in data.lastUsed || {})
            EditorSession.tools.updateGlobalLastUsed(name, data.lastUsed[name])
        editor.requests = []

        run(data.script)

        compare(editor.requestNames(), data.names)
        compare(editor.allIds().length - before, data.created)
        verify(!EditorSession.drawing.isActive)
        compare(EditorSession.drawing.activeCreatingAnnotationId, "")
        if (data.check)
            data.check()
    }

    // Constrained strokes leave a thinning of 0 behind in the last-used values; the next free stroke
    // starts from what was in use before the first of them.
    function test_aFreeStrokeAfterConstrainedOnesGetsItsDefaultsBack() {
        const tools = EditorSession.tools
        tools.selectedToolType = EditorTypes.Pen
        tools.updateGlobalLastUsed("thinning", 0.7)
        tools.updateGlobalLastUsed("strokeWidth", 8)
        for (let i = 0; i < 2; ++i) {
            editor.requests = []
            run([["press", 0, 0], ["move", 30, 0, shift], ["release", 40, 0, shift]])
            compare(startProperties().thinning, 0)
            tools.updateGlobalLastUsed("thinning", 0)
            tools.updateGlobalLastUsed("strokeWidth", 3)
        }
        editor.requests = []
        run([["press", 0, 0], ["move", 30, 0], ["release", 40, 5]])
        compare(startProperties().thinning, 0.7)
        compare(startProperties().strokeWidth, 8)
        verify(!startProperties().constrained)
        compare(EditorSession.drawing.savedConstrainedDefaults, null)
    }

    // Escape cancels the creation on the command stack and asks for the Select tool mid-gesture.
    function test_aCancelledCreationLeavesTheNextDragFree() {
        EditorSession.tools.selectedToolType = EditorTypes.Rectangle
        const start = Qt.point(10, 10)
        EditorSession.handleDragStarted(start)
        EditorSession.handleDragUpdated(start, Qt.point(60, 60), distance(start, Qt.point(60, 60)), 0)
        verify(EditorSession.drawing.activeCreatingAnnotationId !== "")
        editor.stack().cancelAddAnnotation()
        EditorEvents.selectModeRequested()
        verify(!EditorSession.drawing.isActive)
        compare(EditorSession.drawing.activeCreatingAnnotationId, "")
        run([["move", 80, 80], ["release", 90, 90]])
        compare(editor.allIds().length, 0)

        EditorEvents.toolRequested(String(EditorTypes.Rectangle))
        editor.requests = []
        run([["press", 100, 100], ["move", 150, 130], ["release", 160, 140]])
        compare(editor.requestNames(), ["annotationStartRequested", "annotationActiveUpdateRequested",
                                        "annotationEndRequested"])
        const created = editor.allIds()
        compare(created.length, 1)
        compare(editor.annotation(created[0]).type, "rectangle")
    }

    function test_aToolChosenDuringATemporaryPanIsUndoneAtItsEnd_data() {
        return [
            { tag: "Rectangle during the pan", chosen: EditorTypes.Rectangle, after: EditorTypes.Arrow },
            { tag: "Pan during the pan", chosen: EditorTypes.Pan, after: EditorTypes.Pan },
            { tag: "nothing during the pan", chosen: -1, after: EditorTypes.Arrow }
        ]
    }

    function test_aToolChosenDuringATemporaryPanIsUndoneAtItsEnd(data) {
        EditorEvents.toolRequested(String(EditorTypes.Arrow))
        EditorSession.startPan()
        verify(EditorSession.isPanning)
        compare(EditorSession.tools.selectedToolType, EditorTypes.Arrow)
        if (data.chosen >= 0)
            EditorEvents.toolRequested(String(data.chosen))
        EditorSession.startPan()
        EditorSession.endPan()
        verify(!EditorSession.isTemporarilyPanning)
        compare(EditorSession.tools.selectedToolType, data.after)
    }

    function test_endDragStartsANewUndoStep() {
        const id = editor.add("rectangle", {})
        const stepsAfterAdd = fixture.undoTexts(editor.document).length
        EditorSession.startDrag(EditorTypes.Annotation, id)
        EditorSession.dragOriginalPosition = Qt.point(5, 5)
        verify(EditorSession.isDragging())
        editor.stack().moveAnnotation(id, Qt.point(4, 0))
        editor.stack().moveAnnotation(id, Qt.point(4, 0))
        compare(fixture.undoTexts(editor.document).length, stepsAfterAdd + 1)
        editor.requests = []
        EditorSession.endDrag()
        compare(editor.requests, [{ name: "dragSessionEnded", args: [EditorTypes.Annotation, id] }])
        verify(!EditorSession.isDragging())
        compare(EditorSession.dragTarget, "")
        compare(EditorSession.dragOriginalPosition, Qt.point(0, 0))
        editor.stack().moveAnnotation(id, Qt.point(4, 0))
        compare(fixture.undoTexts(editor.document).length, stepsAfterAdd + 2)
    }
}
