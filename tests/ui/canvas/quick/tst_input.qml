import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components
import ".."

// Mouse, wheel, touchpad, pinch and keys on the canvas as real events: what reaches the bus, what the
// session applies, and what is left to the items above.
Item {
    id: page
    width: 1500
    height: 1000

    CanvasStage {
        id: stage
    }

    UiTestCase {
        name: "CanvasInput"
        when: windowShown

        readonly property var canvas: stage.canvas
        readonly property var viewport: findChild(stage.canvas, "viewport")
        readonly property var area: findChild(stage.canvas, "canvasInteractionArea")

        // An 800 x 600 crop shown at zoom 2 with the canvas origin at (100, 50).
        function init() {
            stage.open(fixture.newDocument(800, 600, 1), 1)
            canvas.toolbarAreaHeight = 0
            stage.initialize()
            EditorEvents.setZoomRequested(2, Qt.point(0, 0))
            EditorEvents.setPanRequested(Qt.point(100, 50))
            canvas.grabFocus()
            stage.requests = []
        }

        function cleanup() {
            mouseRelease(viewport, 1, 1, Qt.AllButtons)
            EditorSession.editing.cancelEditing()
            stage.close()
        }

        function comparePoint(actual, x, y, message) {
            fuzzyCompare(actual.x, x, 0.001, (message || "") + " x")
            fuzzyCompare(actual.y, y, 0.001, (message || "") + " y")
        }

        function canvasPointAt(x, y) {
            return canvas.canvas.mapFromItem(viewport, x, y)
        }

        function canvasRequests() {
            return stage.requestNames().filter(name => name.startsWith("canvas") || name === "clicked")
        }

        function test_mouseWheel_data() {
            return [
                { tag: "notch forward", angle: [0, 120], factor: 1.1 },
                { tag: "notch back", angle: [0, -120], factor: 0.9 },
                { tag: "a large delta is one step", angle: [0, 480], factor: 1.1 },
                { tag: "horizontal tilt", angle: [120, 0], factor: 0 }
            ]
        }

        function test_mouseWheel(data) {
            const before = canvasPointAt(500, 400)
            input.mouseWheel(viewport, 500, 400, data.angle[0], data.angle[1])
            const zooms = stage.requestsNamed("zoomRequested")
            if (data.factor === 0) {
                compare(zooms.length, 0)
                compare(EditorSession.viewport.zoom, 2)
                return
            }
            compare(zooms.length, 1)
            fuzzyCompare(zooms[0].args[0], data.factor, 1e-9)
            comparePoint(zooms[0].args[1], 500, 400, "anchored at the pointer")
            fuzzyCompare(EditorSession.viewport.zoom, 2 * data.factor, 1e-9)
            const after = canvasPointAt(500, 400)
            comparePoint(after, before.x, before.y, "the content under the pointer stays")
        }

        function test_mouseWheelThereAndBack() {
            input.mouseWheel(viewport, 500, 400, 0, 120)
            input.mouseWheel(viewport, 500, 400, 0, -120)
            fuzzyCompare(EditorSession.viewport.zoom, 2 * 0.99, 1e-9)
        }

        function test_touchpad_data() {
            return [
                { tag: "zoom in with Control", pixel: [0, 100], angle: [0, 800], modifiers: Qt.ControlModifier,
                  zoom: Math.pow(1.0025, 100), pan: null },
                { tag: "zoom out with Control", pixel: [0, -100], angle: [0, -800], modifiers: Qt.ControlModifier,
                  zoom: Math.pow(1.0025, -100), pan: null },
                { tag: "zoom with Meta", pixel: [0, 40], angle: [0, 320], modifiers: Qt.MetaModifier,
                  zoom: Math.pow(1.0025, 40), pan: null },
                { tag: "sideways with Control does nothing", pixel: [60, 0], angle: [480, 0],
                  modifiers: Qt.ControlModifier, zoom: null, pan: null },
                { tag: "pans by the pixel delta", pixel: [30, -20], angle: [240, -160], modifiers: 0,
                  zoom: null, pan: [30, -20] },
                { tag: "without pixel deltas by an eighth of the angle", pixel: [0, 0], angle: [80, -164],
                  modifiers: 0, zoom: null, pan: [10, -20.5] },
                { tag: "each axis on its own", pixel: [0, 7], angle: [40, 56], modifiers: 0, zoom: null, pan: [5, 7] }
            ]
        }

        function test_touchpad(data) {
            input.touchpadScroll(viewport, 500, 400, data.pixel[0], data.pixel[1], data.angle[0], data.angle[1],
                                 data.modifiers)
            const zooms = stage.requestsNamed("zoomRequested")
            const pans = stage.requestsNamed("panRequested")
            compare(zooms.length, data.zoom === null ? 0 : 1)
            compare(pans.length, data.pan === null ? 0 : 1)
            if (data.zoom !== null) {
                fuzzyCompare(zooms[0].args[0], data.zoom, 1e-9)
                comparePoint(zooms[0].args[1], 500, 400)
            }
            if (data.pan !== null) {
                comparePoint(pans[0].args[0], data.pan[0], data.pan[1])
                comparePoint(EditorSession.viewport.pan, 100 + data.pan[0], 50 + data.pan[1], "1:1 in viewport pixels")
            }
        }

        function test_pinch() {
            const before = canvasPointAt(400, 300)
            input.pinch(viewport, 400, 300, [1.2, 1.25], 150, 80)
            const zooms = stage.requestsNamed("setZoomRequested")
            verify(zooms.length >= 1)
            for (const request of zooms)
                comparePoint(request.args[1], 400, 300, "anchored at the starting centroid")
            fuzzyCompare(EditorSession.viewport.zoom, 3, 1e-6)
            comparePoint(canvasPointAt(400, 300), before.x, before.y, "the content under the start stays")
            compare(stage.requestsNamed("panRequested").length, 0, "moving the fingers does not pan")
        }

        function test_pinchIgnoredWhilePanning_data() {
            return [
                { tag: "Pan tool", pan: () => { EditorSession.tools.selectedToolType = EditorTypes.Pan } },
                { tag: "Space held", pan: () => input.key(viewport, Qt.Key_Space, true) }
            ]
        }

        function test_pinchIgnoredWhilePanning(data) {
            data.pan()
            verify(EditorSession.isPanning)
            input.pinch(viewport, 400, 300, [1.5])
            compare(stage.requestsNamed("setZoomRequested").length, 0)
            compare(EditorSession.viewport.zoom, 2)
            input.key(viewport, Qt.Key_Space, false)
        }

        function test_keys_data() {
            return [
                { tag: "plus", key: Qt.Key_Plus, modifiers: 0, request: "zoomRequested", factor: 1.1 },
                { tag: "equal", key: Qt.Key_Equal, modifiers: 0, request: "zoomRequested", factor: 1.1 },
                { tag: "plus with Control", key: Qt.Key_Plus, modifiers: Qt.ControlModifier,
                  request: "zoomRequested", factor: 1.1 },
                { tag: "minus", key: Qt.Key_Minus, modifiers: 0, request: "zoomRequested", factor: 0.9 },
                { tag: "Control+0", key: Qt.Key_0, modifiers: Qt.ControlModifier, request: "resetViewRequested" },
                { tag: "0 alone", key: Qt.Key_0, modifiers: 0, request: null },
                { tag: "Meta+0", key: Qt.Key_0, modifiers: Qt.MetaModifier, request: null },
                { tag: "Escape", key: Qt.Key_Escape, modifiers: 0, request: "clearSelectionRequested" },
                { tag: "Left without the Timeline tool", key: Qt.Key_Left, modifiers: 0, request: null },
                { tag: "a letter", key: Qt.Key_K, modifiers: 0, request: null }
            ]
        }

        function test_keys(data) {
            input.key(viewport, data.key, true, false, data.modifiers)
            const names = stage.requestNames()
            if (data.request === null) {
                compare(names, [])
                compare(stage.passedKeys, [data.key], "left to the items above")
                return
            }
            compare(stage.passedKeys, [], "consumed")
            compare(names[0], data.request)
            if (data.factor) {
                fuzzyCompare(stage.requests[0].args[0], data.factor, 1e-9)
                comparePoint(stage.requests[0].args[1], 700, 500, "about the viewport centre")
            }
            if (data.request === "resetViewRequested") {
                compare(EditorSession.viewport.zoom, 1)
                comparePoint(EditorSession.viewport.pan, 0, 0)
            }
        }

        function test_modifierFlags_data() {
            return [
                { tag: "Shift", key: Qt.Key_Shift, flag: "shiftHeld" },
                { tag: "Alt", key: Qt.Key_Alt, flag: "altHeld" }
            ]
        }

        function test_modifierFlags(data) {
            input.key(viewport, data.key, true)
            verify(EditorSession.drawing[data.flag])
            input.key(viewport, data.key, false, true)
            verify(EditorSession.drawing[data.flag], "an auto-repeat release is not the real one")
            input.key(viewport, data.key, false)
            verify(!EditorSession.drawing[data.flag])
            compare(stage.passedKeys, [data.key], "the press goes on to the items above")
        }

        function test_spacePansWhileHeld() {
            EditorSession.tools.selectedToolType = EditorTypes.Rectangle
            input.key(viewport, Qt.Key_Space, true)
            verify(EditorSession.isPanning)
            compare(area.cursorShape, Qt.OpenHandCursor)
            EditorSession.tools.selectedToolType = EditorTypes.Arrow
            for (let i = 0; i < 3; ++i) {
                input.key(viewport, Qt.Key_Space, true, true)
                input.key(viewport, Qt.Key_Space, false, true)
            }
            verify(EditorSession.isPanning, "auto-repeats keep the pan")
            compare(stage.passedKeys, [], "every Space event is consumed")
            input.key(viewport, Qt.Key_Space, false)
            verify(!EditorSession.isPanning)
            compare(EditorSession.tools.selectedToolType, EditorTypes.Rectangle, "the tool before the pan returns")
        }

        function test_escapeInEditMode_data() {
            return [
                { tag: "freehand edit ends as a cancel", keyboard: false,
                  request: ["editFinished", ["stroke-1", "", "", true]] },
                { tag: "a text edit handles its own Escape", keyboard: true, request: ["clearSelectionRequested", []] }
            ]
        }

        function test_escapeInEditMode(data) {
            EditorSession.editing.startEditing("stroke-1", true, data.keyboard)
            input.key(viewport, Qt.Key_Escape, true)
            compare(stage.requests[0].name, data.request[0])
            compare(stage.requests[0].args, data.request[1])
            compare(stage.requestsNamed(data.keyboard ? "editFinished" : "clearSelectionRequested").length, 0)
            compare(stage.passedKeys, [])
        }

        function test_frameNudge_data() {
            return [
                { tag: "right", start: 0, keys: [Qt.Key_Right], frame: 1, steps: 1, actions: ["right"] },
                { tag: "left", start: 2, keys: [Qt.Key_Left], frame: 1, steps: 1, actions: ["left"] },
                { tag: "two steps, two undo steps", start: 0, keys: [Qt.Key_Right, Qt.Key_Right], frame: 2, steps: 2,
                  actions: ["right", "right"] },
                { tag: "clamped at the last frame", start: 2, keys: [Qt.Key_Right], frame: 2, steps: 0,
                  actions: ["right"] },
                { tag: "clamped at the first frame", start: 0, keys: [Qt.Key_Left], frame: 0, steps: 0,
                  actions: ["left"] }
            ]
        }

        function test_frameNudge(data) {
            const document = stage.open(fixture.newMultiFrameDocument(3, 400, 300), 1)
            stage.initialize()
            canvas.grabFocus()
            document.captureModel.setCurrentFrame(data.start)
            compare(document.currentFrame, data.start)
            const undoBefore = fixture.undoCount(document)
            EditorSession.tools.selectedToolType = EditorTypes.Timeline
            for (const key of data.keys)
                input.key(viewport, key, true)
            compare(document.currentFrame, data.frame)
            compare(fixture.undoCount(document) - undoBefore, data.steps, "one undo step per frame moved")
            compare(stage.eventsNamed("frame_nudged").map(event => event.properties.action), data.actions)
            compare(stage.passedKeys, [], "consumed")
        }

        function test_arrowsPassOnASingleFrame() {
            EditorSession.tools.selectedToolType = EditorTypes.Timeline
            input.key(viewport, Qt.Key_Right, true)
            compare(stage.passedKeys, [Qt.Key_Right])
            compare(stage.eventsNamed("frame_nudged").length, 0)
        }

        function test_pointerEvents() {
            mouseMove(viewport, 260, 210)
            mousePress(viewport, 300, 250, Qt.LeftButton, Qt.ShiftModifier)
            mouseMove(viewport, 320, 270, -1, Qt.LeftButton)
            mouseRelease(viewport, 320, 270, Qt.LeftButton)
            const names = canvasRequests()
            compare(names, ["canvasPositionChanged", "canvasPressed", "canvasPositionChanged", "canvasReleased",
                            "clicked"])
            const hover = stage.requestsNamed("canvasPositionChanged")[0].args
            comparePoint(hover[0], 80, 80, "hover")
            compare(hover[1], false)
            const press = stage.requestsNamed("canvasPressed")[0].args
            comparePoint(press[0], 100, 100, "press in canvas coordinates")
            compare(press[1], Qt.ShiftModifier)
            compare(press[2], Qt.LeftButton)
            const drag = stage.requestsNamed("canvasPositionChanged")[1].args
            comparePoint(drag[0], 110, 110, "move")
            compare(drag[1], true)
            comparePoint(stage.requestsNamed("canvasReleased")[0].args[0], 110, 110, "release")
            comparePoint(stage.requestsNamed("clicked")[0].args[0], 110, 110, "click")
            const overlay = findChild(canvas, "brushCursorOverlay")
            compare(overlay.viewportMouseX, 320)
            compare(overlay.viewportMouseY, 270)
            compare(overlay.zoomLevel, 2)
            verify(overlay.mouseInCanvas)
            verify(viewport.activeFocus)
        }

        function test_rightButtonAndDoubleClick() {
            mouseClick(viewport, 300, 250, Qt.RightButton)
            compare(stage.requestsNamed("canvasPressed")[0].args[2], Qt.RightButton)
            stage.requests = []
            mouseDoubleClickSequence(viewport, 300, 250)
            comparePoint(stage.requestsNamed("canvasDoubleClicked")[0].args[0], 100, 100)
        }

        function test_exit() {
            mouseMove(viewport, 300, 250)
            mouseMove(page, 1450, 250)
            compare(stage.requestsNamed("canvasExited").length, 1)
        }

        function test_enteringReportsWhereThePointerCameIn() {
            mouseMove(page, 1450, 250)
            stage.requests = []
            mouseMove(viewport, 260, 210)
            compare(canvasRequests(), ["canvasPositionChanged"])
            const hover = stage.requestsNamed("canvasPositionChanged")[0].args
            comparePoint(hover[0], 80, 80, "where the pointer came in")
            compare(hover[1], false)
            const overlay = findChild(canvas, "brushCursorOverlay")
            compare(overlay.viewportMouseX, 260)
            compare(overlay.viewportMouseY, 210)
        }

        function test_pressTakesFocus() {
            const other = createTemporaryObject(focusTaker, page)
            other.forceActiveFocus()
            verify(!viewport.activeFocus)
            mouseClick(viewport, 300, 250)
            verify(viewport.activeFocus)
            other.forceActiveFocus()
            canvas.grabFocus()
            verify(viewport.activeFocus)
        }

        Component {
            id: focusTaker
            Item { x: 1410; width: 50; height: 50; focus: true }
        }

        function test_panTool_data() {
            return [
                { tag: "left drag", button: Qt.LeftButton },
                { tag: "right drag", button: Qt.RightButton }
            ]
        }

        function test_panTool(data) {
            EditorSession.tools.selectedToolType = EditorTypes.Pan
            mousePress(viewport, 300, 250, data.button)
            compare(area.cursorShape, Qt.ClosedHandCursor)
            mouseMove(viewport, 340, 230, -1, data.button)
            mouseMove(viewport, 360, 280, -1, data.button)
            mouseRelease(viewport, 360, 280, data.button)
            compare(canvasRequests(), [], "the annotation canvas sees nothing of a pan")
            comparePoint(EditorSession.viewport.pan, 160, 80, "the content moves with the pointer")
            compare(EditorSession.tools.selectedToolType, EditorTypes.Pan)
            compare(area.cursorShape, Qt.OpenHandCursor)
        }

        function test_middleButtonPansFromAnyTool() {
            EditorSession.tools.selectedToolType = EditorTypes.Ellipse
            mouseMove(viewport, 300, 250)
            stage.requests = []
            mousePress(viewport, 300, 250, Qt.MiddleButton)
            verify(EditorSession.isPanning)
            mouseMove(viewport, 250, 300, -1, Qt.MiddleButton)
            mouseRelease(viewport, 250, 300, Qt.MiddleButton)
            verify(!EditorSession.isPanning)
            compare(EditorSession.tools.selectedToolType, EditorTypes.Ellipse, "the tool is restored")
            compare(canvasRequests(), [], "no press, move or release of the middle button")
            comparePoint(EditorSession.viewport.pan, 50, 100)
        }

        function test_middleReleaseEndsTheSpacePan() {
            input.key(viewport, Qt.Key_Space, true)
            mousePress(viewport, 300, 250, Qt.MiddleButton)
            mouseRelease(viewport, 300, 250, Qt.MiddleButton)
            verify(!EditorSession.isPanning)
            input.key(viewport, Qt.Key_Space, false)
        }

        // A pan that begins in the middle of a left-button gesture cancels it and pans from the pointer.
        function test_panBeginsDuringAGesture_data() {
            return [
                { tag: "Space", begin: () => input.key(viewport, Qt.Key_Space, true),
                  end: () => input.key(viewport, Qt.Key_Space, false) },
                { tag: "middle button", begin: () => mousePress(viewport, 310, 250, Qt.MiddleButton),
                  end: () => mouseRelease(viewport, 340, 260, Qt.MiddleButton) }
            ]
        }

        function test_panBeginsDuringAGesture(data) {
            mousePress(viewport, 300, 250, Qt.LeftButton)
            mouseMove(viewport, 310, 250, -1, Qt.LeftButton)
            stage.requests = []
            data.begin()
            compare(stage.requestNames(), ["canvasCanceled"])
            mouseMove(viewport, 340, 260, -1, Qt.LeftButton)
            const pans = stage.requestsNamed("panRequested")
            compare(pans.length, 1)
            comparePoint(pans[0].args[0], 30, 10, "the first delta runs from the pointer")
            data.end()
            mouseMove(viewport, 350, 270, -1, Qt.LeftButton)
            mouseRelease(viewport, 350, 270, Qt.LeftButton)
            const heldMoves = stage.requestsNamed("canvasPositionChanged").filter(request => request.args[1])
            compare(heldMoves.length, 0, "no drag of the cancelled gesture")
            compare(canvasRequests().filter(name => name !== "canvasPositionChanged"), ["canvasCanceled"],
                    "nothing more of the cancelled gesture")
            mouseClick(viewport, 300, 250)
            compare(canvasRequests().filter(name => name !== "canvasPositionChanged").slice(1),
                    ["canvasPressed", "canvasReleased", "clicked"], "the next one is whole")
        }

        function test_cursor() {
            compare(area.cursorShape, Qt.ArrowCursor)
            EditorEvents.cursorShapeRequested(Qt.CrossCursor)
            compare(area.cursorShape, Qt.CrossCursor)
            EditorSession.tools.selectedToolType = EditorTypes.Pan
            compare(area.cursorShape, Qt.OpenHandCursor)
            EditorSession.tools.selectedToolType = EditorTypes.Select
            compare(area.cursorShape, Qt.CrossCursor)
            EditorEvents.cursorShapeRequested(Qt.ArrowCursor)
        }
    }
}
