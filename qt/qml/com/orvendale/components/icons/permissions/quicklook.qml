import QtQuick
import QtQuick.Shapes

// Quick Look: a magnifying glass, its handle at the lower left.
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
            // Handle: a rounded bar at 45 degrees.
            PathSvg { path: "M 53.997 1006.803 L 302.403 758.397 C 323.609 737.191 357.99 737.191 379.195 758.397 L 445.203 824.405 C 466.409 845.61 466.409 879.991 445.203 901.197 L 196.797 1149.603 C 175.591 1170.809 141.21 1170.809 120.005 1149.603 L 53.997 1083.595 C 32.791 1062.39 32.791 1028.009 53.997 1006.803 Z" }
            // Lens: the rim with its collar towards the handle, and the glass run the other way round.
            PathSvg {
                path: "M 427.2 690 A 406.944 406.944 0 1 1 514.8 777.6 L 501.6 790.8 A 31.4 31.4 0 0 1 457.2 790.8 L 414 747.6 A 31.4 31.4 0 0 1 414 703.2 Z"
                    + " M 1077.3 449.5 A 322.5 322.5 0 0 0 432.3 449.5 A 322.5 322.5 0 0 0 1077.3 449.5 Z"
            }
        }
    }
}
