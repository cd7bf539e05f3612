import QtQuick
import QtQuick.Shapes

// Width: a heavy lower-case w at the top left of its box.
Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 10
    implicitHeight: 6

    Shape {
        width: 10
        height: 6
        transform: Scale {
            xScale: root.width / 10
            yScale: root.height / 6
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            PathSvg { path: "M 1.93 5.28 L 0 0 L 2.15 0 L 2.56 1.61 C 2.62848 2.12798 2.75515 2.63131 2.94 3.12 L 3.01 3.12 C 3.20131 2.63546 3.33464 2.13546 3.41 1.62 L 3.84 0 L 5.82 0 L 6.24 1.63 C 6.30853 2.14149 6.43519 2.63816 6.62 3.12 L 6.69 3.12 C 6.87481 2.63816 7.00147 2.14149 7.07 1.63 L 7.5 0 L 9.44 0 L 7.5 5.28 L 5.56 5.28 L 5.06 3.5 C 5.01117 3.09738 4.90451 2.71071 4.74 2.34 L 4.7 2.34 C 4.53553 2.70725 4.42886 3.09058 4.38 3.49 L 3.87 5.28 Z" }
        }
    }
}
