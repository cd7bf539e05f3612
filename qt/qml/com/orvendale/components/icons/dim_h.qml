import QtQuick
import QtQuick.Shapes

// Height: a heavy lower-case h at the top left of its box.
Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 6
    implicitHeight: 8

    Shape {
        width: 6
        height: 8
        transform: Scale {
            xScale: root.width / 6
            yScale: root.height / 8
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            PathSvg { path: "M 0 7.25 L 0 0 L 1.99 0 L 1.99 2.52 L 2.06 2.52 C 2.42 2.1 2.96 1.85 3.64 1.85 C 4.76 1.85 5.48 2.58 5.48 3.83 L 5.48 7.25 L 3.49 7.25 L 3.49 4.07 C 3.49 3.6 3.26 3.32 2.82 3.32 C 2.35 3.32 1.99 3.66 1.99 4.15 L 1.99 7.25 Z" }
        }
    }
}
