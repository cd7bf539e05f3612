import QtQuick
import QtQuick.Shapes
import com.orvendale.components

// The frame scrubber: a film strip (a translucent band with perforations along both edges and three
// frame cells between edge slivers), crossed by a playhead bar over the full height.
Item {
    id: root

    property color color: "#ffffffff"

    implicitWidth: 30
    implicitHeight: 20
    transform: Scale {
        xScale: root.width / 30
        yScale: root.height / 20
    }

    Shape {
        // The band, at a fixed alpha.
        ShapePath {
            strokeColor: "transparent"
            fillColor: Qt.rgba(root.color.r, root.color.g, root.color.b, 0.35)
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 0 4.44446 L 30 4.44446 L 30 16.6667 L 0 16.6667 L 0 4.44446 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 2.22217 5.55554 L 3.33328 5.55554 L 3.33328 6.66665 L 2.22217 6.66665 L 2.22217 5.55554 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 2.22217 14.4445 L 3.33328 14.4445 L 3.33328 15.5556 L 2.22217 15.5556 L 2.22217 14.4445 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 4.44434 5.55554 L 5.55545 5.55554 L 5.55545 6.66665 L 4.44434 6.66665 L 4.44434 5.55554 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 4.44434 14.4445 L 5.55545 14.4445 L 5.55545 15.5556 L 4.44434 15.5556 L 4.44434 14.4445 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 6.6665 5.55554 L 7.77761 5.55554 L 7.77761 6.66665 L 6.6665 6.66665 L 6.6665 5.55554 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 11.1113 7.77777 L 18.8891 7.77777 L 18.8891 13.3333 L 11.1113 13.3333 L 11.1113 7.77777 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 2.22217 7.77777 L 9.99995 7.77777 L 9.99995 13.3333 L 2.22217 13.3333 L 2.22217 7.77777 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 20 7.77777 L 27.7778 7.77777 L 27.7778 13.3333 L 20 13.3333 L 20 7.77777 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 0 7.77777 L 1.11111 7.77777 L 1.11111 13.3333 L 0 13.3333 L 0 7.77777 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 28.8887 7.77777 L 29.9998 7.77777 L 29.9998 13.3333 L 28.8887 13.3333 L 28.8887 7.77777 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 6.6665 14.4445 L 7.77761 14.4445 L 7.77761 15.5556 L 6.6665 15.5556 L 6.6665 14.4445 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 8.88867 5.55554 L 9.99978 5.55554 L 9.99978 6.66665 L 8.88867 6.66665 L 8.88867 5.55554 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 8.88867 14.4445 L 9.99978 14.4445 L 9.99978 15.5556 L 8.88867 15.5556 L 8.88867 14.4445 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 11.1113 5.55554 L 12.2224 5.55554 L 12.2224 6.66665 L 11.1113 6.66665 L 11.1113 5.55554 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 11.1113 14.4445 L 12.2224 14.4445 L 12.2224 15.5556 L 11.1113 15.5556 L 11.1113 14.4445 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 13.3335 5.55554 L 14.4446 5.55554 L 14.4446 6.66665 L 13.3335 6.66665 L 13.3335 5.55554 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 13.3335 14.4445 L 14.4446 14.4445 L 14.4446 15.5556 L 13.3335 15.5556 L 13.3335 14.4445 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 15.5557 5.55554 L 16.6668 5.55554 L 16.6668 6.66665 L 15.5557 6.66665 L 15.5557 5.55554 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 15.5557 14.4445 L 16.6668 14.4445 L 16.6668 15.5556 L 15.5557 15.5556 L 15.5557 14.4445 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 17.7778 5.55554 L 18.8889 5.55554 L 18.8889 6.66665 L 17.7778 6.66665 L 17.7778 5.55554 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 17.7778 14.4445 L 18.8889 14.4445 L 18.8889 15.5556 L 17.7778 15.5556 L 17.7778 14.4445 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 20 5.55554 L 21.1111 5.55554 L 21.1111 6.66665 L 20 6.66665 L 20 5.55554 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 20 14.4445 L 21.1111 14.4445 L 21.1111 15.5556 L 20 15.5556 L 20 14.4445 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 22.2222 5.55554 L 23.3333 5.55554 L 23.3333 6.66665 L 22.2222 6.66665 L 22.2222 5.55554 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 22.2222 14.4445 L 23.3333 14.4445 L 23.3333 15.5556 L 22.2222 15.5556 L 22.2222 14.4445 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 24.4443 5.55554 L 25.5554 5.55554 L 25.5554 6.66665 L 24.4443 6.66665 L 24.4443 5.55554 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 24.4443 14.4445 L 25.5554 14.4445 L 25.5554 15.5556 L 24.4443 15.5556 L 24.4443 14.4445 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 26.6665 5.55554 L 27.7776 5.55554 L 27.7776 6.66665 L 26.6665 6.66665 L 26.6665 5.55554 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 26.6665 14.4445 L 27.7776 14.4445 L 27.7776 15.5556 L 26.6665 15.5556 L 26.6665 14.4445 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 0 5.55554 L 1.11111 5.55554 L 1.11111 6.66665 L 0 6.66665 L 0 5.55554 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 28.8887 5.55554 L 29.9998 5.55554 L 29.9998 6.66665 L 28.8887 6.66665 L 28.8887 5.55554 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 0 14.4445 L 1.11111 14.4445 L 1.11111 15.5556 L 0 15.5556 L 0 14.4445 " }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 28.8887 14.4445 L 29.9998 14.4445 L 29.9998 15.5556 L 28.8887 15.5556 L 28.8887 14.4445 " }
        }

        // The playhead, in the accent colour whatever `color` is.
        ShapePath {
            strokeColor: "transparent"
            fillColor: Theme.colors.accent
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 15.5557 0 L 16.6668 0 L 16.6668 20 L 15.5557 20 L 15.5557 0 " }
        }
    }
}
