import QtQuick
import QtQuick.Shapes

// Gradient background: a rounded square fading downwards.
Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 10
    implicitHeight: 10
    transform: Scale {
        xScale: root.width / 10
        yScale: root.height / 10
    }

    Shape {
        ShapePath {
            // Fades from the colour to its red, green and blue at a fixed alpha, top to bottom of the grid.
            // The gradient paints the fill; a fill colour of alpha 0 would leave the path unfilled.
            strokeColor: "transparent"
            fillColor: Qt.rgba(root.color.r, root.color.g, root.color.b, 0.15)
            fillGradient: LinearGradient {
                x1: 5
                y1: 0
                x2: 5
                y2: 10
                GradientStop { position: 0; color: root.color }
                GradientStop { position: 1; color: Qt.rgba(root.color.r, root.color.g, root.color.b, 0.15) }
            }
            PathSvg { path: "M 2 0.5 L 8 0.5 Q 9.5 0.5 9.5 2 L 9.5 8 Q 9.5 9.5 8 9.5 L 2 9.5 Q 0.5 9.5 0.5 8 L 0.5 2 Q 0.5 0.5 2 0.5" }
        }
    }
}
