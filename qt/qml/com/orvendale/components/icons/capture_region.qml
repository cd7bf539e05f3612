import QtQuick
import QtQuick.Shapes

// Region capture: a camera inside four corner brackets.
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
            // Four brackets, the body with its hump, and the lens: a disc inside a ring cut out of the body.
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.OddEvenFill
            PathSvg {
                path: "M 93.6 31.6 L 320.25 31.6 A 17.75 17.75 0 0 1 320.25 67.1 L 93.6 67.1 A 26.5 26.5 0 0 0 67.1 93.6 L 67.1 320.25 A 17.75 17.75 0 0 1 31.6 320.25 L 31.6 93.6 A 62 62 0 0 1 93.6 31.6 Z"
                    + " M 1106.4 31.6 L 879.75 31.6 A 17.75 17.75 0 0 0 879.75 67.1 L 1106.4 67.1 A 26.5 26.5 0 0 1 1132.9 93.6 L 1132.9 320.25 A 17.75 17.75 0 0 0 1168.4 320.25 L 1168.4 93.6 A 62 62 0 0 0 1106.4 31.6 Z"
                    + " M 93.6 1168.4 L 320.25 1168.4 A 17.75 17.75 0 0 0 320.25 1132.9 L 93.6 1132.9 A 26.5 26.5 0 0 1 67.1 1106.4 L 67.1 879.75 A 17.75 17.75 0 0 0 31.6 879.75 L 31.6 1106.4 A 62 62 0 0 0 93.6 1168.4 Z"
                    + " M 1106.4 1168.4 L 879.75 1168.4 A 17.75 17.75 0 0 1 879.75 1132.9 L 1106.4 1132.9 A 26.5 26.5 0 0 0 1132.9 1106.4 L 1132.9 879.75 A 17.75 17.75 0 0 1 1168.4 879.75 L 1168.4 1106.4 A 62 62 0 0 1 1106.4 1168.4 Z"
                    + " M 265.1 376.4 L 376.4 376.4 L 431.82 291.12 Q 444.9 271 468.9 271 L 731.1 271 Q 755.1 271 768.18 291.12 L 823.6 376.4 L 934.9 376.4 A 47 47 0 0 1 981.9 423.4 L 981.9 882 A 47 47 0 0 1 934.9 929 L 265.1 929 A 47 47 0 0 1 218.1 882 L 218.1 423.4 A 47 47 0 0 1 265.1 376.4 Z"
                    + " M 803.6 652.7 A 203.6 203.6 0 1 1 396.4 652.7 A 203.6 203.6 0 1 1 803.6 652.7 Z"
                    + " M 768 652.7 A 168 168 0 1 1 432 652.7 A 168 168 0 1 1 768 652.7 Z"
            }
        }
    }
}
