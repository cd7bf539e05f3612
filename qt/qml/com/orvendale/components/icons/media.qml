import QtQuick
import QtQuick.Shapes

// Media: a framed picture with a mountain line and a sun cut out. The glyph has a 28 x 20 grid of its
// own, centred on the 24-unit grid, so it reaches 2 units past both sides.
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
        id: glyph

        readonly property real contentScale: 1.0

        x: (24 - 28 * contentScale) / 2
        y: (24 - 20 * contentScale) / 2
        width: 28
        height: 20
        antialiasing: true
        smooth: true
        transform: Scale {
            xScale: glyph.contentScale
            yScale: glyph.contentScale
        }

        ShapePath {
            // The frame clockwise; the mountain line and the sun against it.
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 25 0 C 26.6569 0 28 1.34315 28 3 L 28 17 C 28 18.6569 26.6569 20 25 20 L 3 20 C 1.34315 20 0 18.6569 0 17 L 0 3 C 0 1.34315 1.34315 0 3 0 Z" }
            PathSvg { path: "M 12.2275 5.07422 L 4.17969 13.249 L 2.12891 10.7539 L 1.35547 11.3887 L 3.75977 14.3135 L 4.1123 14.7432 L 4.50195 14.3467 L 12.5254 6.19531 L 20.7412 17.5322 L 21.1465 17.2393 L 21.5508 16.9453 L 12.9893 5.13184 L 12.6426 4.65332 Z" }
            PathSvg { path: "M 22 2.85742 C 20.2644 2.85742 18.8574 4.26435 18.8574 6 C 18.8574 7.73565 20.2644 9.14258 22 9.14258 C 23.7356 9.14258 25.1426 7.73565 25.1426 6 C 25.1426 4.26435 23.7356 2.85742 22 2.85742 Z" }
        }
    }
}
