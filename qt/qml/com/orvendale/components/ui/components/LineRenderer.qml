import QtQuick
import QtQuick.Shapes
import com.orvendale.annotations
import com.orvendale.components

// A line as one stroked quadratic curve from its start to its end point, bent by its control point;
// a straight line keeps the control point on the midpoint. Drawn in the annotation's local coordinates.
AnnotationShape {
    id: root

    property LineAnnotation annotation: null
    readonly property color strokeColor: annotation ? annotation.color : "red"
    readonly property real strokeWidth: annotation ? annotation.strokeWidth : 2
    readonly property point startPoint: annotation ? annotation.startPoint : Qt.point(0, 0)
    readonly property point endPoint: annotation ? annotation.endPoint : Qt.point(100, 100)
    readonly property point controlPoint: annotation ? annotation.controlPoint : Qt.point(0, 0)
    readonly property bool squareCap: !!annotation && annotation.capStyle === 1

    paintColor: strokeColor
    antialiasing: true
    smooth: true
    vendorExtensionsEnabled: true
    asynchronous: false

    ShapePath {
        strokeColor: root.pathColor
        strokeWidth: root.strokeWidth
        fillColor: "transparent"
        capStyle: root.squareCap ? ShapePath.SquareCap : ShapePath.RoundCap
        joinStyle: root.squareCap ? ShapePath.MiterJoin : ShapePath.RoundJoin
        startX: root.startPoint.x
        startY: root.startPoint.y

        PathQuad {
            x: root.endPoint.x
            y: root.endPoint.y
            controlX: root.controlPoint.x
            controlY: root.controlPoint.y
        }
    }
}
