import QtQuick
import QtQuick.Shapes

// Granted: a rounded checkbox with the tick cut out of it.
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
            // The box clockwise; the tick, a 78-wide stroke's outline with round ends, anticlockwise.
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M 312 175.74 L 887.53 175.74 C 962.685 175.74 1023.61 236.665 1023.61 311.82 L 1023.61 888.1 C 1023.61 963.255 962.685 1024.18 887.53 1024.18 L 312 1024.18 C 236.845 1024.18 175.92 963.255 175.92 888.1 L 175.92 311.82 C 175.92 236.665 236.845 175.74 312 175.74 Z"
                    + " M 429.711 652.663 L 506.811 730.963 A 39 39 0 0 0 562.177 731.177 L 769.477 523.877 A 39 39 0 0 0 714.323 468.723 L 534.814 648.232 L 485.289 597.937 A 39 39 0 0 0 429.711 652.663 Z"
            }
        }
    }
}
