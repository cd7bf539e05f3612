import QtQuick
import QtQuick.Shapes

// Scrolling capture: a mouse between an up and a down arrowhead.
Item {
    id: root

    property color color: "#ffffffff"

    implicitWidth: 24
    implicitHeight: 24
    transform: Scale {
        xScale: root.width / 1200
        yScale: root.height / 1200
    }

    Shape {
        ShapePath {
            // The mouse with its two hollows and the wheel, then the two outlined arrowheads.
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.OddEvenFill
            PathSvg {
                path: "M 366.7 506.6 A 233.3 233.3 0 0 1 833.3 506.6 L 833.3 693.5 A 233.3 233.3 0 0 1 366.7 693.5 Z"
                    + " M 412.7 506.7 A 187.3 187.3 0 0 1 787.3 506.7 L 787.3 550.5 L 412.7 550.5 Z"
                    + " M 412.7 596.5 L 787.3 596.5 L 787.3 693.4 A 187.3 187.3 0 0 1 412.7 693.4 Z"
                    + " M 577 419.95 A 23.05 23.05 0 0 1 623.1 419.95 L 623.1 453.25 A 23.05 23.05 0 0 1 577 453.25 Z"
                    + " M 452 233.6 L 748 233.6 L 622.4 75.9 Q 600 47.7 577.6 75.9 Z"
                    + " M 546.4 187.5 L 653.7 187.5 L 600 118.9 Z"
                    + " M 452.1 966.5 L 748 966.5 L 622.4 1124.2 Q 600 1152.4 577.6 1124.2 Z"
                    + " M 546.4 1012.6 L 653.7 1012.6 L 600 1081.2 Z"
            }
        }
    }
}
