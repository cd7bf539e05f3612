import QtQuick
import QtQuick.Shapes

// No window chrome: an empty window outline, struck through.
Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 10
    implicitHeight: 10

    Shape {
        width: 10
        height: 10
        transform: Scale {
            xScale: root.width / 10
            yScale: root.height / 10
        }

        ShapePath {
            // Frame.
            strokeColor: root.color
            strokeWidth: 1
            fillColor: "transparent"
            PathSvg { path: "M1 0.5H9C9.27614 0.5 9.5 0.72386 9.5 1V9C9.5 9.27614 9.27614 9.5 9 9.5H1C0.72386 9.5 0.5 9.27614 0.5 9V1C0.5 0.72386 0.72386 0.5 1 0.5Z" }
        }

        ShapePath {
            // Diagonal, from inner corner to inner corner.
            strokeColor: root.color
            strokeWidth: 0.8
            fillColor: "transparent"
            startX: 1
            startY: 9
            PathLine { x: 9; y: 1 }
        }
    }
}
