import QtQuick
import com.orvendale.annotations
import com.orvendale.components

// The canvas stage with the annotation canvas inside it, bound as the editor window binds it. It records
// the box gestures' requests, which the canvas turns into commands on the document's stack.
CanvasStage {
    id: stage

    readonly property alias annotationCanvas: annotationCanvas
    readonly property var model: document ? document.compositionModel : null
    readonly property var stack: document ? document.commandStack : null
    property var boxRequests: []

    canvas.content: AnnotationCanvas {
        id: annotationCanvas
        objectName: "annotationCanvas"
        anchors.fill: parent
        document: stage.document
        compositionModel: stage.model
        currentFrame: stage.document ? stage.document.currentFrame : 0
        dimensions: stage.canvas.dimensions
        viewportWidth: stage.canvas.width
        viewportHeight: stage.canvas.height
        viewRect: stage.canvas.visibleContentRect
    }

    // A new annotation through the command stack, which selects it; the stage leaves nothing selected.
    // Its id is that of the last row.
    function add(type, properties) {
        stack.addAnnotation(type, properties, [])
        EditorSession.selection.clearDirectly()
        return model.data(model.index(model.rowCount() - 1, 0), 258)
    }

    function wrapperOf(annotationId) {
        return findWrapper(annotationCanvas.annotationRepeater, annotationId)
    }

    function overlayOf(annotationId) {
        for (let i = 0; i < annotationCanvas.children.length; ++i) {
            const child = annotationCanvas.children[i]
            if (child.objectName === "overlayRepeater")
                return findWrapper(child, annotationId)
        }
        return null
    }

    function findWrapper(repeater, annotationId) {
        for (let i = 0; i < repeater.count; ++i) {
            if (repeater.itemAt(i).annotationId === annotationId)
                return repeater.itemAt(i)
        }
        return null
    }

    Connections {
        target: EditorEvents

        function onAnnotationBoundsUpdateRequested(annotationId, bounds, source) {
            stage.boxRequests = stage.boxRequests.concat([{ name: "bounds", id: annotationId, bounds: bounds, source: source }])
        }
        function onAnnotationRotateRequested(annotationIds, angleDegrees, snapIncrement) {
            stage.boxRequests = stage.boxRequests.concat([{ name: "rotate", ids: annotationIds, angle: angleDegrees,
                                                            snap: snapIncrement }])
        }
        function onDragSessionEnded(dragMode, targetId) {
            stage.boxRequests = stage.boxRequests.concat([{ name: "dragEnded", mode: dragMode, id: targetId }])
        }
    }
}
