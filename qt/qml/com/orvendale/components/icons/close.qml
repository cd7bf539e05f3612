import QtQuick
import QtQuick.Shapes

// Close: an X of two strokes that cross at the centre.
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
            startY: 2
            PathLine { x: 8; y: 8 }
        }

        ShapePath {
            strokeColor: root.color
            strokeWidth: 1.5
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            startX: 8
            startY: 2
            PathLine { x: 2; y: 8 }
        }
    }
}
