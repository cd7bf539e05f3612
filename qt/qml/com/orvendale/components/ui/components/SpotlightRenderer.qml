import QtQuick
import com.orvendale.annotations
import com.orvendale.document
import com.orvendale.components

// A spotlight draws nothing itself: it publishes its box, mapped into the annotation canvas, as a mask
// record on the event bus whenever the box, its placement or its visibility may have changed, and
// withdraws the record when it goes.
Item {
    id: root

    property SpotlightAnnotation annotation: null
    property string annotationId: ""
    property Item canvasRef: null
    property Document document: null

    property point startPoint: annotation ? annotation.startPoint : Qt.point(0, 0)
    property point endPoint: annotation ? annotation.endPoint : Qt.point(100, 100)
    property int shape: annotation ? annotation.shape : 0

    readonly property real minX: Math.min(startPoint.x, endPoint.x)
    readonly property real minY: Math.min(startPoint.y, endPoint.y)
    readonly property real maxX: Math.max(startPoint.x, endPoint.x)
    readonly property real maxY: Math.max(startPoint.y, endPoint.y)
    readonly property real rectWidth: maxX - minX
    readonly property real rectHeight: maxY - minY

    readonly property DocumentCommandStack _commandStack: document ? document.commandStack : null

    function emitMaskUpdate() {
        if (annotationId === "" || !canvasRef)
            return
        const topLeft = mapToItem(canvasRef, minX, minY)
        const topRight = mapToItem(canvasRef, maxX, minY)
        const angle = Math.atan2(topRight.y - topLeft.y, topRight.x - topLeft.x) * 180 / Math.PI
        EditorEvents.spotlightMaskUpdated(annotationId, Qt.rect(topLeft.x, topLeft.y, rectWidth, rectHeight),
                                          angle, shape, visible)
    }

    onMinXChanged: emitMaskUpdate()
    onMinYChanged: emitMaskUpdate()
    onRectWidthChanged: emitMaskUpdate()
    onRectHeightChanged: emitMaskUpdate()
    onShapeChanged: emitMaskUpdate()
    onVisibleChanged: emitMaskUpdate()
    onXChanged: emitMaskUpdate()
    onYChanged: emitMaskUpdate()

    Component.onCompleted: nextTurn.schedule(() => root.emitMaskUpdate())
    Component.onDestruction: {
        if (annotationId !== "")
            EditorEvents.spotlightMaskRemoved(annotationId)
    }

    NextTurnCall { id: nextTurn }

    Connections {
        target: root._commandStack
        function onAnnotationGeometryChanged(changedId: var): void {
            if (changedId === root.annotationId)
                root.emitMaskUpdate()
        }
    }
}
