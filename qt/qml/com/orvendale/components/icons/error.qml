import QtQuick
import QtQuick.Shapes

// Error: a cross inside a ring.
Item {
    id: root

    property color color: "#C80000"

    implicitWidth: 16
    implicitHeight: 16
    transform: Scale {
        xScale: root.width / 16
        yScale: root.height / 16
    }

    Shape {
        anchors.fill: parent
        antialiasing: true
        smooth: true

        ShapePath {
            // Ring.
            strokeColor: root.color
            strokeWidth: 1.6
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 8 1.6 A 6.4 6.4 0 0 1 8 14.4 A 6.4 6.4 0 0 1 8 1.6" }
        }

        ShapePath {
            // Cross.
            strokeColor: root.color
            strokeWidth: 1.5
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 5 5 L 11 11 M 11 5 L 5 11" }
        }
    }
}
