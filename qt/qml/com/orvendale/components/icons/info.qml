import QtQuick
import QtQuick.Shapes

// Information: an upright i inside a ring.
Item {
    id: root

    property color color: "#1680A6"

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
            // Dot.
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 8 3.88896 L 8.68555 3.88896 L 8.68555 5.22295 L 7.31543 5.22295 L 7.31543 3.88896 Z" }
        }

        ShapePath {
            // Stem.
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 7.31445 7.06279 L 8.68457 7.06279 L 8.68457 12.1106 L 7.31445 12.1106 Z" }
        }
    }
}
