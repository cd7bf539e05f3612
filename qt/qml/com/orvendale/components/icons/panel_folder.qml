import QtQuick
import QtQuick.Shapes

// A folder with a tab at the upper left and a window cut out of its body.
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
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.OddEvenFill
            PathSvg {
                path: "M 120 300 A 60 60 0 0 1 180 240 L 480 240 L 580 340 L 1080 340 A 60 60 0 0 1 1140 400 L 1140 900 A 60 60 0 0 1 1080 960 L 180 960 A 60 60 0 0 1 120 900 Z"
                    + " M 205 430 L 995 430 L 995 830 L 205 830 Z"
            }
        }
    }
}
