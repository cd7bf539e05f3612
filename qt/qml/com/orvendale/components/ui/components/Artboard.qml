import QtQuick
import QtQuick.Shapes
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
    // Where the crop's and the background's guide lines are drawn, beneath the annotations that reach past
    // the edges they carry; the overlay itself without it.
    property Item guideLayer: null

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
    readonly property size _limit: Qt.size(maxWidth, maxHeight)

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
    // The document shows a title bar above the crop, which owns the crop's top corners.
    readonly property bool _chromeActive: {
        const chrome = _document ? _document.windowChrome : null
        return !!(chrome && chrome.indices && chrome.indices.length > 0)
    }
    readonly property bool _backgroundShown: backgroundEnabled && backgroundDimensions.width > 0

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
    // The radius handle whose drag runs, so that no other handle's moves continue it.
    property Item _cornerRadiusHandle: null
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

    // Keeps the crop with its strip inside a proposed background, then the background within the size limit.
    function _applyBackgroundConstraints(orig: rect, newBounds: rect): rect {
        const fit = ArtboardGeometry.constrainBackground(orig, newBounds, effectiveDimensions, aspectRatio, _limit)
        if (fit.limitReached)
            _showMaxSizeToast()
        return fit.rect
    }

    function _toEffectiveRect(r: rect): rect {
        return ArtboardGeometry.toEffectiveRect(r, chromeH)
    }

    function _fromEffectiveRect(r: rect): rect {
        return ArtboardGeometry.fromEffectiveRect(r, chromeH)
    }

    // Holds a crop resize to the ratio, measured on the crop with its strip.
    function _constrainCropToAspect(orig: rect, newBounds: rect, handleType: int, targetRatio: real): rect {
        return ArtboardGeometry.constrainCropToAspect(orig, newBounds, handleType, targetRatio, chromeH)
    }

    function isEdgeSnapping(edgePosition: real, guides: var): bool {
        return !!guides && ArtboardGeometry.isEdgeSnapping(edgePosition, guides, snapThreshold)
    }

    // Pulls the edges that the gesture moves onto the guides within the threshold.
    function applySnapping(bounds: rect, handleType: int): rect {
        if (!snappingEnabled || !snapGuides) {
            clearActiveSnapGuides()
            return _rect(bounds)
        }
        return _takeSnap(ArtboardGeometry.snapped(bounds, handleType, snapGuides.vertical || [],
                                                  snapGuides.horizontal || [], snapThreshold))
    }

    // Pulls the centre of the moving rect onto the centre of the target, per axis; the size stays.
    function applyRepositionSnapping(movingRect: rect, targetRect: rect): rect {
        return _takeSnap(ArtboardGeometry.centreSnapped(movingRect, targetRect, snapThreshold))
    }

    function _takeSnap(snap: var): rect {
        activeSnapGuides = { vertical: Array.from(snap.vertical), horizontal: Array.from(snap.horizontal) }
        return snap.rect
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

    // An edit of the export size from the dimension input: a typed size, an arrow step or the lock.
    function _applyRectEditRequest(newValue: var) {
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
        const edit = ArtboardGeometry.editedSize(orig, dimensions, Number(newValue.width), Number(newValue.height),
                                                 newValue.locked === true, newValue.fromArrow === true,
                                                 _backgroundShown, aspectRatio, _limit, _arrowStepUnit())
        if (edit.limitReached)
            _showMaxSizeToast()
        if (!edit.changed)
            return
        dragOriginalBounds = _rect(dimensions)
        boundsDragged(edit.crop)
        if (!_backgroundShown)
            return
        outerDragOriginalBounds = orig
        backgroundBoundsStarted(orig)
        backgroundBoundsDragged(edit.exportRect)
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
        const newCrop = ArtboardGeometry.aspectCrop(EditorSession.aspectReferenceBounds, n)
        const cur = _rect(dimensions)
        dragOriginalBounds = cur
        boundsStarted(cur)
        boundsDragged(newCrop)
        boundsEnded(newCrop)

        if (!_backgroundShown)
            return
        const bg = _rect(backgroundDimensions)
        const newBg = ArtboardGeometry.aspectBackground(bg, cur, newCrop, n, _limit)
        outerDragOriginalBounds = bg
        backgroundBoundsStarted(bg)
        backgroundBoundsDragged(newBg)
        backgroundBoundsEnded(newBg)
    }

    // The pointer's travel since the press in canvas pixels: global points, so that a handle moving
    // with the rect it drags does not change the delta.
    function _travel(from, to) {
        return Qt.point((to.x - from.x) / _zoom, (to.y - from.y) / _zoom)
    }

    // The sides a handle touches follow the pointer, the others stay.
    function _perSideRect(orig: rect, handleType: int, dx: real, dy: real): rect {
        return ArtboardGeometry.perSideRect(orig, handleType, dx, dy)
    }

    // The end of every crop gesture, released or cancelled: the host stores the crop it last applied.
    function _finishCropGesture() {
        const stored = _rect(dimensions)
        boundsEnded(stored)
        EditorSession.aspectReferenceBounds = stored
        activeHandle = EditorTypes.ResizeSource.None
        clearActiveSnapGuides()
    }

    function _startCropMove(globalPoint) {
        if (activeHandle !== EditorTypes.ResizeSource.None)
            return
        dragStartPos = globalPoint
        dragOriginalBounds = _rect(dimensions)
        activeHandle = _cropMove
        boundsStarted(_rect(dimensions))
    }

    // A move keeps the size and only snaps: no limit, containment or aspect rule.
    function _dragCropMove(globalPoint) {
        if (activeHandle !== _cropMove)
            return
        const d = _travel(dragStartPos, globalPoint)
        const o = dragOriginalBounds
        boundsMoved(applySnapping(Qt.rect(o.x + d.x, o.y + d.y, o.width, o.height), _cropMove))
    }

    function _endCropMove() {
        if (activeHandle === _cropMove)
            _finishCropGesture()
    }

    function _startCropResize(handle, globalPoint) {
        if (activeHandle !== EditorTypes.ResizeSource.None)
            return
        handle.pressPosition = globalPoint
        activeHandle = handle.handleType
        dragOriginalBounds = _rect(dimensions)
        _maxSizeToastShown = false
        boundsStarted(_rect(dimensions))
    }

    function _dragCropResize(handle, globalPoint) {
        if (activeHandle !== handle.handleType)
            return
        const d = _travel(handle.pressPosition, globalPoint)
        boundsDragged(_resizedCrop(dragOriginalBounds, handle.handleType, d.x, d.y))
    }

    function _endCropResize(handle) {
        if (activeHandle !== handle.handleType)
            return
        handle.pressPosition = Qt.point(0, 0)
        _finishCropGesture()
    }

    // The crop a resize handle asks for after a travel of (dx, dy) from the press: snapped, held to the
    // aspect lock, at least 2 pixels, within the size limit and, with the background on, within it.
    function _resizedCrop(orig: rect, handleType: int, dx: real, dy: real): rect {
        const snapped = applySnapping(_perSideRect(orig, handleType, dx, dy), handleType)
        const fit = ArtboardGeometry.resizedCrop(orig, snapped, handleType, aspectRatio, chromeH, _limit, dimensions,
                                                 _backgroundShown ? backgroundDimensions : Qt.rect(0, 0, 0, 0))
        if (fit.limitReached)
            _showMaxSizeToast()
        return fit.rect
    }

    // Radii between 0 and half the shorter side of their rect; with Shift the other radius follows at
    // the linked ratio, within its own limit.
    function _startRadiusDrag(handle, globalPoint) {
        if (_cornerRadiusDragging)
            return
        handle.pressPosition = globalPoint
        _cornerRadiusHandle = handle
        _cornerRadiusDragging = true
        _cornerRadiusOriginal = handle.currentRadius
        _cornerRadiusDragStart = globalPoint
    }

    function _dragRadius(handle, globalPoint, linked) {
        if (!_cornerRadiusDragging || _cornerRadiusHandle !== handle)
            return
        const d = _travel(_cornerRadiusDragStart, globalPoint)
        const projection = (d.x * handle.diagX + d.y * handle.diagY) / Math.SQRT2
        const radius = Math.round(Math.max(0, Math.min(_cornerRadiusOriginal + projection, handle.maxRadius)))
        EditorEvents.documentPropertyUpdateRequested(handle.documentProperty, radius)
        if (!linked)
            return
        const linkedMax = handle.isOuter ? maxCornerRadius : maxBackgroundCornerRadius
        const linkedRadius = handle.isOuter ? radius / _linkedRatio : radius * _linkedRatio
        EditorEvents.documentPropertyUpdateRequested(handle.linkedProperty,
                                                     Math.round(Math.max(0, Math.min(linkedRadius, linkedMax))))
    }

    function _endRadiusDrag(handle) {
        if (!_cornerRadiusDragging || _cornerRadiusHandle !== handle)
            return
        handle.pressPosition = Qt.point(0, 0)
        _cornerRadiusDragging = false
        _cornerRadiusHandle = null
        const stack = _document ? _document.commandStack : null
        if (stack)
            stack.endDragSession()
    }

    function _startBackgroundResize(handle, globalPoint) {
        if (outerActiveHandle !== EditorTypes.ResizeSource.None)
            return
        handle.pressPosition = globalPoint
        outerActiveHandle = handle.handleType
        outerDragOriginalBounds = _rect(backgroundDimensions)
        _maxSizeToastShown = false
        backgroundBoundsStarted(_rect(backgroundDimensions))
    }

    function _dragBackgroundResize(handle, globalPoint, shift) {
        if (outerActiveHandle !== handle.handleType)
            return
        const d = _travel(handle.pressPosition, globalPoint)
        const orig = _rect(outerDragOriginalBounds)
        backgroundBoundsDragged(_applyBackgroundConstraints(orig,
                                                            _resizedBackground(orig, handle.handleType, d.x, d.y, shift)))
    }

    function _endBackgroundResize(handle) {
        if (outerActiveHandle !== handle.handleType)
            return
        backgroundBoundsEnded(_rect(backgroundDimensions))
        outerActiveHandle = EditorTypes.ResizeSource.None
        handle.pressPosition = Qt.point(0, 0)
    }

    // The background a handle asks for before its constraints.
    function _resizedBackground(orig: rect, handleType: int, dx: real, dy: real, shift: bool): rect {
        return ArtboardGeometry.resizedBackground(orig, handleType, dx, dy, shift, aspectRatio)
    }

    // The reposition grip drags the background over the fixed crop: its size stays, its centre snaps to
    // the crop's with the strip, and it keeps containing them.
    function _startReposition(globalPoint) {
        if (repositionMouseArea.dragging)
            return
        repositionMouseArea.dragging = true
        repositionHandle.pressPosition = globalPoint
        repositionHandle.originalBackground = _rect(backgroundDimensions)
        outerDragOriginalBounds = _rect(backgroundDimensions)
        backgroundBoundsStarted(_rect(backgroundDimensions))
    }

    function _dragReposition(globalPoint) {
        if (!repositionMouseArea.dragging)
            return
        const d = _travel(repositionHandle.pressPosition, globalPoint)
        const o = repositionHandle.originalBackground
        let candidate = Qt.rect(o.x + d.x, o.y + d.y, o.width, o.height)
        if (snappingEnabled)
            candidate = applyRepositionSnapping(candidate, effectiveDimensions)
        backgroundBoundsDragged(ArtboardGeometry.keptAround(candidate, effectiveDimensions))
    }

    function _endReposition() {
        if (!repositionMouseArea.dragging)
            return
        repositionMouseArea.dragging = false
        backgroundBoundsEnded(_rect(backgroundDimensions))
        repositionHandle.pressPosition = Qt.point(0, 0)
        clearActiveSnapGuides()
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

    // One dashed line of a guide-line set, from (x1, y1) to (x2, y2) in the set's viewport coordinates.
    component GuideLine: ShapePath {
        property real x1
        property real y1
        property real x2
        property real y2

        strokeWidth: root.strokeWidth
        fillColor: "transparent"
        strokeStyle: ShapePath.DashLine
        dashPattern: [1, 1]
        startX: x1
        startY: y1
        PathLine { x: x2; y: y2 }
    }

    // A strip along an edge: a click selects the Artboard tool; its hover brightens the lines.
    component EdgeHitArea: MouseArea {
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        acceptedButtons: Qt.LeftButton
        onClicked: EditorEvents.toolRequested(EditorTypes.ToolType.Artboard)
    }

    component GridLine: ShapePath {
        property real x1
        property real y1
        property real x2
        property real y2

        strokeColor: Theme.colors.foregroundSubtle
        strokeWidth: root.strokeWidth
        fillColor: "transparent"
        strokeStyle: ShapePath.DashLine
        dashPattern: [4, 4]
        startX: x1
        startY: y1
        PathLine { x: x2; y: y2 }
    }

    component ResizeHandle: Item {
        id: resizeHandle

        required property int handleType
        property int cursorShape: Qt.PointingHandCursor
        property point pressPosition: Qt.point(0, 0)
        readonly property bool isCorner: handleType === EditorTypes.ResizeSource.NorthWest
            || handleType === EditorTypes.ResizeSource.NorthEast || handleType === EditorTypes.ResizeSource.SouthWest
            || handleType === EditorTypes.ResizeSource.SouthEast
        readonly property real cornerRotation: handleType === EditorTypes.ResizeSource.NorthEast ? 90
            : handleType === EditorTypes.ResizeSource.SouthEast ? 180
            : handleType === EditorTypes.ResizeSource.SouthWest ? 270 : 0
        readonly property real edgeRotation: handleType === EditorTypes.ResizeSource.East
            || handleType === EditorTypes.ResizeSource.West ? 90 : 0
        readonly property bool _tooSmallForEdge: isCorner ? false
            : edgeRotation === 0 ? root.width < 3 * root.handleSize : root.height < 3 * root.handleSize

        width: root.handleSize
        height: root.handleSize
        z: isCorner ? 11 : 10
        opacity: root._artboardUIActive && !_tooSmallForEdge ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            NumberAnimation { duration: 150; easing.type: Easing.OutQuad }
        }

        // An L whose corner lies half a handle outside the crop's corner, its arms along the two sides.
        Shape {
            visible: resizeHandle.isCorner
            x: resizeHandle.width / 2
            y: resizeHandle.height / 2
            transformOrigin: Item.TopLeft
            rotation: resizeHandle.cornerRotation

            ShapePath {
                strokeColor: Theme.colors.accentActive
                strokeWidth: root.cropHandleThickness
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                joinStyle: ShapePath.RoundJoin
                startX: 0
                startY: root.cornerArmLength
                PathLine { x: 0; y: 0 }
                PathLine { x: root.cornerArmLength; y: 0 }
            }
        }

        Rectangle {
            visible: !resizeHandle.isCorner
            anchors.centerIn: parent
            width: resizeHandle.edgeRotation === 0 ? root.edgeLengthHorizontal : root.cropHandleThickness
            height: resizeHandle.edgeRotation === 0 ? root.cropHandleThickness : root.edgeLengthVertical
            radius: root.cropHandleThickness / 2
            color: Theme.colors.foreground
            border.color: Theme.colors.accentActive
            border.width: Theme.s(1)
        }

        MouseArea {
            anchors.fill: parent
            anchors.margins: -root.handleSize / 2
            hoverEnabled: true
            cursorShape: resizeHandle.cursorShape
            onPressed: mouse => root._startCropResize(resizeHandle, mapToGlobal(mouse.x, mouse.y))
            onPositionChanged: mouse => root._dragCropResize(resizeHandle, mapToGlobal(mouse.x, mouse.y))
            onReleased: root._endCropResize(resizeHandle)
            onCanceled: root._endCropResize(resizeHandle)
        }
    }

    // Sits on the 45-degree line from its corner into its rect, further in as the radius grows.
    component CornerRadiusHandle: Item {
        id: radiusHandle

        required property int corner
        required property string target
        readonly property bool isOuter: target === "outer"
        readonly property string documentProperty: isOuter ? "backgroundCornerRadius" : "cornerRadius"
        readonly property string linkedProperty: isOuter ? "cornerRadius" : "backgroundCornerRadius"
        readonly property int anchorWidth: isOuter ? root.backgroundDimensions.width : root.width
        readonly property int anchorHeight: isOuter ? root.backgroundDimensions.height : root.height
        readonly property int anchorOffsetX: isOuter ? root.backgroundDimensions.x - root.dimensions.x : 0
        readonly property int anchorOffsetY: isOuter ? root.backgroundDimensions.y - root.dimensions.y : 0
        readonly property int currentRadius: isOuter ? root.effectiveBackgroundCornerRadius : root.effectiveCornerRadius
        readonly property int maxRadius: isOuter ? root.maxBackgroundCornerRadius : root.maxCornerRadius
        readonly property real diagX: corner === 1 || corner === 2 ? -1 : 1
        readonly property real diagY: corner === 2 || corner === 3 ? -1 : 1
        readonly property real baseInset: currentRadius * (1 - 0.7071)
        readonly property real extraInset: 1.5 * root.handleSize
        readonly property real inset: baseInset + extraInset
        readonly property real handleRadius: 0.6 * root.cropHandleThickness
        property point pressPosition: Qt.point(0, 0)
        readonly property bool _tooSmall: anchorWidth < 5 * root.handleSize || anchorHeight < 5 * root.handleSize
        readonly property bool _hiddenByChrome: !isOuter && root.chromeH > 0 && (corner === 0 || corner === 1)
        readonly property bool _hiddenByNoBg: isOuter && !root.backgroundEnabled
        readonly property real _cornerX: anchorOffsetX + (corner === 1 || corner === 2 ? anchorWidth : 0)
        readonly property real _cornerY: anchorOffsetY + (corner === 2 || corner === 3 ? anchorHeight : 0)

        x: _cornerX + diagX * inset - handleRadius
        y: _cornerY + diagY * inset - handleRadius
        width: 2 * handleRadius
        height: 2 * handleRadius
        z: 15
        visible: root.toolActive && !_tooSmall && !_hiddenByChrome && !_hiddenByNoBg
        opacity: visible ? 1 : 0
        Behavior on opacity {
            NumberAnimation { duration: 150; easing.type: Easing.OutQuad }
        }

        Rectangle {
            anchors.centerIn: parent
            width: 2 * radiusHandle.handleRadius
            height: width
            radius: radiusHandle.handleRadius
            color: radiusHandle.isOuter ? Theme.colors.accent : Theme.colors.foreground
            border.width: 1 / root._zoom
            border.color: Theme.colors.accentActive
        }

        MouseArea {
            anchors.fill: parent
            anchors.margins: -root.handleSize / 2
            hoverEnabled: true
            cursorShape: radiusHandle.corner === 0 || radiusHandle.corner === 2 ? Qt.SizeFDiagCursor : Qt.SizeBDiagCursor
            onPressed: mouse => root._startRadiusDrag(radiusHandle, mapToGlobal(mouse.x, mouse.y))
            onPositionChanged: mouse => root._dragRadius(radiusHandle, mapToGlobal(mouse.x, mouse.y),
                                                         (mouse.modifiers & Qt.ShiftModifier) !== 0)
            onReleased: root._endRadiusDrag(radiusHandle)
            onCanceled: root._endRadiusDrag(radiusHandle)
        }
    }

    component OuterResizeHandle: Item {
        id: outerHandle

        required property int handleType
        property int cursorShape: Qt.PointingHandCursor
        property point pressPosition: Qt.point(0, 0)
        readonly property bool isCorner: handleType === EditorTypes.ResizeSource.NorthWest
            || handleType === EditorTypes.ResizeSource.NorthEast || handleType === EditorTypes.ResizeSource.SouthWest
            || handleType === EditorTypes.ResizeSource.SouthEast
        readonly property bool _tooSmallForEdge: isCorner ? false
            : handleType === EditorTypes.ResizeSource.North || handleType === EditorTypes.ResizeSource.South
            ? root.backgroundDimensions.width < 3 * root.handleSize
            : root.backgroundDimensions.height < 3 * root.handleSize

        width: root.handleSize
        height: root.handleSize
        z: isCorner ? 21 : 20
        visible: root.backgroundEnabled && root._artboardUIActive && root.backgroundDimensions.width > 0
            && !_tooSmallForEdge
        opacity: root._artboardUIActive && !_tooSmallForEdge ? 1 : 0
        Behavior on opacity {
            NumberAnimation { duration: 150; easing.type: Easing.OutQuad }
        }

        Rectangle {
            anchors.centerIn: parent
            width: outerHandle.isCorner ? 1.2 * root.cropHandleThickness : root.cropHandleThickness
            height: width
            radius: outerHandle.isCorner ? 1 / root._zoom : width / 2
            color: Theme.colors.foregroundMuted
            border.color: Theme.colors.foreground
            border.width: Theme.s(1)
        }

        MouseArea {
            anchors.fill: parent
            anchors.margins: -root.handleSize / 2
            hoverEnabled: true
            cursorShape: outerHandle.cursorShape
            onPressed: mouse => root._startBackgroundResize(outerHandle, mapToGlobal(mouse.x, mouse.y))
            onPositionChanged: mouse => root._dragBackgroundResize(outerHandle, mapToGlobal(mouse.x, mouse.y),
                                                                   (mouse.modifiers & Qt.ShiftModifier) !== 0)
            onReleased: root._endBackgroundResize(outerHandle)
            onCanceled: root._endBackgroundResize(outerHandle)
        }
    }

    // The crop's edges carried across the visible canvas; faint until hovered or the tool is in use.
    // With the background on they show only on a hovered edge and during a crop gesture.
    Shape {
        id: guideLines
        objectName: "guideLines"

        readonly property real hitWidth: 8 / root._zoom
        readonly property bool hovered: leftHitArea.containsMouse || rightHitArea.containsMouse
            || topHitArea.containsMouse || bottomHitArea.containsMouse
        readonly property bool isResizing: root.activeHandle !== EditorTypes.ResizeSource.None
        readonly property real leftLineOpacity: _lineOpacity(leftHitArea.containsMouse)
        readonly property real rightLineOpacity: _lineOpacity(rightHitArea.containsMouse)
        readonly property real topLineOpacity: _lineOpacity(topHitArea.containsMouse)
        readonly property real bottomLineOpacity: _lineOpacity(bottomHitArea.containsMouse)
        readonly property real _left: root.dimensions.x - root.viewportLeft
        readonly property real _right: root.dimensions.x + root.dimensions.width - root.viewportLeft
        readonly property real _top: root.dimensions.y - root.viewportTop
        readonly property real _bottom: root.dimensions.y + root.dimensions.height - root.viewportTop

        function _lineOpacity(lineHovered) {
            if (!root.backgroundEnabled)
                return 1.0
            return isResizing || lineHovered ? 0.25 : 0
        }

        function _lineColor(c, alpha) {
            return Qt.rgba(c.r, c.g, c.b, alpha)
        }

        parent: root.guideLayer ? root.guideLayer : root
        x: root.viewportLeft - root.dimensions.x
        y: root.viewportTop - root.dimensions.y
        width: root.viewportRight - root.viewportLeft
        height: root.viewportBottom - root.viewportTop
        z: -1
        visible: root.visible && root.hasValidDimensions
        opacity: root.backgroundEnabled ? 1.0 : root._artboardUIActive ? 0.8 : hovered ? 0.25 : 0.15
        Behavior on opacity {
            NumberAnimation { duration: 150; easing.type: Easing.OutQuad }
        }

        GuideLine {
            strokeColor: guideLines._lineColor(root.leftStrokeColor, guideLines.leftLineOpacity)
            x1: guideLines._left; y1: 0; x2: guideLines._left; y2: guideLines.height
        }
        GuideLine {
            strokeColor: guideLines._lineColor(root.rightStrokeColor, guideLines.rightLineOpacity)
            x1: guideLines._right; y1: 0; x2: guideLines._right; y2: guideLines.height
        }
        GuideLine {
            strokeColor: guideLines._lineColor(root.topStrokeColor, guideLines.topLineOpacity)
            x1: 0; y1: guideLines._top; x2: guideLines.width; y2: guideLines._top
        }
        GuideLine {
            strokeColor: guideLines._lineColor(root.bottomStrokeColor, guideLines.bottomLineOpacity)
            x1: 0; y1: guideLines._bottom; x2: guideLines.width; y2: guideLines._bottom
        }

        EdgeHitArea {
            id: leftHitArea
            objectName: "leftHitArea"
            x: guideLines._left - guideLines.hitWidth / 2
            y: guideLines._top
            width: guideLines.hitWidth
            height: root.dimensions.height
        }
        EdgeHitArea {
            id: rightHitArea
            objectName: "rightHitArea"
            x: guideLines._right - guideLines.hitWidth / 2
            y: guideLines._top
            width: guideLines.hitWidth
            height: root.dimensions.height
        }
        EdgeHitArea {
            id: topHitArea
            objectName: "topHitArea"
            x: guideLines._left
            y: guideLines._top - guideLines.hitWidth / 2
            width: root.dimensions.width
            height: guideLines.hitWidth
        }
        EdgeHitArea {
            id: bottomHitArea
            objectName: "bottomHitArea"
            x: guideLines._left
            y: guideLines._bottom - guideLines.hitWidth / 2
            width: root.dimensions.width
            height: guideLines.hitWidth
        }
    }

    // The background's edges across the visible canvas, always in the accent colour. Declared after the
    // crop's, so that its strips take the mouse where the two coincide.
    Shape {
        id: bgGuideLines
        objectName: "bgGuideLines"

        readonly property real hitWidth: 8 / root._zoom
        readonly property bool hovered: bgLeftHitArea.containsMouse || bgRightHitArea.containsMouse
            || bgTopHitArea.containsMouse || bgBottomHitArea.containsMouse
        readonly property rect _bounds: root.backgroundDimensions
        readonly property real _left: _bounds.x - root.viewportLeft
        readonly property real _right: _bounds.x + _bounds.width - root.viewportLeft
        readonly property real _top: _bounds.y - root.viewportTop
        readonly property real _bottom: _bounds.y + _bounds.height - root.viewportTop

        parent: root.guideLayer ? root.guideLayer : root
        x: root.viewportLeft - root.dimensions.x
        y: root.viewportTop - root.dimensions.y
        width: root.viewportRight - root.viewportLeft
        height: root.viewportBottom - root.viewportTop
        z: -1
        visible: root.visible && root.backgroundEnabled && root.backgroundDimensions.width > 0
        opacity: root._artboardUIActive ? 0.8 : hovered ? 0.25 : 0.15
        Behavior on opacity {
            NumberAnimation { duration: 150; easing.type: Easing.OutQuad }
        }

        GuideLine {
            strokeColor: root.strokeColor
            x1: bgGuideLines._left; y1: 0; x2: bgGuideLines._left; y2: bgGuideLines.height
        }
        GuideLine {
            strokeColor: root.strokeColor
            x1: bgGuideLines._right; y1: 0; x2: bgGuideLines._right; y2: bgGuideLines.height
        }
        GuideLine {
            strokeColor: root.strokeColor
            x1: 0; y1: bgGuideLines._top; x2: bgGuideLines.width; y2: bgGuideLines._top
        }
        GuideLine {
            strokeColor: root.strokeColor
            x1: 0; y1: bgGuideLines._bottom; x2: bgGuideLines.width; y2: bgGuideLines._bottom
        }

        EdgeHitArea {
            id: bgLeftHitArea
            objectName: "bgLeftHitArea"
            x: bgGuideLines._left - bgGuideLines.hitWidth / 2
            y: bgGuideLines._top
            width: bgGuideLines.hitWidth
            height: bgGuideLines._bounds.height
        }
        EdgeHitArea {
            id: bgRightHitArea
            objectName: "bgRightHitArea"
            x: bgGuideLines._right - bgGuideLines.hitWidth / 2
            y: bgGuideLines._top
            width: bgGuideLines.hitWidth
            height: bgGuideLines._bounds.height
        }
        EdgeHitArea {
            id: bgTopHitArea
            objectName: "bgTopHitArea"
            x: bgGuideLines._left
            y: bgGuideLines._top - bgGuideLines.hitWidth / 2
            width: bgGuideLines._bounds.width
            height: bgGuideLines.hitWidth
        }
        EdgeHitArea {
            id: bgBottomHitArea
            objectName: "bgBottomHitArea"
            x: bgGuideLines._left
            y: bgGuideLines._bottom - bgGuideLines.hitWidth / 2
            width: bgGuideLines._bounds.width
            height: bgGuideLines.hitWidth
        }
    }

    // The crop's border and, inside it, the area that moves the crop. The chrome strip owns the top
    // corners when the document shows a title bar.
    RoundedRectangle {
        id: artboardArea
        objectName: "artboardArea"

        width: root.width
        height: root.height
        color: "transparent"
        borderColor: root.strokeColor
        borderWidth: root.strokeWidth
        topLeftRadius: root._chromeActive ? 0 : root.innerCornerRadius
        topRightRadius: root._chromeActive ? 0 : root.innerCornerRadius
        bottomLeftRadius: root.innerCornerRadius
        bottomRightRadius: root.innerCornerRadius
        opacity: root._artboardUIActive ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            NumberAnimation { duration: 150; easing.type: Easing.OutQuad }
        }

        MouseArea {
            id: moveArea
            objectName: "moveArea"
            anchors.fill: parent
            anchors.margins: root.handleSize / 2
            hoverEnabled: true
            cursorShape: Qt.SizeAllCursor
            onPressed: mouse => root._startCropMove(mapToGlobal(mouse.x, mouse.y))
            onPositionChanged: mouse => root._dragCropMove(mapToGlobal(mouse.x, mouse.y))
            onReleased: root._endCropMove()
            onCanceled: root._endCropMove()
        }
    }

    // The thirds of the crop, without the chrome strip.
    Shape {
        id: nineGrid
        objectName: "nineGrid"

        width: root.width
        height: root.height
        z: 1
        opacity: root._artboardUIActive ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            NumberAnimation { duration: 150; easing.type: Easing.OutQuad }
        }

        GridLine { x1: nineGrid.width / 3; y1: 0; x2: nineGrid.width / 3; y2: nineGrid.height }
        GridLine { x1: nineGrid.width * 2 / 3; y1: 0; x2: nineGrid.width * 2 / 3; y2: nineGrid.height }
        GridLine { x1: 0; y1: nineGrid.height / 3; x2: nineGrid.width; y2: nineGrid.height / 3 }
        GridLine { x1: 0; y1: nineGrid.height * 2 / 3; x2: nineGrid.width; y2: nineGrid.height * 2 / 3 }
    }

    CornerRadiusHandle { objectName: "innerRadiusHandle0"; corner: 0; target: "inner" }
    CornerRadiusHandle { objectName: "innerRadiusHandle1"; corner: 1; target: "inner" }
    CornerRadiusHandle { objectName: "innerRadiusHandle2"; corner: 2; target: "inner" }
    CornerRadiusHandle { objectName: "innerRadiusHandle3"; corner: 3; target: "inner" }
    CornerRadiusHandle { objectName: "outerRadiusHandle0"; corner: 0; target: "outer" }
    CornerRadiusHandle { objectName: "outerRadiusHandle1"; corner: 1; target: "outer" }
    CornerRadiusHandle { objectName: "outerRadiusHandle2"; corner: 2; target: "outer" }
    CornerRadiusHandle { objectName: "outerRadiusHandle3"; corner: 3; target: "outer" }

    // Corners lie wholly outside the crop, touching it diagonally; edges span their side.
    ResizeHandle {
        objectName: "resizeHandleNorthWest"
        handleType: EditorTypes.ResizeSource.NorthWest
        cursorShape: Qt.SizeFDiagCursor
        x: -root.handleSize
        y: -root.handleSize
    }
    ResizeHandle {
        objectName: "resizeHandleNorthEast"
        handleType: EditorTypes.ResizeSource.NorthEast
        cursorShape: Qt.SizeBDiagCursor
        x: root.width
        y: -root.handleSize
    }
    ResizeHandle {
        objectName: "resizeHandleSouthWest"
        handleType: EditorTypes.ResizeSource.SouthWest
        cursorShape: Qt.SizeBDiagCursor
        x: -root.handleSize
        y: root.height
    }
    ResizeHandle {
        objectName: "resizeHandleSouthEast"
        handleType: EditorTypes.ResizeSource.SouthEast
        cursorShape: Qt.SizeFDiagCursor
        x: root.width
        y: root.height
    }
    ResizeHandle {
        objectName: "resizeHandleNorth"
        handleType: EditorTypes.ResizeSource.North
        cursorShape: Qt.SizeVerCursor
        x: 0
        y: -root.handleSize / 2
        width: root.width
    }
    ResizeHandle {
        objectName: "resizeHandleEast"
        handleType: EditorTypes.ResizeSource.East
        cursorShape: Qt.SizeHorCursor
        x: root.width - root.handleSize / 2
        y: 0
        height: root.height
    }
    ResizeHandle {
        objectName: "resizeHandleSouth"
        handleType: EditorTypes.ResizeSource.South
        cursorShape: Qt.SizeVerCursor
        x: 0
        y: root.height - root.handleSize / 2
        width: root.width
    }
    ResizeHandle {
        objectName: "resizeHandleWest"
        handleType: EditorTypes.ResizeSource.West
        cursorShape: Qt.SizeHorCursor
        x: -root.handleSize / 2
        y: 0
        height: root.height
    }

    // The background's outline, over the crop's where the two meet.
    RoundedRectangle {
        id: outerArtboardBorder
        objectName: "outerArtboardBorder"

        x: root.backgroundDimensions.x - root.dimensions.x
        y: root.backgroundDimensions.y - root.dimensions.y
        width: root.backgroundDimensions.width
        height: root.backgroundDimensions.height
        color: "transparent"
        borderColor: Theme.colors.foregroundMuted
        borderWidth: root.strokeWidth
        radius: root.outerCornerRadius
        visible: root.backgroundEnabled && root._artboardUIActive && root.backgroundDimensions.width > 0
        opacity: root._artboardUIActive ? 1 : 0
        Behavior on opacity {
            NumberAnimation { duration: 150; easing.type: Easing.OutQuad }
        }
    }

    OuterResizeHandle {
        objectName: "outerHandleNorthWest"
        handleType: EditorTypes.ResizeSource.NorthWest
        cursorShape: Qt.SizeFDiagCursor
        x: outerArtboardBorder.x - root.handleSize / 2
        y: outerArtboardBorder.y - root.handleSize / 2
    }
    OuterResizeHandle {
        objectName: "outerHandleNorthEast"
        handleType: EditorTypes.ResizeSource.NorthEast
        cursorShape: Qt.SizeBDiagCursor
        x: outerArtboardBorder.x + outerArtboardBorder.width - root.handleSize / 2
        y: outerArtboardBorder.y - root.handleSize / 2
    }
    OuterResizeHandle {
        objectName: "outerHandleSouthWest"
        handleType: EditorTypes.ResizeSource.SouthWest
        cursorShape: Qt.SizeBDiagCursor
        x: outerArtboardBorder.x - root.handleSize / 2
        y: outerArtboardBorder.y + outerArtboardBorder.height - root.handleSize / 2
    }
    OuterResizeHandle {
        objectName: "outerHandleSouthEast"
        handleType: EditorTypes.ResizeSource.SouthEast
        cursorShape: Qt.SizeFDiagCursor
        x: outerArtboardBorder.x + outerArtboardBorder.width - root.handleSize / 2
        y: outerArtboardBorder.y + outerArtboardBorder.height - root.handleSize / 2
    }
    OuterResizeHandle {
        objectName: "outerHandleNorth"
        handleType: EditorTypes.ResizeSource.North
        cursorShape: Qt.SizeVerCursor
        x: outerArtboardBorder.x
        y: outerArtboardBorder.y - root.handleSize / 2
        width: outerArtboardBorder.width
    }
    OuterResizeHandle {
        objectName: "outerHandleEast"
        handleType: EditorTypes.ResizeSource.East
        cursorShape: Qt.SizeHorCursor
        x: outerArtboardBorder.x + outerArtboardBorder.width - root.handleSize / 2
        y: outerArtboardBorder.y
        height: outerArtboardBorder.height
    }
    OuterResizeHandle {
        objectName: "outerHandleSouth"
        handleType: EditorTypes.ResizeSource.South
        cursorShape: Qt.SizeVerCursor
        x: outerArtboardBorder.x
        y: outerArtboardBorder.y + outerArtboardBorder.height - root.handleSize / 2
        width: outerArtboardBorder.width
    }
    OuterResizeHandle {
        objectName: "outerHandleWest"
        handleType: EditorTypes.ResizeSource.West
        cursorShape: Qt.SizeHorCursor
        x: outerArtboardBorder.x - root.handleSize / 2
        y: outerArtboardBorder.y
        height: outerArtboardBorder.height
    }

    // The crop's centre lines across the visible canvas while a reposition holds a centre snap.
    Item {
        id: repositionSnapLines
        objectName: "repositionSnapLines"

        x: root.viewportLeft - root.dimensions.x
        y: root.viewportTop - root.dimensions.y
        width: root.viewportRight - root.viewportLeft
        height: root.viewportBottom - root.viewportTop
        z: 25
        visible: root.snappingEnabled && repositionMouseArea.dragging
            && (root.activeSnapGuides.vertical.length > 0 || root.activeSnapGuides.horizontal.length > 0)

        Repeater {
            model: root.activeSnapGuides.vertical
            delegate: Rectangle {
                required property real modelData
                x: modelData - root.viewportLeft
                width: root.strokeWidth
                height: repositionSnapLines.height
                color: Theme.colors.snapGuide
            }
        }
        Repeater {
            model: root.activeSnapGuides.horizontal
            delegate: Rectangle {
                required property real modelData
                y: modelData - root.viewportTop
                width: repositionSnapLines.width
                height: root.strokeWidth
                color: Theme.colors.snapGuide
            }
        }
    }

    // The grip below the background that drags it over the fixed crop.
    Item {
        id: repositionHandle
        objectName: "repositionHandle"

        property point pressPosition: Qt.point(0, 0)
        property rect originalBackground: Qt.rect(0, 0, 0, 0)

        x: outerArtboardBorder.x + outerArtboardBorder.width / 2 - width / 2
        y: outerArtboardBorder.y + outerArtboardBorder.height + 0.75 * root.handleSize
        width: 2.5 * root.handleSize
        height: 1.5 * root.handleSize
        z: 22
        visible: root.backgroundEnabled && root._artboardUIActive && root.backgroundDimensions.width > 0
        opacity: root._artboardUIActive ? 1 : 0
        Behavior on opacity {
            NumberAnimation { duration: 150; easing.type: Easing.OutQuad }
        }

        ThemedIconLoader {
            anchors.centerIn: parent
            source: "qrc:/qt/qml/com/orvendale/components/icons/drag.qml"
            iconColor: Theme.colors.foregroundMuted
            iconHeight: root.handleSize
        }

        MouseArea {
            id: repositionMouseArea
            objectName: "repositionMouseArea"

            property bool dragging: false

            anchors.fill: parent
            anchors.margins: -root.handleSize / 2
            hoverEnabled: true
            cursorShape: Qt.SizeAllCursor
            onPressed: mouse => root._startReposition(mapToGlobal(mouse.x, mouse.y))
            onPositionChanged: mouse => root._dragReposition(mapToGlobal(mouse.x, mouse.y))
            onReleased: root._endReposition()
            onCanceled: root._endReposition()
        }
    }
}
