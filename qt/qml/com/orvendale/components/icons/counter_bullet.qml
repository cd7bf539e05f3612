import QtQuick
import QtQuick.Shapes

// A counter: a disc with the numeral 1 cut out.
Item {
    id: root

    property color color: "#ffffffff"

    implicitWidth: 30
    implicitHeight: 30
    transform: Scale {
        xScale: root.width / 30
        yScale: root.height / 30
    }

    Shape {
        ShapePath {
            // The disc clockwise, the numeral against it.
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 25 15 Q 25 19.1421 22.0711 22.0711 Q 19.1421 25 15 25 Q 10.8579 25 7.92893 22.0711 Q 5 19.1421 5 15 Q 5 10.8579 7.92893 7.92893 Q 10.8579 5 15 5 Q 19.1421 5 22.0711 7.92893 Q 25 10.8579 25 15 M 16.1523 10.6533 L 15.2285 10.6533 Q 14.2 11.75 12.5645 12.46 L 12.5645 13.4219 Q 13.9 12.75 14.9561 11.95 L 14.9561 19.8184 L 16.1523 19.8184 L 16.1523 10.6533" }
        }
    }
}
