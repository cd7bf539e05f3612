import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components
import com.orvendale.export
import ".."

// The annotation canvas while annotations are dragged: what draws beneath and above them comes from
// two textures of the view, the dragged ones draw themselves, and the window shows what it shows at rest
// with the annotations where the drag left them. Nothing is held at rest; exports draw directly.
Item {
    id: page
    width: 1400
    height: 1000

    AnnotationStage {
        id: stage
    }

    UiTestCase {
        name: "DragCache"
        when: windowShown

        readonly property var canvas: stage.canvas
        readonly property var annotations: stage.annotationCanvas
        property var document: null
        property var ids: ({})

        function initTestCase() {
            compare(page.GraphicsInfo.api, GraphicsInfo.OpenGL, "the render checks need OpenGL")
        }

        function cleanup() {
            if (EditorSession.isDragging())
                EditorSession.endDrag()
            fixture.setExporting(ExportManager, false)
            canvas.viewRestInterval = 200
            stage.close()
        }

        // A blurring redaction over the frame's centre, two overlapping filled rectangles on one layer (the later row on top), a third on
        // a higher layer over both and an arrow on the highest, all shadowed but the redaction.
        function openScene() {
            document = stage.open(fixture.newImageDocument("quadrants", 800, 600), 1)
            stage.initialize()
            ids = {
                redaction: stage.add("redact", { position: Qt.point(280, 200), startPoint: Qt.point(0, 0),
                                                 endPoint: Qt.point(260, 200), effectType: 1, intensity: 30 }),
                low: stage.add("rectangle", { position: Qt.point(100, 100), endPoint: Qt.point(220, 160),
                                              fillStyle: 1, color: "#ff00ff", shadowEnabled: true }),
                middle: stage.add("rectangle", { position: Qt.point(200, 160), endPoint: Qt.point(220, 160),
                                                 fillStyle: 1, color: "#00c0ff", shadowEnabled: true }),
                high: stage.add("rectangle", { position: Qt.point(300, 220), endPoint: Qt.point(220, 160),
                                               fillStyle: 1, color: "#ffffff", shadowEnabled: true }),
                arrow: stage.add("arrow", { position: Qt.point(120, 260), startPoint: Qt.point(0, 0),
                                            endPoint: Qt.point(420, 40), strokeWidth: 14, color: "#202020",
                                            shadowEnabled: true })
            }
            fixture.setLayer(document, ids.low, 2)
            fixture.setLayer(document, ids.middle, 2)
            fixture.setLayer(document, ids.high, 3)
            fixture.setLayer(document, ids.arrow, 4)
        }

        function cache(name) {
            return findChild(annotations, name)
        }

        function grabWindow() {
            waitForRendering(page)
            return grabImage(page)
        }

        // The window once its pictures have loaded and its shadows are drawn: two grabs in a row agree.
        function steadyGrab() {
            let previous = grabWindow()
            for (let i = 0; i < 50; ++i) {
                wait(50)
                const next = grabWindow()
                if (next.equals(previous))
                    return next
                previous = next
            }
            fail("the window keeps changing")
        }

        function grabItem(item) {
            waitForRendering(page)
            let result = null
            verify(item.grabToImage(grabbed => { result = grabbed.image }), "the grab starts")
            tryVerify(() => result !== null, 5000, "the grab arrives")
            return result
        }

        // The share of window pixels over the frame, every third one, that differ by more than the tolerance.
        function mismatch(image, other, tolerance) {
            const topLeft = annotations.mapToItem(page, 0, 0)
            const bottomRight = annotations.mapToItem(page, 800, 600)
            let differing = 0
            let total = 0
            const right = Math.min(bottomRight.x, image.width)
            const bottom = Math.min(bottomRight.y, image.height)
            for (let y = Math.max(0, Math.ceil(topLeft.y)); y < bottom; y += 3) {
                for (let x = Math.max(0, Math.ceil(topLeft.x)); x < right; x += 3) {
                    const a = image.pixel(x, y)
                    const b = other.pixel(x, y)
                    total += 1
                    if (Math.abs(a.r - b.r) > tolerance || Math.abs(a.g - b.g) > tolerance
                            || Math.abs(a.b - b.b) > tolerance)
                        differing += 1
                }
            }
            return differing / total
        }

        function startDrag(name) {
            EditorSession.startDrag(EditorTypes.DragMode.Annotation, ids[name])
            verify(annotations.dragCacheActive)
        }

        function moveBy(name, dx, dy) {
            for (let i = 0; i < 4; ++i)
                stage.stack.moveAnnotation(ids[name], Qt.point(dx / 4, dy / 4))
        }

        function verifyNothingHeld() {
            verify(!annotations.dragCacheActive)
            for (const name of ["dragBeneathCache", "dragAboveCache"]) {
                verify(cache(name).sourceItem === null, name + " holds no texture")
                verify(!cache(name).visible)
            }
            compare(cache("dragBeneathLayer").children.length, 0)
            compare(cache("dragAboveLayer").children.length, 0)
        }

        // Every row's wrapper back on the canvas, in row order.
        function verifyRowsInPlace() {
            const repeater = annotations.annotationRepeater
            let previous = -1
            for (let i = 0; i < repeater.count; ++i) {
                const wrapper = repeater.itemAt(i)
                compare(wrapper.parent, annotations)
                const place = Array.prototype.indexOf.call(annotations.children, wrapper)
                verify(place > previous, "row " + i + " is stacked after row " + (i - 1))
                previous = place
            }
        }

        function test_dragShowsTheRestingPicture_data() {
            return [
                { tag: "beneath others", dragged: "low", beneath: true, above: true },
                { tag: "on an equal layer above another", dragged: "middle", beneath: true, above: true },
                { tag: "above all but the arrow", dragged: "high", beneath: true, above: true },
                { tag: "topmost, under the artboard", dragged: "arrow", beneath: true, above: true },
                { tag: "above the artboard", dragged: "arrow", layer: 500, beneath: true, above: false },
                { tag: "a redaction", dragged: "redaction", beneath: false, above: true }
            ]
        }

        function test_dragShowsTheRestingPicture(data) {
            openScene()
            if (data.layer !== undefined)
                fixture.setLayer(document, ids[data.dragged], data.layer)
            const before = steadyGrab()
            verifyNothingHeld()
            startDrag(data.dragged)
            tryVerify(() => findChild(annotations, "annotationLayerSplit").viewsReady, 5000,
                      "the textures take the layers' place once a frame has carried the split")
            compare(cache("dragBeneathCache").visible, data.beneath)
            compare(cache("dragAboveCache").visible, data.above)
            compare(stage.wrapperOf(ids[data.dragged]).parent, annotations, "the dragged one draws itself")
            moveBy(data.dragged, 60, 40)
            const during = steadyGrab()
            verify(mismatch(during, before, 0.1) > 0.002, "the drag moved the annotation")
            EditorSession.endDrag()
            verifyNothingHeld()
            verifyRowsInPlace()
            const after = steadyGrab()
            const share = mismatch(during, after, 0.1)
            verify(share < 0.003, "share of pixels unlike the resting picture: " + share)
            moveBy(data.dragged, -60, -40)
            compare(mismatch(steadyGrab(), before, 0.02), 0, "the order at rest is the one before the drag")
        }

        // Whatever changes beneath or above the dragged annotation during the drag shows at once.
        function test_changesDuringTheDragShow_data() {
            return [
                { tag: "beneath", change: () => stage.wrapperOf(ids.low).annotation.color = "#00ff00" },
                { tag: "above", change: () => stage.wrapperOf(ids.high).annotation.color = "#ff8000" },
                { tag: "a layer over the dragged one", change: () => fixture.setLayer(document, ids.low, 5) },
                { tag: "a new annotation", change: () => stage.add("rectangle", {
                        position: Qt.point(150, 120), endPoint: Qt.point(120, 120), fillStyle: 1, color: "#ff8000",
                        shadowEnabled: true }) },
                { tag: "a removed annotation", change: () => stage.stack.removeAnnotations([ids.high]) }
            ]
        }

        function test_changesDuringTheDragShow(data) {
            openScene()
            steadyGrab()
            startDrag("middle")
            moveBy("middle", 30, 20)
            steadyGrab()
            data.change()
            verify(annotations.dragCacheActive)
            const during = steadyGrab()
            EditorSession.endDrag()
            verifyNothingHeld()
            verifyRowsInPlace()
            const share = mismatch(during, steadyGrab(), 0.1)
            verify(share < 0.003, "share of pixels unlike the resting picture: " + share)
        }

        // A drag that ends in the turn in which the view starts to move: the rows are back in place before
        // the view's texture is taken, which shows what the view shows once it rests.
        function test_dragEndingAsTheViewMoves() {
            openScene()
            steadyGrab()
            startDrag("middle")
            moveBy("middle", 30, 20)
            steadyGrab()
            canvas.viewRestInterval = 60000
            EditorSession.endDrag()
            EditorEvents.panRequested(Qt.point(37, -23))
            EditorEvents.panRequested(Qt.point(-37, 23))
            verify(canvas.viewCacheActive)
            verifyNothingHeld()
            verifyRowsInPlace()
            const moving = steadyGrab()
            canvas.viewRestInterval = 1
            tryCompare(canvas, "viewCacheActive", false, 5000)
            const share = mismatch(moving, steadyGrab(), 0.1)
            verify(share < 0.003, "share of pixels unlike the resting picture: " + share)
        }

        // An export during the drag grabs the annotations themselves; after it the drag goes on cached.
        function test_exportDuringTheDragDrawsDirectly() {
            openScene()
            steadyGrab()
            const atRest = grabItem(canvas.exportableContent)
            startDrag("middle")
            fixture.setExporting(ExportManager, true)
            verifyNothingHeld()
            const during = grabItem(canvas.exportableContent)
            const difference = fixture.meanDifference(during, atRest)
            verify(difference >= 0 && difference < 0.001, "the export grab is the one at rest: " + difference)
            fixture.setExporting(ExportManager, false)
            tryVerify(() => cache("dragBeneathCache").visible && cache("dragAboveCache").visible, 5000)
        }

        // Drags of the view and of the artboard, and a press of nothing, draw every annotation directly.
        function test_otherDragsHoldNothing_data() {
            return [
                { tag: "marquee", mode: EditorTypes.DragMode.Marquee, target: "" },
                { tag: "view", mode: EditorTypes.DragMode.ViewportPan, target: "" },
                { tag: "annotation without a target or selection", mode: EditorTypes.DragMode.Annotation, target: "" }
            ]
        }

        function test_otherDragsHoldNothing(data) {
            openScene()
            EditorSession.startDrag(data.mode, data.target)
            waitForRendering(page)
            verifyNothingHeld()
        }

        // With the artboard hidden a drag of every annotation leaves nothing to split, and nothing of it is
        // watched once it ends.
        function test_dragOfEverythingWatchesNothing() {
            openScene()
            const artboard = findChild(annotations, "artboard")
            artboard.visible = false
            EditorSession.selection.updateSelection(Object.values(ids))
            startDrag("low")
            moveBy("low", 8, 0)
            waitForRendering(page)
            const split = findChild(annotations, "annotationLayerSplit")
            verify(!split.isSplit)
            EditorSession.endDrag()
            EditorSession.selection.clearDirectly()
            const spy = createTemporaryObject(orderSpy, this, { target: split })
            stage.wrapperOf(ids.arrow).z += 1
            stage.wrapperOf(ids.low).visible = false
            artboard.visible = true
            compare(spy.count, 0, "the ended drag watches no row")
        }

        // A drag of a selection keeps every selected annotation live, those between them included.
        function test_selectionDrag() {
            openScene()
            const before = steadyGrab()
            EditorSession.selection.updateSelection([ids.low, ids.high])
            startDrag("low")
            for (const name of ["low", "middle", "high"])
                compare(stage.wrapperOf(ids[name]).parent, annotations, name + " draws itself")
            compare(stage.wrapperOf(ids.arrow).parent, cache("dragAboveLayer"))
            compare(stage.wrapperOf(ids.redaction).parent, cache("dragBeneathLayer"))
            EditorSession.endDrag()
            EditorSession.selection.clearDirectly()
            verifyNothingHeld()
            compare(mismatch(steadyGrab(), before, 0.02), 0)
        }

        Component {
            id: orderSpy
            SignalSpy { signalName: "orderChanged" }
        }
    }
}
