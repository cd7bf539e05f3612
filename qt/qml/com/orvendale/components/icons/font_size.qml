import QtQuick
import QtQuick.Shapes

// Font size: a small capital A in a lighter tone beside a large one, on one baseline.
Item {
    id: root

    property color color: "transparent"
    // The small letter's tone: the colour's red, green and blue at a fixed alpha.
    readonly property color alternateColor: Qt.rgba(root.color.r, root.color.g, root.color.b, 0.6)

    implicitWidth: 13
    implicitHeight: 10
    transform: Scale {
        xScale: root.width / 13
        yScale: root.height / 10
    }

    Shape {
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 5.57715 7.37854 L 7.33317 7.37854 L 7.33317 9.01496 L 5.57715 9.01496 L 5.57715 7.37854 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 6.45508 5.74219 L 8.2111 5.74219 L 8.2111 7.37861 L 6.45508 7.37861 L 6.45508 5.74219 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 7.33301 4.10577 L 9.08903 4.10577 L 9.08903 5.74219 L 7.33301 5.74219 L 7.33301 4.10577 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 8.21143 2.46942 L 9.08944 2.46942 L 9.08944 3.28763 L 8.21143 3.28763 L 8.21143 2.46942 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 9.08936 2.46942 L 9.96737 2.46942 L 9.96737 3.28763 L 9.08936 3.28763 L 9.08936 2.46942 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 8.21143 3.2876 L 9.08944 3.2876 L 9.08944 4.10581 L 8.21143 4.10581 L 8.21143 3.2876 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 9.08936 0.83307 L 10.8454 0.83307 L 10.8454 2.46949 L 9.08936 2.46949 L 9.08936 0.83307 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 10.8452 0.01489 L 11.7232 0.01489 L 11.7232 0.8331 L 10.8452 0.8331 L 10.8452 0.01489 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 10.8452 0.83307 L 12.6012 0.83307 L 12.6012 2.46949 L 10.8452 2.46949 L 10.8452 0.83307 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 10.8452 2.46942 L 12.6012 2.46942 L 12.6012 4.10584 L 10.8452 4.10584 L 10.8452 2.46942 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 10.8452 4.10577 L 12.6012 4.10577 L 12.6012 5.74219 L 10.8452 5.74219 L 10.8452 4.10577 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 10.8452 5.74219 L 12.6012 5.74219 L 12.6012 7.37861 L 10.8452 7.37861 L 10.8452 5.74219 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 10.8452 7.37854 L 12.6012 7.37854 L 12.6012 9.01496 L 10.8452 9.01496 L 10.8452 7.37854 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 9.08936 4.92401 L 10.8454 4.92401 L 10.8454 5.74222 L 9.08936 5.74222 L 9.08936 4.92401 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.alternateColor
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 0.21191 7.92401 L 1.38255 7.92401 L 1.38255 9.01492 L 0.21191 9.01492 L 0.21191 7.92401 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.alternateColor
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 0.79736 6.83307 L 1.968 6.83307 L 1.968 7.92398 L 0.79736 7.92398 L 0.79736 6.83307 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.alternateColor
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 1.38232 5.74219 L 2.55296 5.74219 L 2.55296 6.8331 L 1.38232 6.8331 L 1.38232 5.74219 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.alternateColor
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 1.96777 4.65125 L 2.55309 4.65125 L 2.55309 5.1967 L 1.96777 5.1967 L 1.96777 4.65125 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.alternateColor
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 2.55322 4.65125 L 3.13854 4.65125 L 3.13854 5.1967 L 2.55322 5.1967 L 2.55322 4.65125 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.alternateColor
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 1.96777 5.19672 L 2.55309 5.19672 L 2.55309 5.74218 L 1.96777 5.74218 L 1.96777 5.19672 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.alternateColor
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 2.55322 3.56036 L 3.72386 3.56036 L 3.72386 4.65127 L 2.55322 4.65127 L 2.55322 3.56036 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.alternateColor
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 3.72363 3.01489 L 4.30895 3.01489 L 4.30895 3.56034 L 3.72363 3.56034 L 3.72363 3.01489 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.alternateColor
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 3.72363 3.56036 L 4.89427 3.56036 L 4.89427 4.65127 L 3.72363 4.65127 L 3.72363 3.56036 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.alternateColor
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 3.72363 4.65125 L 4.89427 4.65125 L 4.89427 5.74216 L 3.72363 5.74216 L 3.72363 4.65125 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.alternateColor
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 3.72363 5.74219 L 4.89427 5.74219 L 4.89427 6.8331 L 3.72363 6.8331 L 3.72363 5.74219 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.alternateColor
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 3.72363 6.83307 L 4.89427 6.83307 L 4.89427 7.92398 L 3.72363 7.92398 L 3.72363 6.83307 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.alternateColor
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 3.72363 7.92401 L 4.89427 7.92401 L 4.89427 9.01492 L 3.72363 9.01492 L 3.72363 7.92401 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.alternateColor
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 2.55322 6.2876 L 3.72386 6.2876 L 3.72386 6.83306 L 2.55322 6.83306 L 2.55322 6.2876 " }
        }
    }
}
