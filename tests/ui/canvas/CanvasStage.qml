import QtQuick
import com.orvendale.annotations
import com.orvendale.components

// What the editor window gives its canvas: the capture's sizes, crop and images, the session reset on a
// new document, and the queued view initialisation. It records every request raised on the bus, and the
// keys that the canvas leaves to its parents.
Item {
    id: stage

    property var document: null
    property var requests: []
    property var passedKeys: []
    property alias canvas: zoomableCanvas

    width: 1400
    height: 1000

    Keys.onPressed: (event) => { stage.passedKeys = stage.passedKeys.concat([event.key]) }

    function open(document, devicePixelRatio) {
        const ratio = devicePixelRatio || 1.0
        stage.document = document
        const capture = document ? document.captureModel : null
        const images = !!document && fixture.hasFrameImage(document)
        EditorSession.viewport.devicePixelRatio = ratio
        EditorSession.reset()
        EditorSession.currentDocument = document
        zoomableCanvas.captureDevicePixelRatio = ratio
        zoomableCanvas.contentWidth = capture && capture.mediaWidth > 0 ? capture.mediaWidth : 1920
        zoomableCanvas.contentHeight = capture && capture.mediaHeight > 0 ? capture.mediaHeight : 1080
        zoomableCanvas.dimensions = capture ? capture.nativeSelectionMask : Qt.rect(0, 0, 0, 0)
        zoomableCanvas.showBackground = !!capture && capture.hasScreenshot
        zoomableCanvas.backgroundImageUrl = images ? capture.imageProviderUrl : ""
        zoomableCanvas.blurBackgroundImageUrl = images ? capture.blurImageProviderUrl : ""
        requests = []
        passedKeys = []
        analytics.clear()
        return document
    }

    function initialize() {
        EditorEvents.viewportInitializationRequested()
    }

    function close() {
        EditorSession.currentDocument = null
        EditorSession.reset()
        EditorSession.isTemporarilyPanning = false
        stage.document = null
        fixture.release()
    }

    function record(name, args) {
        requests = requests.concat([{ name: name, args: args }])
    }

    function requestsNamed(name) {
        return requests.filter(request => request.name === name)
    }

    function requestNames() {
        return requests.map(request => request.name)
    }

    function eventsNamed(name) {
        return analytics.events.filter(event => event.name === name)
    }

    ZoomableCanvas {
        id: zoomableCanvas
        anchors.fill: parent
    }

    Connections {
        target: EditorEvents

        function onCanvasPressed(canvasPoint, modifiers, button) { stage.record("canvasPressed", [canvasPoint, modifiers, button]) }
        function onCanvasPositionChanged(canvasPoint, pressed, modifiers) {
            stage.record("canvasPositionChanged", [canvasPoint, pressed, modifiers])
        }
        function onCanvasReleased(canvasPoint, modifiers) { stage.record("canvasReleased", [canvasPoint, modifiers]) }
        function onClicked(position) { stage.record("clicked", [position]) }
        function onCanvasDoubleClicked(canvasPoint) { stage.record("canvasDoubleClicked", [canvasPoint]) }
        function onCanvasExited() { stage.record("canvasExited", []) }
        function onCanvasCanceled() { stage.record("canvasCanceled", []) }
        function onZoomRequested(factor, anchor) { stage.record("zoomRequested", [factor, anchor]) }
        function onSetZoomRequested(zoom, anchor) { stage.record("setZoomRequested", [zoom, anchor]) }
        function onPanRequested(delta) { stage.record("panRequested", [delta]) }
        function onSetPanRequested(position) { stage.record("setPanRequested", [position]) }
        function onResetViewRequested() { stage.record("resetViewRequested", []) }
        function onCenterOnSelectionRequested(selectionRect, viewWidth, viewHeight) {
            stage.record("centerOnSelectionRequested", [selectionRect, viewWidth, viewHeight])
        }
        function onViewportSizeChanged(width, height) { stage.record("viewportSizeChanged", [width, height]) }
        function onEditFinished(annotationId, annotationType, value, canceled) {
            stage.record("editFinished", [annotationId, annotationType, value, canceled])
        }
        function onClearSelectionRequested() { stage.record("clearSelectionRequested", []) }
        function onCombinedImageChanged(combinedImage) { stage.record("combinedImageChanged", [combinedImage]) }
    }
}
