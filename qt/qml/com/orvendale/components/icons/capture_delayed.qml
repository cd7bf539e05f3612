import QtQuick
import QtQuick.Shapes

// Delayed capture: a clock whose rim is a clockwise arrow, continued by dashes.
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
            // The rim, from its rounded end at seven o'clock over the top to the arrowhead.
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 264.4 1061.9 A 571 571 0 1 1 1003.8 196.2 L 1071.6 128.4 L 1147.2 397.5 Q 1158 436 1119.1 426.8 L 839 361 L 916.8 283.2 A 448 448 0 1 0 336.7 962.4 A 61.5 61.5 0 0 1 264.4 1061.9 Z" }
        }

        ShapePath {
            // The hands, up and to four o'clock.
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 539.5 343.7 A 60.5 60.5 0 0 1 660.5 343.7 L 660.5 566.68 L 849.11 685.97 A 60.5 60.5 0 0 1 784.43 788.23 L 567.66 651.13 A 60.5 60.5 0 0 1 539.5 600 Z" }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 494.5 1161.2 A 571 571 0 0 1 468.2 1155.6 A 61.5 61.5 0 0 1 496.6 1035.9 A 448 448 0 0 0 517.2 1040.3 A 61.5 61.5 0 0 1 494.5 1161.2 Z" }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 751.1 1150.6 A 571 571 0 0 1 725.1 1157.1 A 61.5 61.5 0 0 1 698.1 1037.1 A 448 448 0 0 0 718.6 1032 A 61.5 61.5 0 0 1 751.1 1150.6 Z" }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 977.2 1028.6 A 571 571 0 0 1 956.6 1045.9 A 61.5 61.5 0 0 1 879.8 949.9 A 448 448 0 0 0 896 936.3 A 61.5 61.5 0 0 1 977.2 1028.6 Z" }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 1127 819.9 A 571 571 0 0 1 1116 844.5 A 61.5 61.5 0 0 1 1004.9 791.8 A 448 448 0 0 0 1013.4 772.5 A 61.5 61.5 0 0 1 1127 819.9 Z" }
        }
    }
}
