import QtQuick
import com.orvendale.components

// A thin track with an accent segment that sweeps across it again and again. The sweep is one looping
// render-thread animator, so it keeps moving while the GUI thread is blocked by a grab or a save.
Item {
    id: root

    property bool running: visible

    // An item in a hidden window still counts as visible; an animator left running there would keep
    // every window rendering through the shared animation clock.
    readonly property bool _sweeping: running && visible && Window.window !== null && Window.window.visible

    implicitWidth: Theme.s(200)
    implicitHeight: Theme.s(4)
    clip: true

    // The animator takes its start and end values when it starts.
    onWidthChanged: {
        if (sweep.running)
            sweep.restart()
    }

    Rectangle {
        objectName: "progressTrack"
        anchors.fill: parent
        radius: Theme.radius.xxs
        color: Theme.colors.surfaceActive
    }

    Rectangle {
        id: indicator
        objectName: "progressIndicator"
        x: -width
        width: root.width * 0.3
        height: root.height
        radius: Theme.radius.xxs
        color: Theme.colors.accent
    }

    XAnimator {
        id: sweep
        objectName: "progressSweep"
        target: indicator
        from: -indicator.width
        to: root.width
        duration: 1200
        easing.type: Easing.InOutQuad
        loops: Animation.Infinite
        running: root._sweeping
    }
}
