import QtQuick
import QtQuick.Shapes

// The outline of a pointer arrow, its tip at the upper left.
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
            // Open: both ends meet at the tip under round caps. The stroker joins a subpath that ends on
            // its start point, so the last side is a subpath of its own; round caps on both sides of the
            // corner before it draw what the round join would.
            strokeColor: root.color
            strokeWidth: 2
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            startX: 7
            startY: 2
            PathLine { x: 19; y: 14.5 }
            PathLine { x: 13.5; y: 16 }
            PathLine { x: 10; y: 22 }
            PathMove { x: 10; y: 22 }
            PathLine { x: 7; y: 2 }
        }
    }
}
