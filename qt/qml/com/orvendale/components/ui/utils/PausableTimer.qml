import QtQuick

// A Timer whose delay runs on the animation clock, so it pauses, resumes and keeps step with the animations
// it accompanies. It never triggers on start.
SequentialAnimation {
    id: timer

    property int interval: 1000
    property bool repeat: false
    // The delay that the running loop was built with.
    property int _runningDelay: 0
    readonly property NextTurnCall _restartTurn: NextTurnCall {}

    signal triggered()

    loops: repeat ? Animation.Infinite : 1

    function _delayFor(value: var): var {
        return Math.max(1, value)
    }

    // A running animation keeps the durations it started with; a repeating timer whose interval changed
    // during a delay starts over so that the next delay has the new length.
    function _restartWithNewDelay() {
        if (running && repeat && _runningDelay !== _delayFor(interval))
            restart()
    }

    onStarted: _runningDelay = _delayFor(interval)

    PauseAnimation {
        duration: timer._delayFor(timer.interval)
    }
    ScriptAction {
        script: {
            timer.triggered()
            if (timer.repeat && timer._runningDelay !== timer._delayFor(timer.interval))
                timer._restartTurn.schedule(timer._restartWithNewDelay)
        }
    }
}
