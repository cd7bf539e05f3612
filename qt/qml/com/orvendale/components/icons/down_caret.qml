import QtQuick
import QtQuick.Shapes

// A chevron pointing down.
Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 8
    implicitHeight: 6
    transform: Scale {
        xScale: root.width / 8
        yScale: root.height / 6
    }

    Shape {
        anchors.fill: parent
        antialiasing: true
        smooth: true

        ShapePath {
            strokeColor: root.color
            strokeWidth: 1.5
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            startX: 1
            startY: 2
            PathLine { x: 4; y: 5 }
            PathLine { x: 7; y: 2 }
        }
    }
}
