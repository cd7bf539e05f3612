import QtQuick
import QtQuick.Shapes

// Screen recording: a dot inside a ring.
Item {
    id: root

    property color color: "#ffffff"

    implicitWidth: 1200
    implicitHeight: 1200
    transform: Scale {
        xScale: root.width / 1200
        yScale: root.height / 1200
    }

    Shape {
        ShapePath {
            // The ring's outer circle and the dot clockwise, the ring's inner circle anticlockwise.
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M 1167.84 600 C 1167.84 913.609 913.609 1167.84 600 1167.84 C 286.391 1167.84 32.16 913.609 32.16 600 C 32.16 286.391 286.391 32.16 600 32.16 C 913.609 32.16 1167.84 286.391 1167.84 600 Z"
                    + " M 1054.32 600 C 1054.32 349.086 850.914 145.68 600 145.68 C 349.086 145.68 145.68 349.086 145.68 600 C 145.68 850.914 349.086 1054.32 600 1054.32 C 850.914 1054.32 1054.32 850.914 1054.32 600 Z"
                    + " M 883.92 600 C 883.92 756.805 756.805 883.92 600 883.92 C 443.195 883.92 316.08 756.805 316.08 600 C 316.08 443.195 443.195 316.08 600 316.08 C 756.805 316.08 883.92 443.195 883.92 600 Z"
            }
        }
    }
}
