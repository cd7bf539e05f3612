pragma ComponentBehavior: Bound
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
        const artboard = current && current.backgroundEnabled === true ? current.artboardRect : null
        return artboard && artboard.width > 0
            ? ArtboardGeometry.toEffectiveRect(Qt.rect(artboard.x, artboard.y, artboard.width, artboard.height), _chromeH)
            : Qt.rect(0, 0, 0, 0)
    }
    readonly property rect exportableDimensions: backgroundDimensions.width > 0 ? backgroundDimensions : dimensions
    readonly property alias annotationRepeater: annotationRepeater
    // The room the annotations' shadows share.
    readonly property alias shadowBudget: annotationShadows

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
    onDraggedIdsChanged: _updateDragCache()
    onCompositionModelChanged: refreshAggregateBounds()
    Component.onCompleted: refreshAggregateBounds()

    AnnotationRenderers { id: renderers }

    function rendererComponentFor(annotation: var): var {
        if (!annotation)
            return null
        const component = renderers.byType[annotation.type]
        if (!component) {
            Logger.warn("AnnotationCanvas", "Unknown annotation type: " + annotation.type)
            return null
        }
        return component
    }

    // Every renderer gets the same offer; only the inputs it declares are set. Only the rects, the
    // background colour and the flips stay live.
    function initializeRenderer(renderer: var, wrapper: var, host: var, loader: var): void {
        if (!renderer || !wrapper.annotation)
            return
        const declares = name => renderer[name] !== undefined
        if (declares("annotation"))
            renderer.annotation = wrapper.annotation
        if (declares("annotationId"))
            renderer.annotationId = wrapper.annotationId
        if (declares("canvasRef"))
            renderer.canvasRef = root
        if (declares("document"))
            renderer.document = Qt.binding(() => root.document ?? EditorSession.currentDocument)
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

    function _rowItems(): var {
        return Array.from({ length: annotationRepeater.count }, (_, i) => annotationRepeater.itemAt(i))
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
    function boxGeometry(bounds: rect, handleSize: real): rect {
        return Qt.rect(bounds.width < 0.001 ? bounds.x - handleSize / 2 : bounds.x,
                       bounds.height < 0.001 ? bounds.y - handleSize / 2 : bounds.y,
                       Math.max(bounds.width, handleSize), Math.max(bounds.height, handleSize))
    }

    function normalizedRect(r: var): var {
        return Qt.rect(r.width < 0 ? r.x + r.width : r.x, r.height < 0 ? r.y + r.height : r.y,
                       Math.abs(r.width), Math.abs(r.height))
    }

    function _placeBox(box: var, bounds: var): void {
        const geometry = boxGeometry(bounds, box.handleSize)
        box.x = geometry.x
        box.y = geometry.y
        box.width = geometry.width
        box.height = geometry.height
        box.bounds = bounds
    }

    function _followRow(box: var, wrapper: var): void {
        box.bounds = Qt.binding(() => wrapper.annotationBounds)
        box.x = Qt.binding(() => root.boxGeometry(box.bounds, box.handleSize).x)
        box.y = Qt.binding(() => root.boxGeometry(box.bounds, box.handleSize).y)
        box.width = Qt.binding(() => root.boxGeometry(box.bounds, box.handleSize).width)
        box.height = Qt.binding(() => root.boxGeometry(box.bounds, box.handleSize).height)
    }

    ShadowBudget {
        id: annotationShadows
        document: EditorSession.currentDocument
    }

    Repeater {
        id: annotationRepeater
        objectName: "annotationRepeater"
        model: root.compositionModel

        delegate: AnnotationCanvasRow {
            canvas: root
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

        delegate: AnnotationCanvasOverlay {
            canvas: root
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
        function _stripChrome(r: var): var {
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
    function rectanglesIntersect(rect1: var, rect2: var): var {
        return !(rect1.x > rect2.x + rect2.width || rect1.x + rect1.width < rect2.x
                 || rect1.y > rect2.y + rect2.height || rect1.y + rect1.height < rect2.y)
    }

    AnnotationCanvasPointer {
        id: pointer
        canvas: root
    }

    // The axis-aligned canvas box around the turned local bounds of every selected annotation, shown or not.
    function calculateAggregateBounds(): rect {
        return compositionModel ? compositionModel.boundsOf(EditorSession.selection.selectedIds) : Qt.rect(0, 0, 0, 0)
    }

    function refreshAggregateBounds() {
        _aggregateBounds = calculateAggregateBounds()
    }

    function _refreshForSelected(annotationId: var): void {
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

        function onCanvasPressed(canvasPoint: var, modifiers: var, button: var): void { pointer.handlePress(canvasPoint, modifiers, button) }
        function onCanvasPositionChanged(canvasPoint: var, pressed: var, modifiers: var): void {
            pointer.handlePositionChanged(canvasPoint, pressed, modifiers)
        }
        function onCanvasReleased(canvasPoint: var, modifiers: var): void { pointer.handleRelease(canvasPoint, modifiers) }
        function onClicked(position: var): void { pointer.handleClick(position) }
        function onCanvasDoubleClicked(canvasPoint: var): void { pointer.handleDoubleClick(canvasPoint) }
        function onCanvasExited() { pointer.handleExit() }
        function onCanvasCanceled() { pointer.handleCancel() }

        function onAnnotationControlPointUpdateRequested(annotationId: var, controlPointId: var, position: var): void {
            const stack = root._commandStack()
            if (stack)
                stack.updateAnnotationControlPoint(annotationId, controlPointId, position)
        }
        function onAnnotationBoundsUpdateRequested(annotationId: var, bounds: var, source: var): void {
            const stack = root._commandStack()
            if (stack)
                stack.updateAnnotationBounds(annotationId, bounds, source)
        }
        function onAnnotationRotateRequested(annotationIds: var, angleDegrees: var, snapIncrement: var): void {
            const stack = root._commandStack()
            if (!stack)
                return
            for (const id of Array.from(annotationIds))
                stack.rotateAnnotation(id, angleDegrees, snapIncrement)
        }
        function onSelectionRectangleCompleted(selectionRect: var): void { root.completeMarquee(selectionRect) }
        function onDismissPopupsRequested() { annotationContextMenu.close() }
    }

    Connections {
        target: root._commandStack()

        function onAnnotationGeometryChanged(annotationId: var): void { root._refreshForSelected(annotationId) }
        function onAnnotationRemoved(annotationId: var): void { root._refreshForSelected(annotationId) }
        function onAnnotationAdded(annotationId: var): void { root._refreshForSelected(annotationId) }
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
        onOrderChanged: dragCacheUpdate.schedule(() => root._updateDragCache())
    }

    NextTurnCall { id: dragCacheUpdate }

    // The repeater restacks its rows on inserts, moves and resets: they are all back in place first.
    Connections {
        target: root.compositionModel

        function onRowsAboutToBeInserted() { root._joinDragCache() }
        function onRowsAboutToBeMoved() { root._joinDragCache() }
        function onModelAboutToBeReset() { root._joinDragCache() }
        function onRowsInserted() { dragCacheUpdate.schedule(() => root._updateDragCache()) }
        function onRowsMoved() { dragCacheUpdate.schedule(() => root._updateDragCache()) }
        function onModelReset() { dragCacheUpdate.schedule(() => root._updateDragCache()) }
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
        // A size reaches it as QSizeF, which the linter of Qt 6.4 cannot see converted to its QSize.
        // qmllint disable type compiler
        textureSize: root._dragTextureSize
        // qmllint enable type compiler
    }

    DragLayerCache {
        id: aboveCache
        objectName: "dragAboveCache"
        layerItem: layerSplit.hasAbove ? aboveLayer : null
        cacheRect: root._dragCacheRect
        shown: layerSplit.viewsReady
        // A size reaches it as QSizeF, which the linter of Qt 6.4 cannot see converted to its QSize.
        // qmllint disable type compiler
        textureSize: root._dragTextureSize
        // qmllint enable type compiler
    }
}
