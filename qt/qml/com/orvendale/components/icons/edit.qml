import QtQuick
import QtQuick.Shapes

// Edit: a pencil at 45 degrees, its point at the lower left and its cap apart at the upper right.
Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 24
    implicitHeight: 24
    transform: Scale {
        xScale: root.width / 1200
        yScale: root.height / 1200
    }

    Shape {
        antialiasing: true
        smooth: true

        ShapePath {
            // Body with its point, then the cap.
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.OddEvenFill
            PathSvg {
                path: "M 961.13 436.64 L 763.37 238.88 L 137.68 864.62 C 126.522 875.779 115.068 897.443 112.227 912.761 L 79.836 1087.421 C 78.352 1095.425 81.811 1106.647 87.523 1112.359 L 87.622 1112.458 C 93.353 1118.189 104.575 1121.648 112.602 1120.187 L 287.262 1087.843 C 302.557 1084.932 324.221 1073.478 335.403 1062.39 Z"
                    + " M 814.27 187.96 L 896.161 106.069 C 932.029 70.201 990.183 70.201 1026.051 106.069 L 1093.879 173.897 C 1129.76 209.78 1129.76 267.96 1093.879 303.837 L 1011.988 385.728 Z"
            }
        }
    }
}
