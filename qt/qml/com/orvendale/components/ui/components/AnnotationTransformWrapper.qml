import QtQuick
import com.orvendale.annotations
import com.orvendale.document
import com.orvendale.components

// One row of the composition model on the annotation canvas: an origin placed at the transform's
// translation and turned by its rotation, so that everything declared inside it lives in the
// annotation's local coordinates. It has no size and does not clip; scale, shear and flips are not
// applied here.
Item {
    id: root

    required property Annotation annotation
    required property string annotationId
    required property bool visibleOnFrame
    required property real annotationOpacity
    required property int annotationLayer
    required property var annotationTransform
    required property bool flipX
    required property bool flipY
    property CompositionModel compositionModel: null

    default property alias content: contentItem.data

    readonly property real rotationAngle: annotationTransform
        ? Math.atan2(annotationTransform.m12, annotationTransform.m11) * 180 / Math.PI : 0
    readonly property rect annotationBounds: compositionModel && annotation ? annotation.localBounds
                                                                            : Qt.rect(0, 0, 100, 100)
    readonly property var spec: annotation ? annotation.spec() : null
    readonly property bool hasBoundingBox: !!spec && spec.showBoundingBox
    readonly property bool showSelection: EditorSession.selection.isSelected(annotationId)
    readonly property bool isHovered: EditorSession.selection.hoveredId === annotationId
    readonly property int selectedCount: EditorSession.selection.selectedIds.length
    readonly property bool boundingBoxVisible: {
        if (!EditorSession.showSelectionUI || !hasBoundingBox)
            return false
        const creating = annotationId === EditorSession.drawing.activeCreatingAnnotationId
        if (creating && spec.continuousDrawing)
            return false
        if (showSelection && selectedCount === 1)
            return true
        if (isHovered && selectedCount <= 1)
            return true
        return creating
    }

    x: annotationTransform ? annotationTransform.m31 : 0
    y: annotationTransform ? annotationTransform.m32 : 0
    visible: visibleOnFrame
    transform: Rotation { angle: root.rotationAngle }

    Item {
        id: contentItem
        anchors.fill: parent
    }
}
