import QtQuick
import QtQuick.Shapes

// Accessibility: a standing figure with outstretched arms inside a ring.
Item {
    id: root

    property color color: "#ffffff"

    implicitWidth: 1200
    implicitHeight: 1200
    transform: Scale {
        xScale: root.width / 1200
        yScale: root.height / 1200
    }

    Shape {
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            // Ring: the inner circle runs anticlockwise.
            PathSvg {
                path: "M 1160.53 600 C 1160.53 909.572 909.572 1160.53 600 1160.53 C 290.428 1160.53 39.47 909.572 39.47 600 C 39.47 290.428 290.428 39.47 600 39.47 C 909.572 39.47 1160.53 290.428 1160.53 600 Z"
                    + " M 1088.53 600 C 1088.53 330.192 869.808 111.47 600 111.47 C 330.192 111.47 111.47 330.192 111.47 600 C 111.47 869.808 330.192 1088.53 600 1088.53 C 869.808 1088.53 1088.53 869.808 1088.53 600 Z"
            }
            // Head.
            PathSvg { path: "M 680.625 234.5 C 680.625 279.028 644.528 315.125 600 315.125 C 555.472 315.125 519.375 279.028 519.375 234.5 C 519.375 189.972 555.472 153.875 600 153.875 C 644.528 153.875 680.625 189.972 680.625 234.5 Z" }
            // Body: the arms' band, the torso and the spread legs, clockwise from the dip between the shoulders.
            PathSvg { path: "M 600 354 C 680 354 800 330 901.75 333.7 A 40.85 40.85 0 0 1 901.75 415.4 L 720 438.1 Q 692.8 441 692.8 460.2 L 692.8 643.4 Q 692.8 660 696.4 670.7 L 769.7 972.1 A 45.215 45.215 0 0 1 682.034 994.273 L 610.163 720.687 Q 600 682 589.837 720.687 L 517.966 994.273 A 45.215 45.215 0 0 1 430.3 972.1 L 503.6 670.7 Q 507.2 660 507.2 643.4 L 507.2 460.2 Q 507.2 441 480 438.1 L 298.25 415.4 A 40.85 40.85 0 0 1 298.25 333.7 C 400 330 520 354 600 354 Z" }
        }
    }
}
