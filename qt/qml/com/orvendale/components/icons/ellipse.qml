import QtQuick
import QtQuick.Shapes

// The outline of an ellipse, 7 by 5 units in radius.
Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 24
    implicitHeight: 24
    transform: Scale {
        xScale: root.width / 24
        yScale: root.height / 24
    }

    Shape {
        ShapePath {
            // Clockwise from the right, through the bottom; the two flat ends meet where the tangent is
            // vertical.
            strokeColor: root.color
            strokeWidth: 2
            fillColor: "#00000000"
            capStyle: ShapePath.FlatCap
            joinStyle: ShapePath.MiterJoin
            miterLimit: 4
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 19 12 Q 19 14.0711 16.9497 15.5355 Q 14.8995 17 12 17 Q 9.1005 17 7.05025 15.5355 Q 5 14.0711 5 12 Q 5 9.92893 7.05025 8.46447 Q 9.1005 7 12 7 Q 14.8995 7 16.9497 8.46447 Q 19 9.92893 19 12" }
        }
    }
}
