import QtQuick
import QtQuick.Shapes
import com.orvendale.components

// A tiny fixed-yellow lightbulb with an exclamation mark, drawn on a 2.36 x 2.64 grid.
Item {
    id: bulb

    property real px: Theme.s(13)

    implicitWidth: px * (2.36 / 2.64)
    implicitHeight: px

    Shape {
        anchors.fill: parent
        layer.enabled: !WindowSurface.multisampled
        layer.samples: 4

        ShapePath {
            strokeWidth: -1
            strokeColor: "transparent"
            fillColor: "#FFE600"
            fillRule: ShapePath.WindingFill
            scale: Qt.size(bulb.width / 2.36, bulb.height / 2.64)

            // Bulb, clockwise; the exclamation mark cut out of it, anticlockwise.
            PathSvg {
                path: "M 1.175 0.49 C 1.59 0.49 1.93 0.83 1.93 1.24 C 1.93 1.52 1.78 1.74 1.58 1.87 "
                      + "L 1.58 1.99 L 0.76 1.99 L 0.76 1.87 C 0.57 1.74 0.42 1.52 0.42 1.24 "
                      + "C 0.42 0.83 0.76 0.49 1.175 0.49 Z "
                      + "M 1.09 0.93 L 1.09 1.5 L 1.29 1.5 L 1.29 0.93 Z "
                      + "M 1.10 1.63 A 0.08 0.09 0 1 0 1.26 1.63 A 0.08 0.09 0 1 0 1.10 1.63 Z "
                      + "M 0.76 2.12 L 1.58 2.12 L 1.58 2.44 C 1.58 2.56 1.38 2.64 1.17 2.64 "
                      + "C 0.96 2.64 0.76 2.56 0.76 2.44 Z "
                      + "M 1.12 0.06 A 0.06 0.06 0 0 1 1.24 0.06 L 1.24 0.27 A 0.06 0.06 0 0 1 1.12 0.27 Z "
                      + "M 0.33 1.12 A 0.06 0.06 0 0 1 0.33 1.24 L 0.06 1.24 A 0.06 0.06 0 0 1 0.06 1.12 Z "
                      + "M 2.30 1.24 A 0.06 0.06 0 0 1 2.30 1.12 L 2.03 1.12 L 2.03 1.24 Z "
                      + "M 0.33 0.37 L 0.61 0.61 L 0.53 0.69 L 0.25 0.45 Z "
                      + "M 2.03 0.37 L 2.11 0.45 L 1.83 0.69 L 1.75 0.61 Z "
                      + "M 0.30 1.96 L 0.52 1.75 L 0.60 1.83 L 0.38 2.04 Z "
                      + "M 2.06 1.96 L 1.98 2.04 L 1.76 1.83 L 1.84 1.75 Z"
            }
        }
    }
}
