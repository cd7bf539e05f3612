import QtQuick
import QtQuick.Shapes

// A bulleted list: three items, each a cross-shaped bullet and a bar, built from cells.
Item {
    id: root

    property color color: "#ffbcbcbc"

    implicitWidth: 11
    implicitHeight: 12
    transform: Scale {
        xScale: root.width / 11
        yScale: root.height / 12
    }

    Shape {
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 1.06738 0.48511 L 2.14046 0.48511 L 2.14046 1.48511 L 1.06738 1.48511 L 1.06738 0.48511 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 1.06738 1.48511 L 2.14046 1.48511 L 2.14046 2.48511 L 1.06738 2.48511 L 1.06738 1.48511 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 1.06738 2.48511 L 2.14046 2.48511 L 2.14046 3.48511 L 1.06738 3.48511 L 1.06738 2.48511 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M -0.00586 1.48511 L 1.06722 1.48511 L 1.06722 2.48511 L -0.00586 2.48511 L -0.00586 1.48511 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 2.14014 1.48511 L 3.21322 1.48511 L 3.21322 2.48511 L 2.14014 2.48511 L 2.14014 1.48511 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 1.06738 4.48511 L 2.14046 4.48511 L 2.14046 5.48511 L 1.06738 5.48511 L 1.06738 4.48511 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 1.06738 5.48511 L 2.14046 5.48511 L 2.14046 6.48511 L 1.06738 6.48511 L 1.06738 5.48511 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 1.06738 6.48511 L 2.14046 6.48511 L 2.14046 7.48511 L 1.06738 7.48511 L 1.06738 6.48511 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M -0.00586 5.48511 L 1.06722 5.48511 L 1.06722 6.48511 L -0.00586 6.48511 L -0.00586 5.48511 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 2.14014 5.48511 L 3.21322 5.48511 L 3.21322 6.48511 L 2.14014 6.48511 L 2.14014 5.48511 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 4.28662 5.48511 L 5.3597 5.48511 L 5.3597 6.48511 L 4.28662 6.48511 L 4.28662 5.48511 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 5.35986 5.48511 L 6.43294 5.48511 L 6.43294 6.48511 L 5.35986 6.48511 L 5.35986 5.48511 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 6.43262 5.48511 L 7.5057 5.48511 L 7.5057 6.48511 L 6.43262 6.48511 L 6.43262 5.48511 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 7.50586 5.48511 L 8.57894 5.48511 L 8.57894 6.48511 L 7.50586 6.48511 L 7.50586 5.48511 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 8.5791 5.48511 L 9.65218 5.48511 L 9.65218 6.48511 L 8.5791 6.48511 L 8.5791 5.48511 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 9.65186 5.48511 L 10.7249 5.48511 L 10.7249 6.48511 L 9.65186 6.48511 L 9.65186 5.48511 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 4.28662 1.48511 L 5.3597 1.48511 L 5.3597 2.48511 L 4.28662 2.48511 L 4.28662 1.48511 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 5.35986 1.48511 L 6.43294 1.48511 L 6.43294 2.48511 L 5.35986 2.48511 L 5.35986 1.48511 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 6.43262 1.48511 L 7.5057 1.48511 L 7.5057 2.48511 L 6.43262 2.48511 L 6.43262 1.48511 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 7.50586 1.48511 L 8.57894 1.48511 L 8.57894 2.48511 L 7.50586 2.48511 L 7.50586 1.48511 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 8.5791 1.48511 L 9.65218 1.48511 L 9.65218 2.48511 L 8.5791 2.48511 L 8.5791 1.48511 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 9.65186 1.48511 L 10.7249 1.48511 L 10.7249 2.48511 L 9.65186 2.48511 L 9.65186 1.48511 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 4.28662 9.48511 L 5.3597 9.48511 L 5.3597 10.4851 L 4.28662 10.4851 L 4.28662 9.48511 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 5.35986 9.48511 L 6.43294 9.48511 L 6.43294 10.4851 L 5.35986 10.4851 L 5.35986 9.48511 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 6.43262 9.48511 L 7.5057 9.48511 L 7.5057 10.4851 L 6.43262 10.4851 L 6.43262 9.48511 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 7.50586 9.48511 L 8.57894 9.48511 L 8.57894 10.4851 L 7.50586 10.4851 L 7.50586 9.48511 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 8.5791 9.48511 L 9.65218 9.48511 L 9.65218 10.4851 L 8.5791 10.4851 L 8.5791 9.48511 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 9.65186 9.48511 L 10.7249 9.48511 L 10.7249 10.4851 L 9.65186 10.4851 L 9.65186 9.48511 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 1.06738 8.48511 L 2.14046 8.48511 L 2.14046 9.48511 L 1.06738 9.48511 L 1.06738 8.48511 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 1.06738 9.48511 L 2.14046 9.48511 L 2.14046 10.4851 L 1.06738 10.4851 L 1.06738 9.48511 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 1.06738 10.4851 L 2.14046 10.4851 L 2.14046 11.4851 L 1.06738 11.4851 L 1.06738 10.4851 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M -0.00586 9.48511 L 1.06722 9.48511 L 1.06722 10.4851 L -0.00586 10.4851 L -0.00586 9.48511 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 2.14014 9.48511 L 3.21322 9.48511 L 3.21322 10.4851 L 2.14014 10.4851 L 2.14014 9.48511 " }
        }
    }
}
