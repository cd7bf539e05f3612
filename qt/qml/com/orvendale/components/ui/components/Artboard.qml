import QtQuick
import com.orvendale.annotations
import com.orvendale.platform
import com.orvendale.components

// The artboard overlay: crops the capture and, with the background on, sizes the background around the
// crop, with snapping, an aspect lock and the GPU size limit. It keeps no document data: the host feeds
// the crop and background rects in, the overlay proposes new ones through its signals, and the host
// applies them as undoable commands, whose results flow back in through the same inputs.
//
// All rects are in canvas pixels. The crop (dimensions) excludes the window-chrome strip; the background
// (backgroundDimensions) includes it; the export rect, which the aspect lock and the dimension input
// describe, is the background when it is on and else the crop grown upward by the strip.
Item {
    id: root

    // Set by the host.
    required property rect dimensions
    property rect backgroundDimensions: Qt.rect(0, 0, 0, 0)
    property bool backgroundEnabled: false
    required property real viewportWidth
    required property real viewportHeight
    property var snapGuides: ({ vertical: [], horizontal: [] })
    property int chromeH: 0

    readonly property real _zoom: EditorSession.viewport.zoom
    readonly property point _pan: EditorSession.viewport.pan

    // The visible part of the canvas.
    readonly property real viewportLeft: -_pan.x / _zoom
    readonly property real viewportRight: (viewportWidth - _pan.x) / _zoom
    readonly property real viewportTop: -_pan.y / _zoom
    readonly property real viewportBottom: (viewportHeight - _pan.y) / _zoom

    readonly property bool toolActive: EditorSession.tools.selectedToolType === EditorTypes.ToolType.Artboard
    readonly property bool hasValidDimensions: dimensions.width > 0 && dimensions.height > 0

    // Sizes divided by the zoom keep one size on screen.
    property real strokeWidth: Math.max(0.1, 1 / _zoom)
    property real handleSize: Theme.s(8) / _zoom
    property color strokeColor: Theme.colors.accent
    property real cropHandleThickness: 8 / _zoom
    property real cropHandleLength: Theme.s(16) / _zoom
    readonly property real cornerArmLength: Math.min(cropHandleLength, width / 2, height / 2)
    readonly property real edgeLengthHorizontal: Math.min(cropHandleLength * 2, width)
    readonly property real edgeLengthVertical: Math.min(cropHandleLength * 2, height)

    // The artboard is drawn into textures of its size times the pixel ratio, so the GPU's texture limit
    // bounds it in canvas pixels, the same on both axes.
    readonly property real dpr: EditorSession.viewport.devicePixelRatio || 1.0
    readonly property real maxWidth: GPUInfo.maxTextureSize > 0 ? GPUInfo.logicalMaxTextureSize(dpr) : 0
    readonly property real maxHeight: GPUInfo.maxTextureSize > 0 ? GPUInfo.logicalMaxTextureSize(dpr) : 0
    readonly property real aspectRatio: EditorSession.aspectRatio

    readonly property rect effectiveDimensions: chromeH > 0
        ? Qt.rect(dimensions.x, dimensions.y - chromeH, dimensions.width, dimensions.height + chromeH)
        : dimensions

    // The document's radii, drawn at most at half the shorter side and stored as they are.
    readonly property var _document: EditorSession.currentDocument
    property int cornerRadius: _document ? _document.cornerRadius : 0
    property int backgroundCornerRadius: _document ? _document.backgroundCornerRadius : 0
    readonly property int maxCornerRadius: Math.max(0, Math.floor(Math.min(dimensions.width, dimensions.height) / 2))
    readonly property int maxBackgroundCornerRadius:
        Math.max(0, Math.floor(Math.min(backgroundDimensions.width, backgroundDimensions.height) / 2))
    readonly property int effectiveCornerRadius: Math.min(cornerRadius, maxCornerRadius)
    readonly property int effectiveBackgroundCornerRadius: Math.min(backgroundCornerRadius, maxBackgroundCornerRadius)
    readonly property int innerCornerRadius: effectiveCornerRadius
    readonly property int outerCornerRadius: effectiveBackgroundCornerRadius
    // Background radius over crop radius, kept while Shift links the two.
    readonly property real _linkedRatio: 1.4

    // Gesture state, written by the handles. activeHandle is a resize handle's key, or -1 while the crop
    // is moved by its interior.
    readonly property int _cropMove: -1
    property int activeHandle: EditorTypes.ResizeSource.None
    property rect dragOriginalBounds: Qt.rect(0, 0, 0, 0)
    property point dragStartPos: Qt.point(0, 0)
    property bool _maxSizeToastShown: false
    property int outerActiveHandle: EditorTypes.ResizeSource.None
    property rect outerDragOriginalBounds: Qt.rect(0, 0, 0, 0)
    property bool _cornerRadiusDragging: false
    property int _cornerRadiusOriginal: 0
    property point _cornerRadiusDragStart: Qt.point(0, 0)
    readonly property bool _hideArtboardUI: _cornerRadiusDragging
    readonly property bool _artboardUIActive: toolActive && !_hideArtboardUI

    // The resize handles that move each crop edge; a move of the crop moves all four.
    readonly property var _leftHandles: [EditorTypes.ResizeSource.West, EditorTypes.ResizeSource.NorthWest,
                                         EditorTypes.ResizeSource.SouthWest]
    readonly property var _rightHandles: [EditorTypes.ResizeSource.East, EditorTypes.ResizeSource.NorthEast,
                                          EditorTypes.ResizeSource.SouthEast]
    readonly property var _topHandles: [EditorTypes.ResizeSource.North, EditorTypes.ResizeSource.NorthWest,
                                        EditorTypes.ResizeSource.NorthEast]
    readonly property var _bottomHandles: [EditorTypes.ResizeSource.South, EditorTypes.ResizeSource.SouthWest,
                                           EditorTypes.ResizeSource.SouthEast]
    readonly property bool isLeftEdgeActive: _movesEdge(activeHandle, _leftHandles)
    readonly property bool isRightEdgeActive: _movesEdge(activeHandle, _rightHandles)
    readonly property bool isTopEdgeActive: _movesEdge(activeHandle, _topHandles)
    readonly property bool isBottomEdgeActive: _movesEdge(activeHandle, _bottomHandles)

    // Snapping: 8 window pixels at any zoom, not scaled with the UI.
    readonly property int snapThreshold: Math.trunc(8 / _zoom)
    readonly property bool snappingEnabled: SettingsManager.snapToEdges
    // Always replaced, never changed in place, so that its readers follow.
    property var activeSnapGuides: ({ vertical: [], horizontal: [] })
    readonly property bool isLeftSnapping: isLeftEdgeActive && isEdgeSnapping(dimensions.x, activeSnapGuides.vertical)
    readonly property bool isRightSnapping: isRightEdgeActive
        && isEdgeSnapping(dimensions.x + dimensions.width, activeSnapGuides.vertical)
    readonly property bool isTopSnapping: isTopEdgeActive && isEdgeSnapping(dimensions.y, activeSnapGuides.horizontal)
    readonly property bool isBottomSnapping: isBottomEdgeActive
        && isEdgeSnapping(dimensions.y + dimensions.height, activeSnapGuides.horizontal)
    readonly property color leftStrokeColor: isLeftSnapping ? Theme.colors.snapGuide : Theme.colors.accent
    readonly property color rightStrokeColor: isRightSnapping ? Theme.colors.snapGuide : Theme.colors.accent
    readonly property color topStrokeColor: isTopSnapping ? Theme.colors.snapGuide : Theme.colors.accent
    readonly property color bottomStrokeColor: isBottomSnapping ? Theme.colors.snapGuide : Theme.colors.accent

    // Crop rects exclude the chrome strip, background rects include it.
    signal boundsStarted(rect originalBounds)
    signal boundsDragged(rect newBounds)
    signal boundsMoved(rect newBounds)
    signal boundsEnded(rect finalBounds)
    signal backgroundBoundsStarted(rect originalBounds)
    signal backgroundBoundsDragged(rect newBounds)
    signal backgroundBoundsEnded(rect finalBounds)
    signal cropRepositionCommitted(rect originalCrop, rect newCrop, rect fixedBackground)
    signal cropRepositionDragEnded()

    x: dimensions.x
    y: dimensions.y
    width: dimensions.width
    height: dimensions.height

    // Appears with a fade and vanishes at once; created visible, it shows without one.
    visible: hasValidDimensions && EditorSession.showSelectionUI
    opacity: visible ? 1.0 : 0.0
    Behavior on opacity {
        NumberAnimation { duration: 150; easing.type: Easing.OutQuad }
    }

    function _movesEdge(handle, edgeHandles) {
        return handle === _cropMove || edgeHandles.indexOf(handle) >= 0
    }

    // A copy: a rect read from a property would write changes back to it.
    function _rect(r) {
        return Qt.rect(r.x, r.y, r.width, r.height)
    }

    // The background when it is on, else the crop with its chrome strip.
    function _exportRect() {
        const on = backgroundEnabled && backgroundDimensions.width > 0
        return _rect(on ? backgroundDimensions : effectiveDimensions)
    }

    // Once until a handle press clears the flag.
    function _showMaxSizeToast() {
        if (_maxSizeToastShown)
            return
        _maxSizeToastShown = true
        const maxPx = Math.round(maxWidth)
        EditorEvents.showToast("Size Limit", "Cannot exceed " + maxPx + " pixels on width or height",
                               EditorTypes.ToastState.Warning, 3000, "maxArtboardSize")
    }

    // Keeps the crop with its strip inside a proposed background, then the background within the size
    // limit, where the limit wins; an axis that started at the limit may shrink but neither grow nor slide.
    function _applyBackgroundConstraints(orig, newBounds) {
        const e = effectiveDimensions
        let x = newBounds.x
        let y = newBounds.y
        let w = newBounds.width
        let h = newBounds.height
        if (x > e.x)
            x = e.x
        if (y > e.y)
            y = e.y
        if (x + w < e.x + e.width)
            w = e.x + e.width - x
        if (y + h < e.y + e.height)
            h = e.y + e.height - y

        if (aspectRatio > 0 && (w > maxWidth || h > maxHeight)) {
            if (w > maxWidth) {
                w = maxWidth
                h = w / aspectRatio
            }
            if (h > maxHeight) {
                h = maxHeight
                w = h * aspectRatio
            }
            x = orig.x + orig.width / 2 - w / 2
            y = orig.y + orig.height / 2 - h / 2
        } else {
            if (w > maxWidth) {
                x = orig.x + (orig.width - maxWidth) / 2
                w = maxWidth
            }
            if (h > maxHeight) {
                y = orig.y + (orig.height - maxHeight) / 2
                h = maxHeight
            }
        }

        const widthLocked = orig.width >= maxWidth && w >= orig.width
        const heightLocked = orig.height >= maxHeight && h >= orig.height
        if (widthLocked) {
            x = orig.x
            w = orig.width
        }
        if (heightLocked) {
            y = orig.y
            h = orig.height
        }
        if (widthLocked && heightLocked)
            _showMaxSizeToast()
        return Qt.rect(x, y, w, h)
    }

    function _toEffectiveRect(r) {
        return Qt.rect(r.x, r.y - chromeH, r.width, r.height + chromeH)
    }

    function _fromEffectiveRect(r) {
        return Qt.rect(r.x, r.y + chromeH, r.width, Math.max(0, r.height - chromeH))
    }

    // Holds a crop resize to the ratio, measured on the crop with its strip. The axis the handle drags
    // follows the pointer; a corner follows the axis the proposal is wider or taller on.
    function _constrainCropToAspect(orig, newBounds, handleType, targetRatio) {
        const o = _toEffectiveRect(orig)
        const n = _toEffectiveRect(newBounds)
        const r = targetRatio
        const wider = n.width / n.height > r
        switch (handleType) {
        case EditorTypes.ResizeSource.East:
        case EditorTypes.ResizeSource.West:
            n.height = n.width / r
            n.y = o.y + (o.height - n.height) / 2
            break
        case EditorTypes.ResizeSource.North:
        case EditorTypes.ResizeSource.South:
            n.width = n.height * r
            n.x = o.x + (o.width - n.width) / 2
            break
        case EditorTypes.ResizeSource.SouthEast:
            if (wider)
                n.height = n.width / r
            else
                n.width = n.height * r
            break
        case EditorTypes.ResizeSource.NorthWest:
            if (wider) {
                n.height = n.width / r
                n.y = o.y + o.height - n.height
            } else {
                n.width = n.height * r
                n.x = o.x + o.width - n.width
            }
            break
        case EditorTypes.ResizeSource.NorthEast:
            if (wider) {
                n.height = n.width / r
                n.y = o.y + o.height - n.height
            } else {
                n.width = n.height * r
            }
            break
        case EditorTypes.ResizeSource.SouthWest:
            if (wider) {
                n.height = n.width / r
            } else {
                n.width = n.height * r
                n.x = o.x + o.width - n.width
            }
            break
        }
        return _fromEffectiveRect(n)
    }

    function isEdgeSnapping(edgePosition, guides) {
        if (!guides || guides.length === 0)
            return false
        return guides.some(g => Math.abs(g - edgePosition) < snapThreshold)
    }

    // Pulls the edges that the gesture moves onto the first guide in list order within the threshold, at
    // most one edge per axis. A move keeps the size; a resize keeps the edges the handle does not move.
    function applySnapping(bounds, handleType) {
        if (!snappingEnabled || !snapGuides) {
            clearActiveSnapGuides()
            return _rect(bounds)
        }
        function findSnap(value, guides) {
            for (let i = 0; i < guides.length; ++i) {
                if (Math.abs(value - guides[i]) < snapThreshold)
                    return guides[i]
            }
            return undefined
        }
        const s = _rect(bounds)
        const activeV = []
        const activeH = []
        const vertical = snapGuides.vertical || []
        const horizontal = snapGuides.horizontal || []
        const move = handleType === _cropMove
        const left = _movesEdge(handleType, _leftHandles)
        // A move tries the right edge only when the left found no guide, the bottom only without the top.
        const right = !move && _rightHandles.indexOf(handleType) >= 0
        const top = _movesEdge(handleType, _topHandles)
        const bottom = !move && _bottomHandles.indexOf(handleType) >= 0

        if (left) {
            const g = findSnap(s.x, vertical)
            if (g !== undefined) {
                if (!move)
                    s.width -= g - s.x
                s.x = g
                activeV.push(g)
            }
        }
        if (right || (move && activeV.length === 0)) {
            const g = findSnap(s.x + s.width, vertical)
            if (g !== undefined) {
                if (move)
                    s.x = g - s.width
                else
                    s.width = g - s.x
                activeV.push(g)
            }
        }
        if (top) {
            const g = findSnap(s.y, horizontal)
            if (g !== undefined) {
                if (!move)
                    s.height -= g - s.y
                s.y = g
                activeH.push(g)
            }
        }
        if (bottom || (move && activeH.length === 0)) {
            const g = findSnap(s.y + s.height, horizontal)
            if (g !== undefined) {
                if (move)
                    s.y = g - s.height
                else
                    s.height = g - s.y
                activeH.push(g)
            }
        }
        activeSnapGuides = { vertical: activeV, horizontal: activeH }
        return s
    }

    // Pulls the centre of the moving rect onto the centre of the target, per axis; the size stays.
    function applyRepositionSnapping(movingRect, targetRect) {
        const s = _rect(movingRect)
        const activeV = []
        const activeH = []
        const mx = s.x + s.width / 2
        const my = s.y + s.height / 2
        const tx = targetRect.x + targetRect.width / 2
        const ty = targetRect.y + targetRect.height / 2
        if (Math.abs(mx - tx) < snapThreshold) {
            s.x += tx - mx
            activeV.push(tx)
        }
        if (Math.abs(my - ty) < snapThreshold) {
            s.y += ty - my
            activeH.push(ty)
        }
        activeSnapGuides = { vertical: activeV, horizontal: activeH }
        return s
    }

    function clearActiveSnapGuides() {
        activeSnapGuides = { vertical: [], horizontal: [] }
    }

    // Arrow steps move each edge by whole logical pixels: two of them, in canvas pixels.
    function _arrowStepUnit() {
        const capture = _document ? _document.captureModel : null
        const scale = capture && typeof capture.captureScaleFactor === "function" ? capture.captureScaleFactor() : 1
        return scale > 0 ? 2 * scale : 2
    }

    // A whole multiple of the unit, halves toward positive infinity, at least one unit when d is not 0.
    function _roundToUnit(d, unit) {
        const rounded = Math.round(d / unit) * unit
        return rounded === 0 && d !== 0 ? (d > 0 ? unit : -unit) : rounded
    }

    // An edit of the export size from the dimension input: a typed size, an arrow step or the lock.
    function _applyRectEditRequest(newValue) {
        const orig = _exportRect()
        if (!(orig.width > 0 && orig.height > 0))
            return
        if (newValue.lockToggle === true) {
            if (newValue.locked === true) {
                EditorSession.aspectRatio = orig.width / orig.height
            } else {
                EditorSession.aspectRatio = 0
                EditorSession.aspectReferenceBounds = Qt.rect(0, 0, 0, 0)
            }
            return
        }

        const unit = _arrowStepUnit()
        const r = aspectRatio
        let w = Number(newValue.width)
        let h = Number(newValue.height)
        if (!isFinite(w) || !isFinite(h))
            return
        if (r > 0 && w > 0 && h > 0 && newValue.locked !== true) {
            if (w / h > r)
                h = w / r
            else
                w = h * r
        }

        if (r > 0 && (w > maxWidth || h > maxHeight)) {
            if (w > maxWidth) {
                w = maxWidth
                h = w / r
            }
            if (h > maxHeight) {
                h = maxHeight
                w = h * r
            }
        } else {
            w = Math.min(w, maxWidth)
            h = Math.min(h, maxHeight)
        }
        if (w >= maxWidth && h >= maxHeight && orig.width >= maxWidth && orig.height >= maxHeight)
            _showMaxSizeToast()

        // The padding around the crop (with the chrome strip) stays; the crop never goes below 2 x 2.
        const padW = orig.width - dimensions.width
        const padH = orig.height - dimensions.height
        const minW = 2 + padW
        const minH = 2 + padH
        if (r > 0 && (w < minW || h < minH)) {
            if (w < minW) {
                w = minW
                h = w / r
            }
            if (h < minH) {
                h = minH
                w = h * r
            }
        } else {
            w = Math.max(w, minW)
            h = Math.max(h, minH)
        }

        let dW = w - orig.width
        let dH = h - orig.height
        if (newValue.fromArrow === true) {
            dW = _roundToUnit(dW, unit)
            dH = _roundToUnit(dH, unit)
            if (orig.width + dW > maxWidth)
                dW = maxWidth - orig.width
            if (orig.width + dW < minW)
                dW = minW - orig.width
            if (orig.height + dH > maxHeight)
                dH = maxHeight - orig.height
            if (orig.height + dH < minH)
                dH = minH - orig.height
        }
        w = orig.width + dW
        h = orig.height + dH
        if (dW === 0 && dH === 0)
            return

        // Grows or shrinks about the export rect's centre.
        const newBg = Qt.rect(orig.x - dW / 2, orig.y - dH / 2, w, h)
        if (!(backgroundEnabled && backgroundDimensions.width > 0)) {
            dragOriginalBounds = _rect(dimensions)
            boundsDragged(_fromEffectiveRect(newBg))
            return
        }

        // A shrink takes the padding first; a growth goes to the crop, about the crop's own centre.
        const crop = _rect(dimensions)
        let cW = dW
        let cH = dH
        if (dW < 0)
            cW = -dW <= padW ? 0 : dW + padW
        if (dH < 0)
            cH = -dH <= padH ? 0 : dH + padH
        if (crop.width + cW < 2)
            cW = 2 - crop.width
        if (crop.height + cH < 2)
            cH = 2 - crop.height
        dragOriginalBounds = crop
        boundsDragged(Qt.rect(crop.x - cW / 2, crop.y - cH / 2, crop.width + cW, crop.height + cH))
        outerDragOriginalBounds = orig
        backgroundBoundsStarted(orig)
        backgroundBoundsDragged(newBg)
    }

    // A new aspect lock reshapes the crop from the stored reference, then refits the background around
    // it as a second gesture. A ratio the export rect already has changes nothing.
    function _applyAspectRatio() {
        const n = EditorSession.aspectRatio
        if (!(n > 0))
            return
        const e = _exportRect()
        if (e.width > 0 && e.height > 0 && Math.abs(e.width / e.height - n) / n < 0.001)
            return
        if (!hasValidDimensions)
            return

        const stored = EditorSession.aspectReferenceBounds
        if (stored.width === 0 || stored.height === 0)
            EditorSession.aspectReferenceBounds = _rect(dimensions)
        const ref = _rect(EditorSession.aspectReferenceBounds)
        let cw = ref.width
        let ch = ref.width / n
        if (ref.width / ref.height > n) {
            ch = ref.height
            cw = ref.height * n
        }
        const newCrop = Qt.rect(ref.x + ref.width / 2 - cw / 2, ref.y + ref.height / 2 - ch / 2, cw, ch)

        const cur = _rect(dimensions)
        dragOriginalBounds = cur
        boundsStarted(cur)
        boundsDragged(newCrop)
        boundsEnded(newCrop)

        if (!(backgroundEnabled && backgroundDimensions.width > 0))
            return
        const bg = _rect(backgroundDimensions)
        let bw
        let bh
        if (n >= 1) {
            bw = Math.min(bg.width, maxWidth)
            bh = bw / n
            if (bh > maxHeight) {
                bh = maxHeight
                bw = bh * n
            }
        } else {
            bh = Math.min(bg.height, maxHeight)
            bw = bh * n
            if (bw > maxWidth) {
                bw = maxWidth
                bh = bw / n
            }
        }
        bw = Math.max(bw, newCrop.width)
        bh = Math.max(bh, newCrop.height)
        // The background keeps its centre's offset from the crop's centre, and contains the crop.
        const offsetX = bg.x + bg.width / 2 - (cur.x + cur.width / 2)
        const offsetY = bg.y + bg.height / 2 - (cur.y + cur.height / 2)
        let bx = newCrop.x + newCrop.width / 2 + offsetX - bw / 2
        let by = newCrop.y + newCrop.height / 2 + offsetY - bh / 2
        if (bx > newCrop.x)
            bx = newCrop.x
        if (by > newCrop.y)
            by = newCrop.y
        if (bx + bw < newCrop.x + newCrop.width)
            bx = newCrop.x + newCrop.width - bw
        if (by + bh < newCrop.y + newCrop.height)
            by = newCrop.y + newCrop.height - bh
        const newBg = Qt.rect(bx, by, bw, bh)
        outerDragOriginalBounds = bg
        backgroundBoundsStarted(bg)
        backgroundBoundsDragged(newBg)
        backgroundBoundsEnded(newBg)
    }

    // Both act whether or not the overlay shows and whatever tool is selected.
    Connections {
        target: EditorEvents

        function onArtboardRectEditRequested(newValue) { root._applyRectEditRequest(newValue) }
    }

    Connections {
        target: EditorSession

        function onAspectRatioChanged() { root._applyAspectRatio() }
    }
}
