import QtQuick
import QtQuick.Shapes

// A check mark.
Item {
    id: root

    property color color: "#ffb5b9b5"

    implicitWidth: 8
    implicitHeight: 9
    transform: Scale {
        xScale: root.width / 8
        yScale: root.height / 9
    }

    Shape {
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 7.57257 1.39215 L 3.15986 8.08182 L 0.155915 5.25495 L 0.802837 4.56997 L 3.00827 6.59648 L 6.69451 0.84587 L 7.57257 1.39215" }
        }
    }
}
