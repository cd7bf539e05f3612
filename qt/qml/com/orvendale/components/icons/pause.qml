import QtQuick
import QtQuick.Shapes

// Pause: two rounded bars against the left edge.
Item {
    id: root

    property color color: "#ffffff"

    implicitWidth: 10
    implicitHeight: 11
    transform: Scale {
        xScale: root.width / 10
        yScale: root.height / 11
    }

    Shape {
        ShapePath {
            // Left bar.
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 1.373 0 L 2.29497 0 C 3.05326 0 3.66797 0.61471 3.66797 1.373 L 3.66797 9.627 C 3.66797 10.38529 3.05326 11 2.29497 11 L 1.373 11 C 0.61471 11 0 10.38529 0 9.627 L 0 1.373 C 0 0.61471 0.61471 0 1.373 0 Z" }
        }

        ShapePath {
            // Right bar.
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 6.87593 0 L 7.79692 0 C 8.55521 0 9.16992 0.61471 9.16992 1.373 L 9.16992 9.627 C 9.16992 10.38529 8.55521 11 7.79692 11 L 6.87593 11 C 6.11764 11 5.50293 10.38529 5.50293 9.627 L 5.50293 1.373 C 5.50293 0.61471 6.11764 0 6.87593 0 Z" }
        }
    }
}
