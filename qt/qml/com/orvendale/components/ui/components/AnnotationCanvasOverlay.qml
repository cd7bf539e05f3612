import QtQuick
import com.orvendale.annotations
import com.orvendale.components

// The selection overlays of one annotation of the canvas, above every annotation: its control points and
// its bounding box, whose handles resize and turn it.
AnnotationTransformWrapper {
    id: overlayWrapper
    objectName: "overlayWrapper"

    // The canvas the overlays belong to, an AnnotationCanvas: a typed property would make the two files
    // depend on each other.
    required property var canvas

    readonly property real visualMargin: 80
    readonly property string annotationType: annotation ? annotation.type : ""
    readonly property bool selectionOverlayVisible: {
        if (!EditorSession.showSelectionUI || !spec)
            return false
        switch (spec.controlPointVisibility) {
        case EditorTypes.ControlPointVisibility.OnSelect:
            return (showSelection && canvas._selectedCount === 1) || (isHovered && canvas._selectedCount <= 1)
        case EditorTypes.ControlPointVisibility.OnEdit:
            return EditorSession.editing.editingAnnotationId === annotationId
        }
        return false
    }

    // Whether a handle of the box is held, from its press to its release or cancel.
    property bool _boxHeld: false

    compositionModel: canvas.compositionModel
    z: 5000
    // Out of the scene while it shows nothing: a moved row's overlay then passes no idle sibling nodes.
    visible: visibleOnFrame && (selectionOverlayVisible || boundingBoxVisible)

    // The linter of Qt 6.4 takes the ids of the file, seen from inside a Component, for unqualified names.
    // qmllint disable unqualified compiler
    // Built while shown and dropped when hidden: thousands of rows hold no handles they do not show.
    // Each starts hidden and shows once complete, so that it fades in as it always did.
    Loader {
        id: selectionLoader
        objectName: "selectionOverlayLoader"
        z: 0
        active: overlayWrapper.selectionOverlayVisible

        sourceComponent: SelectionOverlay {
            id: selectionOverlay
            objectName: "selectionOverlay"
            readonly property rect b: overlayWrapper.annotationBounds
            property bool _completed: false
            x: b.x - overlayWrapper.visualMargin
            y: b.y - overlayWrapper.visualMargin
            width: b.width + 2 * overlayWrapper.visualMargin
            height: b.height + 2 * overlayWrapper.visualMargin
            visible: _completed && overlayWrapper.selectionOverlayVisible
            bounds: b
            visualMargin: overlayWrapper.visualMargin
            controlPoints: visible && overlayWrapper.annotation ? overlayWrapper.annotation.controlPoints : []
            showControlPointPath: !overlayWrapper.spec || !overlayWrapper.spec.continuousDrawing
            Component.onCompleted: _completed = true
        }
    }

    // Kept while one of its handles is held, so that a drag the hiding box cancels still ends.
    Loader {
        id: boxLoader
        objectName: "boundingBoxLoader"
        z: 1
        active: overlayWrapper.boundingBoxVisible || overlayWrapper._boxHeld

        sourceComponent: BoundingBoxOverlay {
            id: singleBoundingBoxOverlay
            objectName: "singleBoundingBoxOverlay"

            property bool _completed: false
            isVisible: _completed && overlayWrapper.boundingBoxVisible
            bounds: overlayWrapper.annotationBounds
            x: overlayWrapper.canvas.boxGeometry(bounds, handleSize).x
            y: overlayWrapper.canvas.boxGeometry(bounds, handleSize).y
            width: overlayWrapper.canvas.boxGeometry(bounds, handleSize).width
            height: overlayWrapper.canvas.boxGeometry(bounds, handleSize).height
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
                    || type === EditorTypes.stickyNoteType
                    || (!!overlayWrapper.spec && overlayWrapper.spec.alwaysConstrained)
            }
            alwaysConstrained: !!overlayWrapper.spec && overlayWrapper.spec.alwaysConstrained
            Component.onCompleted: _completed = true

            onHandlePressed: (handleType, position, originalBounds) => {
                overlayWrapper._boxHeld = true
                EditorSession.startDrag(EditorTypes.DragMode.BoundingBoxHandle, overlayWrapper.annotationId, handleType)
                EditorSession.dragOriginalPosition = position
                EditorSession.dragOriginalBounds = originalBounds
                if (overlayWrapper.annotation)
                    overlayWrapper.annotation.resizing = true
            }
            // The box shows the dragged rect at once; the request keeps its signs, which tell the
            // annotation that the drag passed the opposite edge. The model may adjust what it applies.
            onHandleDragged: (handleType, delta, newBounds) => {
                const shown = SizeConstraints.clampToSafeSize(overlayWrapper.canvas.normalizedRect(newBounds))
                overlayWrapper.canvas._placeBox(singleBoundingBoxOverlay, shown)
                EditorEvents.annotationBoundsUpdateRequested(overlayWrapper.annotationId,
                                                             SizeConstraints.clampToSafeSize(newBounds), handleType)
                if (!overlayWrapper.canvas.compositionModel)
                    return
                const applied = overlayWrapper.canvas.compositionModel.getLocalBounds(overlayWrapper.annotationId)
                if (applied.x !== shown.x || applied.y !== shown.y || applied.width !== shown.width
                        || applied.height !== shown.height)
                    overlayWrapper.canvas._placeBox(singleBoundingBoxOverlay, applied)
            }
            onHandleReleased: (handleType) => {
                if (overlayWrapper.annotation)
                    overlayWrapper.annotation.resizing = false
                overlayWrapper.canvas._followRow(singleBoundingBoxOverlay, overlayWrapper)
                EditorSession.endDrag()
                overlayWrapper._boxHeld = false
            }
            onRotatePressed: (centerPoint, startAngle) => {
                overlayWrapper._boxHeld = true
                EditorSession.startDrag(EditorTypes.DragMode.Rotate, overlayWrapper.annotationId)
            }
            onRotateDragged: (angleDegrees, centerPoint, snapIncrement) => {
                EditorEvents.annotationRotateRequested([overlayWrapper.annotationId], angleDegrees, snapIncrement)
            }
            onRotateReleased: {
                EditorSession.endDrag()
                overlayWrapper._boxHeld = false
            }
        }
    }
    // qmllint enable unqualified compiler
}
