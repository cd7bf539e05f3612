import QtQml
import com.orvendale.annotations
// By folder, not by module: importing its own module makes a singleton wait on every other one.
import "../components"
import "../utils"

// Turns pointer gestures on empty canvas into requests on the bus: the marquee, annotations created
// by dragging, freehand strokes with straight-line and text-line snapping, and annotations placed by
// a click. A creation starts only once the pointer is 5 px away from the press.
QtObject {
    // The editor session; untyped, as the session that owns this cannot be named here.
    required property var session

    readonly property real creationDistance: 5
    readonly property real strokePointSpacing: 2

    function handleDragStarted(point: var) {
        const tool = session.tools.selectedToolType
        if (tool === EditorTypes.Select) {
            session.selection.selectionStart = point
            session.selection.selectionEnd = point
            session.selection.isSelecting = true
        } else if (session.isCreationTool(tool)) {
            session.drawing.startPoint = point
            session.drawing.currentPoint = point
        }
    }

    function handleDragUpdated(startPoint: var, currentPoint: var, distance: var, modifiers: var): var {
        const tool = session.tools.selectedToolType
        if (tool === EditorTypes.Select) {
            if (session.selection.isSelecting)
                session.selection.selectionEnd = currentPoint
            return
        }
        if (!session.isCreationTool(tool))
            return
        session.drawing.currentPoint = currentPoint
        const metadata = toolMetadata(tool)
        if (metadata.continuousDrawing)
            updateStroke(tool, metadata, startPoint, currentPoint, distance, modifiers)
        else
            updateDraggedAnnotation(tool, metadata, startPoint, currentPoint, distance, modifiers)
    }

    function handleDragEnded(startPoint: var, endPoint: var, modifiers: var): var {
        const tool = session.tools.selectedToolType
        if (tool === EditorTypes.Select) {
            if (session.selection.isSelecting)
                completeMarquee()
            return
        }
        if (!session.isCreationTool(tool) || !session.drawing.isActive)
            return
        const metadata = toolMetadata(tool)
        if (metadata.continuousDrawing)
            finishStroke(startPoint, endPoint, modifiers)
        else
            EditorEvents.annotationActiveUpdateRequested({ endPoint: clampedEnd(shiftConstrained(
                Qt.point(endPoint.x - startPoint.x, endPoint.y - startPoint.y), modifiers, metadata)) })
        EditorEvents.annotationEndRequested()
        session.drawing.isActive = false
    }

    function handleClick(point: var) {
        const editedId = session.editing.editingAnnotationId
        if (editedId !== "")
            EditorEvents.editFinished(editedId, "", "", false)
        const tool = session.tools.selectedToolType
        if (session.isCreationTool(tool)) {
            const metadata = toolMetadata(tool)
            if (metadata.requiredPoints === 1) {
                placeAnnotation(tool, metadata, point)
                return
            }
        }
        EditorEvents.backgroundClicked()
    }

    function toolMetadata(tool: var): var {
        return AnnotationFactory.getProperties(EditorTypes.toolTypeToString(tool)) || {}
    }

    function propertyDefinition(metadata: var, name: var): var {
        const properties = metadata.configurableProperties
        return properties ? properties[name] : undefined
    }

    function isShift(modifiers: var): var {
        return (modifiers & Qt.ShiftModifier) !== 0
    }

    function isAlt(modifiers: var): var {
        return (modifiers & Qt.AltModifier) !== 0
    }

    function distanceBetween(a: var, b: var): var {
        return Math.hypot(b.x - a.x, b.y - a.y)
    }

    function completeMarquee() {
        const selection = session.selection
        const start = selection.selectionStart
        const end = selection.selectionEnd
        const rect = Qt.rect(Math.min(start.x, end.x), Math.min(start.y, end.y),
                             Math.abs(end.x - start.x), Math.abs(end.y - start.y))
        selection.isSelecting = false
        EditorEvents.selectionRectangleCompleted(rect)
    }

    function updateStroke(tool: var, metadata: var, startPoint: var, currentPoint: var, distance: var, modifiers: var) {
        if (session.drawing.isActive)
            continueStroke(startPoint, currentPoint, modifiers)
        else if (distance >= creationDistance)
            startStroke(tool, metadata, startPoint, currentPoint, modifiers)
    }

    function startStroke(tool: var, metadata: var, startPoint: var, currentPoint: var, modifiers: var) {
        const drawing = session.drawing
        const shift = isShift(modifiers)
        drawing.snapActiveForStroke = tool === EditorTypes.Highlight && drawing.snapToLine && !shift
            && !isAlt(modifiers)
        const defaults = AnnotationToolManager.getDefaultProperties()
        const constrained = drawing.snapActiveForStroke || shift
        keepFreeStrokeDefaults(defaults, constrained)

        let origin = startPoint
        let local = Qt.point(currentPoint.x - startPoint.x, currentPoint.y - startPoint.y)
        if (shift) {
            local = GeometryUtils.constrainToAngle(local)
        } else if (drawing.snapActiveForStroke) {
            const line = drawing.snapLineRect
            const definition = propertyDefinition(metadata, "strokeWidth")
            const maximum = definition && definition.max ? definition.max : 120
            origin = Qt.point(startPoint.x, line.y + line.height / 2)
            local = Qt.point(currentPoint.x - startPoint.x, 0)
            defaults.strokeWidth = Math.round(Math.min(maximum, line.height))
        }
        drawing.lastPointPos = currentPoint

        const properties = Object.assign(defaults, {
            position: origin,
            strokeData: [0, 0, 0, local.x, local.y, 0],
            constrained: constrained
        })
        if (constrained)
            properties.thinning = 0
        EditorEvents.annotationStartRequested(EditorTypes.toolTypeToString(tool), properties)
        drawing.isActive = true
    }

    // Constrained strokes write their thinning of 0 into the last-used values; the thinning and width
    // from before the first of them come back with the next free stroke.
    function keepFreeStrokeDefaults(defaults: var, constrained: var) {
        const drawing = session.drawing
        if (constrained) {
            if (!drawing.savedConstrainedDefaults)
                drawing.savedConstrainedDefaults = { thinning: defaults.thinning, strokeWidth: defaults.strokeWidth }
        } else if (drawing.savedConstrainedDefaults) {
            defaults.thinning = drawing.savedConstrainedDefaults.thinning
            defaults.strokeWidth = drawing.savedConstrainedDefaults.strokeWidth
            drawing.savedConstrainedDefaults = null
        }
    }

    function continueStroke(startPoint: var, currentPoint: var, modifiers: var): var {
        const drawing = session.drawing
        if (distanceBetween(drawing.lastPointPos, currentPoint) < strokePointSpacing)
            return
        const local = Qt.point(currentPoint.x - startPoint.x, currentPoint.y - startPoint.y)
        if (isShift(modifiers)) {
            const snapped = GeometryUtils.constrainToAngle(local)
            if (!drawing.snapActiveForStroke)
                markCreatingStrokeConstrained()
            EditorEvents.constrainedStrokeUpdated(0, 0, snapped.x, snapped.y)
        } else if (drawing.snapActiveForStroke) {
            EditorEvents.constrainedStrokeUpdated(0, 0, local.x, 0)
        } else {
            EditorEvents.strokePointAdded(local.x, local.y)
        }
        drawing.lastPointPos = currentPoint
    }

    // Set on the object itself: the creation step records the finished stroke.
    function markCreatingStrokeConstrained() {
        const model = session.compositionModel()
        const stroke = model ? model.getAnnotationObject(session.drawing.activeCreatingAnnotationId) : null
        if (stroke && !stroke.constrained)
            stroke.constrained = true
    }

    function finishStroke(startPoint: var, endPoint: var, modifiers: var) {
        const drawing = session.drawing
        const local = Qt.point(endPoint.x - startPoint.x, endPoint.y - startPoint.y)
        if (isShift(modifiers)) {
            const snapped = GeometryUtils.constrainToAngle(local)
            EditorEvents.constrainedStrokeUpdated(0, 0, snapped.x, snapped.y)
        } else if (drawing.snapActiveForStroke) {
            EditorEvents.constrainedStrokeUpdated(0, 0, local.x, 0)
        } else if (distanceBetween(drawing.lastPointPos, endPoint) >= 1) {
            EditorEvents.strokePointAdded(local.x, local.y)
        }
        drawing.lastPointPos = Qt.point(0, 0)
    }

    function updateDraggedAnnotation(tool: var, metadata: var, startPoint: var, currentPoint: var, distance: var, modifiers: var) {
        const end = shiftConstrained(Qt.point(currentPoint.x - startPoint.x, currentPoint.y - startPoint.y),
                                     modifiers, metadata)
        if (session.drawing.isActive) {
            EditorEvents.annotationActiveUpdateRequested({ endPoint: clampedEnd(end) })
        } else if (distance >= creationDistance) {
            const properties = Object.assign(AnnotationToolManager.getDefaultProperties(), {
                position: startPoint,
                startPoint: Qt.point(0, 0),
                endPoint: end
            })
            EditorEvents.annotationStartRequested(EditorTypes.toolTypeToString(tool), properties)
            session.drawing.isActive = true
        }
    }

    // Arrows and lines snap to 45 degrees; box-shaped annotations become squares.
    function shiftConstrained(end: var, modifiers: var, metadata: var): var {
        if (!isShift(modifiers))
            return end
        if (metadata.controlPointVisibility === EditorTypes.OnSelect && !metadata.showBoundingBox)
            return GeometryUtils.constrainToAngle(end)
        return GeometryUtils.constrainToSquare(end)
    }

    // Each axis on its own, keeping the direction of the drag.
    function clampedEnd(end: var): var {
        const clamped = SizeConstraints.clampToSafeSize(Qt.rect(Math.min(0, end.x), Math.min(0, end.y),
                                                                Math.abs(end.x), Math.abs(end.y)))
        return Qt.point(end.x < 0 ? -clamped.width : clamped.width, end.y < 0 ? -clamped.height : clamped.height)
    }

    function placeAnnotation(tool: var, metadata: var, point: var) {
        if (metadata.editable && session.selection.selectedIds.length > 0) {
            session.selection.clear()
            return
        }
        const defaults = AnnotationToolManager.getDefaultProperties()
        const endDefinition = propertyDefinition(metadata, "endPoint")
        let end = endDefinition && endDefinition["default"] !== undefined ? endDefinition["default"] : Qt.point(100, 50)
        let position = point
        if (tool === EditorTypes.Text) {
            const fontSize = defaults.fontSize || 24.0
            position = Qt.point(point.x, point.y - fontSize / 2)
        } else if (tool === EditorTypes.Counter) {
            const size = defaults.size || 60
            end = Qt.point(size, size)
            position = Qt.point(point.x - size / 2, point.y - size / 2)
        }
        const properties = Object.assign(defaults, {
            position: position,
            startPoint: Qt.point(0, 0),
            endPoint: end
        })
        EditorEvents.annotationAddRequested(EditorTypes.toolTypeToString(tool), properties)
    }
}
