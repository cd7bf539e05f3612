import QtQuick
import QtQuick.Shapes

// Colour controls: a slanted number sign above a slider with a round knob.
Item {
    id: root

    property color color: "#ffffffff"

    implicitWidth: 15
    implicitHeight: 14
    transform: Scale {
        xScale: root.width / 15
        yScale: root.height / 14
    }

    Shape {
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 0.664062 11.5426 L 3.74985 11.5426 A 1.5 1.5 0 0 1 6.57827 11.5426 L 14.6641 11.5426 L 14.6641 12.5426 L 6.57827 12.5426 A 1.5 1.5 0 0 1 3.74985 12.5426 L 0.664062 12.5426 Z M 6.13867 0.78772 L 7.30469 0.78772 L 7.00154 2.64612 L 8.60798 2.64612 L 8.91113 0.78772 L 10.0664 0.78772 L 9.76325 2.64612 L 11.001 2.64612 L 10.83947 3.63635 L 9.60172 3.63635 L 9.26608 5.69397 L 10.4951 5.69397 L 10.33373 6.68323 L 9.10471 6.68323 L 8.8014 8.5426 L 7.64613 8.5426 L 7.94944 6.68323 L 6.343 6.68323 L 6.03969 8.5426 L 4.87367 8.5426 L 5.17698 6.68323 L 3.9502 6.68323 L 4.11157 5.69397 L 5.33835 5.69397 L 5.67399 3.63635 L 4.44531 3.63635 L 4.60684 2.64612 L 5.83552 2.64612 Z M 6.83984 3.63635 L 6.50488 5.69397 L 8.11035 5.69397 L 8.44629 3.63635 Z" }
        }
    }
}
