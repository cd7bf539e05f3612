import QtQuick
import QtQuick.Shapes

// History: clock hands ringed by an anticlockwise arrow.
Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 7
    implicitHeight: 7
    transform: Scale {
        xScale: root.width / 7
        yScale: root.height / 7
    }

    Shape {
        antialiasing: true
        smooth: true

        ShapePath {
            // The hour hand up from the centre and the minute hand down to the right, 0.5 wide.
            strokeColor: "transparent"
            fillColor: root.color
            PathSvg { path: "M 3 1.92 A 0.25 0.25 0 0 1 3.5 1.92 L 3.5 3.146 L 4.267 3.913 A 0.25 0.25 0 0 1 3.913 4.267 L 3.073 3.427 A 0.25 0.25 0 0 1 3 3.25 Z" }
        }

        ShapePath {
            // The head, an L at the upper left; the ring leaves it clockwise and ends just above the left
            // horizontal, so the head points along the anticlockwise way.
            strokeColor: "transparent"
            fillColor: root.color
            PathSvg { path: "M 0.45 0.68 A 0.25 0.25 0 0 1 0.95 0.68 L 0.95 0.954 A 3.25 3.25 0 1 1 0.037 2.764 A 0.25 0.25 0 0 1 0.531 2.839 A 2.75 2.75 0 1 0 1.321 1.29 L 1.54 1.29 A 0.25 0.25 0 0 1 1.54 1.79 L 0.7 1.79 A 0.25 0.25 0 0 1 0.45 1.54 Z" }
        }
    }
}
