import QtQuick
import QtQuick.Shapes

// The artboard: a card with a crop mark of two interlocking corners cut out; the square between them
// stays solid.
Item {
    id: root

    property color color: "#ffffffff"

    implicitWidth: 30
    implicitHeight: 21
    transform: Scale {
        xScale: root.width / 30
        yScale: root.height / 21
    }

    Shape {
        ShapePath {
            // The card clockwise, the two corners' outline against it, their square clockwise again.
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 27 0.5 Q 28.2426 0.5 29.1213 1.37868 Q 30 2.25736 30 3.5 L 30 17.5 Q 30 18.7426 29.1213 19.6213 Q 28.2426 20.5 27 20.5 L 3 20.5 Q 1.75736 20.5 0.87868 19.6213 Q 0 18.7426 0 17.5 L 0 3.5 Q 0 2.25736 0.87868 1.37868 Q 1.75736 0.5 3 0.5 L 27 0.5 M 10.8213 3.5 L 10.8213 5.75 L 9 5.75 Q 8.68934 5.75 8.46967 5.96967 Q 8.25 6.18934 8.25 6.5 Q 8.25 6.81066 8.46967 7.03033 Q 8.68934 7.25 9 7.25 L 10.8213 7.25 L 10.8213 13.5 Q 10.8213 13.8107 11.041 14.0303 Q 11.2606 14.25 11.5713 14.25 L 17.6787 14.25 L 17.6787 16.5 Q 17.6787 16.8107 17.8984 17.0303 Q 18.118 17.25 18.4287 17.25 Q 18.7394 17.25 18.959 17.0303 Q 19.1787 16.8107 19.1787 16.5 L 19.1787 14.25 L 21 14.25 Q 21.3107 14.25 21.5303 14.0303 Q 21.75 13.8107 21.75 13.5 Q 21.75 13.1893 21.5303 12.9697 Q 21.3107 12.75 21 12.75 L 19.1787 12.75 L 19.1787 6.5 Q 19.1787 6.18934 18.959 5.96967 Q 18.7394 5.75 18.4287 5.75 L 12.3213 5.75 L 12.3213 3.5 Q 12.3213 3.18934 12.1016 2.96967 Q 11.882 2.75 11.5713 2.75 Q 11.2606 2.75 11.041 2.96967 Q 10.8213 3.18934 10.8213 3.5 M 12.3213 7.25 L 17.6787 7.25 L 17.6787 12.75 L 12.3213 12.75 L 12.3213 7.25" }
        }
    }
}
