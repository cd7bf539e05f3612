import QtQuick
import QtQuick.Shapes

// Bold: a heavy capital B whose two counters are holes. Drawn at its design size from the top-left corner, whatever the item's size.
Item {
    id: root

    property color color: "#ffbcbcbc"

    implicitWidth: 8
    implicitHeight: 10

    Shape {
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 0.23877 0.19165 L 4.04448 0.19165 C 5.93 0.19165 6.87306 1.13 6.87306 2.41293 C 6.87306 3.47 6.23 4.2 5.1502 4.45548 L 5.1502 4.57037 C 6.38 4.72 7.10448 5.58 7.10448 6.74059 C 7.10448 8.24 6.02 9.19165 4.26306 9.19165 L 0.23877 9.19165 Z M 2.05163 1.51931 L 2.05163 3.94484 L 3.84 3.94484 C 4.58 3.94484 4.98306 3.45 4.98306 2.73 C 4.98306 2 4.58 1.51931 3.84 1.51931 Z M 2.05163 5.22144 L 2.05163 7.86399 L 3.98 7.86399 C 4.79 7.86399 5.22734 7.36 5.22734 6.54 C 5.22734 5.72 4.79 5.22144 3.98 5.22144 Z" }
        }
    }
}
