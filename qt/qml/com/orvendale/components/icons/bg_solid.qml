import QtQuick
import QtQuick.Shapes

// Solid background: a filled rounded square.
Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 10
    implicitHeight: 10
    transform: Scale {
        xScale: root.width / 10
        yScale: root.height / 10
    }

    Shape {
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            PathSvg { path: "M 2 0.5 L 8 0.5 Q 9.5 0.5 9.5 2 L 9.5 8 Q 9.5 9.5 8 9.5 L 2 9.5 Q 0.5 9.5 0.5 8 L 0.5 2 Q 0.5 0.5 2 0.5" }
        }
    }
}
