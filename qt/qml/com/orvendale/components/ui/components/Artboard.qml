pragma ComponentBehavior: Bound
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
        NumberAnimation { duration: Theme.animation.fast; easing.type: Easing.OutQuad }
    }

    function _movesEdge(handle: var, edgeHandles: var): var {
        return handle === _cropMove || edgeHandles.indexOf(handle) >= 0
    }

    // A copy: a rect read from a property would write changes back to it.
    function _rect(r: var): var {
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
    function _travel(from: point, to: point): point {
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

    function _startCropMove(globalPoint: point): void {
        if (activeHandle !== EditorTypes.ResizeSource.None)
            return
        dragStartPos = globalPoint
        dragOriginalBounds = _rect(dimensions)
        activeHandle = _cropMove
        boundsStarted(_rect(dimensions))
    }

    // A move keeps the size and only snaps: no limit, containment or aspect rule.
    function _dragCropMove(globalPoint: point): void {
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

    function _startCropResize(handle: var, globalPoint: point): void {
        if (activeHandle !== EditorTypes.ResizeSource.None)
            return
        handle.pressPosition = globalPoint
        activeHandle = handle.handleType
        dragOriginalBounds = _rect(dimensions)
        _maxSizeToastShown = false
        boundsStarted(_rect(dimensions))
    }

    function _dragCropResize(handle: var, globalPoint: point): void {
        if (activeHandle !== handle.handleType)
            return
        const d = _travel(handle.pressPosition, globalPoint)
        boundsDragged(_resizedCrop(dragOriginalBounds, handle.handleType, d.x, d.y))
    }

    function _endCropResize(handle: var): void {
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
    function _startRadiusDrag(handle: var, globalPoint: point): void {
        if (_cornerRadiusDragging)
            return
        handle.pressPosition = globalPoint
        _cornerRadiusHandle = handle
        _cornerRadiusDragging = true
        _cornerRadiusOriginal = handle.currentRadius
        _cornerRadiusDragStart = globalPoint
    }

    function _dragRadius(handle: var, globalPoint: point, linked: var): void {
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

    function _endRadiusDrag(handle: var): void {
        if (!_cornerRadiusDragging || _cornerRadiusHandle !== handle)
            return
        handle.pressPosition = Qt.point(0, 0)
        _cornerRadiusDragging = false
        _cornerRadiusHandle = null
        const stack = _document ? _document.commandStack : null
        if (stack)
            stack.endDragSession()
    }

    function _startBackgroundResize(handle: var, globalPoint: point): void {
        if (outerActiveHandle !== EditorTypes.ResizeSource.None)
            return
        handle.pressPosition = globalPoint
        outerActiveHandle = handle.handleType
        outerDragOriginalBounds = _rect(backgroundDimensions)
        _maxSizeToastShown = false
        backgroundBoundsStarted(_rect(backgroundDimensions))
    }

    function _dragBackgroundResize(handle: var, globalPoint: point, shift: var): void {
        if (outerActiveHandle !== handle.handleType)
            return
        const d = _travel(handle.pressPosition, globalPoint)
        const orig = _rect(outerDragOriginalBounds)
        backgroundBoundsDragged(_applyBackgroundConstraints(orig,
                                                            _resizedBackground(orig, handle.handleType, d.x, d.y, shift)))
    }

    function _endBackgroundResize(handle: var): void {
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
    function _startReposition(globalPoint: point): void {
        if (repositionMouseArea.dragging)
            return
        repositionMouseArea.dragging = true
        repositionHandle.pressPosition = globalPoint
        repositionHandle.originalBackground = _rect(backgroundDimensions)
        outerDragOriginalBounds = _rect(backgroundDimensions)
        backgroundBoundsStarted(_rect(backgroundDimensions))
    }

    function _dragReposition(globalPoint: point): void {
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

        function onArtboardRectEditRequested(newValue: var): void { root._applyRectEditRequest(newValue) }
    }

    Connections {
        target: EditorSession

        function onAspectRatioChanged() { root._applyAspectRatio() }
    }

    component ResizeHandle: ArtboardResizeHandle { artboard: root }

    component CornerRadiusHandle: ArtboardRadiusHandle { artboard: root }

    component OuterResizeHandle: ArtboardBackgroundHandle { artboard: root }

    ArtboardGuideLines {
        artboard: root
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
            NumberAnimation { duration: Theme.animation.fast; easing.type: Easing.OutQuad }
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
    ArtboardThirds {
        objectName: "nineGrid"

        width: root.width
        height: root.height
        z: 1
        lineWidth: root.strokeWidth
        shown: root._artboardUIActive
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
            NumberAnimation { duration: Theme.animation.fast; easing.type: Easing.OutQuad }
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
            NumberAnimation { duration: Theme.animation.fast; easing.type: Easing.OutQuad }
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
