import QtQuick
import QtQuick.Shapes
import com.orvendale.annotations
import com.orvendale.components

// The icon of redaction and blur: a pixelation mosaic of 6 x 4 cells in six greys from the theme;
// rows 2 and 4 run the greys backwards. The even cells are written elsewhere and turned half a turn onto
// their place. `color` is there for loaders to bind and tints nothing.
Item {
    id: root

    property color color: "#808080"
    readonly property color baseGrey: Theme.colors.redactIconBase
    readonly property color grey1: baseGrey
    readonly property color grey2: ColorUtil.lighten(baseGrey, 30)
    readonly property color grey3: ColorUtil.darken(baseGrey, 10)
    readonly property color grey4: ColorUtil.darken(baseGrey, 20)
    readonly property color grey5: ColorUtil.lighten(baseGrey, 45)
    readonly property color grey6: ColorUtil.lighten(baseGrey, 15)

    implicitWidth: 30
    implicitHeight: 21
    transform: Scale {
        xScale: root.width / 30
        yScale: root.height / 21
    }

    Shape {
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.grey1
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 0 0.5 L 5 0.5 L 5 5.5 L 0 5.5 L 0 0.5 " }
        }
    }

    Shape {
        transform: Matrix4x4 { matrix: Qt.matrix4x4(-1, 0, 0, 60, 0, -1, 0, 21, 0, 0, 1, 0, 0, 0, 0, 1) }
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.grey1
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 30 10.5 L 35 10.5 L 35 15.5 L 30 15.5 L 30 10.5 " }
        }
    }

    Shape {
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.grey1
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 0 10.5 L 5 10.5 L 5 15.5 L 0 15.5 L 0 10.5 " }
        }
    }

    Shape {
        transform: Matrix4x4 { matrix: Qt.matrix4x4(-1, 0, 0, 60, 0, -1, 0, 41, 0, 0, 1, 0, 0, 0, 0, 1) }
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.grey1
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 30 20.5 L 35 20.5 L 35 25.5 L 30 25.5 L 30 20.5 " }
        }
    }

    Shape {
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.grey2
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 5 0.5 L 10 0.5 L 10 5.5 L 5 5.5 L 5 0.5 " }
        }
    }

    Shape {
        transform: Matrix4x4 { matrix: Qt.matrix4x4(-1, 0, 0, 50, 0, -1, 0, 21, 0, 0, 1, 0, 0, 0, 0, 1) }
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.grey2
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 25 10.5 L 30 10.5 L 30 15.5 L 25 15.5 L 25 10.5 " }
        }
    }

    Shape {
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.grey2
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 5 10.5 L 10 10.5 L 10 15.5 L 5 15.5 L 5 10.5 " }
        }
    }

    Shape {
        transform: Matrix4x4 { matrix: Qt.matrix4x4(-1, 0, 0, 50, 0, -1, 0, 41, 0, 0, 1, 0, 0, 0, 0, 1) }
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.grey2
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 25 20.5 L 30 20.5 L 30 25.5 L 25 25.5 L 25 20.5 " }
        }
    }

    Shape {
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.grey3
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 10 0.5 L 15 0.5 L 15 5.5 L 10 5.5 L 10 0.5 " }
        }
    }

    Shape {
        transform: Matrix4x4 { matrix: Qt.matrix4x4(-1, 0, 0, 40, 0, -1, 0, 21, 0, 0, 1, 0, 0, 0, 0, 1) }
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.grey3
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 20 10.5 L 25 10.5 L 25 15.5 L 20 15.5 L 20 10.5 " }
        }
    }

    Shape {
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.grey3
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 10 10.5 L 15 10.5 L 15 15.5 L 10 15.5 L 10 10.5 " }
        }
    }

    Shape {
        transform: Matrix4x4 { matrix: Qt.matrix4x4(-1, 0, 0, 40, 0, -1, 0, 41, 0, 0, 1, 0, 0, 0, 0, 1) }
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.grey3
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 20 20.5 L 25 20.5 L 25 25.5 L 20 25.5 L 20 20.5 " }
        }
    }

    Shape {
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.grey4
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 15 0.5 L 20 0.5 L 20 5.5 L 15 5.5 L 15 0.5 " }
        }
    }

    Shape {
        transform: Matrix4x4 { matrix: Qt.matrix4x4(-1, 0, 0, 30, 0, -1, 0, 21, 0, 0, 1, 0, 0, 0, 0, 1) }
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.grey4
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 15 10.5 L 20 10.5 L 20 15.5 L 15 15.5 L 15 10.5 " }
        }
    }

    Shape {
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.grey4
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 15 10.5 L 20 10.5 L 20 15.5 L 15 15.5 L 15 10.5 " }
        }
    }

    Shape {
        transform: Matrix4x4 { matrix: Qt.matrix4x4(-1, 0, 0, 30, 0, -1, 0, 41, 0, 0, 1, 0, 0, 0, 0, 1) }
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.grey4
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 15 20.5 L 20 20.5 L 20 25.5 L 15 25.5 L 15 20.5 " }
        }
    }

    Shape {
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.grey5
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 20 0.5 L 25 0.5 L 25 5.5 L 20 5.5 L 20 0.5 " }
        }
    }

    Shape {
        transform: Matrix4x4 { matrix: Qt.matrix4x4(-1, 0, 0, 20, 0, -1, 0, 21, 0, 0, 1, 0, 0, 0, 0, 1) }
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.grey5
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 10 10.5 L 15 10.5 L 15 15.5 L 10 15.5 L 10 10.5 " }
        }
    }

    Shape {
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.grey5
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 20 10.5 L 25 10.5 L 25 15.5 L 20 15.5 L 20 10.5 " }
        }
    }

    Shape {
        transform: Matrix4x4 { matrix: Qt.matrix4x4(-1, 0, 0, 20, 0, -1, 0, 41, 0, 0, 1, 0, 0, 0, 0, 1) }
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.grey5
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 10 20.5 L 15 20.5 L 15 25.5 L 10 25.5 L 10 20.5 " }
        }
    }

    Shape {
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.grey6
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 25 0.5 L 30 0.5 L 30 5.5 L 25 5.5 L 25 0.5 " }
        }
    }

    Shape {
        transform: Matrix4x4 { matrix: Qt.matrix4x4(-1, 0, 0, 10, 0, -1, 0, 21, 0, 0, 1, 0, 0, 0, 0, 1) }
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.grey6
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 5 10.5 L 10 10.5 L 10 15.5 L 5 15.5 L 5 10.5 " }
        }
    }

    Shape {
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.grey6
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 25 10.5 L 30 10.5 L 30 15.5 L 25 15.5 L 25 10.5 " }
        }
    }

    Shape {
        transform: Matrix4x4 { matrix: Qt.matrix4x4(-1, 0, 0, 10, 0, -1, 0, 41, 0, 0, 1, 0, 0, 0, 0, 1) }
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.grey6
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 5 20.5 L 10 20.5 L 10 25.5 L 5 25.5 L 5 20.5 " }
        }
    }
}
