import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components
import ".."

// Which control point and which annotation lie under a canvas point, at the zooms where the hit areas
// widen, on the editor's canvas content with real documents.
Item {
    id: page
    width: 1500
    height: 1000

    EditorCanvasStage {
        id: stage
    }

    UiTestCase {
        name: "AnnotationHitTest"
        when: windowShown

        readonly property var canvas: stage.annotationCanvas

        function init() {
            stage.open(fixture.newDocument(1200, 800, 1), 1)
            stage.initialize()
            EditorEvents.setZoomRequested(1, Qt.point(0, 0))
        }

        function cleanup() {
            stage.close()
        }

        function zoomTo(zoom) {
            EditorSession.viewport.zoom = zoom
            compare(EditorSession.viewport.zoom, zoom)
        }

        function select(ids) {
            stage.stack.changeSelection(stage.selected(), ids)
        }

        // A redaction is hit within 5 canvas units times the multiplier of its rectangle; a selected line
        // with handles within its stroke width plus 5 times the smaller multiplier.
        function test_toleranceByZoom_data() {
            return [
                { tag: "zoom 1", zoom: 1, normal: 1, selected: 1 },
                { tag: "zoom 2", zoom: 2, normal: 1, selected: 1 },
                { tag: "zoom 0.75", zoom: 0.75, normal: 1.4531, selected: 1.3333 },
                { tag: "zoom 0.5", zoom: 0.5, normal: 2.4623, selected: 2 },
                { tag: "zoom 0.25", zoom: 0.25, normal: 6.0629, selected: 4 },
                { tag: "zoom 0.1", zoom: 0.1, normal: 19.9526, selected: 10 }
            ]
        }

        function test_toleranceByZoom(data) {
            const redaction = stage.add("redact", { startPoint: Qt.point(0, 0), endPoint: Qt.point(100, 50),
                                                    position: Qt.point(100, 100) })
            const line = stage.add("line", { startPoint: Qt.point(0, 0), endPoint: Qt.point(400, 0), strokeWidth: 4,
                                             position: Qt.point(100, 600) })
            select([line])
            zoomTo(data.zoom)
            const reach = 5 * data.normal
            compare(canvas.findAnnotationAt(Qt.point(200 + reach - 0.01, 120)), redaction, "inside the widened edge")
            compare(canvas.findAnnotationAt(Qt.point(200 + reach + 0.01, 120)), null, "beyond the widened edge")
            const lineReach = 9 * data.selected
            compare(canvas.findAnnotationAt(Qt.point(300, 600 + lineReach - 0.01)), line, "near the selected line")
            compare(canvas.findAnnotationAt(Qt.point(300, 600 + lineReach + 0.01)), null, "off the selected line")
            // Unselected, the same line widens as much as the redaction.
            select([])
            compare(canvas.findAnnotationAt(Qt.point(300, 600 + 9 * data.normal - 0.01)), line, "unselected line")
        }

        // A handle is caught within 8 viewport pixels on each axis, edges included.
        function test_controlPointTolerance_data() {
            return [
                { tag: "zoom 1", zoom: 1 },
                { tag: "zoom 0.75", zoom: 0.75 },
                { tag: "zoom 0.5", zoom: 0.5 },
                { tag: "zoom 0.25", zoom: 0.25 },
                { tag: "zoom 0.1", zoom: 0.1 }
            ]
        }

        function test_controlPointTolerance(data) {
            const line = stage.add("line", { startPoint: Qt.point(0, 0), endPoint: Qt.point(3000, 0),
                                             position: Qt.point(100, 300) })
            select([line])
            zoomTo(data.zoom)
            const tolerance = 8 / data.zoom
            for (const offset of [[tolerance, 0], [0, tolerance], [-tolerance, -tolerance]]) {
                const hit = canvas.findControlPointAt(Qt.point(100 + offset[0], 300 + offset[1]))
                verify(hit !== null, "at " + offset)
                compare(hit.annotationId, line)
                compare(hit.controlPointId, "start")
                compare(hit.position, Qt.point(0, 0))
            }
            compare(canvas.findControlPointAt(Qt.point(100 + tolerance + 0.01, 300)), null, "just beyond, across")
            compare(canvas.findControlPointAt(Qt.point(100, 300 - tolerance - 0.01)), null, "just beyond, up")
        }

        function test_curveBeatsANearerAnchor() {
            // A straight line's curve handle sits mid-chord, 5 units from either end.
            const line = stage.add("line", { startPoint: Qt.point(0, 0), endPoint: Qt.point(10, 0),
                                             position: Qt.point(200, 200) })
            select([line])
            compare(canvas.findControlPointAt(Qt.point(201, 200)).controlPointId, "control")
            compare(canvas.findControlPointAt(Qt.point(199, 200)).controlPointId, "control")
        }

        function test_controlPointsFollowTheRotation() {
            const line = stage.add("line", { startPoint: Qt.point(0, 0), endPoint: Qt.point(200, 0),
                                             position: Qt.point(300, 300) })
            stage.stack.rotateAnnotation(line, 90, 0)
            select([line])
            // Turned a quarter about the centre (400, 300): the end point now lies below it.
            compare(canvas.findControlPointAt(Qt.point(500, 300)), null)
            const hit = canvas.findControlPointAt(Qt.point(400, 400))
            compare(hit.controlPointId, "end")
            compare(hit.position, Qt.point(200, 0))
        }

        function test_noControlPoints_data() {
            return [
                { tag: "a multi-selection", selectBoth: true },
                { tag: "an unselected line", selectBoth: false }
            ]
        }

        function test_noControlPoints(data) {
            const line = stage.add("line", { startPoint: Qt.point(0, 0), endPoint: Qt.point(200, 0),
                                             position: Qt.point(100, 100) })
            const other = stage.add("rectangle", { startPoint: Qt.point(0, 0), endPoint: Qt.point(50, 50),
                                                   position: Qt.point(600, 600) })
            select(data.selectBoth ? [line, other] : [other])
            compare(canvas.findControlPointAt(Qt.point(100, 100)), null)
            compare(canvas.findControlPointAt(Qt.point(300, 100)), null)
            compare(canvas.findAnnotationAt(Qt.point(150, 100)), line, "the body is still hit")
        }

        // Rectangles filled so that their whole area hits.
        function addBox(x, y) {
            return stage.add("rectangle", { startPoint: Qt.point(0, 0), endPoint: Qt.point(100, 100),
                                            position: Qt.point(x, y), fillStyle: 1 })
        }

        function test_paintOrder() {
            const arrow = stage.add("arrow", { startPoint: Qt.point(0, 50), endPoint: Qt.point(300, 50), strokeWidth: 20,
                                               position: Qt.point(100, 100) })
            const redaction = stage.add("redact", { startPoint: Qt.point(0, 0), endPoint: Qt.point(300, 100),
                                                    position: Qt.point(100, 100) })
            verify(stage.model.data(stage.model.index(1, 0), 261) > stage.model.data(stage.model.index(0, 0), 261))
            compare(canvas.findAnnotationAt(Qt.point(250, 150)), arrow, "the arrow is drawn over the redaction")
            compare(canvas.findAnnotationAt(Qt.point(250, 195)), redaction, "beside the arrow")

            const lower = addBox(600, 100)
            const upper = addBox(650, 150)
            compare(canvas.findAnnotationAt(Qt.point(675, 175)), upper, "the later, higher layer")
            fixture.setLayer(stage.document, lower, 10)
            compare(canvas.findAnnotationAt(Qt.point(675, 175)), lower, "a raised layer")
            fixture.setLayer(stage.document, upper, 10)
            compare(canvas.findAnnotationAt(Qt.point(675, 175)), upper, "equal layers: the later row")
        }

        function test_hiddenOnTheCurrentFrame() {
            stage.open(fixture.newMultiFrameDocument(3, 800, 600), 1)
            stage.initialize()
            const box = addBox(100, 100)
            fixture.setFrameRange(stage.document, box, 1, 2)
            stage.stack.nudgeFrame(1)
            compare(canvas.findAnnotationAt(Qt.point(150, 150)), box)
            stage.stack.nudgeFrame(-1)
            compare(canvas.findAnnotationAt(Qt.point(150, 150)), null)
            select([box])
            compare(canvas.findAnnotationAt(Qt.point(150, 150)), null, "not even while selected")
        }

        function test_withoutAModel() {
            addBox(100, 100)
            canvas.compositionModel = null
            compare(canvas.findAnnotationAt(Qt.point(150, 150)), null)
            canvas.compositionModel = Qt.binding(() => stage.model)
        }

        function test_rectanglesIntersect_data() {
            return [
                { tag: "overlapping", a: [0, 0, 10, 10], b: [5, 5, 10, 10], result: true },
                { tag: "sharing an edge", a: [0, 0, 10, 10], b: [10, 0, 10, 10], result: true },
                { tag: "sharing a corner", a: [0, 0, 10, 10], b: [10, 10, 5, 5], result: true },
                { tag: "inside", a: [2, 2, 1, 1], b: [0, 0, 10, 10], result: true },
                { tag: "apart to the right", a: [0, 0, 10, 10], b: [10.5, 0, 10, 10], result: false },
                { tag: "apart below", a: [0, 11, 10, 10], b: [0, 0, 10, 10], result: false }
            ]
        }

        function test_rectanglesIntersect(data) {
            compare(canvas.rectanglesIntersect(Qt.rect(...data.a), Qt.rect(...data.b)), data.result)
            compare(canvas.rectanglesIntersect(Qt.rect(...data.b), Qt.rect(...data.a)), data.result)
        }
    }
}
