import QtQuick
import QtQuick.Shapes

// An arrow pointing up and to the right. The shape fills the item and carries the scale itself.
Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 9
    implicitHeight: 9

    Shape {
        anchors.fill: parent
        antialiasing: true
        smooth: true
        transform: Scale {
            xScale: root.width / 9
            yScale: root.height / 9
        }

        ShapePath {
            // Shaft.
            strokeColor: root.color
            strokeWidth: 1.4
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            startX: 1
            startY: 9
            PathLine { x: 9; y: 1 }
        }

        ShapePath {
            // Head: the two legs stroked, the triangle they close filled.
            strokeColor: root.color
            strokeWidth: 1.4
            fillColor: root.color
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            startX: 4
            startY: 1
            PathLine { x: 9; y: 1 }
            PathLine { x: 9; y: 6 }
        }
    }
}
