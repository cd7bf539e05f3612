import QtQuick
import com.orvendale.annotations
import com.orvendale.components

// One annotation of the canvas: its renderer, in the annotation's local coordinates, in the host that
// draws its shadow and effects. Redactions stack beneath every other annotation.
AnnotationTransformWrapper {
    id: annotationWrapper
    objectName: "annotationWrapper"

    // The canvas the row belongs to, an AnnotationCanvas: a typed property would make the two files
    // depend on each other.
    required property var canvas
    required property int index

    readonly property bool isRedaction: !!annotation && annotation.type === EditorTypes.redactType
    readonly property alias renderer: annotationLoader.item

    compositionModel: canvas.compositionModel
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
        shadowBudget: annotationWrapper.canvas.shadowBudget
        paintLayer: annotationWrapper.annotationLayer
        paintRow: annotationWrapper.index
    }

    // In the host's renderer wrapper with its origin on the wrapper's: renderers draw in local coordinates.
    Loader {
        id: annotationLoader
        objectName: "annotationLoader"
        parent: baseRenderer.rendererWrapper
        x: -baseRenderer.bounds.x + baseRenderer.visualMargin
        y: -baseRenderer.bounds.y + baseRenderer.visualMargin
        sourceComponent: annotationWrapper.canvas.rendererComponentFor(annotationWrapper.annotation)
        onLoaded: annotationWrapper.canvas.initializeRenderer(item, annotationWrapper, baseRenderer, annotationLoader)
    }
}
