import QtQuick
import QtQuick.Shapes

// Counter size: a disc with a diagonal double-headed arrow cut out.
Item {
    id: root

    property color color: "#ff6e6e6e"

    implicitWidth: 8
    implicitHeight: 8
    transform: Scale {
        xScale: root.width / 8
        yScale: root.height / 8
    }

    Shape {
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            PathSvg { path: "M 4 0 C 6.20914 0 8 1.79086 8 4 C 8 6.20914 6.20914 8 4 8 C 1.79086 8 0 6.20914 0 4 C 0 1.79086 1.79086 0 4 0 Z M 4.15234 1.87109 L 4.79883 2.51758 L 2.54199 4.77539 L 1.87598 4.11035 L 1.59375 6.40527 L 3.88965 6.12305 L 3.22363 5.45801 L 5.48145 3.2002 L 6.12793 3.84668 L 6.40625 1.59375 Z" }
        }
    }
}
