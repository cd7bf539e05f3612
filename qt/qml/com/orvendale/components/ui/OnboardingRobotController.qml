import QtQuick
import QtQuick3D
import com.orvendale.components

// The one owner of the onboarding robot's motion: one body clip at a time beside the accessory layer,
// hand-made blends between clips' first-frame poses, the walk, the greeting and idle gestures on the legal
// step, and each narrated step's lines typed into the bubble with the robot's face, gesture and gaze.
// The window hands in the robot, the face rig, the bubble and the live-face material.
Item {
    id: controller

    property Node robot: null
    property FaceRig faceRig: null
    property SpeechBubble speech: null
    property Material faceMaterial: null
    // Anything with warn(category, message) and debug(category, message).
    property var logger: Logger
    property int currentStep: 0
    property int walkCycles: 0
    property bool sceneActive: true
    property bool playbackReady: true
    readonly property list<string> accessoryClips: ["Tummy Idle"]
    property bool busy: false
    property bool greeted: false
    // Uniform draws in [0, 1) for the idle gestures' intervals; tests put their own here.
    property var random: Math.random

    property var stepScript: []
    property int currentLine: -1
    readonly property var _lines: {
        const section = stepScript[currentStep - 1]
        return section && section.lines ? section.lines : []
    }
    readonly property int lineCount: _lines.length
    readonly property bool onLastLine: lineCount > 0 && currentLine >= lineCount - 1

    readonly property string greeting: "<b>Welcome!</b> Gotta love the super-fun legal step! Please agree before using Kestrelio."

    property bool _initialized: false
    property Node _headTurn: null
    property Animation _onceAnim: null
    property Animation _finishedAnim: null
    property var _onceThen: null
    property int _walkCyclesLeft: 0
    property var _poseNodes: []
    property var _startPoses: ({})
    property var _blendFrom: []
    property var _blendTo: []
    property string _blendTarget: ""
    property bool _blendOnce: false
    property real _blendT: 0
    property bool _giggleNext: false
    property bool _enterAtLastLine: false
    property int _prevStep: 0

    signal requestNextStep()
    signal requestPrevStep()

    function _listOf(list: var): var {
        let result = []
        for (let i = 0; list && i < list.length; ++i)
            result.push(list[i])
        return result
    }

    // The robot's own objects in order; Qt 6.4 lists each of them in data twice.
    function _objects(): var {
        let result = []
        for (const entry of _listOf(robot ? robot.data : null)) {
            if (result.indexOf(entry) < 0)
                result.push(entry)
        }
        return result
    }

    function _clips(): var {
        return _objects().filter(o => o && o.startFrame !== undefined && o.animations !== undefined)
    }

    function _bodyClips(): var {
        return _clips().filter(clip => accessoryClips.indexOf(clip.objectName) < 0)
    }

    function _clipNamed(name: string): var {
        return _clips().find(clip => clip.objectName === name) || null
    }

    function _animationsOf(clip: var): var {
        return _listOf(clip.animations)
    }

    function hasClip(name: string): bool {
        return robot !== null && name !== "" && _clipNamed(name) !== null
    }

    function findByObjectName(node: var, name: string): var {
        if (!node)
            return null
        if (node.objectName === name)
            return node
        for (const child of _listOf(node.children)) {
            const found = findByObjectName(child, name)
            if (found)
                return found
        }
        return null
    }

    function clipDurationMs(name: string): real {
        const clip = _objects().find(o => o && o.objectName === name && o.startFrame !== undefined
                                     && o.framesPerSecond)
        return clip ? 1000 * (clip.endFrame - clip.startFrame) / clip.framesPerSecond : 0
    }

    function totalWalkMs(cycles: int): real {
        return clipDurationMs("WalkStart") + Math.max(0, cycles) * clipDurationMs("WalkCycle")
            + clipDurationMs("WalkEnd")
    }

    // A hard cut. Every other body clip is disabled before the named one is enabled: a disabled Timeline
    // writes back what it recorded when enabled, and an enabled one records what it finds.
    function setActiveClip(name: string, once: bool): void {
        if (!robot)
            return
        _onceAnim = null
        _onceThen = null
        _blendTarget = ""
        blendAnim.stop()
        let active = null
        for (const clip of _bodyClips()) {
            if (clip.objectName === name && active === null) {
                active = clip
                continue
            }
            clip.enabled = false
            for (const animation of _animationsOf(clip)) {
                animation.loops = Animation.Infinite
                animation.running = false
            }
        }
        if (active === null) {
            logger.warn("Robot", "no clip timeline named " + name)
            return
        }
        active.enabled = true
        active.currentFrame = active.startFrame
        const animations = _animationsOf(active)
        for (const animation of animations) {
            animation.loops = once ? 1 : Animation.Infinite
            animation.running = true
        }
        for (const animation of animations)
            animation.restart()
        if (once && animations.length > 0)
            _onceAnim = animations[0]
    }

    function playOnceThen(name: string, then: var): void {
        setActiveClip(name, true)
        _onceThen = then
    }

    function _handOff(): void {
        if (_finishedAnim === null || _finishedAnim !== _onceAnim)
            return
        _finishedAnim = null
        _onceFinished()
    }

    function _onceFinished(): void {
        const then = _onceThen
        _onceThen = null
        _onceAnim = null
        if (then)
            then()
        else
            crossfadeToClip("Idle", 260, false)
    }

    function _poseOf(node: var): var {
        const p = node.position, r = node.rotation
        return { position: Qt.vector3d(p.x, p.y, p.z), rotation: Qt.quaternion(r.scalar, r.x, r.y, r.z) }
    }

    function _rotationsDiffer(a: var, b: var): bool {
        for (let i = 0; i < a.length; ++i) {
            const p = a[i].rotation, q = b[i].rotation
            if (Math.abs(p.scalar - q.scalar) + Math.abs(p.x - q.x) + Math.abs(p.y - q.y) + Math.abs(p.z - q.z) > 0.0001)
                return true
        }
        return false
    }

    function captureStartPoses(): void {
        _poseNodes = []
        _startPoses = {}
        const clips = _bodyClips()
        if (clips.length === 0)
            return
        let nodes = []
        for (const clip of clips) {
            for (const group of _listOf(clip.keyframeGroups)) {
                if (group.target && nodes.indexOf(group.target) < 0)
                    nodes.push(group.target)
            }
        }
        if (nodes.length === 0) {
            logger.warn("Robot", "no animated nodes found — clip crossfade disabled")
            return
        }
        const saved = clips.map(clip => ({ enabled: clip.enabled, frame: clip.currentFrame }))
        for (const clip of clips)
            clip.enabled = false
        let poses = {}
        for (const clip of clips) {
            clip.enabled = true
            clip.currentFrame = clip.startFrame
            poses[clip.objectName] = nodes.map(node => _poseOf(node))
            clip.enabled = false
        }
        clips.forEach((clip, i) => {
            clip.currentFrame = saved[i].frame
            clip.enabled = saved[i].enabled
        })
        const names = Object.keys(poses)
        if (!names.slice(1).some(name => _rotationsDiffer(poses[names[0]], poses[name]))) {
            logger.warn("Robot", "start-pose capture produced identical poses for every clip"
                        + " — crossfade disabled, clips will hard-cut")
            return
        }
        _poseNodes = nodes
        _startPoses = poses
    }

    function crossfadeToClip(name: string, ms: var, once: var): void {
        if (!robot || _poseNodes.length === 0 || !_startPoses[name] || !hasClip(name)) {
            if (hasClip(name))
                setActiveClip(name, once === true)
            return
        }
        _blendFrom = _poseNodes.map(node => _poseOf(node))
        _blendTo = _startPoses[name]
        _blendTarget = name
        _blendOnce = once === true
        for (const clip of _bodyClips()) {
            clip.enabled = false
            for (const animation of _animationsOf(clip))
                animation.stop()
        }
        _onceAnim = null
        _onceThen = null
        blendAnim.stop()
        blendAnim.duration = ms === undefined ? 180 : ms
        _blendT = 0
        blendAnim.restart()
    }

    // Positions move linearly; rotations by a normalised linear interpolation along the shorter arc.
    function _applyBlend(): void {
        if (_blendTarget === "" || _blendFrom.length === 0)
            return
        const t = _blendT
        _poseNodes.forEach((node, i) => {
            const a = _blendFrom[i], b = _blendTo[i]
            node.position = a.position.plus(b.position.minus(a.position).times(t))
            const p = a.rotation, q = b.rotation
            const s = p.scalar * q.scalar + p.x * q.x + p.y * q.y + p.z * q.z < 0 ? -1 : 1
            const w = p.scalar + (s * q.scalar - p.scalar) * t, x = p.x + (s * q.x - p.x) * t
            const y = p.y + (s * q.y - p.y) * t, z = p.z + (s * q.z - p.z) * t
            const n = Math.sqrt(w * w + x * x + y * y + z * z) || 1
            node.rotation = Qt.quaternion(w / n, x / n, y / n, z / n)
        })
    }

    function _blendDone(): void {
        const target = _blendTarget, once = _blendOnce
        _blendTarget = ""
        _blendFrom = []
        if (target !== "")
            setActiveClip(target, once)
    }

    function startWalk(cycles: int): void {
        _walkCyclesLeft = Math.max(0, cycles)
        playOnceThen("WalkStart", _walkStage)
    }

    function _walkStage(): void {
        if (_walkCyclesLeft > 0) {
            --_walkCyclesLeft
            playOnceThen("WalkCycle", _walkStage)
        } else {
            playOnceThen("WalkEnd", () => setActiveClip("Idle", false))
        }
    }

    function startAccessories(): void {
        for (const clip of _clips().filter(c => accessoryClips.indexOf(c.objectName) >= 0)) {
            clip.enabled = true
            for (const animation of _animationsOf(clip)) {
                animation.loops = Animation.Infinite
                animation.running = true
            }
        }
    }

    function bindAnimationSuspension(): void {
        for (const clip of _clips()) {
            for (const animation of _animationsOf(clip))
                animation.paused = Qt.binding(() => animation.running && !controller.sceneActive)
        }
    }

    function ready(): void {
        if (!robot)
            return
        _initialized = false
        bindAnimationSuspension()
        const face = findByObjectName(robot, "Face")
        if (face && faceMaterial)
            face.materials = [faceMaterial]
        else
            logger.warn("Robot", "Face model not found for live-face override")
        if (speech) {
            speech._head = findByObjectName(robot, "BubbleAnchor")
            speech._earL = findByObjectName(robot, "EarAnchor.L")
            speech._earR = findByObjectName(robot, "EarAnchor.R")
        }
        _headTurn = findByObjectName(robot, "HeadTurn")
        if (!_headTurn)
            logger.warn("Robot", "HeadTurn wrapper not found — head aim disabled; regenerate the robot scene "
                        + "with the HeadTurn node above the head")
        setActiveClip("Idle", false)
        startAccessories()
        try {
            captureStartPoses()
        } catch (error) {
            _poseNodes = []
            _startPoses = {}
            logger.warn("Robot", "start-pose capture failed; clips will hard-cut: " + error)
        }
        const poseCount = Object.keys(_startPoses).length
        logger.debug("Robot", "clip crossfade " + (poseCount > 0
            ? "ready: " + poseCount + " clip poses across " + _poseNodes.length + " nodes"
            : "unavailable — clips will hard-cut"))
        _initialized = true
        if (playbackReady)
            beginPlayback()
    }

    function beginPlayback(): void {
        if (!_initialized || !playbackReady)
            return
        narrationTimer.stop()
        greetingTimer.stop()
        if (currentStep === 0) {
            if (!greeted)
                greet()
        } else {
            startNarration()
        }
    }

    function _setExpression(name: string): void {
        if (faceRig)
            faceRig.expression = name
    }

    function greet(): void {
        if (busy || greeted || !robot || !speech)
            return
        greeted = true
        busy = true
        speech.play([
            { call: () => playOnceThen("Wave", _giggle) },
            { call: () => _setExpression("delighted") },
            { say: greeting },
            { call: () => _setExpression("neutral happy") }
        ])
    }

    function _giggle(): void {
        if (!hasClip("Giggling")) {
            setActiveClip("Idle", false)
            return
        }
        _setExpression("delighted")
        crossfadeToClip("Giggling", 200, true)
    }

    function waveOnce(): void {
        if (busy || !robot || (speech && speech.typing))
            return
        const giggle = _giggleNext && hasClip("Giggling")
        _giggleNext = !_giggleNext
        crossfadeToClip(giggle ? "Giggling" : "Wave", 200, true)
        _setExpression(giggle ? "delighted" : "happy")
        expressionTimer.interval = giggle ? Math.max(500, clipDurationMs("Giggling")) : 1700
        expressionTimer.restart()
    }

    // The eyes and head toward a line's look record, or back to the centre without one.
    function _aim(look: var): void {
        const value = key => (look && look[key]) || 0
        if (faceRig) {
            faceRig.lookX = value("x")
            faceRig.lookY = value("y")
        }
        if (_headTurn) {
            headAim.stop()
            headAim.from = _headTurn.eulerRotation
            headAim.to = Qt.vector3d(value("pitch"), value("yaw"), 0)
            headAim.start()
        }
    }

    function playLine(i: int): void {
        if (i < 0 || i >= lineCount || !speech)
            return
        currentLine = i
        const line = _lines[i]
        if (line.face && faceRig)
            faceRig.expression = line.face
        if (line.clip && hasClip(line.clip))
            crossfadeToClip(line.clip, undefined, true)
        _aim(line.look)
        speech.play([{ say: line.text }])
    }

    function startNarration(): void {
        currentLine = -1
        const start = _enterAtLastLine ? Math.max(0, lineCount - 1) : 0
        _enterAtLastLine = false
        playLine(start)
    }

    function advance(): void {
        if (!playbackReady) {
            requestNextStep()
            return
        }
        if (!speech)
            return
        // A section without lines opens nothing: moving on is all there is.
        if (lineCount === 0) {
            requestNextStep()
            return
        }
        if (currentLine < 0) {
            narrationTimer.stop()
            startNarration()
            return
        }
        if (speech.typing) {
            speech.skip()
            return
        }
        if (currentLine < lineCount - 1)
            playLine(currentLine + 1)
        else
            requestNextStep()
    }

    function retreat(): void {
        if (!playbackReady) {
            requestPrevStep()
            return
        }
        if (currentLine > 0) {
            playLine(currentLine - 1)
            return
        }
        _enterAtLastLine = true
        requestPrevStep()
    }

    function _stepChanged(): void {
        const previous = _prevStep
        _prevStep = currentStep
        narrationTimer.stop()
        currentLine = -1
        _aim(null)
        if (!playbackReady) {
            greetingTimer.stop()
            _enterAtLastLine = false
            return
        }
        if (currentStep >= 1) {
            narrationTimer.interval = previous === 0 && currentStep === 1 ? totalWalkMs(walkCycles) + 250 : 350
            narrationTimer.restart()
            return
        }
        _enterAtLastLine = false
        if (speech)
            speech.hideNow()
        if (previous >= 1) {
            greetingTimer.interval = totalWalkMs(walkCycles) + 250
            greetingTimer.restart()
        }
    }

    on_BlendTChanged: _applyBlend()
    onCurrentStepChanged: _stepChanged()

    // The hand-off runs once the clip's animation has finished signalling: the next stage may restart that
    // same animation.
    Connections {
        target: controller._onceAnim

        function onFinished(): void {
            controller._finishedAnim = controller._onceAnim
            Qt.callLater(controller._handOff)
        }
    }

    Connections {
        target: controller.speech

        function onFinished(): void {
            controller.busy = false
        }
    }

    NumberAnimation {
        id: blendAnim

        target: controller
        property: "_blendT"
        from: 0
        to: 1
        duration: 180
        easing.type: Easing.OutCubic
        paused: blendAnim.running && !controller.sceneActive
        onFinished: controller._blendDone()
    }

    PausableTimer {
        id: idleTimer

        interval: 7000
        repeat: true
        running: controller.currentStep === 0 && controller.greeted && !controller.busy && controller.robot !== null
        paused: idleTimer.running && !controller.sceneActive
        onTriggered: {
            controller.waveOnce()
            interval = Math.floor(5000 + controller.random.call(controller) * 5000)
        }
    }

    PausableTimer {
        id: expressionTimer

        paused: expressionTimer.running && !controller.sceneActive
        onTriggered: controller._setExpression("neutral happy")
    }

    PausableTimer {
        id: narrationTimer

        paused: narrationTimer.running && !controller.sceneActive
        onTriggered: controller.startNarration()
    }

    PausableTimer {
        id: greetingTimer

        paused: greetingTimer.running && !controller.sceneActive
        onTriggered: {
            controller.greeted = false
            controller.busy = false
            controller.greet()
        }
    }

    Vector3dAnimation {
        id: headAim

        target: controller._headTurn
        property: "eulerRotation"
        duration: 400
        easing.type: Easing.InOutCubic
        paused: headAim.running && !controller.sceneActive
    }
}
