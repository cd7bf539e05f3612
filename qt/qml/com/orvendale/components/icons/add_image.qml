import QtQuick
import QtQuick.Shapes

// A picture card: a card with a mountain line and a sun cut out.
Item {
    id: root

    property color color: "#ffffffff"

    implicitWidth: 28
    implicitHeight: 21
    transform: Scale {
        xScale: root.width / 28
        yScale: root.height / 21
    }

    Shape {
        ShapePath {
            // The card clockwise; the mountain line and the sun against it.
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 25 0.5 Q 26.2426 0.5 27.1213 1.37868 Q 28 2.25736 28 3.5 L 28 17.5 Q 28 18.7426 27.1213 19.6213 Q 26.2426 20.5 25 20.5 L 3 20.5 Q 1.75736 20.5 0.87868 19.6213 Q 0 18.7426 0 17.5 L 0 3.5 Q 0 2.25736 0.87868 1.37868 Q 1.75736 0.5 3 0.5 L 25 0.5 M 0.329477 10.5222 L 4.11154 15.2526 L 12.5261 6.6883 L 22.3179 19.9372 L 23.1221 19.3428 L 12.6339 5.1517 L 4.18846 13.7474 L 1.11052 9.89776 L 0.329477 10.5222 M 25.1426 6.5 Q 25.1426 5.19829 24.2222 4.27785 Q 23.3017 3.3574 22 3.3574 Q 20.6983 3.3574 19.7778 4.27785 Q 18.8574 5.19829 18.8574 6.5 Q 18.8574 7.80171 19.7778 8.72215 Q 20.6983 9.6426 22 9.6426 Q 23.3017 9.6426 24.2222 8.72215 Q 25.1426 7.80171 25.1426 6.5" }
        }
    }
}
