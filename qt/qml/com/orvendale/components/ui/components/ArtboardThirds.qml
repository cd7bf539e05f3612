pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import com.orvendale.components

// The crop's thirds as dashed lines, faded in while the artboard's handles show.
Shape {
    id: thirds

    required property real lineWidth
    required property bool shown

    opacity: shown ? 1 : 0
    visible: opacity > 0
    Behavior on opacity {
        NumberAnimation { duration: Theme.animation.fast; easing.type: Easing.OutQuad }
    }

    component GridLine: ShapePath {
        id: gridLine

        property real x1
        property real y1
        property real x2
        property real y2

        strokeColor: Theme.colors.foregroundSubtle
        strokeWidth: thirds.lineWidth
        fillColor: "transparent"
        strokeStyle: ShapePath.DashLine
        dashPattern: [4, 4]
        startX: x1
        startY: y1
        PathLine { x: gridLine.x2; y: gridLine.y2 }
    }

    GridLine { x1: thirds.width / 3; y1: 0; x2: thirds.width / 3; y2: thirds.height }
    GridLine { x1: thirds.width * 2 / 3; y1: 0; x2: thirds.width * 2 / 3; y2: thirds.height }
    GridLine { x1: 0; y1: thirds.height / 3; x2: thirds.width; y2: thirds.height / 3 }
    GridLine { x1: 0; y1: thirds.height * 2 / 3; x2: thirds.width; y2: thirds.height * 2 / 3 }
}
