import QtQuick
import QtQuick.Shapes

// Warning, solid: a rounded triangle with the exclamation mark cut out of it.
Item {
    id: root

    property color color: "#DCC600"

    implicitWidth: 16
    implicitHeight: 16
    transform: Scale {
        xScale: root.width / 1200
        yScale: root.height / 1200
    }

    Shape {
        antialiasing: true
        smooth: true

        ShapePath {
            // The triangle anticlockwise; the bar and the dot clockwise, so they stay empty.
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M 1158 969.61 L 674.39 142.79 C 641.409 86.403 558.591 86.403 525.61 142.79 L 42 969.61 C 8.476 1026.926 49.991 1099.22 116.391 1099.22 L 1083.611 1099.22 C 1150.009 1099.22 1191.524 1026.926 1158 969.61 Z"
                    + " M 600 366 C 641.758 366 675.61 400.922 675.61 444 C 675.61 528 648 736 648 741.61 C 648 764.806 626.51 783.61 600 783.61 C 573.49 783.61 552 764.806 552 741.61 C 552 736 524.39 528 524.39 444 C 524.39 400.922 558.242 366 600 366 Z"
                    + " M 600 980.39 C 557.595 980.39 523.219 946.014 523.219 903.609 C 523.219 861.204 557.595 826.828 600 826.828 C 642.405 826.828 676.781 861.204 676.781 903.609 C 676.781 946.014 642.405 980.39 600 980.39 Z"
            }
        }
    }
}
