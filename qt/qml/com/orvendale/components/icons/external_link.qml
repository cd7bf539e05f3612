import QtQuick
import QtQuick.Shapes

// An arrow leaving a box: the link opens a page in the browser.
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
            // The arrow: its head in the top-right corner, the shaft down to the left.
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 763.2 30 L 1108.8 30 A 61.2 61.2 0 0 1 1170 91.2 L 1170 436.8 A 61.2 61.2 0 0 1 1047.6 436.8 L 1047.6 240 L 474 812.4 A 61.2 61.2 0 0 1 387.6 726 L 960 152.4 L 763.2 152.4 A 61.2 61.2 0 0 1 763.2 30 Z" }
        }

        ShapePath {
            // The box, open at its upper-right corner.
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 542.4 189.6 L 296.4 189.6 A 266.4 266.4 0 0 0 30 456 L 30 906 A 266.4 266.4 0 0 0 296.4 1172.4 L 746.4 1172.4 A 266.4 266.4 0 0 0 1012.8 906 L 1012.8 658.8 A 61.2 61.2 0 0 0 889.2 658.8 L 889.2 904.8 A 142.8 142.8 0 0 1 746.4 1047.6 L 296.4 1047.6 A 142.8 142.8 0 0 1 153.6 904.8 L 153.6 454.8 A 142.8 142.8 0 0 1 296.4 312 L 542.4 312 A 61.2 61.2 0 0 0 542.4 189.6 Z" }
        }
    }
}
