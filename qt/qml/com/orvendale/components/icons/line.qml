import QtQuick
import QtQuick.Shapes

// A straight line rising to the upper right.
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
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            miterLimit: 4
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 5 19 L 19 5 " }
        }
    }
}
