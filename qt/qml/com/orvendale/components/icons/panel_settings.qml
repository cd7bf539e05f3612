import QtQuick
import QtQuick.Shapes

// Settings: a cog of eight teeth with a round hub cut out.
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
            // Roots on the circle of radius 430, tips on 540, clockwise from the tooth at 0 degrees.
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.OddEvenFill
            PathSvg {
                path: "M 1019.6 506.2 L 1133.4 515.5 L 1133.4 684.5 L 1019.6 693.8 L 963.1 830.4 L 1036.9 917.4 L 917.4 1036.9 L 830.4 963.1 L 693.8 1019.6 L 684.5 1133.4 L 515.5 1133.4 L 506.2 1019.6 L 369.6 963.1 L 282.6 1036.9 L 163.1 917.4 L 236.9 830.4 L 180.4 693.8 L 66.6 684.5 L 66.6 515.5 L 180.4 506.2 L 236.9 369.6 L 163.1 282.6 L 282.6 163.1 L 369.6 236.9 L 506.2 180.4 L 515.5 66.6 L 684.5 66.6 L 693.8 180.4 L 830.4 236.9 L 917.4 163.1 L 1036.9 282.6 L 963.1 369.6 Z"
                    + " M 750 600 A 150 150 0 0 1 450 600 A 150 150 0 0 1 750 600 Z"
            }
        }
    }
}
