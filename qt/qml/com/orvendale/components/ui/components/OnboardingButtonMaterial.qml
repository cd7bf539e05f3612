import QtQuick
import com.orvendale.components

// The glass surface of the onboarding advance button: a bevelled body in an accent shade, tinted on
// hover and dulled while pressed, with a light that runs around the outline every 2.2 s while ready (a
// steady halo under reduced motion). It draws no label and takes no input.
Item {
    id: root

    property bool ready: false
    property bool sceneActive: true
    // Any change restarts the light from the top centre.
    property int section: 0
    property real cornerRadius: Theme.s(9)
    property color accentColor: Theme.colors.accent
    property color baseColor: accentColor
    property bool hovered: false
    property bool pressed: false
    property bool reducedMotion: false

    property real _glowOpacity: ready ? 1 : 0
    readonly property real _padding: _glowOpacity > 0 ? Theme.s(16) : Theme.s(1)
    property real _phase: 0
    property real _sweepOpacity: 0
    property real _hoverAmount: hovered ? 1 : 0
    property real _pressAmount: pressed ? 1 : 0
    readonly property alias cue: cueAnimation

    function restartCue(): void {
        cueAnimation.stop()
        _phase = 0
        _sweepOpacity = 0
        if (ready && !reducedMotion)
            cueAnimation.start()
    }

    // Several requests in one pass of the event loop restart the cue once, at its end.
    function _requestRestart(): void {
        restartRequest.restart()
    }

    onReadyChanged: _requestRestart()
    onSectionChanged: _requestRestart()
    onReducedMotionChanged: _requestRestart()
    Component.onCompleted: _requestRestart()

    Behavior on _glowOpacity {
        NumberAnimation {
            duration: Theme.animation.fast
        }
    }
    Behavior on _hoverAmount {
        NumberAnimation {
            duration: 120
        }
    }
    Behavior on _pressAmount {
        NumberAnimation {
            duration: 90
        }
    }

    Timer {
        id: restartRequest
        interval: 0
        onTriggered: root.restartCue()
    }

    ShaderEffect {
        objectName: "buttonSurface"
        x: -root._padding
        y: -root._padding
        width: root.width + 2 * root._padding
        height: root.height + 2 * root._padding
        fragmentShader: "qrc:/shaders/ui/shaders/onboardingbutton.frag.qsb"

        property real phase: root._phase
        property real strength: root._glowOpacity * (root.reducedMotion ? 0.24 : root._sweepOpacity)
        property real moving: root.reducedMotion ? 0 : 1
        property real hoverAmount: root._hoverAmount
        property real pressAmount: root._pressAmount
        property real cornerRadius: root.cornerRadius
        property real uiScale: Theme.uiScale
        property real padding: root._padding
        property size resolution: Qt.size(width, height)
        property color baseColor: root.baseColor
        property color accentColor: root.accentColor
    }

    ParallelAnimation {
        id: cueAnimation

        paused: running && (!root.sceneActive || !root.visible || root._glowOpacity <= 0)

        NumberAnimation {
            target: root
            property: "_sweepOpacity"
            to: 1
            duration: Theme.animation.settle
        }
        NumberAnimation {
            target: root
            property: "_phase"
            from: 0
            to: 1
            duration: 2200
            loops: Animation.Infinite
        }
    }
}
