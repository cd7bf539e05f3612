import QtQuick
import QtQuick.Shapes
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components

// The selection overlay's path through the anchor points and its handles, from control point values.
Item {
    id: page
    width: 600
    height: 600

    SelectionOverlay {
        id: overlay
        width: 400
        height: 400
        bounds: Qt.rect(0, 0, 240, 240)
        visualMargin: 80
    }

    Component {
        id: overlayComponent
        SelectionOverlay { width: 400; height: 400; visualMargin: 80 }
    }

    UiTestCase {
        name: "SelectionOverlay"
        when: windowShown

        readonly property int anchor: EditorTypes.ControlPointType.Anchor
        readonly property int curve: EditorTypes.ControlPointType.Curve

        function init() {
            EditorSession.viewport.zoom = 1
            overlay.visible = true
            overlay.showControlPointPath = true
            overlay.controlPoints = []
        }

        function point(id, x, y, type, visible) {
            return { id: id, position: Qt.point(x, y), type: type, visible: visible === undefined ? true : visible }
        }

        function elements() {
            const path = findChild(overlay, "controlPointShapePath")
            const result = []
            for (let i = 0; i < path.pathElements.length; ++i)
                result.push(path.pathElements[i])
            return result
        }

        function kindOf(element) {
            const name = String(element)
            return name.startsWith("QQuickPathLine") ? "line" : name.startsWith("QQuickPathQuad") ? "quad"
                 : name.startsWith("QQuickPathCubic") ? "cubic" : name
        }

        function test_structure_data() {
            return [
                { tag: "two anchors", points: [["start", 0, 0, 0], ["end", 100, 0, 0]], kinds: ["line"] },
                { tag: "two anchors and a bend", points: [["start", 0, 0, 0], ["end", 100, 0, 0], ["bend", 50, 40, 1]],
                  kinds: ["quad"] },
                { tag: "two bends, the first shapes", points: [["start", 0, 0, 0], ["end", 100, 0, 0], ["bend", 50, 40, 1],
                  ["other", 10, 10, 1]], kinds: ["quad"] },
                { tag: "three anchors", points: [["a", 0, 0, 0], ["b", 100, 0, 0], ["c", 100, 100, 0], ["bend", 5, 5, 1]],
                  kinds: ["cubic", "cubic"] }
            ]
        }

        function test_structure(data) {
            overlay.controlPoints = data.points.map(p => point(p[0], p[1], p[2], p[3]))
            compare(elements().map(kindOf), data.kinds)
            verify(findChild(overlay, "controlPointPath").visible)
            compare(overlay._pathElementKind, data.kinds[0])
        }

        // The quadratic's control point makes the curve pass through the bend at its middle.
        function test_quadPassesThroughTheBend() {
            overlay.controlPoints = [point("start", 0, 0, anchor), point("end", 100, 0, anchor), point("bend", 50, 40, curve)]
            const quad = elements()[0]
            compare(quad.x, 180)
            compare(quad.y, 80)
            compare(quad.controlX, 2 * 130 - (80 + 180) / 2)
            compare(quad.controlY, 2 * 120 - 80)
        }

        function test_catmullRomSegments() {
            overlay.controlPoints = [point("a", 0, 0, anchor), point("b", 60, 0, anchor), point("c", 60, 60, anchor)]
            const [first, second] = elements()
            // Mapped: a (80, 80), b (140, 80), c (140, 140); the ends use their own anchor twice.
            compare(Qt.point(first.control1X, first.control1Y), Qt.point(80 + 60 / 6, 80))
            compare(Qt.point(first.control2X, first.control2Y), Qt.point(140 - 60 / 6, 80 - 60 / 6))
            compare(Qt.point(first.x, first.y), Qt.point(140, 80))
            compare(Qt.point(second.control1X, second.control1Y), Qt.point(140 + 60 / 6, 80 + 60 / 6))
            compare(Qt.point(second.control2X, second.control2Y), Qt.point(140, 140 - 60 / 6))
            compare(Qt.point(second.x, second.y), Qt.point(140, 140))
        }

        // A drag rewrites coordinates: the same element objects, no new ones.
        function test_movesKeepTheElements() {
            overlay.controlPoints = [point("start", 0, 0, anchor), point("end", 100, 0, anchor), point("bend", 50, 0, curve)]
            const before = elements()
            for (let i = 1; i <= 50; ++i)
                overlay.controlPoints = [point("start", 0, 0, anchor), point("end", 100 + i, i, anchor), point("bend", 50, i, curve)]
            const after = elements()
            compare(after.length, 1)
            verify(after[0] === before[0], "the same element")
            compare(after[0].x, 80 + 150)
        }

        // The quad taken off the path is destroyed, not left behind as a child of the path.
        function test_structureChangeReplacesTheElement() {
            overlay.controlPoints = [point("start", 0, 0, anchor), point("end", 100, 0, anchor), point("bend", 50, 0, curve)]
            const quad = elements()[0]
            overlay.controlPoints = [point("start", 0, 0, anchor), point("end", 100, 0, anchor)]
            compare(elements().map(kindOf), ["line"])
            tryVerify(() => quad.x === undefined, 1000, "the quad is gone")
        }

        function test_handles_data() {
            return [
                { tag: "one anchor, no path", points: [["a", 10, 10, 0, true]], handles: 1, path: false },
                { tag: "hidden point has no handle", points: [["a", 0, 0, 0, true], ["b", 50, 0, 0, false]],
                  handles: 1, path: true },
                { tag: "curve handles too", points: [["a", 0, 0, 0, true], ["b", 50, 0, 0, true], ["bend", 20, 20, 1, true]],
                  handles: 3, path: true }
            ]
        }

        function test_handles(data) {
            overlay.controlPoints = data.points.map(p => point(p[0], p[1], p[2], p[3], p[4]))
            const repeater = findChild(overlay, "controlPointHandles")
            compare(repeater.count, data.points.length)
            let shown = 0
            for (let i = 0; i < repeater.count; ++i)
                shown += repeater.itemAt(i).visible ? 1 : 0
            compare(shown, data.handles)
            compare(findChild(overlay, "controlPointPath").visible, data.path)
            const first = repeater.itemAt(0)
            compare(first.x, data.points[0][1] + 80 - 4, "centred on its point")
        }

        function test_handleShapes_data() {
            return [ { tag: "0.5", zoom: 0.5 }, { tag: "1", zoom: 1 }, { tag: "4", zoom: 4 },
                     { tag: "4, zoomed while hidden", zoom: 4, hidden: true } ]
        }

        function test_handleShapes(data) {
            overlay.controlPoints = [point("a", 0, 0, anchor), point("b", 50, 0, anchor), point("bend", 20, 20, curve)]
            overlay.visible = !data.hidden
            EditorSession.viewport.zoom = data.zoom
            overlay.visible = true
            const repeater = findChild(overlay, "controlPointHandles")
            const square = findChild(repeater.itemAt(0), "handleShape")
            const circle = findChild(repeater.itemAt(2), "handleShape")
            compare(repeater.itemAt(0).width * data.zoom, 8)
            compare(square.radius, 0)
            compare(circle.radius, circle.width / 2)
            fuzzyCompare(square.border.width * data.zoom, 1.5, 1e-9)
            fuzzyCompare(overlay.pathStrokeWidth * data.zoom, Math.max(0.1 * data.zoom, 1), 1e-9)
        }

        function test_noPathForStrokes() {
            const strokeOverlay = createTemporaryObject(overlayComponent, page, { showControlPointPath: false })
            strokeOverlay.controlPoints = [point("a", 0, 0, anchor), point("b", 50, 0, anchor)]
            verify(!findChild(strokeOverlay, "controlPointPath").visible)
            compare(findChild(strokeOverlay, "controlPointShapePath").pathElements.length, 0, "no path elements built")
            compare(findChild(strokeOverlay, "controlPointHandles").count, 2, "handles as usual")
        }

        function test_hiddenOverlayBuildsNoHandles() {
            overlay.controlPoints = [point("a", 0, 0, anchor), point("b", 50, 0, anchor)]
            overlay.visible = false
            compare(findChild(overlay, "controlPointHandles").count, 0)
            overlay.visible = true
        }
    }
}
