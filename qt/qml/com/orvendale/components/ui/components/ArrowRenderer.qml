import QtQuick
import QtQuick.Shapes
import com.orvendale.annotations

// An arrow as one filled outline that the annotation computes, shaft and heads together, so that a
// translucent colour is blended once everywhere. Drawn in the annotation's local coordinates.
Shape {
    id: root

    property ArrowAnnotation annotation: null
    readonly property color arrowColor: annotation ? annotation.color : "#A2EAEB"
    readonly property var vertices: annotation ? annotation.polygonVertices : []

    antialiasing: true
    smooth: true
    vendorExtensionsEnabled: true
    asynchronous: false

    ShapePath {
        strokeColor: "transparent"
        strokeWidth: -1
        fillColor: root.arrowColor
        // The outline is a simple polygon, which both rules fill alike; the odd-even triangulation of
        // this Qt can drop a closed polygon's fill.
        fillRule: ShapePath.WindingFill

        PathPolyline { path: root.vertices }
    }
}
