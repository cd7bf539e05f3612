import QtQuick
import Orvendale.Rive
import com.orvendale.components

// The desk monitor's screen in the onboarding scene: a square item that the window's 3D texture grabs. It
// plays one state machine of the animation file per section, reads the order of its timelines from the
// machine's own graph, shows how far the playing segment has run, bursts static when a section is left
// unwatched, and reloads the file to return to the resting frame. Parked outside the window, still in its
// item tree, so that its layer keeps refreshing.
FocusScope {
    id: monitor

    property bool sceneActive: true
    readonly property bool refreshing: sceneActive && (view.playing || staticFx.amount > 0 || _refreshFrames > 0)
    property url source
    property string machine: ""
    readonly property real progress: machine === "" || _segmentLength <= 0
                                     ? 0 : Math.min(1, (_segmentBefore + _stateTime) / _segmentLength)
    readonly property bool watched: machine === "" || _segmentLength <= 0 || _loopSeen
    property var vm: ({})
    property int textureSize: 1024
    property bool flipV: true
    property bool flipH: false
    readonly property string restingTimeline: "intro"
    // Anything with warn(category, message) and debug(category, message).
    property var logger: Logger

    property int _refreshFrames: 2
    // The source the view is given: empty while a reset holds it.
    readonly property url _liveSource: _resetting ? "" : source
    property var _graph: ({})
    property var _chain: []
    property string _loopName: ""
    property real _totalSecs: 0
    readonly property string _stateName: view.stateMachine ? view.stateMachine.currentStateTimeline : ""
    readonly property real _stateTime: view.stateMachine ? view.stateMachine.currentStateTime : 0
    property bool _loopSeen: false
    property string _lastStateName: ""
    property real _lastStateTime: 0
    // A reset holds the empty source until the view has cleared its content and the delay has passed.
    property bool _resetting: false
    property bool _resetCleared: true
    property bool _resetWaited: true
    property bool _reportDue: false
    // The segment the playhead is on: the spine while it is on it, else the playing state alone.
    readonly property int _spineIndex: _stateName === "" ? -1 : _indexIn(_chain, _stateName)
    readonly property real _segmentBefore: _spineIndex > 0 ? _durationsOf(_chain.slice(0, _spineIndex)) : 0
    readonly property real _segmentLength: _stateName === "" ? 0
                                          : (_spineIndex >= 0 ? _totalSecs : view.animationDuration(_stateName))
    readonly property string _segmentEnd: _spineIndex >= 0 ? _chain[_chain.length - 1] : _stateName
    readonly property bool _segmentLoops: _spineIndex >= 0 ? _loopName !== ""
                                                           : _stateName !== "" && view.animationLoops(_stateName)

    function requestRefresh(): void {
        _refreshFrames = 2
    }

    function burstStatic(): void {
        staticTime.restart()
        burst.restart()
    }

    function reset(): void {
        _resetCleared = view.stateMachineNames.length === 0 && view.animationNames.length === 0
        _resetWaited = false
        _resetting = true
        resetTimer.restart()
    }

    function _finishReset(): void {
        if (_resetCleared && _resetWaited)
            _resetting = false
    }

    function _indexIn(names: var, name: string): int {
        return names.indexOf(name)
    }

    function _joined(names: var): string {
        return names.join(", ")
    }

    function _durationsOf(names: var): real {
        return names.reduce((sum, name) => sum + view.animationDuration(name), 0)
    }

    function _warn(message: string): void {
        logger.warn("OnboardingMonitor", message)
    }

    // The spine of the machine's graph, walked from its entry state: each state has at most one onward
    // timeline state; the last one reached is the tail, and it loops by its own setting or by an edge back.
    function _derive(graph: var): var {
        const empty = { chain: [], loopName: "" }
        if (!graph || !graph.states)
            return empty
        let onward = {}
        for (const edge of graph.transitions || []) {
            if (edge.from === "")
                continue
            if (!onward[edge.from])
                onward[edge.from] = []
            onward[edge.from].push(edge.to)
        }
        let chain = []
        let seen = {}
        let state = graph.entry || ""
        while (state !== "") {
            const targets = (onward[state] || []).filter(name => name !== "")
            if (targets.length > 1) {
                _warn("state machine \"" + machine + "\" isn't a simple spine (state \"" + state
                      + "\" branches) — can't derive a sequence")
                return empty
            }
            seen[state] = true
            if (targets.length === 0)
                return { chain: chain.concat([state]), loopName: view.animationLoops(state) ? state : "" }
            if (seen[targets[0]])
                return { chain: chain.concat([state]), loopName: state }
            chain.push(state)
            state = targets[0]
        }
        return empty
    }

    function _rederive(): void {
        const known = machine !== "" && _indexIn(view.stateMachineNames, machine) >= 0
        _graph = known ? view.stateMachineGraph(machine) : {}
        const sequence = _derive(_graph)
        _chain = sequence.chain
        _loopName = sequence.loopName
        _totalSecs = _durationsOf(_chain)
    }

    function _restartSequence(): void {
        _loopSeen = false
        _lastStateTime = 0
        _lastStateName = ""
    }

    function _judgeSample(): void {
        if (_stateName !== _lastStateName) {
            _loopSeen = false
            if (_stateName !== "")
                logger.debug("OnboardingMonitor", "segment \"" + _stateName + "\" (" + (_spineIndex >= 0 ? "on" : "off")
                             + " spine) " + _segmentLength.toFixed(2) + "s" + (_segmentLoops ? " (loops)" : ""))
        } else if (_stateName !== "" && _stateName === _segmentEnd) {
            if (_segmentLoops) {
                if (_stateTime < _lastStateTime)
                    _loopSeen = true
            } else {
                const duration = view.animationDuration(_segmentEnd)
                if (duration > 0 && _stateTime >= duration - 0.05)
                    _loopSeen = true
            }
        }
        _lastStateTime = _stateTime
        _lastStateName = _stateName
    }

    function _pushVm(): void {
        requestRefresh()
        const instance = view.viewModel
        if (!instance || !vm)
            return
        for (const key of Object.keys(vm)) {
            const trigger = instance.trigger(key)
            if (trigger) {
                trigger.fire()
                continue
            }
            if (!instance.property(key)) {
                _warn("no view-model property \"" + key + "\" — have: " + _joined(instance.propertyNames))
                continue
            }
            instance.props[key] = vm[key]
        }
    }

    // Until a file has loaded there is nothing to judge; its names arriving runs the report again.
    function _report(): void {
        const timelines = view.animationNames
        if (timelines.length === 0 && view.stateMachineNames.length === 0)
            return
        if (timelines.length > 0 && _indexIn(timelines, restingTimeline) < 0)
            _warn("no timeline \"" + restingTimeline + "\" for the resting frame — have: " + _joined(timelines))
        if (machine === "")
            return
        const machines = view.stateMachineNames
        if (_indexIn(machines, machine) < 0) {
            _warn("no state machine \"" + machine + "\" — have: " + _joined(machines))
            return
        }
        // The view loads on its render thread: the file can be there before the signal of its names is.
        _rederive()
        if (_chain.length === 0) {
            _warn("state machine \"" + machine + "\" yielded no chain from its entry state")
            return
        }
        logger.debug("OnboardingMonitor", "\"" + machine + "\" states: " + _joined(_graph.states || []))
        const steps = _chain.map(name => name + "=" + view.animationDuration(name).toFixed(2) + "s"
                                 + (name === _loopName ? " (loops)" : ""))
        logger.debug("OnboardingMonitor", "\"" + machine + "\" sequence: " + steps.join(" -> ") + " | total "
                     + _totalSecs.toFixed(2) + "s")
    }

    x: -4 * width
    y: 0
    width: textureSize
    height: textureSize

    // Once per event-loop pass, when the graph bindings have settled.
    function _scheduleReport(): void {
        if (_reportDue)
            return
        _reportDue = true
        nextTurn.schedule(() => {
            monitor._reportDue = false
            monitor._report()
        })
    }

    onMachineChanged: {
        _rederive()
        _restartSequence()
        _scheduleReport()
        if (machine === "")
            reset()
    }
    onSceneActiveChanged: {
        if (sceneActive)
            requestRefresh()
    }
    on_LiveSourceChanged: requestRefresh()
    on_StateTimeChanged: _judgeSample()
    onVmChanged: _pushVm()

    Connections {
        target: view

        function onStateMachineNamesChanged(): void {
            monitor._rederive()
            monitor.requestRefresh()
            monitor._scheduleReport()
            if (String(view.source) === "") {
                monitor._resetCleared = true
                monitor._finishReset()
            }
        }
        function onAnimationNamesChanged(): void {
            monitor.requestRefresh()
        }
        function onStateMachineChanged(): void {
            monitor._restartSequence()
        }
        function onViewModelChanged(): void {
            monitor._pushVm()
        }
    }

    Connections {
        target: Theme

        function onCurrentThemeChanged(): void {
            monitor.requestRefresh()
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    // Dirties the item every frame while something changes, so that the 3D layer grabs it again.
    Rectangle {
        objectName: "heartbeat"
        width: 1
        height: 1
        color: "black"

        NumberAnimation on opacity {
            from: 0.98
            to: 1.0
            duration: 100
            loops: Animation.Infinite
            running: monitor.refreshing
        }
    }

    RiveView {
        id: view
        objectName: "monitorView"
        anchors.fill: parent
        // Only a texture of the stage: nothing a user can reach with Tab.
        activeFocusOnTab: false
        source: monitor._liveSource
        playbackMode: monitor.machine !== "" ? RiveView.PlaybackMode.StateMachine : RiveView.PlaybackMode.Animation
        animationName: monitor.restingTimeline
        stateMachineName: monitor.machine
        fit: RiveView.Fit.Fill
        playing: monitor.sceneActive && String(monitor._liveSource) !== "" && monitor.machine !== ""
        transform: Scale {
            origin.x: view.width / 2
            origin.y: view.height / 2
            xScale: monitor.flipH ? -1 : 1
            yScale: monitor.flipV ? -1 : 1
        }
    }

    Rectangle {
        id: track
        objectName: "progressTrack"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: Theme.s(10) * monitor.textureSize / 1024
        color: Qt.rgba(1, 1, 1, 0.14)
        visible: monitor.machine !== "" && (monitor._totalSecs > 0 || monitor._segmentLength > 0)

        Rectangle {
            objectName: "progressFill"
            anchors.left: parent.left
            height: parent.height
            width: track.width * monitor.progress
            color: "#FFFFFF"

            Behavior on width {
                enabled: monitor.sceneActive

                NumberAnimation {
                    duration: 120
                    easing.type: Easing.Linear
                }
            }
        }
    }

    // Generated noise over the animation, so the view draws straight into the scene with no capture pass.
    ShaderEffect {
        id: staticFx
        objectName: "monitorStatic"

        property real amount: 0
        property real time: 0
        property real rows: 170
        property real cells: 240

        anchors.fill: parent
        visible: amount > 0
        fragmentShader: "qrc:/shaders/ui/shaders/monitorstatic.frag.qsb"
    }

    SequentialAnimation {
        id: burst
        paused: running && !monitor.sceneActive

        NumberAnimation {
            target: staticFx
            property: "amount"
            to: 0.9
            duration: 70
            easing.type: Easing.Linear
        }
        NumberAnimation {
            target: staticFx
            property: "amount"
            to: 0
            duration: 200
            easing.type: Easing.OutQuad
        }
    }

    NumberAnimation {
        id: staticTime
        target: staticFx
        property: "time"
        from: 0
        to: 600
        duration: 600000
        loops: Animation.Infinite
        paused: running && (!monitor.sceneActive || staticFx.amount <= 0)
    }

    NextTurnCall {
        id: nextTurn
    }

    PausableTimer {
        id: resetTimer
        interval: 48
        paused: running && !monitor.sceneActive
        onTriggered: {
            monitor._resetWaited = true
            monitor._finishReset()
        }
    }

    FrameAnimation {
        running: monitor.sceneActive && monitor._refreshFrames > 0
        onTriggered: monitor._refreshFrames = Math.max(0, monitor._refreshFrames - 1)
    }
}
