import QtQuick
import QtQuick.Shapes

// Window capture: an application window with a title bar and three dots.
Item {
    id: root

    property color color: "#ffffffff"

    implicitWidth: 24
    implicitHeight: 24
    transform: Scale {
        xScale: root.width / 1200
        yScale: root.height / 1200
    }

    Shape {
        ShapePath {
            // The content area and the dots run against the outer outline, so they are holes.
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M 120 60 L 1080 60 A 120 120 0 0 1 1200 180 L 1200 1020 A 120 120 0 0 1 1080 1140 L 120 1140 A 120 120 0 0 1 0 1020 L 0 180 A 120 120 0 0 1 120 60 Z"
                    + " M 40 260 L 40 1020 A 80 80 0 0 0 120 1100 L 1080 1100 A 80 80 0 0 0 1160 1020 L 1160 260 Z"
                    + " M 160 160 A 20 20 0 1 0 120 160 A 20 20 0 1 0 160 160 Z"
                    + " M 280 160 A 20 20 0 1 0 240 160 A 20 20 0 1 0 280 160 Z"
                    + " M 400 160 A 20 20 0 1 0 360 160 A 20 20 0 1 0 400 160 Z"
            }
        }
    }
}
