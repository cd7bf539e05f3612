import QtQuick
import QtQuick.Shapes

// Underline: a capital U above a bar. Drawn at its design size from the top-left corner, whatever the item's size.
Item {
    id: root

    property color color: "#ffbcbcbc"

    implicitWidth: 7
    implicitHeight: 10

    Shape {
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M6.35303 9.19165H0.550293V8.34888H6.35303V9.19165Z M 2.01123 4.85083 C 2.01123 5.84 2.56 6.43481 3.42041 6.43481 C 4.28 6.43481 4.81982 5.84 4.81982 4.85083 L 4.81982 0.19165 L 6.27979 0.19165 L 6.27979 4.93384 C 6.27979 6.55 5.17 7.59692 3.42041 7.59692 C 1.66 7.59692 0.55127 6.55 0.55127 4.93384 L 0.55127 0.19165 L 2.01123 0.19165 Z" }
        }
    }
}
