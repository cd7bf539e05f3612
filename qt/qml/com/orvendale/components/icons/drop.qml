import QtQuick
import QtQuick.Shapes

// A drop: a teardrop with its point at the top.
Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 7
    implicitHeight: 10

    Shape {
        width: 7
        height: 10
        transform: Scale {
            xScale: root.width / 7
            yScale: root.height / 10
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            PathSvg { path: "M3.5 0 C3.5 0 0 4.5 0 6.25 C0 8.32 1.567 10 3.5 10 C5.433 10 7 8.32 7 6.25 C7 4.5 3.5 0 3.5 0 Z" }
        }
    }
}
