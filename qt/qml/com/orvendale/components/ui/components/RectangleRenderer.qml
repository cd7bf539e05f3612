import QtQuick
import QtQuick.Shapes
import com.orvendale.annotations
import com.orvendale.components

// A rectangle annotation: the closed outline through the corners of the box of its two points, the
// stroke centred on it, filled in the stroke colour when Filled. Rounded corners round only the outer
// edge of the stroke, by a round join.
AnnotationShape {
    id: rectangleShape

    property RectangleAnnotation annotation: null
    property color strokeColor: annotation ? annotation.color : "#A2EAEB"
    property real strokeWidth: annotation ? annotation.strokeWidth : 6
    property int cornerStyle: annotation ? annotation.cornerStyle : 0
    property int fillStyle: annotation ? annotation.fillStyle : 0
    property point startPoint: annotation ? annotation.startPoint : Qt.point(0, 0)
    property point endPoint: annotation ? annotation.endPoint : Qt.point(100, 100)

    readonly property real minX: Math.min(startPoint.x, endPoint.x)
    readonly property real minY: Math.min(startPoint.y, endPoint.y)
    readonly property real maxX: Math.max(startPoint.x, endPoint.x)
    readonly property real maxY: Math.max(startPoint.y, endPoint.y)
    readonly property point topLeft: Qt.point(minX, minY)
    readonly property point topRight: Qt.point(maxX, minY)
    readonly property point bottomRight: Qt.point(maxX, maxY)
    readonly property point bottomLeft: Qt.point(minX, maxY)

    paintColor: strokeColor
    antialiasing: true
    smooth: true
    vendorExtensionsEnabled: true
    asynchronous: false

    ShapePath {
        strokeColor: rectangleShape.pathColor
        strokeWidth: rectangleShape.strokeWidth
        fillColor: rectangleShape.fillStyle === 1 ? rectangleShape.pathColor : "transparent"
        joinStyle: rectangleShape.cornerStyle === 1 ? ShapePath.RoundJoin : ShapePath.MiterJoin
        startX: rectangleShape.topLeft.x
        startY: rectangleShape.topLeft.y

        PathLine { x: rectangleShape.topRight.x; y: rectangleShape.topRight.y }
        PathLine { x: rectangleShape.bottomRight.x; y: rectangleShape.bottomRight.y }
        PathLine { x: rectangleShape.bottomLeft.x; y: rectangleShape.bottomLeft.y }
        PathLine { x: rectangleShape.topLeft.x; y: rectangleShape.topLeft.y }
    }
}
