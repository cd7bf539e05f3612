import QtQuick
import QtQuick.Shapes

// Strikethrough: a capital S cut in two by a bar that reaches past it on both sides. Drawn at its design size from the top-left corner, whatever the item's size.
Item {
    id: root

    property color color: "#ffbcbcbc"

    implicitWidth: 11
    implicitHeight: 10

    Shape {
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 8.64404 5.66626 C 8.73 5.9 8.76416 6.19 8.76416 6.5 C 8.76416 8.14 7.44 9.19165 5.40869 9.19165 C 3.43 9.19165 2.07 8.3 2.00146 6.86548 L 3.89111 6.86548 C 3.96 7.5 4.6 7.8938 5.48584 7.8938 C 6.41 7.8938 6.96436 7.39 6.96436 6.60864 C 6.96436 6.21 6.77 5.91 6.42529 5.66626 Z M10.2847 5.20044H0.808105V4.26392H10.2847V5.20044Z M 5.36963 0.19165 C 7.22 0.19165 8.5 1.12 8.68701 2.44458 L 6.78369 2.44458 C 6.65 1.84 6.1 1.4895 5.34424 1.4895 C 4.5 1.4895 3.95557 1.95 3.95557 2.64087 C 3.95557 3.12 4.3 3.46 5.03564 3.71802 L 5.14404 3.74243 L 2.33545 3.74243 C 2.21 3.46 2.14307 3.13 2.14307 2.76294 C 2.14307 1.2 3.49 0.19165 5.36963 0.19165 Z" }
        }
    }
}
