import QtQuick
import QtQuick.Shapes

// Screen capture: a monitor on a stand, with two glints on the screen.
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
            // Monitor, screen hole, stand, and the glints nested inside the hole (solid again).
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.OddEvenFill
            PathSvg {
                path: "M 195.3 213.5 L 1004.7 213.5 A 51.4 51.4 0 0 1 1056.1 264.9 L 1056.1 753.2 A 51.4 51.4 0 0 1 1004.7 804.6 L 195.3 804.6 A 51.4 51.4 0 0 1 143.9 753.2 L 143.9 264.9 A 51.4 51.4 0 0 1 195.3 213.5 Z"
                    + " M 195.3 248.7 L 1004.7 248.7 A 16.2 16.2 0 0 1 1020.9 264.9 L 1020.9 716.7 L 179.1 716.7 L 179.1 264.9 A 16.2 16.2 0 0 1 195.3 248.7 Z"
                    + " M 495.8 827.2 L 704.2 827.2 L 742.7 909.5 L 789.9 909.5 A 38.5 38.5 0 0 1 828.4 948 L 828.4 986.5 L 371.6 986.5 L 371.6 948 A 38.5 38.5 0 0 1 410.1 909.5 L 457.3 909.5 Z"
                    + " M 864.03 656.03 L 948.03 572.03 A 11.35 11.35 0 0 0 931.97 555.97 L 847.97 639.97 A 11.35 11.35 0 0 0 864.03 656.03 Z"
                    + " M 775.03 653.03 L 922.03 506.03 A 11.35 11.35 0 0 0 905.97 489.97 L 758.97 636.97 A 11.35 11.35 0 0 0 775.03 653.03 Z"
            }
        }
    }
}
