import QtQuick
import QtQuick.Shapes

// Minus: the horizontal bar of plus.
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
            strokeColor: root.color
            strokeWidth: 1.5
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            startX: 2
            startY: 5
            PathLine { x: 8; y: 5 }
        }
    }
}
