import QtQuick
import QtQuick.Shapes

// Warning: an outlined triangle with an exclamation mark inside it.
Item {
    id: root

    property color color: "#DCC600"

    implicitWidth: 16
    implicitHeight: 16
    transform: Scale {
        xScale: root.width / 16
        yScale: root.height / 16
    }

    Shape {
        anchors.fill: parent
        antialiasing: true
        smooth: true

        ShapePath {
            // The outer triangle, the inner one run the other way (a hole), then the dot and the bar inside it.
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M 6.3667 0.874817 C 7.0422 -0.291606 8.7215 -0.291606 9.39697 0.874817 L 15.5269 11.491 C 16.2009 12.6574 15.3606 14.116 14.0112 14.116 L 1.75244 14.116 C 0.403 14.116 -0.43725 12.6574 0.236816 11.491 Z"
                    + " M 8.09814 1.62482 C 7.98999 1.43734 7.77368 1.43734 7.66553 1.62482 L 1.53564 12.241 C 1.42725 12.4285 1.5376 12.616 1.75244 12.616 L 14.0112 12.616 C 14.2261 12.616 14.3364 12.4285 14.228 12.241 Z"
                    + " M 8.57471 11.6902 L 7.20459 11.6902 L 7.20459 10.3143 L 8.57568 10.3143 Z"
                    + " M 7.20557 4.43829 L 8.57568 4.43829 L 8.57568 9.51837 L 7.20557 9.51837 Z"
            }
        }
    }
}
