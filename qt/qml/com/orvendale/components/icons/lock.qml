import QtQuick
import QtQuick.Shapes

// A closed padlock.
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
            // Shackle, closed on the body's top edge.
            strokeColor: root.color
            strokeWidth: 1.5
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            startX: 4
            startY: 6
            PathLine { x: 4; y: 4 }
            PathArc {
                x: 8
                y: 4
                radiusX: 2
                radiusY: 2.5
                direction: PathArc.Clockwise
            }
            PathLine { x: 8; y: 6 }
        }
    }
}
