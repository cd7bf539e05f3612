import QtQuick
import QtQuick.Shapes

// A highlighter: a slanted marker with a chisel point at the lower left. The tip is a second stroke
// along the body's edge that shows only in a translucent colour.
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
            // Body, ending on its start point without being closed: round caps at the chisel point. The
            // stroker joins a subpath that ends on its start point, so the last side is a subpath of its
            // own; round caps on both sides of the corner before it draw what the round join would.
            strokeColor: root.color
            strokeWidth: 2
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            startX: 6
            startY: 18
            PathLine { x: 4; y: 14 }
            PathLine { x: 14; y: 4 }
            PathLine { x: 20; y: 6 }
            PathLine { x: 10; y: 16 }
            PathMove { x: 10; y: 16 }
            PathLine { x: 6; y: 18 }
        }

        ShapePath {
            // Chisel tip.
            strokeColor: root.color
            strokeWidth: 1.5
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            startX: 6
            startY: 18
            PathLine { x: 10; y: 16 }
        }
    }
}
