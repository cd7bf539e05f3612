import QtQuick
import com.orvendale.analytics
import com.orvendale.annotations
import com.orvendale.export
import com.orvendale.platform
import com.orvendale.components

// The editor's pan-and-zoom viewport. Everything of the document lives unscaled in canvas coordinates
// inside `canvas`, shown through one transform: viewport point = pan + zoom * canvas point. Zoom and pan
// belong to EditorSession; this item only asks for changes on EditorEvents.
Item {
    id: root

    property real contentWidth: 1920
    property real contentHeight: 1080
    property rect dimensions: Qt.rect(0, 0, 0, 0)
    readonly property bool hasDimensions: dimensions.width > 0 && dimensions.height > 0
    property bool showBackground: false
    property string backgroundImageUrl: ""
    property string blurBackgroundImageUrl: ""
    property bool blurBackgroundActive: false
    property bool dimArtboardBackground: false
    property alias backgroundColor: canvasBackground.color
    // Sizing hints of the editor window, kept for it and not read here.
    property real optimalZoom: 1.0
    property bool needsZoomAdjustment: false
    property real toolbarAreaHeight: 0
    property real captureDevicePixelRatio: 1.0
    readonly property real zoom: EditorSession.viewport.zoom
    readonly property point pan: EditorSession.viewport.pan
    property bool animatePan: false
    default property alias content: contentArea.data
    readonly property alias exportableContent: exportableContent
    readonly property alias canvas: canvas
    property bool initialCenteringDone: false
    readonly property rect contentBounds: computeContentBounds()
    readonly property bool canvasOffScreen: computeCanvasOffScreen()
    // The part of the content area the viewport shows, in the content area's coordinates.
    readonly property rect visibleContentRect: Qt.rect(-canvas.x / zoom, -canvas.y / zoom, viewport.width / zoom,
                                                       viewport.height / zoom)

    readonly property var _document: EditorSession.currentDocument

    // While the view pans or zooms, the content area is shown from one texture of the part around the
    // viewport, taken when the move starts and taken again on a change of the annotations or the
    // selection; once the view rests it draws itself again. Exports and thumbnails never see it.
    readonly property bool viewCacheActive: _viewMoving && !ExportManager.isExporting
        && !(_document && _document.isCapturingThumbnail)
    // How long the view stays still before the content draws itself again, in ms.
    property alias viewRestInterval: viewRestTimer.interval
    property bool _viewMoving: false
    property bool _placingView: false
    property rect _cachedRect: Qt.rect(0, 0, 0, 0)
    property real _cacheZoom: 1
    property size _cacheTextureSize: Qt.size(1, 1)
    // The content hides only once the texture holds its picture, a frame after the move starts: the scene
    // graph keeps items re-parented within the content in the frame it hides (the rows of a drag that has
    // just ended) in its per-frame work until the content shows again.
    property bool _cacheHoldsPicture: false

    // A turn of the frame and a crop made with the artboard tool fit the view again as a new capture is;
    // so does a new window size while the view is as it was fitted, before the user zoomed or panned.
    property bool _viewFitted: false
    property bool _fittingView: false
    property rect _boundsAtArtboardStart: Qt.rect(0, 0, 0, 0)
    readonly property bool _artboardToolActive: EditorSession.tools.selectedToolType === EditorTypes.Artboard

    onZoomChanged: {
        _noteViewMove()
        _noteUserView()
    }
    onPanChanged: _noteUserView()
    onWidthChanged: _refitAfterResize()
    onHeightChanged: _refitAfterResize()
    on_ArtboardToolActiveChanged: {
        if (_artboardToolActive)
            _boundsAtArtboardStart = contentBounds
        else if (!_sameRect(contentBounds, _boundsAtArtboardStart))
            refitView()
    }
    // A source handed back after an export holds no picture yet.
    onViewCacheActiveChanged: {
        if (viewCacheActive)
            viewCache.scheduleUpdate()
        else
            _cacheHoldsPicture = false
    }

    function grabFocus() {
        viewport.forceActiveFocus()
    }

    function viewportCenter() {
        return Qt.point(viewport.width / 2, viewport.height / 2)
    }

    function hasViewport() {
        return viewport.width > 0 && viewport.height > 0
    }

    // The artboard while the background is on, else the crop; grown upward by the chrome strip.
    function computeContentBounds() {
        const doc = _document
        let base = dimensions
        if (doc && doc.backgroundEnabled) {
            const artboard = doc.artboardRect
            if (artboard.width > 0 && artboard.height > 0)
                base = Qt.rect(artboard.x, artboard.y, artboard.width, artboard.height)
        }
        const strip = exportableContent._chromeHeight
        return Qt.rect(base.x, base.y - strip, base.width, base.height + strip)
    }

    // True only once the crop has no visible part left in the viewport.
    function computeCanvasOffScreen() {
        if (!hasDimensions || !hasViewport())
            return false
        const d = dimensions
        const left = pan.x + d.x * zoom
        const right = pan.x + (d.x + d.width) * zoom
        const top = pan.y + d.y * zoom
        const bottom = pan.y + (d.y + d.height) * zoom
        const visibleWidth = Math.max(0, Math.min(viewport.width, right) - Math.max(0, left))
        const visibleHeight = Math.max(0, Math.min(viewport.height, bottom) - Math.max(0, top))
        return d.width * zoom * d.height * zoom > 0 && visibleWidth * visibleHeight <= 0
    }

    // The pan that centres the content bounds above the tool bar strip at the given zoom.
    function calculateCenterPan(targetZoom: real): point {
        const usableHeight = height - toolbarAreaHeight
        const bounds = contentBounds
        const cx = bounds.x + bounds.width / 2
        const cy = bounds.y + bounds.height / 2
        return Qt.point(width / 2 - cx * targetZoom, usableHeight / 2 - cy * targetZoom)
    }

    // The session clamps the zoom; the pan follows the zoom it actually took.
    function applyCenteredZoom(targetZoom: real): void {
        EditorEvents.setZoomRequested(targetZoom, Qt.point(0, 0))
        EditorEvents.setPanRequested(calculateCenterPan(EditorSession.viewport.zoom))
    }

    // 1:1 screen pixels, shrunk only when the content does not fit; never zoomed in.
    function initializeOptimalView() {
        if (!hasDimensions || !hasViewport()) {
            Logger.warn("ZoomableCanvas", "Cannot initialize - missing required data")
            return
        }
        if (initialCenteringDone)
            return
        initialCenteringDone = true
        _placeOptimalView()
    }

    // The view a new capture opens with, for the content as it is now.
    function refitView() {
        if (initialCenteringDone && hasDimensions && hasViewport())
            _placeOptimalView()
    }

    function _placeOptimalView() {
        const usableWidth = viewport.width
        const usableHeight = viewport.height - toolbarAreaHeight
        const screenPixelZoom = 1.0 / (captureDevicePixelRatio > 0 ? captureDevicePixelRatio : 1.0)
        const bounds = contentBounds
        const fits = bounds.width * screenPixelZoom <= usableWidth * 0.9
            && bounds.height * screenPixelZoom <= usableHeight * 0.9
        let target = screenPixelZoom
        if (!SettingsManager.autofitPrefer100 && !fits)
            target = Math.min(usableWidth * 0.9 / bounds.width, usableHeight * 0.9 / bounds.height)
        _placingView = true
        applyCenteredZoom(target)
        _placingView = false
        _viewFitted = true
    }

    function _sameRect(a: rect, b: rect): bool {
        return a.x === b.x && a.y === b.y && a.width === b.width && a.height === b.height
    }

    function _noteUserView() {
        if (!_placingView && !_fittingView)
            _viewFitted = false
    }

    function _refitAfterResize() {
        if (_viewFitted)
            refitTimer.restart()
    }

    function fitToWindow() {
        if (!hasDimensions || !hasViewport())
            return
        const bounds = contentBounds
        if (bounds.width <= 0 || bounds.height <= 0)
            return
        _fittingView = true
        applyCenteredZoom(Math.min(viewport.width * 0.9 / bounds.width,
                                   (viewport.height - toolbarAreaHeight) * 0.9 / bounds.height))
        _fittingView = false
        _viewFitted = true
    }

    function fitToView(animate: bool): void {
        if (!hasDimensions || !(width > 0 && height > 0))
            return
        if (animate === true)
            animatePan = true
        EditorEvents.setPanRequested(calculateCenterPan(zoom))
        finishPanAnimation()
    }

    // An animated pan ends when neither axis still moves, also when neither had to.
    function finishPanAnimation() {
        if (animatePan && !panXAnimation.running && !panYAnimation.running)
            animatePan = false
    }

    function resetView() {
        EditorEvents.resetViewRequested()
    }

    function zoomIn() {
        EditorEvents.zoomRequested(1.1, viewportCenter())
    }

    function zoomOut() {
        EditorEvents.zoomRequested(0.9, viewportCenter())
    }

    function centerOnSelection() {
        if (!hasDimensions || !hasViewport())
            return
        EditorEvents.centerOnSelectionRequested(dimensions, viewport.width, viewport.height)
        initialCenteringDone = true
    }

    // The part of the content area the viewport shows, in the content area's coordinates.
    function _visibleContentRect() {
        return Qt.rect(-canvas.x / zoom, -canvas.y / zoom, viewport.width / zoom, viewport.height / zoom)
    }

    function _covers(outer: rect, inner: rect): bool {
        return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width
            && inner.y + inner.height <= outer.y + outer.height
    }

    // A quarter of the view around it on every side, at the current zoom's resolution within the GPU's limit.
    function _cacheAround(visible: rect): void {
        const marginX = visible.width / 4
        const marginY = visible.height / 4
        _cachedRect = Qt.rect(visible.x - marginX, visible.y - marginY, visible.width + 2 * marginX,
                              visible.height + 2 * marginY)
        const scale = zoom * Screen.devicePixelRatio
        const width = _cachedRect.width * scale
        const height = _cachedRect.height * scale
        const fit = Math.min(1, Math.max(1, GPUInfo.maxTextureSize) / Math.max(width, height))
        _cacheTextureSize = Qt.size(Math.max(1, Math.floor(width * fit)), Math.max(1, Math.floor(height * fit)))
        _cacheZoom = zoom
    }

    // Taken again once the view leaves the cached part or is zoomed in past twice the texture's resolution.
    function _noteViewMove() {
        if (_placingView || !initialCenteringDone || !hasViewport() || !(zoom > 0))
            return
        const visible = _visibleContentRect()
        if (!_viewMoving || !_covers(_cachedRect, visible) || zoom > 2 * _cacheZoom) {
            _cacheAround(visible)
            viewCache.scheduleUpdate()
        }
        _viewMoving = true
        viewRestTimer.restart()
    }

    function _refreshViewCache() {
        if (viewCacheActive)
            viewCache.scheduleUpdate()
    }

    function toCanvasPoint(x: real, y: real): point {
        return viewport.mapToItem(canvas, x, y)
    }

    Connections {
        target: EditorSession

        function onCurrentDocumentChanged() {
            root.initialCenteringDone = false
            root._viewMoving = false
            root._viewFitted = false
        }
    }

    Connections {
        target: root._document

        function onFrameRotationChanged() { root.refitView() }
    }

    // A new window size arrives as a width and then a height: one fit for both.
    Timer {
        id: refitTimer
        interval: 0
        onTriggered: root.refitView()
    }

    Timer {
        id: viewRestTimer
        interval: 200
        onTriggered: root._viewMoving = false
    }

    Connections {
        target: root._document ? root._document.compositionModel : null

        function onAnnotationsChanged() { root._refreshViewCache() }
        function onAnnotationsForFrameChanged() { root._refreshViewCache() }
        function onDataChanged() { root._refreshViewCache() }
        function onModelReset() { root._refreshViewCache() }
    }

    Connections {
        target: EditorSession.selection

        function onSelectedIdsChanged() { root._refreshViewCache() }
        function onHoveredIdChanged() { root._refreshViewCache() }
    }

    Connections {
        target: EditorEvents

        function onViewportInitializationRequested() {
            root.initialCenteringDone = false
            root.initializeOptimalView()
        }
        function onZoomInRequested() { EditorEvents.setZoomRequested(root.zoom * 1.1, root.viewportCenter()) }
        function onZoomOutRequested() { EditorEvents.setZoomRequested(root.zoom * 0.9, root.viewportCenter()) }
        function onResetZoomRequested() { EditorEvents.setZoomRequested(1.0, root.viewportCenter()) }
        function onSetZoomToLevelRequested(zoom: real): void { EditorEvents.setZoomRequested(zoom, root.viewportCenter()) }
        function onFitToWindowRequested() { root.fitToWindow() }
        function onCanvasFocusRequested() { root.grabFocus() }
    }

    // The surround, seen around the artboard in the editor and never part of an image.
    Rectangle {
        id: canvasBackground
        objectName: "canvasBackground"
        anchors.fill: parent
        color: EditorSession.backgroundColor
    }

    Item {
        id: viewport
        objectName: "viewport"
        anchors.fill: parent
        focus: true

        Component.onCompleted: EditorEvents.viewportSizeChanged(width, height)
        onWidthChanged: EditorEvents.viewportSizeChanged(width, height)
        onHeightChanged: EditorEvents.viewportSizeChanged(width, height)

        Keys.onPressed: (event) => canvasKeys.pressed(event)
        Keys.onReleased: (event) => canvasKeys.released(event)

        CanvasKeys {
            id: canvasKeys
            viewportCenter: Qt.point(viewport.width / 2, viewport.height / 2)
        }

        // One fixed zoom step per notch of a mouse wheel, about the pointer; a sideways tilt is left alone.
        WheelHandler {
            objectName: "mouseWheelHandler"
            target: null
            acceptedDevices: PointerDevice.Mouse
            onWheel: (event) => {
                const dy = event.angleDelta.y
                if (dy === 0) {
                    event.accepted = false
                    return
                }
                EditorEvents.zoomRequested(dy > 0 ? 1.1 : 0.9, Qt.point(event.x, event.y))
                event.accepted = true
            }
        }

        // Two-finger scrolling pans 1:1 and zooms with the zoom modifier; devices that report no pixel
        // deltas scroll by an eighth of their angle delta.
        WheelHandler {
            objectName: "touchpadWheelHandler"
            target: null
            acceptedDevices: PointerDevice.TouchPad
            onWheel: (event) => {
                const zoomModifier = (event.modifiers & (Qt.ControlModifier | Qt.MetaModifier)) !== 0
                const dx = event.pixelDelta.x !== 0 ? event.pixelDelta.x : event.angleDelta.x / 8
                const dy = event.pixelDelta.y !== 0 ? event.pixelDelta.y : event.angleDelta.y / 8
                if (zoomModifier) {
                    if (dy !== 0)
                        EditorEvents.zoomRequested(Math.pow(1.0025, dy), Qt.point(event.x, event.y))
                } else if (dx !== 0 || dy !== 0) {
                    EditorEvents.panRequested(Qt.point(dx, dy))
                }
                event.accepted = true
            }
        }

        // Keeps the content point under the starting centroid; moving the fingers does not pan.
        PinchHandler {
            id: pinchHandler
            objectName: "pinchHandler"
            target: null
            enabled: !EditorSession.isPanning

            property real _initialZoom: 1.0
            property point _anchor: Qt.point(0, 0)

            onActiveChanged: {
                if (active) {
                    _initialZoom = EditorSession.viewport.zoom
                    _anchor = centroid.position
                }
            }
            onActiveScaleChanged: {
                if (active)
                    EditorEvents.setZoomRequested(_initialZoom * activeScale, _anchor)
            }
        }

        // Pans in pan mode; otherwise hands every pointer event to the bus in canvas coordinates.
        MouseArea {
            id: canvasInteractionArea
            objectName: "canvasInteractionArea"
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton | Qt.MiddleButton
            hoverEnabled: true
            preventStealing: EditorSession.isPanning
            cursorShape: isPanMode ? (pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor) : dynamicCursor

            property point lastPos: Qt.point(0, 0)
            property int dynamicCursor: Qt.ArrowCursor
            readonly property bool isPanMode: EditorSession.isPanning
                || EditorSession.tools.selectedToolType === EditorTypes.Pan
            // A press made outside pan mode whose release has not come yet.
            property bool _gestureHeld: false
            // The held gesture was cancelled by a pan; the rest of it stays off the bus.
            property bool _gestureCanceled: false

            function handlePanStart(mouseX: real, mouseY: real): void {
                lastPos = Qt.point(mouseX, mouseY)
            }

            function handlePanMove(mouseX: real, mouseY: real): void {
                EditorEvents.panRequested(Qt.point(mouseX - lastPos.x, mouseY - lastPos.y))
                lastPos = Qt.point(mouseX, mouseY)
            }

            function forwardsGesture() {
                return !EditorSession.isPanning && !_gestureCanceled
            }

            // A gesture cut short by Space or the middle button is cancelled, and the pan starts where
            // the pointer is.
            onIsPanModeChanged: {
                if (isPanMode && _gestureHeld && pressed) {
                    _gestureHeld = false
                    _gestureCanceled = true
                    EditorEvents.canvasCanceled()
                    handlePanStart(mouseX, mouseY)
                }
            }

            onPressed: (mouse) => {
                viewport.forceActiveFocus()
                if (pressedButtons === mouse.button)
                    _gestureCanceled = false
                if (mouse.button === Qt.MiddleButton)
                    EditorSession.startPan()
                if (EditorSession.isPanning) {
                    handlePanStart(mouse.x, mouse.y)
                    return
                }
                _gestureHeld = true
                EditorEvents.canvasPressed(root.toCanvasPoint(mouse.x, mouse.y), mouse.modifiers, mouse.button)
            }
            function reportPosition(x: real, y: real, modifiers: int): void {
                brushCursorOverlay.viewportMouseX = x
                brushCursorOverlay.viewportMouseY = y
                if (EditorSession.isPanning) {
                    if (pressed)
                        handlePanMove(x, y)
                    return
                }
                if (!pressed || !_gestureCanceled)
                    EditorEvents.canvasPositionChanged(root.toCanvasPoint(x, y), pressed, modifiers)
            }

            onPositionChanged: (mouse) => reportPosition(mouse.x, mouse.y, mouse.modifiers)
            // Coming in is no position change to a MouseArea, yet where the pointer came in is its first hover.
            onEntered: {
                if (!pressed)
                    reportPosition(mouseX, mouseY, Qt.NoModifier)
            }
            onReleased: (mouse) => {
                if (pressedButtons === Qt.NoButton)
                    _gestureHeld = false
                if (mouse.button === Qt.MiddleButton) {
                    EditorSession.endPan()
                    return
                }
                if (forwardsGesture())
                    EditorEvents.canvasReleased(root.toCanvasPoint(mouse.x, mouse.y), mouse.modifiers)
            }
            // The middle button only ever pans.
            onClicked: (mouse) => {
                if (mouse.button !== Qt.MiddleButton && forwardsGesture())
                    EditorEvents.clicked(root.toCanvasPoint(mouse.x, mouse.y))
            }
            onDoubleClicked: (mouse) => {
                if (mouse.button !== Qt.MiddleButton && forwardsGesture())
                    EditorEvents.canvasDoubleClicked(root.toCanvasPoint(mouse.x, mouse.y))
            }
            onExited: {
                if (!EditorSession.isPanning)
                    EditorEvents.canvasExited()
            }
            onCanceled: {
                _gestureHeld = false
                if (forwardsGesture())
                    EditorEvents.canvasCanceled()
            }

            Connections {
                target: EditorEvents

                function onCursorShapeRequested(cursorShape: int): void { canvasInteractionArea.dynamicCursor = cursorShape }
            }
        }

        BrushCursorOverlay {
            id: brushCursorOverlay
            objectName: "brushCursorOverlay"
            zoomLevel: root.zoom
            mouseInCanvas: canvasInteractionArea.containsMouse
        }

        Item {
            id: canvas
            objectName: "canvas"
            x: root.pan.x
            y: root.pan.y
            width: root.contentWidth
            height: root.contentHeight
            visible: root.initialCenteringDone
            transform: Scale { xScale: root.zoom; yScale: root.zoom }

            onXChanged: root._noteViewMove()
            onYChanged: root._noteViewMove()

            Behavior on x {
                enabled: root.animatePan
                NumberAnimation {
                    id: panXAnimation
                    duration: Theme.animation.medium
                    easing.type: Easing.OutCubic
                    onRunningChanged: root.finishPanAnimation()
                }
            }
            Behavior on y {
                enabled: root.animatePan
                NumberAnimation {
                    id: panYAnimation
                    duration: Theme.animation.medium
                    easing.type: Easing.OutCubic
                    onRunningChanged: root.finishPanAnimation()
                }
            }

            // Editor-only: the blurred frame under everything, a square that covers the canvas at every turn.
            Image {
                id: blurBackdrop
                objectName: "blurBackdrop"
                readonly property real edge: Math.max(canvas.width, canvas.height)
                readonly property bool shown: capturedImage.visible
                    && (capturedImage.blurOpacity > 0 || capturedImage.flashOpacity > 0)
                    && root.blurBackgroundImageUrl !== ""

                x: (root.contentWidth - edge) / 2
                y: (root.contentHeight - edge) / 2
                width: edge
                height: edge
                source: root.blurBackgroundImageUrl
                cache: false
                smooth: true
                fillMode: Image.PreserveAspectCrop
                visible: shown
                opacity: Math.max(capturedImage.blurOpacity, capturedImage.flashOpacity)
                rotation: root._document ? root._document.frameRotation : 0
                transform: Scale {
                    origin.x: blurBackdrop.width / 2
                    origin.y: blurBackdrop.height / 2
                    xScale: root._document && root._document.frameFlipX ? -1 : 1
                    yScale: root._document && root._document.frameFlipY ? -1 : 1
                }
            }

            // What every image of the document is grabbed from; exactly the content bounds.
            Item {
                id: exportableContent
                objectName: "exportableContent"
                readonly property rect bounds: root.contentBounds
                readonly property var _windowChrome: root._document ? root._document.windowChrome : null
                readonly property bool _chromeActive: !!_windowChrome && !!_windowChrome.indices
                    && _windowChrome.indices.length > 0
                readonly property int _chromeStyle: _chromeActive ? Number(_windowChrome.indices[0]) : -1
                readonly property real _chromeDpr: EditorSession.viewport.devicePixelRatio || 1.0
                readonly property int _chromeHeight: _chromeActive
                    ? Math.round((_chromeStyle === 1 ? 32 : 28) * _chromeDpr) : 0
                readonly property int _cornerRadius: root._document ? root._document.cornerRadius : 0

                x: bounds.x
                y: bounds.y
                width: bounds.width
                height: bounds.height

                ArtboardBackgroundRenderer {
                    id: artboardBackground
                    objectName: "artboardBackground"
                    z: -1
                    document: root._document
                    cropDimensions: root.dimensions
                    exportableBounds: exportableContent.bounds
                    captureImageUrl: root.backgroundImageUrl
                    dimmed: root.dimArtboardBackground
                    // Exports and thumbnails alike get the surround, never the backdrop.
                    blurBackdropShowing: blurBackdrop.shown && !ExportManager.isExporting
                        && !(root._document && root._document.isCapturingThumbnail)
                }

                CapturedImage {
                    id: capturedImage
                    objectName: "capturedImage"
                    z: 0
                    x: -exportableContent.bounds.x
                    y: -exportableContent.bounds.y
                    width: root.contentWidth
                    height: root.contentHeight
                    visible: root.hasDimensions && root.showBackground
                    imageUrl: root.backgroundImageUrl
                    blurBackgroundActive: root.blurBackgroundActive
                    dimensions: root.dimensions
                    canvasWidth: canvas.width
                    canvasHeight: canvas.height
                    cornerRadius: exportableContent._cornerRadius
                    squareTopCorners: exportableContent._chromeActive
                }

                WindowChromeRenderer {
                    objectName: "windowChrome"
                    z: 2
                    x: root.dimensions.x - exportableContent.bounds.x
                    y: root.dimensions.y - exportableContent._chromeHeight - exportableContent.bounds.y
                    width: root.dimensions.width
                    height: exportableContent._chromeHeight
                    visible: exportableContent._chromeActive
                    style: exportableContent._chromeStyle
                }

                // A faint line inside the crop's edge while the artboard has a background.
                RoundedRectangle {
                    id: innerHighlight
                    objectName: "innerHighlight"
                    z: 1
                    x: root.dimensions.x - exportableContent.bounds.x
                    y: root.dimensions.y - exportableContent.bounds.y
                    width: root.dimensions.width
                    height: root.dimensions.height
                    visible: !!root._document && root._document.backgroundEnabled === true
                        && SettingsManager.showInnerHighlight
                    color: "transparent"
                    borderWidth: 1
                    borderColor: Qt.rgba(1, 1, 1, 0.08)
                    topLeftRadius: exportableContent._chromeActive ? 0 : exportableContent._cornerRadius
                    topRightRadius: exportableContent._chromeActive ? 0 : exportableContent._cornerRadius
                    bottomRightRadius: exportableContent._cornerRadius
                    bottomLeftRadius: exportableContent._cornerRadius
                }

                Item {
                    id: contentArea
                    objectName: "contentArea"
                    z: 3
                    x: -exportableContent.bounds.x
                    y: -exportableContent.bounds.y
                    width: root.contentWidth
                    height: root.contentHeight
                }

                ShaderEffectSource {
                    id: viewCache
                    objectName: "viewCache"
                    z: 3
                    x: contentArea.x + root._cachedRect.x
                    y: contentArea.y + root._cachedRect.y
                    width: root._cachedRect.width
                    height: root._cachedRect.height
                    visible: root.viewCacheActive
                    sourceItem: root.viewCacheActive ? contentArea : null
                    sourceRect: root._cachedRect
                    hideSource: root.viewCacheActive && root._cacheHoldsPicture
                    textureSize: root._cacheTextureSize
                    samples: 4
                    live: false
                    smooth: true

                    onScheduledUpdateCompleted: root._cacheHoldsPicture = root.viewCacheActive
                }

                // An image whose last layer is clipped (the title bar, the crop) keeps the whole grab.
                MultisampleResolveGuard {
                    objectName: "grabResolveGuard"
                    z: 4
                }
            }
        }
    }

    TextButton {
        id: recenterButton
        objectName: "recenterButton"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.leftMargin: Theme.spacing.lg
        anchors.bottomMargin: Theme.spacing.lg
        text: qsTr("Recenter")
        visible: root.canvasOffScreen && EditorSession.showSelectionUI
        onClicked: {
            root.fitToView(true)
            EditorSession.recordEvent(AnalyticsEvents.viewAction,
                                      { [AnalyticsEvents.keyAction]: AnalyticsEvents.valRecenter })
        }
    }
}
