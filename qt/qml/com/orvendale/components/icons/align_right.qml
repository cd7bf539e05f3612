import QtQuick
import QtQuick.Shapes

// Text alignment: three bars, long, short and medium, flush right. Drawn at its design size from the top-left corner, whatever the item's size.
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
            PathSvg { path: "M 4 3 L 10 3 L 10 4 L 4 4 L 4 3 " }
            PathSvg { path: "M 2 6 L 10 6 L 10 7 L 2 7 L 2 6 " }
        }
    }
}
