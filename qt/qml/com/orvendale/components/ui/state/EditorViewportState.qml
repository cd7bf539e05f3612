import QtQml

// Zoom and pan of the editor canvas. A canvas point p is shown at p * zoom + pan; the zoom limits
// follow the capture's pixel ratio so that the displayed size stays between 10 % and 400 %.
QtObject {
    property real zoom: 1.0
    property point pan: Qt.point(0, 0)
    property real devicePixelRatio: 1.0
    property real viewportWidth: 0
    property real viewportHeight: 0
    readonly property real minDisplayPercent: 0.1
    readonly property real maxDisplayPercent: 4.0
    readonly property real minZoom: minDisplayPercent / devicePixelRatio
    readonly property real maxZoom: maxDisplayPercent / devicePixelRatio

    function clampZoom(value: var): var {
        return Math.max(minZoom, Math.min(maxZoom, value))
    }

    // Keeps the canvas point under the anchor in place. A change within 0.001 is ignored when asked.
    function zoomAbout(target: var, anchorX: var, anchorY: var, ignoreTinyChange: var): var {
        const oldZoom = zoom
        const newZoom = clampZoom(target)
        if (ignoreTinyChange && Math.abs(newZoom - oldZoom) <= 0.001)
            return
        const ratio = newZoom / oldZoom
        pan = Qt.point(anchorX - ratio * (anchorX - pan.x), anchorY - ratio * (anchorY - pan.y))
        zoom = newZoom
    }

    function zoomTo(target: var, anchor: var) {
        zoomAbout(target, anchor.x, anchor.y, true)
    }

    function applyZoom(delta: var, anchorX: var, anchorY: var) {
        zoomAbout(zoom * (1 + delta), anchorX, anchorY, false)
    }

    function fitToView(imageWidth: var, imageHeight: var, viewWidth: var, viewHeight: var): var {
        if (!(imageWidth > 0 && imageHeight > 0 && viewWidth > 0 && viewHeight > 0))
            return
        zoom = clampZoom(Math.min(viewWidth / imageWidth, viewHeight / imageHeight))
        pan = Qt.point(0, 0)
    }

    function fitAndCenter(width: var, height: var, viewWidth: var, viewHeight: var): var {
        if (!(width > 0 && height > 0 && viewWidth > 0 && viewHeight > 0))
            return
        zoom = clampZoom(Math.min(viewWidth / width, viewHeight / height))
        pan = Qt.point((viewWidth - width * zoom) / 2, (viewHeight - height * zoom) / 2)
    }

    function resetView() {
        zoom = 1.0
        pan = Qt.point(0, 0)
    }

    function centerOn(rect: var, viewWidth: var, viewHeight: var): var {
        if (!(rect.width > 0 && rect.height > 0))
            return
        zoom = 1.0
        pan = Qt.point(viewWidth / 2 - (rect.x + rect.width / 2) * zoom,
                       viewHeight / 2 - (rect.y + rect.height / 2) * zoom)
    }
}
