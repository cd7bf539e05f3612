import QtQuick
import QtQuick.Shapes

// Code scanning: a QR code of three finder patterns and twenty data modules.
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
            // Each finder pattern is three nested squares: a ring, a hole ring and a solid core.
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.OddEvenFill
            PathSvg {
                path: "M 120 120 h 330 v 330 h -330 Z M 167 167 h 236 v 236 h -236 Z M 214 214 h 142 v 142 h -142 Z"
                    + " M 750 120 h 330 v 330 h -330 Z M 797 167 h 236 v 236 h -236 Z M 844 214 h 142 v 142 h -142 Z"
                    + " M 120 750 h 330 v 330 h -330 Z M 167 797 h 236 v 236 h -236 Z M 214 844 h 142 v 142 h -142 Z"
                    + " M 540 120 h 66 v 66 h -66 Z M 540 260 h 66 v 66 h -66 Z M 540 400 h 66 v 66 h -66 Z"
                    + " M 120 540 h 66 v 66 h -66 Z M 260 540 h 66 v 66 h -66 Z M 400 540 h 66 v 66 h -66 Z M 540 540 h 66 v 66 h -66 Z M 680 540 h 66 v 66 h -66 Z M 820 540 h 66 v 66 h -66 Z M 960 540 h 66 v 66 h -66 Z"
                    + " M 540 680 h 66 v 66 h -66 Z M 760 680 h 66 v 66 h -66 Z M 1014 680 h 66 v 66 h -66 Z"
                    + " M 600 820 h 66 v 66 h -66 Z M 900 760 h 66 v 66 h -66 Z"
                    + " M 820 900 h 66 v 66 h -66 Z M 1014 900 h 66 v 66 h -66 Z"
                    + " M 700 1014 h 66 v 66 h -66 Z M 900 1014 h 66 v 66 h -66 Z"
                    + " M 1014 1014 h 66 v 66 h -66 Z"
            }
        }
    }
}
