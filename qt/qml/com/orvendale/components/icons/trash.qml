import QtQuick
import QtQuick.Shapes

// Delete: a bin with a lid and three slots.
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
        antialiasing: true
        smooth: true

        ShapePath {
            // Lid, with the handle's opening.
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.OddEvenFill
            PathSvg {
                path: "M 264 186 L 426 186 L 426 147.6 A 116.4 116.4 0 0 1 542.4 31.2 L 658.8 31.2 A 116.4 116.4 0 0 1 775.2 147.6 L 775.2 186 L 936 186 A 108 109.2 0 0 1 1044 295.2 A 18 18 0 0 1 1026 313.2 L 172.8 313.2 A 18 18 0 0 1 154.8 295.2 A 109.2 109.2 0 0 1 264 186 Z"
                    + " M 542.4 124.8 L 658.8 124.8 A 21.6 21.6 0 0 1 680.4 146.4 L 680.4 184.8 L 520.8 184.8 L 520.8 146.4 A 21.6 21.6 0 0 1 542.4 124.8 Z"
            }
        }

        ShapePath {
            // Body, tapering downwards, with three slots.
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.OddEvenFill
            PathSvg {
                path: "M 236.4 375.6 L 963.6 375.6 C 973.622 375.6 981.144 383.122 980.4 392.4 L 925.2 1081.2 C 921.323 1129.58 878.879 1168.8 830.4 1168.8 L 370.8 1168.8 C 322.321 1168.8 279.877 1129.58 276 1081.2 L 220.8 392.4 C 220.056 383.122 227.041 375.6 236.4 375.6 Z"
                    + " M 402 618 A 31.2 31.2 0 0 1 464.4 618 L 464.4 927.6 A 31.2 31.2 0 0 1 402 927.6 Z"
                    + " M 568.8 618 A 31.2 31.2 0 0 1 631.2 618 L 631.2 927.6 A 31.2 31.2 0 0 1 568.8 927.6 Z"
                    + " M 736.8 618 A 31.2 31.2 0 0 1 799.2 618 L 799.2 927.6 A 31.2 31.2 0 0 1 736.8 927.6 Z"
            }
        }
    }
}
