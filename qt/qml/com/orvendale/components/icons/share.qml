import QtQuick
import QtQuick.Shapes

// Share: an arrow rising out of an open tray.
Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 14
    implicitHeight: 17
    transform: Scale {
        xScale: root.width / 14
        yScale: root.height / 17
    }

    Shape {
        antialiasing: true
        smooth: true

        ShapePath {
            // Arrow.
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 7 0 L 3.5 4 L 6.125 4 L 6.125 10 L 7.875 10 L 7.875 4 L 10.5 4 Z" }
        }

        ShapePath {
            // Tray.
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 1.5 7 L 0 7 L 0 15.5 Q 0 17 1.5 17 L 12.5 17 Q 14 17 14 15.5 L 14 7 L 12.5 7 L 12.5 15.5 L 1.5 15.5 Z" }
        }
    }
}
