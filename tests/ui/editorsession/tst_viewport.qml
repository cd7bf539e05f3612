import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The viewport's zoom and pan as the canvas's requests move them.
UiTestCase {
    id: testCase
    name: "EditorSessionViewport"

    function init() {
        EditorSession.reset()
        EditorSession.viewport.devicePixelRatio = 1.0
    }

    // Each row sets the pixel ratio, zoom and pan, raises the request and expects zoom and pan.
    function test_requests_data() {
        return [
            { tag: "zoom above the limit at ratio 2", ratio: 2, zoom: 1, pan: Qt.point(0, 0),
              request: () => EditorEvents.setZoomRequested(5.0, Qt.point(0, 0)), expectedZoom: 2.0,
              expectedPan: Qt.point(0, 0) },
            { tag: "zoom below the limit at ratio 2", ratio: 2, zoom: 1, pan: Qt.point(0, 0),
              request: () => EditorEvents.setZoomRequested(0.01, Qt.point(0, 0)), expectedZoom: 0.05,
              expectedPan: Qt.point(0, 0) },
            { tag: "relative zoom past the limit", ratio: 1, zoom: 3.5, pan: Qt.point(0, 0),
              request: () => EditorEvents.zoomRequested(2, Qt.point(0, 0)), expectedZoom: 4.0,
              expectedPan: Qt.point(0, 0) },
            { tag: "change within 0.001 at the limit", ratio: 1, zoom: 4.0, pan: Qt.point(7, 9),
              request: () => EditorEvents.zoomRequested(1.1, Qt.point(100, 100)), expectedZoom: 4.0,
              expectedPan: Qt.point(7, 9) },
            { tag: "change within 0.001", ratio: 1, zoom: 1.0, pan: Qt.point(7, 9),
              request: () => EditorEvents.setZoomRequested(1.0005, Qt.point(100, 100)), expectedZoom: 1.0,
              expectedPan: Qt.point(7, 9) },
            { tag: "zoom by 2 about (100, 100)", ratio: 1, zoom: 1, pan: Qt.point(0, 0),
              request: () => EditorEvents.zoomRequested(2, Qt.point(100, 100)), expectedZoom: 2,
              expectedPan: Qt.point(-100, -100) },
            { tag: "zoom keeps the anchored point", ratio: 1, zoom: 2, pan: Qt.point(50, 20),
              request: () => EditorEvents.setZoomRequested(1, Qt.point(250, 120)), expectedZoom: 1,
              expectedPan: Qt.point(150, 70) },
            { tag: "applyZoom has no minimum change", ratio: 1, zoom: 1, pan: Qt.point(10, 10),
              request: () => EditorSession.viewport.applyZoom(0.0005, 10, 10), expectedZoom: 1.0005,
              expectedPan: Qt.point(10, 10) },
            { tag: "fit and centre", ratio: 1, zoom: 1, pan: Qt.point(5, 5),
              request: () => EditorEvents.fitToViewRequested(1000, 500, 800, 800), expectedZoom: 0.8,
              expectedPan: Qt.point(0, 200) },
            { tag: "fit with a zero view", ratio: 1, zoom: 1.5, pan: Qt.point(5, 5),
              request: () => EditorEvents.fitToViewRequested(1000, 500, 0, 800), expectedZoom: 1.5,
              expectedPan: Qt.point(5, 5) },
            { tag: "fitToView leaves the pan at the origin", ratio: 1, zoom: 1, pan: Qt.point(5, 5),
              request: () => EditorSession.viewport.fitToView(1000, 500, 800, 800), expectedZoom: 0.8,
              expectedPan: Qt.point(0, 0) },
            { tag: "centre on a selection", ratio: 1, zoom: 2, pan: Qt.point(5, 5),
              request: () => EditorEvents.centerOnSelectionRequested(Qt.rect(100, 100, 200, 100), 800, 600),
              expectedZoom: 1, expectedPan: Qt.point(200, 150) },
            { tag: "centre on a selection of zero width", ratio: 1, zoom: 2, pan: Qt.point(5, 5),
              request: () => EditorEvents.centerOnSelectionRequested(Qt.rect(100, 100, 0, 100), 800, 600),
              expectedZoom: 2, expectedPan: Qt.point(5, 5) },
            { tag: "reset view, not clamped", ratio: 2, zoom: 1.5, pan: Qt.point(5, 5),
              request: () => EditorEvents.resetViewRequested(), expectedZoom: 1.0, expectedPan: Qt.point(0, 0) },
            { tag: "pan by", ratio: 1, zoom: 1, pan: Qt.point(5, 5),
              request: () => EditorEvents.panRequested(Qt.point(-15, 10)), expectedZoom: 1,
              expectedPan: Qt.point(-10, 15) },
            { tag: "pan to", ratio: 1, zoom: 1, pan: Qt.point(5, 5),
              request: () => EditorEvents.setPanRequested(Qt.point(40, -3)), expectedZoom: 1,
              expectedPan: Qt.point(40, -3) }
        ]
    }

    function test_requests(data) {
        const viewport = EditorSession.viewport
        viewport.devicePixelRatio = data.ratio
        viewport.zoom = data.zoom
        viewport.pan = data.pan
        data.request()
        fuzzyCompare(viewport.zoom, data.expectedZoom, 1e-9)
        fuzzyCompare(viewport.pan.x, data.expectedPan.x, 1e-9)
        fuzzyCompare(viewport.pan.y, data.expectedPan.y, 1e-9)
    }

    // A zoom about an anchor assigns the pan first, so a reader of the new zoom finds the new pan.
    function test_panIsAssignedBeforeZoom() {
        const viewport = EditorSession.viewport
        const order = []
        const zoomWatcher = () => order.push("zoom")
        const panWatcher = () => order.push("pan")
        viewport.zoomChanged.connect(zoomWatcher)
        viewport.panChanged.connect(panWatcher)
        EditorEvents.zoomRequested(2, Qt.point(100, 100))
        EditorEvents.fitToViewRequested(1000, 500, 800, 800)
        viewport.zoomChanged.disconnect(zoomWatcher)
        viewport.panChanged.disconnect(panWatcher)
        compare(order, ["pan", "zoom", "zoom", "pan"])
    }

    function test_limitsFollowThePixelRatio() {
        EditorSession.viewport.devicePixelRatio = 2
        compare(EditorSession.viewport.minZoom, 0.05)
        compare(EditorSession.viewport.maxZoom, 2.0)
        EditorEvents.viewportSizeChanged(1024, 768)
        compare(EditorSession.viewport.viewportWidth, 1024)
        compare(EditorSession.viewport.viewportHeight, 768)
    }
}
