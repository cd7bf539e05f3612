import QtQuick
import com.orvendale.annotations
import com.orvendale.export
import com.orvendale.platform
import com.orvendale.components

// The annotations of a document over the captured image, in canvas coordinates: one positioned and
// turned wrapper per composition row with the renderer of the annotation's type, a second wrapper per
// row with its selection overlays above every annotation, and the artboard tool overlay. Redactions
// draw under every other annotation whatever their layers. While annotations are dragged, what draws
// beneath them and what draws above them up to the overlays is shown from two textures of the viewed part,
// taken again whenever any of it changes; only the dragged annotations draw themselves.
Item {
    id: root

    property var compositionModel: null
    property var document: null
    property int currentFrame: 0
    property real zoomLevel: 1.0
    property string imageUrl: ""
    property rect dimensions: Qt.rect(0, 0, 0, 0)
    property real viewportWidth: 0
    property real viewportHeight: 0
    property var snapGuides: ({ vertical: [], horizontal: [] })
    // The part of the canvas the view shows, in canvas coordinates; empty for the whole canvas.
    property rect viewRect: Qt.rect(0, 0, 0, 0)
    // Gestures on empty canvas for the editor's session; the canvas's pointer handling raises them.
    property bool dragEnabled: true
    readonly property real minimumDistance: 5

    signal dragStarted(point position)
    signal dragUpdated(point startPoint, point currentPoint, real distance, int modifiers)
    signal dragEnded(point startPoint, point endPoint, int modifiers)
    signal clicked(point position)

    readonly property int _chromeH: EditorSession.chromeHeight
    // The outer, exported rectangle of the artboard, the chrome strip included, while the background is on.
    readonly property rect backgroundDimensions: {
        const current = EditorSession.currentDocument
        if (!current || current.backgroundEnabled !== true)
            return Qt.rect(0, 0, 0, 0)
        const artboard = current.artboardRect
        if (!artboard || !(artboard.width > 0))
            return Qt.rect(0, 0, 0, 0)
        return Qt.rect(artboard.x, artboard.y - _chromeH, artboard.width, artboard.height + _chromeH)
    }
    readonly property rect exportableDimensions: backgroundDimensions.width > 0 ? backgroundDimensions : dimensions
    readonly property alias annotationRepeater: annotationRepeater

    readonly property var annotationComponents: ({
        [EditorTypes.arrowType]: arrowComponent,
        [EditorTypes.lineType]: lineComponent,
        [EditorTypes.rectangleType]: rectangleComponent,
        [EditorTypes.ellipseType]: ellipseComponent,
        [EditorTypes.penType]: penComponent,
        [EditorTypes.highlightType]: highlighterComponent,
        [EditorTypes.textType]: textComponent,
        [EditorTypes.stickyNoteType]: stickyNoteComponent,
        [EditorTypes.counterType]: counterComponent,
        [EditorTypes.redactType]: redactComponent,
        [EditorTypes.mediaType]: mediaComponent,
        [EditorTypes.spotlightType]: spotlightComponent
    })

    readonly property int _selectedCount: EditorSession.selection.selectedIds.length

    // The annotations a drag of the select tool moves, resizes or turns: its target and the selection.
    readonly property var draggedIds: {
        const target = EditorSession.dragTarget
        switch (EditorSession.dragMode) {
        case EditorTypes.DragMode.Annotation:
        case EditorTypes.DragMode.ControlPoint:
        case EditorTypes.DragMode.BoundingBoxHandle:
        case EditorTypes.DragMode.Rotate:
            break
        default:
            return []
        }
        const selected = EditorSession.selection.selectedIds
        if (target === "" || selected.indexOf(target) >= 0)
            return selected
        return selected.concat([target])
    }
    // Exports and thumbnails are grabbed from the annotations themselves, never from the textures.
    readonly property bool dragCacheActive: draggedIds.length > 0 && !ExportManager.isExporting
        && !(document && document.isCapturingThumbnail)
    // Followed only while split: the view's moves at rest change nothing in the scene.
    readonly property rect _dragCacheRect: !layerSplit.isSplit ? Qt.rect(0, 0, 0, 0)
        : viewRect.width > 0 && viewRect.height > 0 ? viewRect : Qt.rect(0, 0, width, height)
    readonly property size _dragTextureSize: {
        const scale = EditorSession.viewport.zoom * Screen.devicePixelRatio
        const w = _dragCacheRect.width * scale
        const h = _dragCacheRect.height * scale
        const fit = Math.min(1, Math.max(1, GPUInfo.maxTextureSize) / Math.max(w, h, 1))
        return Qt.size(Math.max(1, Math.floor(w * fit)), Math.max(1, Math.floor(h * fit)))
    }

    onDragCacheActiveChanged: _updateDragCache()
    onDraggedIdsChanged: _updateDragCache()

    Component { id: arrowComponent; ArrowRenderer {} }
    Component { id: lineComponent; LineRenderer {} }
    Component { id: rectangleComponent; RectangleRenderer {} }
    Component { id: ellipseComponent; EllipseRenderer {} }
    Component { id: penComponent; PenRenderer {} }
    Component { id: highlighterComponent; HighlighterRenderer {} }
    Component { id: textComponent; TextRenderer {} }
    Component { id: stickyNoteComponent; StickyNoteRenderer {} }
    Component { id: counterComponent; CounterRenderer {} }
    Component { id: redactComponent; RedactRenderer {} }
    Component { id: mediaComponent; MediaRenderer {} }
    Component { id: spotlightComponent; SpotlightRenderer {} }

    function rendererComponentFor(annotation) {
        if (!annotation)
            return null
        const component = annotationComponents[annotation.type]
        if (!component) {
            Logger.warn("AnnotationCanvas", "Unknown annotation type: " + annotation.type)
            return null
        }
        return component
    }

    // Every renderer gets the same offer; only the inputs it declares are set. Only the rects, the
    // background colour and the flips stay live.
    function initializeRenderer(renderer, wrapper, host, loader) {
        if (!renderer || !wrapper.annotation)
            return
        const declares = name => renderer[name] !== undefined
        if (declares("annotation"))
            renderer.annotation = wrapper.annotation
        if (declares("annotationId"))
            renderer.annotationId = wrapper.annotationId
        if (declares("canvasRef"))
            renderer.canvasRef = root
        if (declares("dimensions"))
            renderer.dimensions = Qt.binding(() => root.dimensions)
        if (declares("exportableBounds"))
            renderer.exportableBounds = Qt.binding(() => root.exportableDimensions)
        if (declares("wrapperRef"))
            renderer.wrapperRef = wrapper
        if (declares("backgroundColor"))
            renderer.backgroundColor = Qt.binding(() => EditorSession.currentDocument
                                                  ? EditorSession.currentDocument.backgroundColor : "#1a1a1a")
        if (declares("flipX"))
            renderer.flipX = Qt.binding(() => wrapper.flipX)
        if (declares("flipY"))
            renderer.flipY = Qt.binding(() => wrapper.flipY)
        host.loaderItem = loader
        host.contentItem = renderer
    }

    function _rowItems() {
        const rows = []
        for (let i = 0; i < annotationRepeater.count; ++i)
            rows.push(annotationRepeater.itemAt(i))
        return rows
    }

    function _joinDragCache() {
        layerSplit.join(_rowItems(), annotationRepeater)
    }

    // Joined first, so that a new order or a new dragged set is split afresh.
    function _updateDragCache() {
        _joinDragCache()
        if (!dragCacheActive)
            return
        const ids = draggedIds
        layerSplit.splitAround(_rowItems().filter(row => !!row && ids.indexOf(row.annotationId) >= 0))
    }

    // The box sits on the bounds, half a handle outward on an axis without extent and at least a handle big.
    function boxGeometry(bounds, handleSize) {
        return Qt.rect(bounds.width < 0.001 ? bounds.x - handleSize / 2 : bounds.x,
                       bounds.height < 0.001 ? bounds.y - handleSize / 2 : bounds.y,
                       Math.max(bounds.width, handleSize), Math.max(bounds.height, handleSize))
    }

    function normalizedRect(r) {
        return Qt.rect(r.width < 0 ? r.x + r.width : r.x, r.height < 0 ? r.y + r.height : r.y,
                       Math.abs(r.width), Math.abs(r.height))
    }

    function _placeBox(box, bounds) {
        const geometry = boxGeometry(bounds, box.handleSize)
        box.x = geometry.x
        box.y = geometry.y
        box.width = geometry.width
        box.height = geometry.height
        box.bounds = bounds
    }

    function _followRow(box, wrapper) {
        box.bounds = Qt.binding(() => wrapper.annotationBounds)
        box.x = Qt.binding(() => root.boxGeometry(box.bounds, box.handleSize).x)
        box.y = Qt.binding(() => root.boxGeometry(box.bounds, box.handleSize).y)
        box.width = Qt.binding(() => root.boxGeometry(box.bounds, box.handleSize).width)
        box.height = Qt.binding(() => root.boxGeometry(box.bounds, box.handleSize).height)
    }

    Repeater {
        id: annotationRepeater
        objectName: "annotationRepeater"
        model: root.compositionModel

        delegate: AnnotationTransformWrapper {
            id: annotationWrapper
            objectName: "annotationWrapper"

            readonly property bool isRedaction: !!annotation && annotation.type === EditorTypes.redactType
            readonly property alias renderer: annotationLoader.item

            compositionModel: root.compositionModel
            opacity: annotationOpacity
            z: (isRedaction ? 0 : 1000) + annotationLayer + 1

            BaseAnnotationRenderer {
                id: baseRenderer
                objectName: "baseRenderer"

                readonly property rect bounds: annotationWrapper.annotationBounds

                x: bounds.x - visualMargin
                y: bounds.y - visualMargin
                width: bounds.width + 2 * visualMargin
                height: bounds.height + 2 * visualMargin
                annotationId: annotationWrapper.annotationId
                annotation: annotationWrapper.annotation
                rotationAngle: annotationWrapper.rotationAngle
            }

            // In the host's renderer wrapper with its origin on the wrapper's: renderers draw in local coordinates.
            Loader {
                id: annotationLoader
                objectName: "annotationLoader"
                parent: baseRenderer.rendererWrapper
                x: -baseRenderer.bounds.x + baseRenderer.visualMargin
                y: -baseRenderer.bounds.y + baseRenderer.visualMargin
                sourceComponent: root.rendererComponentFor(annotationWrapper.annotation)
                onLoaded: root.initializeRenderer(item, annotationWrapper, baseRenderer, annotationLoader)
            }
        }
    }

    // Above the redactions and below every other annotation: the image and its redactions are darkened.
    SpotlightOverlay {
        objectName: "spotlightOverlay"
        z: 500
        x: root.dimensions.x
        y: root.dimensions.y
        width: root.dimensions.width
        height: root.dimensions.height
        document: root.document
        dimensions: root.dimensions
    }

    SpotlightOutlines {
        objectName: "spotlightOutlines"
        z: 400
        anchors.fill: parent
        exportableBounds: root.exportableDimensions
    }

    Repeater {
        id: overlayRepeater
        objectName: "overlayRepeater"
        model: root.compositionModel

        delegate: AnnotationTransformWrapper {
            id: overlayWrapper
            objectName: "overlayWrapper"

            readonly property real visualMargin: 80
            readonly property string annotationType: annotation ? annotation.type : ""
            readonly property bool selectionOverlayVisible: {
                if (!EditorSession.showSelectionUI || !spec)
                    return false
                switch (spec.controlPointVisibility) {
                case EditorTypes.ControlPointVisibility.OnSelect:
                    return (showSelection && root._selectedCount === 1) || (isHovered && root._selectedCount <= 1)
                case EditorTypes.ControlPointVisibility.OnEdit:
                    return EditorSession.editing.editingAnnotationId === annotationId
                }
                return false
            }

            compositionModel: root.compositionModel
            z: 5000

            SelectionOverlay {
                id: selectionOverlay
                objectName: "selectionOverlay"
                readonly property rect b: overlayWrapper.annotationBounds
                z: 0
                x: b.x - overlayWrapper.visualMargin
                y: b.y - overlayWrapper.visualMargin
                width: b.width + 2 * overlayWrapper.visualMargin
                height: b.height + 2 * overlayWrapper.visualMargin
                visible: overlayWrapper.selectionOverlayVisible
                bounds: b
                visualMargin: overlayWrapper.visualMargin
                controlPoints: visible && overlayWrapper.annotation ? overlayWrapper.annotation.controlPoints : []
                showControlPointPath: !overlayWrapper.spec || !overlayWrapper.spec.continuousDrawing
            }

            BoundingBoxOverlay {
                id: singleBoundingBoxOverlay
                objectName: "singleBoundingBoxOverlay"

                z: 1
                isVisible: overlayWrapper.boundingBoxVisible
                bounds: overlayWrapper.annotationBounds
                x: root.boxGeometry(bounds, handleSize).x
                y: root.boxGeometry(bounds, handleSize).y
                width: root.boxGeometry(bounds, handleSize).width
                height: root.boxGeometry(bounds, handleSize).height
                cursorRotation: overlayWrapper.rotationAngle
                showRotationControls: overlayWrapper.annotationType !== EditorTypes.redactType
                showResizeHandles: !overlayWrapper.spec || !overlayWrapper.spec.continuousDrawing
                visibleHandles: overlayWrapper.annotationType === EditorTypes.textType ? (handleWest | handleEast) : 255
                customAspectRatio: {
                    const annotation = overlayWrapper.annotation
                    switch (overlayWrapper.annotationType) {
                    case EditorTypes.mediaType:
                        return annotation.originalAspectRatio() || 0
                    case EditorTypes.counterType:
                        return 1.0
                    case EditorTypes.stickyNoteType: {
                        const dx = Math.abs(annotation.endPoint.x - annotation.startPoint.x)
                        const dy = Math.abs(annotation.endPoint.y - annotation.startPoint.y)
                        return dx > 0 && dy > 0 ? dx / dy : 3.5 / 4.0
                    }
                    }
                    return 0
                }
                constrainedByDefault: {
                    const type = overlayWrapper.annotationType
                    return type === EditorTypes.mediaType || type === EditorTypes.counterType
                        || type === EditorTypes.stickyNoteType || (!!overlayWrapper.spec && overlayWrapper.spec.alwaysConstrained)
                }
                alwaysConstrained: !!overlayWrapper.spec && overlayWrapper.spec.alwaysConstrained

                onHandlePressed: (handleType, position, originalBounds) => {
                    EditorSession.startDrag(EditorTypes.DragMode.BoundingBoxHandle, overlayWrapper.annotationId, handleType)
                    EditorSession.dragOriginalPosition = position
                    EditorSession.dragOriginalBounds = originalBounds
                    if (overlayWrapper.annotation)
                        overlayWrapper.annotation.resizing = true
                }
                // The box shows the dragged rect at once; the request keeps its signs, which tell the
                // annotation that the drag passed the opposite edge. The model may adjust what it applies.
                onHandleDragged: (handleType, delta, newBounds) => {
                    const shown = SizeConstraints.clampToSafeSize(root.normalizedRect(newBounds))
                    root._placeBox(singleBoundingBoxOverlay, shown)
                    EditorEvents.annotationBoundsUpdateRequested(overlayWrapper.annotationId,
                                                                 SizeConstraints.clampToSafeSize(newBounds), handleType)
                    if (!root.compositionModel)
                        return
                    const applied = root.compositionModel.getLocalBounds(overlayWrapper.annotationId)
                    if (applied.x !== shown.x || applied.y !== shown.y || applied.width !== shown.width
                            || applied.height !== shown.height)
                        root._placeBox(singleBoundingBoxOverlay, applied)
                }
                onHandleReleased: (handleType) => {
                    if (overlayWrapper.annotation)
                        overlayWrapper.annotation.resizing = false
                    root._followRow(singleBoundingBoxOverlay, overlayWrapper)
                    EditorSession.endDrag()
                }
                onRotatePressed: (centerPoint, startAngle) => {
                    EditorSession.startDrag(EditorTypes.DragMode.Rotate, overlayWrapper.annotationId)
                }
                onRotateDragged: (angleDegrees, centerPoint, snapIncrement) => {
                    EditorEvents.annotationRotateRequested([overlayWrapper.annotationId], angleDegrees, snapIncrement)
                }
                onRotateReleased: EditorSession.endDrag()
            }
        }
    }

    Artboard {
        id: artboard
        objectName: "artboard"

        z: 1500
        dimensions: root.dimensions
        backgroundDimensions: root.backgroundDimensions
        backgroundEnabled: !!EditorSession.currentDocument && EditorSession.currentDocument.backgroundEnabled === true
        viewportWidth: root.viewportWidth
        viewportHeight: root.viewportHeight
        snapGuides: root.snapGuides
        chromeH: root._chromeH

        // Outer rects come with the chrome strip; the document stores them without it.
        function _stripChrome(r) {
            return Qt.rect(r.x, r.y + root._chromeH, r.width, Math.max(0, r.height - root._chromeH))
        }

        onBoundsStarted: (originalBounds) => EditorEvents.artboardDragStarted(originalBounds)
        onBoundsDragged: (newBounds) => EditorEvents.artboardBoundsUpdateRequested(artboard.dragOriginalBounds, newBounds)
        onBoundsMoved: (newBounds) => EditorEvents.artboardBoundsUpdateRequested(artboard.dragOriginalBounds, newBounds)
        onBoundsEnded: (finalBounds) => EditorEvents.artboardBoundsCommitted(artboard.dragOriginalBounds, finalBounds)
        onBackgroundBoundsDragged: (newBounds) => EditorEvents.backgroundBoundsUpdateRequested(
                                       _stripChrome(artboard.outerDragOriginalBounds), _stripChrome(newBounds))
        onBackgroundBoundsEnded: (finalBounds) => EditorEvents.backgroundBoundsCommitted(
                                     _stripChrome(artboard.outerDragOriginalBounds), _stripChrome(finalBounds))
        onCropRepositionCommitted: (originalCrop, newCrop, fixedBackground) =>
                                   EditorEvents.cropRepositionCommitted(originalCrop, newCrop, fixedBackground)
        onCropRepositionDragEnded: EditorEvents.cropRepositionDragEnded()
    }

    AnnotationLayerSplit {
        id: layerSplit
        layerItem: root
        beneath: beneathLayer
        above: aboveLayer
        beneathView: beneathCache
        aboveView: aboveCache
        ceiling: 5000
        onOrderChanged: Qt.callLater(root._updateDragCache)
    }

    // The repeater restacks its rows on inserts, moves and resets: they are all back in place first.
    Connections {
        target: root.compositionModel

        function onRowsAboutToBeInserted() { root._joinDragCache() }
        function onRowsAboutToBeMoved() { root._joinDragCache() }
        function onModelAboutToBeReset() { root._joinDragCache() }
        function onRowsInserted() { Qt.callLater(root._updateDragCache) }
        function onRowsMoved() { Qt.callLater(root._updateDragCache) }
        function onModelReset() { Qt.callLater(root._updateDragCache) }
    }

    Item {
        id: beneathLayer
        objectName: "dragBeneathLayer"
        width: root.width
        height: root.height
    }

    Item {
        id: aboveLayer
        objectName: "dragAboveLayer"
        width: root.width
        height: root.height
    }

    DragLayerCache {
        id: beneathCache
        objectName: "dragBeneathCache"
        layerItem: layerSplit.hasBeneath ? beneathLayer : null
        cacheRect: root._dragCacheRect
        textureSize: root._dragTextureSize
    }

    DragLayerCache {
        id: aboveCache
        objectName: "dragAboveCache"
        layerItem: layerSplit.hasAbove ? aboveLayer : null
        cacheRect: root._dragCacheRect
        textureSize: root._dragTextureSize
    }
}
