import QtQuick
import com.orvendale.annotations
import com.orvendale.components

// Plays the zoomable canvas, the annotation canvas and the editor window around the artboard overlay. It
// shows the overlay in canvas content scaled by the session's zoom at its pan, binds the overlay's inputs
// from a real document, forwards the overlay's signals to the bus as the canvas does, and applies them and
// the radius requests on the document's command stack as the editor does (crop rects in logical pixels,
// rounded), so that the results flow back into the overlay. It also plays the dimension input's option control, and records
// every overlay signal with the gesture bounds read at its arrival.
Item {
    id: host

    width: 1200
    height: 800

    property var document: null
    // What the canvas passes in; a test may pin either to values no document holds.
    property rect crop: document && document.captureModel ? document.captureModel.nativeSelectionMask
                                                          : Qt.rect(0, 0, 0, 0)
    property int chromeHeight: EditorSession.chromeHeight
    property var snapGuides: ({ vertical: [], horizontal: [] })
    property var signals: []
    // The editor's mark while a crop gesture runs.
    property bool resizing: false
    readonly property alias overlay: overlay

    readonly property rect background: {
        const doc = host.document
        if (!doc || !doc.backgroundEnabled || !(doc.artboardRect.width > 0))
            return Qt.rect(0, 0, 0, 0)
        const artboard = doc.artboardRect
        return Qt.rect(artboard.x, artboard.y - host.chromeHeight, artboard.width, artboard.height + host.chromeHeight)
    }

    // The editor window's order on a new document: pixel ratio, session reset, binding.
    function open(logicalCrop, devicePixelRatio) {
        const ratio = devicePixelRatio || 1.0
        document = fixture.newDocument(logicalCrop, ratio)
        EditorSession.viewport.devicePixelRatio = ratio
        EditorSession.reset()
        EditorSession.currentDocument = document
        signals = []
        return document
    }

    function close() {
        EditorSession.currentDocument = null
        document = null
        fixture.release()
    }

    function stack() {
        return document ? document.commandStack : null
    }

    function copy(r) {
        return Qt.rect(r.x, r.y, r.width, r.height)
    }

    function rounded(r) {
        return Qt.rect(Math.round(r.x), Math.round(r.y), Math.round(r.width), Math.round(r.height))
    }

    function logical(r) {
        return rounded(document.captureModel.toLogicalPixels(r))
    }

    function record(name, args) {
        signals = signals.concat([{
            name: name,
            args: args.map(copy),
            dragOriginalBounds: copy(overlay.dragOriginalBounds),
            outerDragOriginalBounds: copy(overlay.outerDragOriginalBounds)
        }])
    }

    function signalNames() {
        return signals.map(entry => entry.name)
    }

    // A record of the dimension input; every field it leaves out takes the input's usual value.
    function edit(fields) {
        const exportRect = overlay._exportRect()
        const value = Object.assign({
            x: exportRect.x, y: exportRect.y, width: exportRect.width, height: exportRect.height,
            locked: EditorSession.aspectRatio > 0, maxValue: 8192, fromArrow: false, lockToggle: false
        }, fields)
        EditorEvents.artboardRectEditRequested(value)
    }

    // The option control ends the drag session when a dimension field loses focus.
    function finishEditing() {
        if (stack())
            stack().endDragSession()
    }

    // The zoomable canvas's content: canvas pixels, scaled by the zoom and placed at the pan.
    Item {
        id: content

        x: EditorSession.viewport.pan.x
        y: EditorSession.viewport.pan.y
        transform: Scale { xScale: EditorSession.viewport.zoom; yScale: EditorSession.viewport.zoom }

        Artboard {
            id: overlay

            z: 1500
            dimensions: host.crop
            backgroundDimensions: host.background
            backgroundEnabled: host.document ? host.document.backgroundEnabled : false
            viewportWidth: host.width
            viewportHeight: host.height
            snapGuides: host.snapGuides
            chromeH: host.chromeHeight

            function _stripChrome(r) {
                return Qt.rect(r.x, r.y + host.chromeHeight, r.width, Math.max(0, r.height - host.chromeHeight))
            }

            onBoundsStarted: originalBounds => {
                host.record("boundsStarted", [originalBounds])
                EditorEvents.artboardDragStarted(originalBounds)
            }
            onBoundsDragged: newBounds => {
                host.record("boundsDragged", [newBounds])
                EditorEvents.artboardBoundsUpdateRequested(overlay.dragOriginalBounds, newBounds)
            }
            onBoundsMoved: newBounds => {
                host.record("boundsMoved", [newBounds])
                EditorEvents.artboardBoundsUpdateRequested(overlay.dragOriginalBounds, newBounds)
            }
            onBoundsEnded: finalBounds => {
                host.record("boundsEnded", [finalBounds])
                EditorEvents.artboardBoundsCommitted(overlay.dragOriginalBounds, finalBounds)
            }
            onBackgroundBoundsStarted: originalBounds => host.record("backgroundBoundsStarted", [originalBounds])
            onBackgroundBoundsDragged: newBounds => {
                host.record("backgroundBoundsDragged", [newBounds])
                EditorEvents.backgroundBoundsUpdateRequested(_stripChrome(overlay.outerDragOriginalBounds),
                                                             _stripChrome(newBounds))
            }
            onBackgroundBoundsEnded: finalBounds => {
                host.record("backgroundBoundsEnded", [finalBounds])
                EditorEvents.backgroundBoundsCommitted(_stripChrome(overlay.outerDragOriginalBounds),
                                                       _stripChrome(finalBounds))
            }
        }
    }

    // The editor window's handling of the forwarded events.
    Connections {
        target: EditorEvents

        function onArtboardBoundsUpdateRequested(originalBounds, newBounds) {
            if (host.stack())
                host.stack().updateArtboardDimensions(host.logical(originalBounds), host.logical(newBounds))
        }
        function onArtboardDragStarted(originalBounds) { host.resizing = true }
        function onArtboardBoundsCommitted(originalBounds, finalBounds) {
            host.finishEditing()
            host.resizing = false
        }
        function onBackgroundBoundsUpdateRequested(originalBounds, newBounds) {
            if (host.stack())
                host.stack().updateBackgroundBounds(host.rounded(originalBounds), host.rounded(newBounds))
        }
        function onBackgroundBoundsCommitted(originalBounds, finalBounds) { host.finishEditing() }
        function onDocumentPropertyUpdateRequested(propertyName, value) {
            if (host.stack())
                host.stack().updateDocumentProperty(propertyName, value)
        }
    }
}
