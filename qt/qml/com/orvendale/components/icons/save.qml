import QtQuick
import QtQuick.Shapes

// Save: a floppy disk.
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
            // Body, with the shutter slot and the label area cut out.
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.OddEvenFill
            PathSvg {
                path: "M 171.9 60 L 895 60 Q 935.2 60 960.6 85.4 L 1096.6 221.2 Q 1113.1 237.7 1113.1 267.2 L 1113.6 1053.9 A 85.5 85.5 0 0 1 1028.1 1139.4 L 172.5 1140 A 85.5 85.5 0 0 1 87 1054.5 L 86.4 145.5 A 85.5 85.5 0 0 1 171.9 60 Z"
                    + " M 379.7 113.3 L 852.5 113 L 852.5 405.5 A 50 50 0 0 1 802.5 455.5 L 429.7 455.5 A 50 50 0 0 1 379.7 405.5 Z"
                    + " M 283.8 588.1 L 916.3 588.1 A 53.4 53.4 0 0 1 969.7 641.5 L 969.7 1052.4 L 230.4 1052.4 L 230.4 641.5 A 53.4 53.4 0 0 1 283.8 588.1 Z"
            }
        }

        ShapePath {
            // Shutter, inside the slot.
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 673.5 157.9 L 770.5 157.9 A 29 29 0 0 1 799.5 186.9 L 799.5 381.5 A 29 29 0 0 1 770.5 410.5 L 673.5 410.5 A 29 29 0 0 1 644.5 381.5 L 644.5 186.9 A 29 29 0 0 1 673.5 157.9 Z" }
        }
    }
}
