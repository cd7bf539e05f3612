import QtQuick
import QtQuick.Shapes

// An open padlock: the body of the closed one, its shackle lifted on the right leg.
Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 12
    implicitHeight: 14
    transform: Scale {
        xScale: root.width / 12
        yScale: root.height / 14
    }

    Shape {
        antialiasing: true
        smooth: true

        ShapePath {
            // Body.
            strokeColor: root.color
            strokeWidth: 1.5
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            startX: 2
            startY: 6
            PathLine { x: 10; y: 6 }
            PathLine { x: 10; y: 13 }
            PathLine { x: 2; y: 13 }
            PathLine { x: 2; y: 6 }
        }

        ShapePath {
            // Shackle: its left end stops 3.5 above the body.
            strokeColor: root.color
            strokeWidth: 1.5
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            startX: 4
            startY: 2.5
            PathArc {
                x: 8
                y: 2.5
                radiusX: 2
                radiusY: 2.5
                direction: PathArc.Clockwise
            }
            PathLine { x: 8; y: 6 }
        }
    }
}
