import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components
import com.orvendale.export
import ".."

// The annotation layer stack on real documents: where each row's wrappers sit and turn, their z-order
// against the artboard overlay, the renderer each type gets, and which selection overlays show.
Item {
    id: page
    width: 1400
    height: 1000

    AnnotationStage {
        id: stage
    }

    UiTestCase {
        name: "AnnotationLayerStack"
        when: windowShown

        readonly property var annotationCanvas: stage.annotationCanvas

        function cleanup() {
            fixture.setExporting(ExportManager, false)
            stage.boxRequests = []
            stage.close()
        }

        // Whether a row's overlay of that name exists and shows.
        function shows(overlay, name) {
            const item = findChild(overlay, name)
            return item !== null && item.visible
        }

        function open(frames) {
            const document = frames > 1 ? fixture.newMultiFrameDocument(frames, 400, 300)
                                        : fixture.newDocument(400, 300)
            stage.open(document, 1)
            stage.initialize()
            return document
        }

        function arrow(extra) {
            return stage.add("arrow", Object.assign({ startPoint: Qt.point(0, 0), endPoint: Qt.point(100, 0),
                                                      position: Qt.point(50, 50) }, extra || {}))
        }

        function rectangle(extra) {
            return stage.add("rectangle", Object.assign({ startPoint: Qt.point(0, 0), endPoint: Qt.point(80, 40),
                                                          position: Qt.point(100, 100) }, extra || {}))
        }

        function test_wrapperFollowsTheTransform() {
            open(1)
            const id = arrow()
            stage.stack.rotateAnnotation(id, 30, 0)
            stage.stack.moveAnnotation(id, Qt.point(40, 20))
            const wrapper = stage.wrapperOf(id)
            const t = wrapper.annotationTransform
            fuzzyCompare(wrapper.rotationAngle, 30, 1e-6)
            compare(wrapper.x, t.m31)
            compare(wrapper.y, t.m32)
            // A local point lands where the stored transform puts it.
            const local = Qt.point(100, 0)
            const onCanvas = wrapper.mapToItem(annotationCanvas, local.x, local.y)
            const expected = stage.model.toCanvasCoordinates(id, local)
            fuzzyCompare(onCanvas.x, expected.x, 1e-3)
            fuzzyCompare(onCanvas.y, expected.y, 1e-3)
            compare(stage.overlayOf(id).x, wrapper.x, "the overlay wrapper sits with it")
            compare(stage.overlayOf(id).rotationAngle, wrapper.rotationAngle)
            const moved = wrapper.x
            stage.stack.undo()
            fuzzyCompare(wrapper.x, moved - 40, 1e-6, "undo of the move puts it back")
        }

        function test_zOrder_data() {
            return [
                { tag: "plain layer", type: "rectangle", layer: 3, z: 1004 },
                { tag: "redaction", type: "redact", layer: 3, z: 4 },
                { tag: "redaction under the darkening", type: "redact", layer: 499, z: 500 },
                { tag: "ties with the artboard", type: "rectangle", layer: 499, z: 1500 },
                { tag: "over the artboard", type: "rectangle", layer: 500, z: 1501 },
                { tag: "far below", type: "rectangle", layer: -501, z: 500 }
            ]
        }

        function test_zOrder(data) {
            const document = open(1)
            const id = stage.add(data.type, { startPoint: Qt.point(0, 0), endPoint: Qt.point(50, 50) })
            fixture.setLayer(document, id, data.layer)
            compare(stage.wrapperOf(id).z, data.z)
            compare(stage.overlayOf(id).z, 5000)
            compare(findChild(annotationCanvas, "artboard").z, 1500)
        }

        // Equal z: the later row is the later child and draws on top.
        function test_equalLayersKeepRowOrder() {
            const document = open(1)
            const first = rectangle()
            const second = rectangle()
            fixture.setLayer(document, first, 2)
            fixture.setLayer(document, second, 2)
            const order = []
            for (let i = 0; i < annotationCanvas.children.length; ++i) {
                if (annotationCanvas.children[i].objectName === "annotationWrapper")
                    order.push(annotationCanvas.children[i].annotationId)
            }
            compare(order, [first, second])
            compare(stage.wrapperOf(first).z, stage.wrapperOf(second).z)
        }

        function test_rendererPerType_data() {
            return [
                { tag: "arrow", type: "arrow", renderer: "ArrowRenderer" },
                { tag: "line", type: "line", renderer: "LineRenderer" },
                { tag: "rectangle", type: "rectangle", renderer: "RectangleRenderer" },
                { tag: "ellipse", type: "ellipse", renderer: "EllipseRenderer" },
                { tag: "pen", type: "pen", renderer: "PenRenderer" },
                { tag: "highlight", type: "highlight", renderer: "HighlighterRenderer" }
            ]
        }

        function test_rendererPerType(data) {
            open(1)
            const id = stage.add(data.type, { startPoint: Qt.point(0, 0), endPoint: Qt.point(60, 30),
                                              strokeData: [0, 0, 0.5, 60, 30, 0.5] })
            const wrapper = stage.wrapperOf(id)
            verify(wrapper.renderer, "a renderer loaded")
            verify(String(wrapper.renderer).startsWith(data.renderer), String(wrapper.renderer))
            compare(wrapper.renderer.annotation, wrapper.annotation)
            const host = findChild(wrapper, "baseRenderer")
            compare(host.contentItem, wrapper.renderer)
            // The renderer's origin is the wrapper's: it draws in local coordinates.
            const origin = wrapper.renderer.parent.mapToItem(wrapper, 0, 0)
            const loader = findChild(wrapper, "annotationLoader")
            const loaderOrigin = loader.mapToItem(wrapper, 0, 0)
            fuzzyCompare(loaderOrigin.x, 0, 1e-6)
            fuzzyCompare(loaderOrigin.y, 0, 1e-6)
        }

        // Every type the model builds has a renderer, so the canvas is asked for one it lacks.
        function test_typeWithoutRendererIsReported() {
            open(1)
            ignoreWarning(/\[AnnotationCanvas\] Unknown annotation type: sketch/)
            compare(stage.annotationCanvas.rendererComponentFor({ type: "sketch" }), null)
        }

        function test_hiddenFrameHidesRowAndOverlays() {
            const document = open(2)
            const id = arrow()
            fixture.setFrameRange(document, id, 0, 0)
            EditorSession.selection.select(id, false)
            verify(findChild(stage.overlayOf(id), "selectionOverlay").visible)
            stage.stack.nudgeFrame(1)
            verify(!stage.wrapperOf(id).visible)
            verify(!stage.overlayOf(id).visible)
            verify(!findChild(stage.overlayOf(id), "selectionOverlay").visible)
        }

        // Which of a row's two overlays show, by type and selection.
        function test_overlaysShown_data() {
            return [
                { tag: "arrow selected", type: "arrow", select: 1, hover: false, handles: true, box: false },
                { tag: "arrow hovered", type: "arrow", select: 0, hover: true, handles: true, box: false },
                { tag: "arrow with another selected", type: "arrow", select: 2, hover: false, handles: false, box: false },
                { tag: "rectangle selected", type: "rectangle", select: 1, hover: false, handles: false, box: true },
                { tag: "rectangle hovered while two are selected", type: "rectangle", select: 2, hover: true, handles: false, box: false },
                { tag: "pen selected", type: "pen", select: 1, hover: false, handles: false, box: true },
                { tag: "nothing", type: "rectangle", select: 0, hover: false, handles: false, box: false }
            ]
        }

        function test_overlaysShown(data) {
            open(1)
            const id = stage.add(data.type, { startPoint: Qt.point(0, 0), endPoint: Qt.point(60, 30),
                                              strokeData: [0, 0, 0.5, 60, 30, 0.5] })
            const other = rectangle()
            if (data.select >= 1)
                EditorSession.selection.select(id, false)
            if (data.select === 2)
                EditorSession.selection.select(other, true)
            if (data.hover)
                EditorSession.selection.hoveredId = id
            const overlay = stage.overlayOf(id)
            compare(shows(overlay, "selectionOverlay"), data.handles, "control-point handles")
            compare(shows(overlay, "singleBoundingBoxOverlay"), data.box, "bounding box")
            EditorSession.selection.hoveredId = ""
        }

        function test_noEditorOnlyItemsWhileExporting() {
            open(1)
            const id = arrow()
            const box = rectangle()
            EditorSession.selection.select(id, false)
            EditorSession.selection.hoveredId = box
            fixture.setExporting(ExportManager, true)
            verify(!EditorSession.showSelectionUI)
            verify(!shows(stage.overlayOf(id), "selectionOverlay"))
            verify(!shows(stage.overlayOf(box), "singleBoundingBoxOverlay"))
            verify(!findChild(annotationCanvas, "artboard").visible)
            verify(stage.wrapperOf(id).visible, "the annotation still draws")
            EditorSession.selection.hoveredId = ""
        }

        function test_boxConfigurationByType_data() {
            return [
                { tag: "rectangle", type: "rectangle", rotation: true, resize: true, mask: 255 },
                { tag: "text", type: "text", rotation: true, resize: true, mask: 12 },
                { tag: "redaction", type: "redact", rotation: false, resize: true, mask: 255 },
                { tag: "pen", type: "pen", rotation: true, resize: false, mask: 255 },
                { tag: "highlighter", type: "highlight", rotation: true, resize: false, mask: 255 }
            ]
        }

        function test_boxConfigurationByType(data) {
            open(1)
            const id = stage.add(data.type, { startPoint: Qt.point(0, 0), endPoint: Qt.point(60, 30), text: "t",
                                              strokeData: [0, 0, 0.5, 60, 30, 0.5] })
            EditorSession.selection.select(id, false)
            const box = findChild(stage.overlayOf(id), "singleBoundingBoxOverlay")
            verify(box.visible)
            compare(box.showRotationControls, data.rotation)
            compare(box.showResizeHandles, data.resize)
            compare(box.visibleHandles, data.mask)
            compare(findChild(box, "rotationHandle").visible, data.rotation)
            compare(findChild(box, "handleWest").visible, data.resize)
            compare(findChild(box, "handleNorth").visible, data.resize && data.mask === 255)
        }

        // A row's overlays exist only while they show, and fade in when they appear.
        function test_overlaysExistOnlyWhileShown() {
            open(1)
            const id = arrow()
            const box = rectangle()
            EditorSession.selection.clear()
            // A Loader lets go of what it no longer shows at the next turn of the event loop.
            tryVerify(() => findChild(stage.overlayOf(id), "selectionOverlay") === null, 1000, "no handles")
            tryVerify(() => findChild(stage.overlayOf(box), "singleBoundingBoxOverlay") === null, 1000, "no box")
            EditorSession.selection.select(id, false)
            const overlay = findChild(stage.overlayOf(id), "selectionOverlay")
            verify(overlay.controlPoints.length > 0)
            compare(overlay.bounds, stage.wrapperOf(id).annotationBounds)
            verify(overlay.opacity < 1, "fading in: " + overlay.opacity)
            tryCompare(overlay, "opacity", 1, 1000)
            EditorSession.selection.select(box, false)
            const frame = findChild(stage.overlayOf(box), "singleBoundingBoxOverlay")
            verify(frame.visible)
            verify(frame.opacity < 1, "fading in: " + frame.opacity)
            tryVerify(() => findChild(stage.overlayOf(id), "selectionOverlay") === null, 1000, "the handles go")
            EditorSession.selection.clear()
            tryVerify(() => findChild(stage.overlayOf(box), "singleBoundingBoxOverlay") === null, 1000, "the box goes")
        }

        // A resize through the row's own box: the drag state, the resizing flag and the read-back.
        function test_resizeThroughTheBox() {
            open(1)
            const id = rectangle()
            EditorSession.selection.select(id, false)
            const wrapper = stage.overlayOf(id)
            const box = findChild(wrapper, "singleBoundingBoxOverlay")
            const east = findChild(box, "handleEast")
            const annotation = wrapper.annotation
            waitForRendering(page)
            mousePress(east, east.width / 2, east.height / 2)
            compare(EditorSession.dragMode, EditorTypes.DragMode.BoundingBoxHandle)
            compare(EditorSession.dragTarget, id)
            verify(annotation.resizing)
            mouseMove(east, east.width / 2 + 20, east.height / 2, -1, Qt.LeftButton)
            compare(box.width, 100, "the box follows the drag at once")
            compare(stage.model.getLocalBounds(id).width, 100)
            mouseRelease(east, east.width / 2 + 20, east.height / 2)
            verify(!annotation.resizing)
            compare(EditorSession.dragMode, EditorTypes.DragMode.None)
            compare(stage.boxRequests.filter(r => r.name === "dragEnded").length, 1)
            compare(box.width, 100, "back on the row's bounds")
            stage.stack.undo()
            compare(box.width, 80)
        }

        // A grab taken away mid-drag ends the drag as a release would.
        function test_cancelledResizeEndsTheDrag() {
            open(1)
            const id = rectangle()
            EditorSession.selection.select(id, false)
            const box = findChild(stage.overlayOf(id), "singleBoundingBoxOverlay")
            const east = findChild(box, "handleEast")
            waitForRendering(page)
            mousePress(east, east.width / 2, east.height / 2)
            mouseMove(east, east.width / 2 + 10, east.height / 2, -1, Qt.LeftButton)
            verify(stage.overlayOf(id).annotation.resizing)
            EditorSession.selection.clear()
            verify(!box.visible)
            compare(EditorSession.dragMode, EditorTypes.DragMode.None)
            verify(!stage.overlayOf(id).annotation.resizing)
            compare(stage.boxRequests.filter(r => r.name === "dragEnded").length, 1)
            mouseRelease(page, 10, 10)
        }

        function test_rotationThroughTheBox() {
            open(1)
            const id = rectangle()
            EditorSession.selection.select(id, false)
            const box = findChild(stage.overlayOf(id), "singleBoundingBoxOverlay")
            const handle = findChild(box, "rotationHandle")
            waitForRendering(page)
            mousePress(handle, handle.width / 2, handle.height / 2)
            compare(EditorSession.dragMode, EditorTypes.DragMode.Rotate)
            input.mouseMove(handle, handle.width / 2 + 30, handle.height / 2 + 30, Qt.ShiftModifier)
            const rotate = stage.boxRequests.filter(r => r.name === "rotate")
            verify(rotate.length > 0)
            compare(rotate[0].ids, [id])
            compare(rotate[rotate.length - 1].snap, 45)
            mouseRelease(handle, handle.width / 2 + 30, handle.height / 2 + 30)
            compare(EditorSession.dragMode, EditorTypes.DragMode.None)
            fuzzyCompare(stage.wrapperOf(id).rotationAngle % 45, 0, 1e-6, "a snapped turn")
        }

        function test_artboardSignalsForwarded() {
            const document = open(1)
            fixture.setBackgroundType(document, 0)
            fixture.setArtboard(document, 0, 0, 400, 300)
            fixture.setWindowChrome(document, [0])
            const artboard = findChild(annotationCanvas, "artboard")
            compare(annotationCanvas.backgroundDimensions, Qt.rect(0, -28, 400, 328))
            compare(annotationCanvas.exportableDimensions, Qt.rect(0, -28, 400, 328))
            compare(artboard.chromeH, 28)
            compare(artboard._stripChrome(Qt.rect(0, -28, 400, 328)), Qt.rect(0, 0, 400, 300))
            compare(artboard._stripChrome(Qt.rect(0, 0, 10, 20)), Qt.rect(0, 28, 10, 0))
            const seen = []
            const listener = (originalBounds, newBounds) => seen.push([originalBounds, newBounds])
            EditorEvents.backgroundBoundsUpdateRequested.connect(listener)
            artboard.outerDragOriginalBounds = Qt.rect(-10, -38, 420, 348)
            artboard.backgroundBoundsDragged(Qt.rect(-20, -48, 440, 368))
            EditorEvents.backgroundBoundsUpdateRequested.disconnect(listener)
            compare(seen.length, 1)
            compare(seen[0][0], Qt.rect(-10, -10, 420, 320))
            compare(seen[0][1], Qt.rect(-20, -20, 440, 340))
        }
    }
}
