import QtQuick
import QtQuick.Shapes

// Font: a pixel-art capital A, one path per cell.
Item {
    id: root

    property color color: "#ffbcbcbc"

    implicitWidth: 9
    implicitHeight: 12
    transform: Scale {
        xScale: root.width / 9
        yScale: root.height / 12
    }

    Shape {
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 0.16895 9.01489 L 2.31511 9.01489 L 2.31511 11.0149 L 0.16895 11.0149 L 0.16895 9.01489 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 1.24219 7.01489 L 3.38836 7.01489 L 3.38836 9.01489 L 1.24219 9.01489 L 1.24219 7.01489 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 2.31494 5.01489 L 4.46111 5.01489 L 4.46111 7.01489 L 2.31494 7.01489 L 2.31494 5.01489 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 3.38818 3.01489 L 4.46126 3.01489 L 4.46126 4.01489 L 3.38818 4.01489 L 3.38818 3.01489 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 4.46143 3.01489 L 5.53451 3.01489 L 5.53451 4.01489 L 4.46143 4.01489 L 4.46143 3.01489 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 3.38818 4.01489 L 4.46126 4.01489 L 4.46126 5.01489 L 3.38818 5.01489 L 3.38818 4.01489 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 4.46143 1.01489 L 6.6076 1.01489 L 6.6076 3.01489 L 4.46143 3.01489 L 4.46143 1.01489 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 6.60742 0.01489 L 7.6805 0.01489 L 7.6805 1.01489 L 6.60742 1.01489 L 6.60742 0.01489 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 6.60742 1.01489 L 8.75358 1.01489 L 8.75358 3.01489 L 6.60742 3.01489 L 6.60742 1.01489 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 6.60742 3.01489 L 8.75358 3.01489 L 8.75358 5.01489 L 6.60742 5.01489 L 6.60742 3.01489 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 6.60742 5.01489 L 8.75358 5.01489 L 8.75358 7.01489 L 6.60742 7.01489 L 6.60742 5.01489 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 6.60742 7.01489 L 8.75358 7.01489 L 8.75358 9.01489 L 6.60742 9.01489 L 6.60742 7.01489 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 6.60742 9.01489 L 8.75358 9.01489 L 8.75358 11.0149 L 6.60742 11.0149 L 6.60742 9.01489 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 4.46143 6.01489 L 6.6076 6.01489 L 6.6076 7.01489 L 4.46143 7.01489 L 4.46143 6.01489 " }
        }
    }
}
