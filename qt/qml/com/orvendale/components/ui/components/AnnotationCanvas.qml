import QtQuick
import QtQml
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

    // Pointer state: a press inside a multi-selection that reduces it to one annotation if it ends as a
    // click, the background drag in progress and the annotation under the pointer.
    property string pendingClickOrDragAnnotationId: ""
    property point dragStart: Qt.point(0, 0)
    property bool isDragging: false
    property string hoveredAnnotation: ""
    // Where a background drag cut short by a cancel ends.
    property point _lastPointerPosition: Qt.point(0, 0)
    readonly property alias annotationContextMenu: annotationContextMenu
    readonly property alias multiSelectionBox: boundingBoxOverlay
    readonly property real _zoom: EditorSession.viewport.zoom || 1.0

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
    // The multi-selection outline's box, computed again when the selection, the model or a selected
    // annotation's geometry changes.
    property rect _aggregateBounds: Qt.rect(0, 0, 0, 0)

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
    onCompositionModelChanged: refreshAggregateBounds()
    Component.onCompleted: refreshAggregateBounds()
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
        // Without a background or the surround beneath them, the capture's rounded corners are transparent.
        cornerRadius: root.document && root.document.backgroundEnabled !== true && SettingsManager.exportTransparent
                      ? root.document.cornerRadius : 0
        squareTopCorners: root._chromeH > 0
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
            // Out of the scene while it shows nothing: a moved row's overlay then passes no idle sibling nodes.
            visible: visibleOnFrame && (selectionOverlayVisible || boundingBoxVisible)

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

    // The artboard's guide lines, at the artboard's place beneath the canvas and every annotation on it.
    Item {
        id: artboardGuideLayer
        objectName: "artboardGuideLayer"
        parent: root.parent
        x: root.x + artboard.x
        y: root.y + artboard.y
        z: root.z - 1
        visible: artboard.visible
    }

    Artboard {
        id: artboard
        objectName: "artboard"

        z: 1500
        guideLayer: artboardGuideLayer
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

    // Pointer work on the annotations: hit tests, gestures, edit requests, the marquee's completion, the
    // multi-selection outline and the context menu.

    // The control point of a selected annotation under a canvas point; null for a multi-selection.
    function findControlPointAt(point: point): var {
        if (!compositionModel)
            return null
        const hit = compositionModel.controlPointAt(point, _zoom, EditorSession.selection.selectedIds,
                                                    EditorSession.editing.editingAnnotationId)
        return hit.annotationId !== undefined ? hit : null
    }

    // The frontmost annotation drawn under a canvas point.
    function findAnnotationAt(point: point): var {
        if (!compositionModel)
            return null
        const id = compositionModel.annotationAt(point, _zoom, EditorSession.selection.selectedIds)
        return id !== "" ? id : null
    }

    // Rectangles of non-negative size that overlap or only touch.
    function rectanglesIntersect(rect1, rect2) {
        return !(rect1.x > rect2.x + rect2.width || rect1.x + rect1.width < rect2.x
                 || rect1.y > rect2.y + rect2.height || rect1.y + rect1.height < rect2.y)
    }

    function _wrapperOf(annotationId) {
        for (let i = 0; i < annotationRepeater.count; ++i) {
            const wrapper = annotationRepeater.itemAt(i)
            if (wrapper && wrapper.annotationId === annotationId)
                return wrapper
        }
        return null
    }

    function _annotationTypeOf(annotationId) {
        const annotation = compositionModel ? compositionModel.getAnnotationObject(annotationId) : null
        return annotation ? annotation.type : ""
    }

    function _isMultiSelectPress(modifiers) {
        return (modifiers & (Qt.ControlModifier | Qt.ShiftModifier)) !== 0
    }

    function _cursorFor(overControlPoint) {
        if (overControlPoint)
            return Qt.PointingHandCursor
        if (hoveredAnnotation !== "")
            return Qt.SizeAllCursor
        switch (EditorSession.tools.selectedToolType) {
        case EditorTypes.Text:
            return Qt.IBeamCursor
        case EditorTypes.Pen:
        case EditorTypes.Highlight:
            return Qt.BlankCursor
        case EditorTypes.Arrow:
        case EditorTypes.Line:
        case EditorTypes.Rectangle:
        case EditorTypes.Ellipse:
        case EditorTypes.Spotlight:
        case EditorTypes.Redact:
        case EditorTypes.Counter:
        case EditorTypes.StickyNote:
        case EditorTypes.Media:
            return Qt.CrossCursor
        }
        return Qt.ArrowCursor
    }

    // The annotation being drawn lies under the pointer all along; it does not count as hovered, so that
    // the tool's pointer stays while drawing.
    function _hover(canvasPoint) {
        const hit = findAnnotationAt(canvasPoint)
        const id = hit === null || hit === EditorSession.drawing.activeCreatingAnnotationId ? "" : hit
        if (id !== hoveredAnnotation) {
            hoveredAnnotation = id
            EditorSession.selection.hoveredId = id
        }
        EditorEvents.cursorShapeRequested(_cursorFor(findControlPointAt(canvasPoint) !== null))
        _updateTextLineSnap(canvasPoint)
    }

    // The highlighter's snap to a detected text line inside the crop. A line once caught widens the catch
    // distance to its own height. Detection is asked for once per frame and serves later moves.
    function _updateTextLineSnap(canvasPoint) {
        const drawing = EditorSession.drawing
        const cache = typeof textDetectionCache !== "undefined" ? textDetectionCache : null
        if (EditorSession.tools.selectedToolType !== EditorTypes.Highlight || drawing.altHeld || drawing.shiftHeld
                || !cache) {
            drawing.snapToLine = false
            return
        }
        const frame = currentFrame
        if (cache.available && !cache.hasResults(frame) && !cache.detecting && document && document.captureModel)
            cache.detectForFrame(frame, document.captureModel)
        if (!cache.hasResults(frame)) {
            drawing.snapToLine = false
            return
        }
        const caught = drawing.snapLineRect.height
        const threshold = Math.max(40, caught > 0 ? caught : 40)
        const line = cache.findNearestLine(frame, canvasPoint.x, canvasPoint.y, threshold)
        const d = dimensions
        const inside = canvasPoint.x >= d.x && canvasPoint.x <= d.x + d.width
            && canvasPoint.y >= d.y && canvasPoint.y <= d.y + d.height
        if (line && line.width > 0 && inside) {
            drawing.snapToLine = true
            drawing.snapLineRect = Qt.rect(line.x, line.y, line.width, line.height)
        } else {
            drawing.snapToLine = false
        }
    }

    function handlePress(canvasPoint, modifiers, button) {
        if (EditorSession.isPanning || EditorSession.eyedropperActive)
            return
        if (button === Qt.RightButton) {
            const target = findAnnotationAt(canvasPoint)
            if (target !== null)
                annotationContextMenu.show(target, _annotationTypeOf(target))
            return
        }
        const controlPoint = findControlPointAt(canvasPoint)
        if (controlPoint) {
            EditorSession.startDrag(EditorTypes.DragMode.ControlPoint, controlPoint.annotationId,
                                    controlPoint.controlPointId)
            EditorSession.dragOriginalPosition = controlPoint.position
            return
        }
        const id = findAnnotationAt(canvasPoint)
        if (id !== null) {
            if (_isMultiSelectPress(modifiers)) {
                EditorEvents.annotationClicked(id, true)
                return
            }
            const selection = EditorSession.selection
            if (!selection.isSelected(id))
                EditorEvents.annotationClicked(id, false)
            else if (selection.selectedIds.length > 1)
                pendingClickOrDragAnnotationId = id
            EditorSession.startDrag(EditorTypes.DragMode.Annotation, id, "")
            EditorSession.dragOriginalPosition = canvasPoint
            EditorEvents.annotationDragStarted(id, canvasPoint)
            return
        }
        if (dragEnabled) {
            dragStart = canvasPoint
            _lastPointerPosition = canvasPoint
            isDragging = true
            dragStarted(canvasPoint)
        } else {
            clicked(canvasPoint)
        }
    }

    // Each move request carries only the movement since the previous one.
    function _moveDraggedAnnotations(canvasPoint) {
        const origin = EditorSession.dragOriginalPosition
        const sent = EditorSession.dragAccumulatedDelta
        const total = Qt.point(canvasPoint.x - origin.x, canvasPoint.y - origin.y)
        const increment = Qt.point(total.x - sent.x, total.y - sent.y)
        if (increment.x === 0 && increment.y === 0)
            return
        pendingClickOrDragAnnotationId = ""
        const selected = EditorSession.selection.selectedIds
        EditorEvents.annotationMoveRequested(selected.length > 1 ? Array.from(selected) : [EditorSession.dragTarget],
                                             increment)
        EditorSession.dragAccumulatedDelta = total
    }

    function _moveDraggedControlPoint(canvasPoint) {
        EditorEvents.cursorShapeRequested(Qt.ClosedHandCursor)
        const wrapper = _wrapperOf(EditorSession.dragTarget)
        if (!wrapper)
            return
        const local = compositionModel.toLocalCoordinates(EditorSession.dragTarget, canvasPoint)
        EditorEvents.annotationControlPointUpdateRequested(EditorSession.dragTarget, EditorSession.dragControlPoint,
                                                           Qt.point(local.x, local.y))
    }

    function handlePositionChanged(canvasPoint, pressed, modifiers) {
        if (EditorSession.isPanning)
            return
        _lastPointerPosition = canvasPoint
        switch (EditorSession.dragMode) {
        case EditorTypes.DragMode.None:
            _hover(canvasPoint)
            if (isDragging && dragEnabled) {
                const dx = canvasPoint.x - dragStart.x
                const dy = canvasPoint.y - dragStart.y
                dragUpdated(dragStart, canvasPoint, Math.sqrt(dx * dx + dy * dy), modifiers)
            }
            return
        case EditorTypes.DragMode.ControlPoint:
            _moveDraggedControlPoint(canvasPoint)
            return
        case EditorTypes.DragMode.Annotation:
            _moveDraggedAnnotations(canvasPoint)
            return
        }
    }

    // A begun creation always ends through dragEnded, even back within the click distance, so that its
    // undo step closes.
    function _endBackgroundDrag(canvasPoint, modifiers) {
        const dx = canvasPoint.x - dragStart.x
        const dy = canvasPoint.y - dragStart.y
        if (Math.sqrt(dx * dx + dy * dy) < minimumDistance && !EditorSession.drawing.isActive)
            clicked(canvasPoint)
        else
            dragEnded(dragStart, canvasPoint, modifiers)
        isDragging = false
    }

    // Ends a control-point or annotation drag; false when none runs.
    function _endAnnotationDrag() {
        switch (EditorSession.dragMode) {
        case EditorTypes.DragMode.ControlPoint:
            EditorSession.endDrag()
            return true
        case EditorTypes.DragMode.Annotation:
            EditorEvents.annotationDragCompleted(EditorSession.dragTarget)
            EditorSession.endDrag()
            return true
        }
        return false
    }

    function handleRelease(canvasPoint, modifiers) {
        if (EditorSession.isPanning || _endAnnotationDrag())
            return
        if (isDragging && dragEnabled)
            _endBackgroundDrag(canvasPoint, modifiers)
    }

    // A cancelled sequence ends as a release would, where the pointer was last seen: no drag keeps its mode
    // and no creation stays open. A cancelled press brings no click, so a pending reduction is dropped.
    function handleCancel() {
        pendingClickOrDragAnnotationId = ""
        if (_endAnnotationDrag())
            return
        if (isDragging && EditorSession.drawing.isActive)
            dragEnded(dragStart, _lastPointerPosition, Qt.NoModifier)
        isDragging = false
    }

    function handleClick(position) {
        if (EditorSession.isPanning || EditorSession.eyedropperActive)
            return
        if (pendingClickOrDragAnnotationId !== "")
            EditorEvents.annotationClicked(pendingClickOrDragAnnotationId, false)
        pendingClickOrDragAnnotationId = ""
    }

    // On a handle with a reset its property goes back to the default; on a text or sticky note, editing starts.
    function handleDoubleClick(canvasPoint) {
        if (EditorSession.isPanning)
            return
        const controlPoint = findControlPointAt(canvasPoint)
        const reset = controlPoint ? controlPoint.resetAction : null
        if (reset && reset.property) {
            EditorEvents.annotationUpdateRequested(controlPoint.annotationId, { [reset.property]: reset.value })
            return
        }
        const id = findAnnotationAt(canvasPoint)
        const annotation = id !== null ? compositionModel.getAnnotationObject(id) : null
        if (annotation && annotation.spec().editable)
            EditorEvents.editRequested(id)
    }

    function handleExit() {
        hoveredAnnotation = ""
        EditorSession.selection.hoveredId = ""
        EditorEvents.cursorShapeRequested(Qt.ArrowCursor)
    }

    // The axis-aligned canvas box around the turned local bounds of every selected annotation, shown or not.
    function calculateAggregateBounds(): rect {
        return compositionModel ? compositionModel.boundsOf(EditorSession.selection.selectedIds) : Qt.rect(0, 0, 0, 0)
    }

    function refreshAggregateBounds() {
        _aggregateBounds = calculateAggregateBounds()
    }

    function _refreshForSelected(annotationId) {
        if (EditorSession.selection.selectedIds.indexOf(annotationId) >= 0)
            refreshAggregateBounds()
    }

    // Every visible annotation the marquee touches, highest layer first; the selection is replaced
    // whatever modifiers were held.
    function completeMarquee(selectionRect: rect) {
        if (!compositionModel)
            return
        const chosen = compositionModel.annotationsTouching(selectionRect)
        if (chosen.length === 0) {
            EditorSession.selection.clear()
            return
        }
        if (document && document.commandStack)
            document.commandStack.changeSelection(EditorSession.selection.selectedIds, chosen)
    }

    function _commandStack() {
        return document ? document.commandStack : null
    }

    Connections {
        target: EditorEvents

        function onCanvasPressed(canvasPoint, modifiers, button) { root.handlePress(canvasPoint, modifiers, button) }
        function onCanvasPositionChanged(canvasPoint, pressed, modifiers) {
            root.handlePositionChanged(canvasPoint, pressed, modifiers)
        }
        function onCanvasReleased(canvasPoint, modifiers) { root.handleRelease(canvasPoint, modifiers) }
        function onClicked(position) { root.handleClick(position) }
        function onCanvasDoubleClicked(canvasPoint) { root.handleDoubleClick(canvasPoint) }
        function onCanvasExited() { root.handleExit() }
        function onCanvasCanceled() { root.handleCancel() }

        function onAnnotationControlPointUpdateRequested(annotationId, controlPointId, position) {
            const stack = root._commandStack()
            if (stack)
                stack.updateAnnotationControlPoint(annotationId, controlPointId, position)
        }
        function onAnnotationBoundsUpdateRequested(annotationId, bounds, source) {
            const stack = root._commandStack()
            if (stack)
                stack.updateAnnotationBounds(annotationId, bounds, source)
        }
        function onAnnotationRotateRequested(annotationIds, angleDegrees, snapIncrement) {
            const stack = root._commandStack()
            if (!stack)
                return
            for (const id of Array.from(annotationIds))
                stack.rotateAnnotation(id, angleDegrees, snapIncrement)
        }
        function onSelectionRectangleCompleted(selectionRect) { root.completeMarquee(selectionRect) }
        function onDismissPopupsRequested() { annotationContextMenu.close() }
    }

    Connections {
        target: root._commandStack()

        function onAnnotationGeometryChanged(annotationId) { root._refreshForSelected(annotationId) }
        function onAnnotationRemoved(annotationId) { root._refreshForSelected(annotationId) }
        function onAnnotationAdded(annotationId) { root._refreshForSelected(annotationId) }
    }

    Connections {
        target: EditorSession.selection

        function onSelectedIdsChanged() { root.refreshAggregateBounds() }
    }

    // An option edit that changes a selected annotation's size (a font or counter size) raises only the
    // annotation's own geometry signal.
    Instantiator {
        model: EditorSession.selection.selectedIds
        delegate: Connections {
            required property string modelData
            target: root.compositionModel ? root.compositionModel.getAnnotationObject(modelData) : null

            function onGeometryChanged() { root.refreshAggregateBounds() }
        }
    }

    // The outline around a multi-selection; a single selection has its own box in the layer above.
    BoundingBoxOverlay {
        id: boundingBoxOverlay
        objectName: "multiSelectionBox"

        z: 5000
        bounds: root._aggregateBounds
        x: root.boxGeometry(bounds, handleSize).x
        y: root.boxGeometry(bounds, handleSize).y
        width: root.boxGeometry(bounds, handleSize).width
        height: root.boxGeometry(bounds, handleSize).height
        isVisible: EditorSession.showSelectionUI && root._selectedCount > 1
        showResizeHandles: false
        showRotationControls: false
    }

    AnnotationContextMenu {
        id: annotationContextMenu
        objectName: "annotationContextMenu"
    }

    AnnotationLayerSplit {
        id: layerSplit
        objectName: "annotationLayerSplit"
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
        shown: layerSplit.viewsReady
        textureSize: root._dragTextureSize
    }

    DragLayerCache {
        id: aboveCache
        objectName: "dragAboveCache"
        layerItem: layerSplit.hasAbove ? aboveLayer : null
        cacheRect: root._dragCacheRect
        shown: layerSplit.viewsReady
        textureSize: root._dragTextureSize
    }
}
