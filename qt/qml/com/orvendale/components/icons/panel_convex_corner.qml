import QtQuick
import QtQuick.Shapes

// The fillet with which a side bar grows out of the window edge: filled between the curve and the top-right corner.
Item {
    id: root

    property color color: "#000000"

    implicitWidth: 7
    implicitHeight: 6
    transform: Scale {
        xScale: root.width / 7
        yScale: root.height / 6
    }

    Shape {
        anchors.fill: parent
        antialiasing: true
        smooth: true

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            startX: 0
            startY: 0
            PathCubic { control1X: 4.05; control1Y: 0; control2X: 7; control2Y: 2.69; x: 7; y: 6 }
            PathLine { x: 7; y: 0 }
            PathLine { x: 0; y: 0 }
        }
    }
}
