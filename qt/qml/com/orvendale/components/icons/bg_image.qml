import QtQuick
import QtQuick.Shapes

// Image background: a rounded square outline framing a sun over mountains.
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
            // Outline.
            strokeColor: root.color
            strokeWidth: 1.2
            fillColor: "transparent"
            PathSvg { path: "M 2 0.6 L 8 0.6 Q 9.4 0.6 9.4 2 L 9.4 8 Q 9.4 9.4 8 9.4 L 2 9.4 Q 0.6 9.4 0.6 8 L 0.6 2 Q 0.6 0.6 2 0.6" }
        }

        ShapePath {
            // Sun.
            strokeColor: "transparent"
            fillColor: root.color
            PathSvg { path: "M 3 3 m -1 0 a 1 1 0 1 0 2 0 a 1 1 0 1 0 -2 0" }
        }

        ShapePath {
            // Mountains.
            strokeColor: "transparent"
            fillColor: root.color
            startX: 1.5
            startY: 8
            PathLine { x: 4; y: 4.5 }
            PathLine { x: 5.5; y: 6 }
            PathLine { x: 7; y: 4 }
            PathLine { x: 8.5; y: 8 }
            PathLine { x: 1.5; y: 8 }
        }
    }
}
