import QtQuick
import QtQuick.Shapes

// A spotlight: a card with a rounded window cut out of its lower left. The grid is a unit taller than
// the card.
Item {
    id: root

    property color color: "#ff000000"

    implicitWidth: 30
    implicitHeight: 21
    transform: Scale {
        xScale: root.width / 30
        yScale: root.height / 21
    }

    Shape {
        ShapePath {
            // The card clockwise, the window against it.
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 27 0 Q 28.2426 0 29.1213 0.87868 Q 30 1.75736 30 3 L 30 17 Q 30 18.2426 29.1213 19.1213 Q 28.2426 20 27 20 L 3 20 Q 1.75736 20 0.87868 19.1213 Q 0 18.2426 0 17 L 0 3 Q 0 1.75736 0.87868 0.87868 Q 1.75736 0 3 0 L 27 0 M 6.33203 8.07324 Q 5.91782 8.07324 5.62492 8.36613 Q 5.33203 8.65903 5.33203 9.07324 L 5.33203 16.1475 Q 5.33203 16.5617 5.62492 16.8546 Q 5.91782 17.1475 6.33203 17.1475 L 17.0625 17.1475 Q 17.4767 17.1475 17.7696 16.8546 Q 18.0625 16.5617 18.0625 16.1475 L 18.0625 9.07324 Q 18.0625 8.65903 17.7696 8.36613 Q 17.4767 8.07324 17.0625 8.07324 L 6.33203 8.07324" }
        }
    }
}
