import QtQuick
import QtQuick.Shapes

// Play: a triangle pointing right, its corners rounded.
Item {
    id: root

    property color color: "#ffffff"

    implicitWidth: 9
    implicitHeight: 10
    transform: Scale {
        xScale: root.width / 9
        yScale: root.height / 10
    }

    Shape {
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 8.36238 5.74839 L 1.37848 9.78053 C 0.76582 10.1343 0 9.69209 0 8.98464 V 0.920361 C 0 0.212914 0.765848 -0.22923 1.37848 0.124475 L 8.36238 4.15662 C 8.97505 4.51036 8.97505 5.39467 8.36238 5.74841 V 5.74839 Z" }
        }
    }
}
