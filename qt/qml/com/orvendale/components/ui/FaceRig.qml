import QtQuick
import com.orvendale.components

// The life of the robot's LED face over its art: expression changes that blink through, idle blinks (some
// doubled) at random intervals, and bursts of quick pupil darts around the caller's look point. Everything
// runs on the animation clock and pauses while the scene is inactive.
Item {
    id: rig

    property color ledColor: "white"
    property string expression: "neutral"
    property bool idleBlinks: true
    property bool sceneActive: true
    readonly property list<string> expressionNames: art.faces
    property real gazeAmplitudeX: 18
    property real gazeAmplitudeY: 10
    property real lookX: 0
    property real lookY: 0
    property real gazeRangeX: 48
    property real gazeRangeY: 32
    // Uniform draws in [0, 1); tests put their own sequence here.
    property var random: Math.random

    property real _blink: 1
    property string _shown: ""
    property string _pending: ""
    property bool _doubleBlinkPending: false
    property real _gazeX: 0
    property real _gazeY: 0
    property int _dartsLeft: 0
    // Set once the first face is shown and the idle timers' first intervals are drawn.
    property bool _started: false

    function _uniform(): real {
        return rig.random.call(rig)
    }

    function _draw(base: int, spread: int): int {
        return Math.floor(base + _uniform() * spread)
    }

    function _clamp(value: real, low: real, high: real): real {
        return Math.max(low, Math.min(high, value))
    }

    function _applyPending(): void {
        if (_pending === "")
            return
        _shown = _pending
        art.face = _pending
        _pending = ""
    }

    function _expressionChanged(): void {
        if (!_started || (expression === _shown && _pending === ""))
            return
        if (expressionNames.indexOf(expression) < 0) {
            Logger.warn("FaceRig", "unknown expression: " + expression)
            return
        }
        _pending = expression
        blinkSwap.restart()
    }

    function _idleBlink(): void {
        idleBlinkTimer.interval = _draw(3200, 3600)
        if (blinkSwap.running)
            return
        _doubleBlinkPending = _uniform() < 0.28
        idleBlinkAnim.restart()
    }

    function _burst(): void {
        fixationTimer.interval = _draw(700, 1400)
        _dartsLeft = 1 + Math.floor(_uniform() * 3)
        _dart()
    }

    function _dart(): void {
        if (!idleBlinks) {
            _dartsLeft = 0
            return
        }
        --_dartsLeft
        const home = _uniform() < 0.3
        const targetX = home ? lookX : _clamp(_gazeX + (2 * _uniform() - 1) * gazeAmplitudeX * 0.9,
                                              lookX - gazeAmplitudeX, lookX + gazeAmplitudeX)
        const targetY = home ? lookY : _clamp(_gazeY + (2 * _uniform() - 1) * gazeAmplitudeY * 0.9,
                                              lookY - gazeAmplitudeY, lookY + gazeAmplitudeY)
        _gazeX = _clamp(targetX, -gazeRangeX, gazeRangeX)
        _gazeY = _clamp(targetY, -gazeRangeY, gazeRangeY)
        if (_dartsLeft > 0) {
            dartPause.interval = _draw(120, 160)
            dartPause.restart()
        }
    }

    function _snapToLook(): void {
        _dartsLeft = 0
        _gazeX = _clamp(lookX, -gazeRangeX, gazeRangeX)
        _gazeY = _clamp(lookY, -gazeRangeY, gazeRangeY)
    }

    width: 1034
    height: 512

    onExpressionChanged: _expressionChanged()
    onLookXChanged: _snapToLook()
    onLookYChanged: _snapToLook()
    Component.onCompleted: {
        _shown = expression
        art.face = expression
        idleBlinkTimer.interval = _draw(3200, 3600)
        fixationTimer.interval = _draw(700, 1400)
        _started = true
    }

    Behavior on _gazeX {
        enabled: rig.sceneActive

        NumberAnimation {
            duration: 90
            easing.type: Easing.OutCubic
        }
    }
    Behavior on _gazeY {
        enabled: rig.sceneActive

        NumberAnimation {
            duration: 90
            easing.type: Easing.OutCubic
        }
    }

    SequentialAnimation {
        id: blinkSwap

        paused: blinkSwap.running && !rig.sceneActive

        NumberAnimation {
            target: rig
            property: "_blink"
            to: 0.05
            duration: 80
            easing.type: Easing.InCubic
        }
        ScriptAction {
            script: rig._applyPending()
        }
        NumberAnimation {
            target: rig
            property: "_blink"
            to: 1
            duration: 140
            easing.type: Easing.OutBack
        }
    }

    SequentialAnimation {
        id: idleBlinkAnim

        paused: idleBlinkAnim.running && !rig.sceneActive
        onFinished: {
            if (rig._doubleBlinkPending) {
                rig._doubleBlinkPending = false
                doubleBlinkPause.restart()
            }
        }

        NumberAnimation {
            target: rig
            property: "_blink"
            to: 0.05
            duration: 70
            easing.type: Easing.InCubic
        }
        NumberAnimation {
            target: rig
            property: "_blink"
            to: 1
            duration: 120
            easing.type: Easing.OutBack
        }
    }

    PausableTimer {
        id: doubleBlinkPause

        interval: 140
        paused: doubleBlinkPause.running && !rig.sceneActive
        onTriggered: {
            if (!blinkSwap.running)
                idleBlinkAnim.restart()
        }
    }

    PausableTimer {
        id: idleBlinkTimer

        repeat: true
        running: rig.idleBlinks && rig._started
        paused: idleBlinkTimer.running && !rig.sceneActive
        onTriggered: rig._idleBlink()
    }

    PausableTimer {
        id: fixationTimer

        repeat: true
        running: rig.idleBlinks && rig._started
        paused: fixationTimer.running && !rig.sceneActive
        onTriggered: rig._burst()
    }

    PausableTimer {
        id: dartPause

        paused: dartPause.running && !rig.sceneActive
        onTriggered: rig._dart()
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    FaceArt {
        id: art

        anchors.fill: parent
        ledColor: rig.ledColor
        blink: rig._blink
        pupilShiftX: rig._gazeX
        pupilShiftY: rig._gazeY
    }
}
