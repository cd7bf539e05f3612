import QtQuick
import QtQuick.Shapes

// A pen: one diagonal stroke, its nib a second stroke inside it that shows only in a translucent colour.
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
            // Body.
            strokeColor: root.color
            strokeWidth: 2
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            startX: 5
            startY: 19
            PathLine { x: 7; y: 17 }
            PathLine { x: 19; y: 5 }
        }

        ShapePath {
            // Nib.
            strokeColor: root.color
            strokeWidth: 1.5
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            startX: 15
            startY: 9
            PathLine { x: 17; y: 7 }
        }
    }
}
