import QtQuick
import QtQuick.Shapes
import com.orvendale.components

// A three-quarter ring turning clockwise, on a render-thread animator. The ring's edges are smoothed by
// the multisampled windows of the UI (the shape renderer of this Qt has no antialiasing of its own).
Item {
    id: root

    property bool running: true
    property color color: Theme.colors.foregroundSubtle

    readonly property real _strokeWidth: Math.max(1.5, Math.min(width, height) / 10)
    readonly property bool _spinning: running && visible && Window.window !== null && Window.window.visible
                                      && Window.window.visibility !== Window.Minimized

    implicitWidth: Theme.s(16)
    implicitHeight: Theme.s(16)

    Shape {
        id: shape
        objectName: "spinnerShape"
        anchors.fill: parent
        antialiasing: true

        ShapePath {
            objectName: "spinnerRing"
            fillColor: "transparent"
            strokeColor: root.color
            strokeWidth: root._strokeWidth
            capStyle: ShapePath.RoundCap

            PathAngleArc {
                centerX: root.width / 2
                centerY: root.height / 2
                radiusX: (root.width - root._strokeWidth) / 2
                radiusY: (root.height - root._strokeWidth) / 2
                startAngle: -90
                sweepAngle: 270
            }
        }
    }

    RotationAnimator {
        objectName: "spinnerRotation"
        target: shape
        from: 0
        to: 360
        duration: 900
        loops: Animation.Infinite
        running: root._spinning
    }
}
