import QtQuick
import QtQuick.Shapes

// Text alignment: three bars, long, short and medium, centred. Drawn at its design size from the top-left corner, whatever the item's size.
Item {
    id: root

    property color color: "#ffbcbcbc"

    implicitWidth: 10
    implicitHeight: 7

    Shape {
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 0 0 L 10 0 L 10 1 L 0 1 L 0 0 " }
            PathSvg { path: "M 2 3 L 8 3 L 8 4 L 2 4 L 2 3 " }
            PathSvg { path: "M 1 6 L 9 6 L 9 7 L 1 7 L 1 6 " }
        }
    }
}
