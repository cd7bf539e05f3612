import QtQuick
import com.orvendale.annotations
import com.orvendale.components

// The pointer work of an annotation canvas: presses, moves, releases, cancels, clicks and double clicks
// on the annotations and the empty canvas, the hover and its cursor, and the highlighter's line snap.
// The gesture state stays on the canvas.
QtObject {
    id: pointer

    // The canvas, an AnnotationCanvas: a typed property would make the two files depend on each other.
    required property var canvas
    readonly property var _textDetectionCache: typeof textDetectionCache !== "undefined" ? textDetectionCache : null

    function _wrapperOf(annotationId: var): var {
        for (let i = 0; i < canvas.annotationRepeater.count; ++i) {
            const wrapper = canvas.annotationRepeater.itemAt(i)
            if (wrapper && wrapper.annotationId === annotationId)
                return wrapper
        }
        return null
    }

    function _annotationTypeOf(annotationId: var): var {
        const annotation = canvas.compositionModel ? canvas.compositionModel.getAnnotationObject(annotationId) : null
        return annotation ? annotation.type : ""
    }

    function _isMultiSelectPress(modifiers: var): var {
        return (modifiers & (Qt.ControlModifier | Qt.ShiftModifier)) !== 0
    }

    function _cursorFor(overControlPoint: var): var {
        if (overControlPoint)
            return Qt.PointingHandCursor
        if (canvas.hoveredAnnotation !== "")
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
    function _hover(canvasPoint: var): void {
        const hit = canvas.findAnnotationAt(canvasPoint)
        const id = hit === null || hit === EditorSession.drawing.activeCreatingAnnotationId ? "" : hit
        if (id !== canvas.hoveredAnnotation) {
            canvas.hoveredAnnotation = id
            EditorSession.selection.hoveredId = id
        }
        EditorEvents.cursorShapeRequested(_cursorFor(canvas.findControlPointAt(canvasPoint) !== null))
        _updateTextLineSnap(canvasPoint)
    }

    // The highlighter's snap to a detected text line inside the crop. A line once caught widens the catch
    // distance to its own height. Detection is asked for once per frame and serves later moves.
    function _updateTextLineSnap(canvasPoint: var): void {
        const drawing = EditorSession.drawing
        const cache = _textDetectionCache
        if (EditorSession.tools.selectedToolType !== EditorTypes.Highlight || drawing.altHeld || drawing.shiftHeld
                || !cache) {
            drawing.snapToLine = false
            return
        }
        const frame = canvas.currentFrame
        if (cache.available && !cache.hasResults(frame) && !cache.detecting && canvas.document
                && canvas.document.captureModel)
            cache.detectForFrame(frame, canvas.document.captureModel)
        if (!cache.hasResults(frame)) {
            drawing.snapToLine = false
            return
        }
        const caught = drawing.snapLineRect.height
        const threshold = Math.max(40, caught > 0 ? caught : 40)
        const line = cache.findNearestLine(frame, canvasPoint.x, canvasPoint.y, threshold)
        const d = canvas.dimensions
        const inside = canvasPoint.x >= d.x && canvasPoint.x <= d.x + d.width
            && canvasPoint.y >= d.y && canvasPoint.y <= d.y + d.height
        if (line && line.width > 0 && inside) {
            drawing.snapToLine = true
            drawing.snapLineRect = Qt.rect(line.x, line.y, line.width, line.height)
        } else {
            drawing.snapToLine = false
        }
    }

    function handlePress(canvasPoint: var, modifiers: var, button: var): void {
        if (EditorSession.isPanning || EditorSession.eyedropperActive)
            return
        if (button === Qt.RightButton) {
            const target = canvas.findAnnotationAt(canvasPoint)
            if (target !== null)
                canvas.annotationContextMenu.show(target, _annotationTypeOf(target))
            return
        }
        const controlPoint = canvas.findControlPointAt(canvasPoint)
        if (controlPoint) {
            EditorSession.startDrag(EditorTypes.DragMode.ControlPoint, controlPoint.annotationId,
                                    controlPoint.controlPointId)
            EditorSession.dragOriginalPosition = controlPoint.position
            return
        }
        const id = canvas.findAnnotationAt(canvasPoint)
        if (id !== null) {
            if (_isMultiSelectPress(modifiers)) {
                EditorEvents.annotationClicked(id, true)
                return
            }
            const selection = EditorSession.selection
            if (!selection.isSelected(id))
                EditorEvents.annotationClicked(id, false)
            else if (selection.selectedIds.length > 1)
                canvas.pendingClickOrDragAnnotationId = id
            EditorSession.startDrag(EditorTypes.DragMode.Annotation, id, "")
            EditorSession.dragOriginalPosition = canvasPoint
            EditorEvents.annotationDragStarted(id, canvasPoint)
            return
        }
        if (canvas.dragEnabled) {
            canvas.dragStart = canvasPoint
            canvas._lastPointerPosition = canvasPoint
            canvas.isDragging = true
            canvas.dragStarted(canvasPoint)
        } else {
            canvas.clicked(canvasPoint)
        }
    }

    // Each move request carries only the movement since the previous one.
    function _moveDraggedAnnotations(canvasPoint: var): void {
        const origin = EditorSession.dragOriginalPosition
        const sent = EditorSession.dragAccumulatedDelta
        const total = Qt.point(canvasPoint.x - origin.x, canvasPoint.y - origin.y)
        const increment = Qt.point(total.x - sent.x, total.y - sent.y)
        if (increment.x === 0 && increment.y === 0)
            return
        canvas.pendingClickOrDragAnnotationId = ""
        const selected = EditorSession.selection.selectedIds
        EditorEvents.annotationMoveRequested(selected.length > 1 ? Array.from(selected) : [EditorSession.dragTarget],
                                             increment)
        EditorSession.dragAccumulatedDelta = total
    }

    function _moveDraggedControlPoint(canvasPoint: var): void {
        EditorEvents.cursorShapeRequested(Qt.ClosedHandCursor)
        const wrapper = _wrapperOf(EditorSession.dragTarget)
        if (!wrapper)
            return
        const local = canvas.compositionModel.toLocalCoordinates(EditorSession.dragTarget, canvasPoint)
        EditorEvents.annotationControlPointUpdateRequested(EditorSession.dragTarget, EditorSession.dragControlPoint,
                                                           Qt.point(local.x, local.y))
    }

    function handlePositionChanged(canvasPoint: var, pressed: var, modifiers: var): void {
        if (EditorSession.isPanning)
            return
        canvas._lastPointerPosition = canvasPoint
        switch (EditorSession.dragMode) {
        case EditorTypes.DragMode.None:
            _hover(canvasPoint)
            if (canvas.isDragging && canvas.dragEnabled) {
                const dx = canvasPoint.x - canvas.dragStart.x
                const dy = canvasPoint.y - canvas.dragStart.y
                canvas.dragUpdated(canvas.dragStart, canvasPoint, Math.sqrt(dx * dx + dy * dy), modifiers)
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

    // A begun creation always ends through canvas.dragEnded, even back within the click distance, so that its
    // undo step closes.
    function _endBackgroundDrag(canvasPoint: var, modifiers: var): void {
        const dx = canvasPoint.x - canvas.dragStart.x
        const dy = canvasPoint.y - canvas.dragStart.y
        if (Math.sqrt(dx * dx + dy * dy) < canvas.minimumDistance && !EditorSession.drawing.isActive)
            canvas.clicked(canvasPoint)
        else
            canvas.dragEnded(canvas.dragStart, canvasPoint, modifiers)
        canvas.isDragging = false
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

    function handleRelease(canvasPoint: var, modifiers: var): void {
        if (EditorSession.isPanning || _endAnnotationDrag())
            return
        if (canvas.isDragging && canvas.dragEnabled)
            _endBackgroundDrag(canvasPoint, modifiers)
    }

    // A cancelled sequence ends as a release would, where the pointer was last seen: no drag keeps its mode
    // and no creation stays open. A cancelled press brings no click, so a pending reduction is dropped.
    function handleCancel() {
        canvas.pendingClickOrDragAnnotationId = ""
        if (_endAnnotationDrag())
            return
        if (canvas.isDragging && EditorSession.drawing.isActive)
            canvas.dragEnded(canvas.dragStart, canvas._lastPointerPosition, Qt.NoModifier)
        canvas.isDragging = false
    }

    function handleClick(position: var): void {
        if (EditorSession.isPanning || EditorSession.eyedropperActive)
            return
        if (canvas.pendingClickOrDragAnnotationId !== "")
            EditorEvents.annotationClicked(canvas.pendingClickOrDragAnnotationId, false)
        canvas.pendingClickOrDragAnnotationId = ""
    }

    // On a handle with a reset its property goes back to the default; on a text or sticky note, editing starts.
    function handleDoubleClick(canvasPoint: var): void {
        if (EditorSession.isPanning)
            return
        const controlPoint = canvas.findControlPointAt(canvasPoint)
        const reset = controlPoint ? controlPoint.resetAction : null
        if (reset && reset.property) {
            EditorEvents.annotationUpdateRequested(controlPoint.annotationId, { [reset.property]: reset.value })
            return
        }
        const id = canvas.findAnnotationAt(canvasPoint)
        const annotation = id !== null ? canvas.compositionModel.getAnnotationObject(id) : null
        if (annotation && annotation.spec().editable)
            EditorEvents.editRequested(id)
    }

    function handleExit() {
        canvas.hoveredAnnotation = ""
        EditorSession.selection.hoveredId = ""
        EditorEvents.cursorShapeRequested(Qt.ArrowCursor)
    }
}
