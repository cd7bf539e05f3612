import QtQuick
import QtQuick.Shapes

// Stroke width: three full-width bars, thinnest at the top.
Item {
    id: root

    property color color: "#ff6e6e6e"

    implicitWidth: 10
    implicitHeight: 9
    transform: Scale {
        xScale: root.width / 10
        yScale: root.height / 9
    }

    Shape {
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 0 0.514893 L 10 0.514893 L 10 1.51489 L 0 1.51489 L 0 0.514893 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 0 2.51489 L 10 2.51489 L 10 4.51489 L 0 4.51489 L 0 2.51489 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 0 5.51489 L 10 5.51489 L 10 8.51489 L 0 8.51489 L 0 5.51489 " }
        }
    }
}
