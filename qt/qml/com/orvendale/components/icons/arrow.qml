import QtQuick
import QtQuick.Shapes

// A straight arrow pointing to the upper right, its head a right angle.
Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 24
    implicitHeight: 24
    transform: Scale {
        xScale: root.width / 24
        yScale: root.height / 24
    }

    Shape {
        anchors.fill: parent
        antialiasing: true
        smooth: true

        ShapePath {
            // The shaft, then the two arms from the tip.
            strokeColor: root.color
            strokeWidth: 2
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            startX: 5
            startY: 19
            PathLine { x: 19; y: 5 }
            PathMove { x: 19; y: 5 }
            PathLine { x: 12; y: 5 }
            PathMove { x: 19; y: 5 }
            PathLine { x: 19; y: 12 }
        }
    }
}
