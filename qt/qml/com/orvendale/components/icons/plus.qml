import QtQuick
import QtQuick.Shapes

// Plus: a horizontal and a vertical bar, each its own stroke.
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
        antialiasing: true
        smooth: true

        ShapePath {
            // Horizontal bar.
            strokeColor: root.color
            strokeWidth: 1.5
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            startX: 2
            startY: 5
            PathLine { x: 8; y: 5 }
        }

        ShapePath {
            // Vertical bar.
            strokeColor: root.color
            strokeWidth: 1.5
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            startX: 5
            startY: 2
            PathLine { x: 5; y: 8 }
        }
    }
}
