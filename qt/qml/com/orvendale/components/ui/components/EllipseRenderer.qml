import QtQuick
import QtQuick.Shapes
import com.orvendale.annotations
import com.orvendale.components

// An ellipse annotation: the ellipse inscribed in the box of its two points, four quarter arcs
// counter-clockwise from 3 o'clock, the stroke centred on it, filled in the stroke colour when Filled.
AnnotationShape {
    id: ellipseShape

    property EllipseAnnotation annotation: null
    property color strokeColor: annotation ? annotation.color : "#A2EAEB"
    property real strokeWidth: annotation ? annotation.strokeWidth : 6
    property int fillStyle: annotation ? annotation.fillStyle : 0
    property point startPoint: annotation ? annotation.startPoint : Qt.point(0, 0)
    property point endPoint: annotation ? annotation.endPoint : Qt.point(100, 100)

    readonly property real minX: Math.min(startPoint.x, endPoint.x)
    readonly property real minY: Math.min(startPoint.y, endPoint.y)
    readonly property real maxX: Math.max(startPoint.x, endPoint.x)
    readonly property real maxY: Math.max(startPoint.y, endPoint.y)
    readonly property real centerX: (minX + maxX) / 2
    readonly property real centerY: (minY + maxY) / 2
    readonly property real radiusX: (maxX - minX) / 2
    readonly property real radiusY: (maxY - minY) / 2

    paintColor: strokeColor
    antialiasing: true
    smooth: true
    vendorExtensionsEnabled: true
    asynchronous: false

    ShapePath {
        strokeColor: ellipseShape.pathColor
        strokeWidth: ellipseShape.strokeWidth
        fillColor: ellipseShape.fillStyle === 1 ? ellipseShape.pathColor : "transparent"
        startX: ellipseShape.centerX + ellipseShape.radiusX
        startY: ellipseShape.centerY

        PathArc {
            x: ellipseShape.centerX; y: ellipseShape.centerY - ellipseShape.radiusY
            radiusX: ellipseShape.radiusX; radiusY: ellipseShape.radiusY
            direction: PathArc.Counterclockwise
        }
        PathArc {
            x: ellipseShape.centerX - ellipseShape.radiusX; y: ellipseShape.centerY
            radiusX: ellipseShape.radiusX; radiusY: ellipseShape.radiusY
            direction: PathArc.Counterclockwise
        }
        PathArc {
            x: ellipseShape.centerX; y: ellipseShape.centerY + ellipseShape.radiusY
            radiusX: ellipseShape.radiusX; radiusY: ellipseShape.radiusY
            direction: PathArc.Counterclockwise
        }
        PathArc {
            x: ellipseShape.centerX + ellipseShape.radiusX; y: ellipseShape.centerY
            radiusX: ellipseShape.radiusX; radiusY: ellipseShape.radiusY
            direction: PathArc.Counterclockwise
        }
    }
}
