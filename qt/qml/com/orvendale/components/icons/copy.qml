import QtQuick
import QtQuick.Shapes

// Copy: two stacked sheets.
Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 17
    implicitHeight: 17
    transform: Scale {
        xScale: root.width / 17
        yScale: root.height / 17
    }

    Shape {
        antialiasing: true
        smooth: true

        ShapePath {
            // The back sheet's top and left edges, then the front sheet: its inner edge runs the other way, a hole.
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M 1.66667 0 L 13.3333 0 L 13.3333 1.66667 L 1.66667 1.66667 L 1.66667 13.3333 L 0 13.3333 L 0 1.66667 Q 0 0.976042 0.488021 0.488021 Q 0.976042 0 1.66667 0"
                    + " M 5 3.33333 L 15 3.33333 Q 15.6906 3.33333 16.1786 3.82135 Q 16.6667 4.30937 16.6667 5 L 16.6667 15 Q 16.6667 15.6906 16.1786 16.1786 Q 15.6906 16.6667 15 16.6667 L 5 16.6667 Q 4.30937 16.6667 3.82135 16.1786 Q 3.33333 15.6906 3.33333 15 L 3.33333 5 Q 3.33333 4.30937 3.82135 3.82135 Q 4.30937 3.33333 5 3.33333"
                    + " M 5 5 L 5 15 L 15 15 L 15 5 L 5 5"
            }
        }
    }
}
