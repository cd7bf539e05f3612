import QtQuick
import QtQuick.Shapes

// Text: a capital T.
Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 24
    implicitHeight: 24
    transform: Scale {
        xScale: root.width / 24
        yScale: root.height / 24
    }

    Shape {
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 13.084 20 L 10.939 20 L 10.939 5.952 L 5.6 5.952 L 5.6 4 L 18.4 4 L 18.4 5.952 L 13.084 5.952 L 13.084 20" }
        }
    }
}
