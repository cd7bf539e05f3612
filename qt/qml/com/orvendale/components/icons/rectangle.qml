import QtQuick
import QtQuick.Shapes

// The outline of a rectangle, 14 by 12 units.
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
            strokeColor: root.color
            strokeWidth: 2
            fillColor: "#00000000"
            capStyle: ShapePath.FlatCap
            joinStyle: ShapePath.RoundJoin
            miterLimit: 4
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 5 6 L 19 6 L 19 18 L 5 18 L 5 6 " }
        }
    }
}
