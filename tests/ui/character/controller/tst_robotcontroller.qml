import QtQuick
import QtQuick3D
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The robot controller on a fixture robot of the generated scene's form, with a real face rig and speech
// bubble, on the stepping clock: the clip machine, its blends and the walk, the greeting and idle gestures,
// and the narration of the step script.
Item {
    id: page

    width: 800
    height: 600

    Component {
        id: robotComponent

        RobotFixture {}
    }

    Component {
        id: controllerComponent

        OnboardingRobotController {}
    }

    Component {
        id: rigComponent

        FaceRig {
            idleBlinks: false
        }
    }

    Component {
        id: bubbleComponent

        SpeechBubble {}
    }

    Component {
        id: loggerComponent

        QtObject {
            property var lines: []

            function warn(category: string, message: string): void {
                lines.push("warn " + category + ": " + message)
            }

            function debug(category: string, message: string): void {
                lines.push("debug " + category + ": " + message)
            }
        }
    }

    PrincipledMaterial {
        id: liveFace
    }

    Node {
        id: sceneRoot
    }

    UiTestCase {
        name: "RobotController"

        property int now: 0
        property var robot: null
        property var controller: null
        property var logger: null
        property var requests: []

        readonly property var script: [
            { title: "One", lines: [
                { text: "First line.", face: "happy", clip: "Explaining", look: { x: 20, y: -10, yaw: 15, pitch: 5 } },
                { text: "Second line." },
                { text: "Third line.", clip: "Nope" }
            ] },
            { title: "Two", lines: [{ text: "Step two." }, { text: "Step two again." }] },
            { title: "Three", lines: [] }
        ]

        function cleanup(): void {
            probe.releaseAnimationClock()
        }

        // A wired controller on the held clock; `ready` false leaves ready() to the test.
        function make(robotProperties: var, properties: var, callReady: bool): void {
            probe.holdAnimationClock()
            now = 0
            requests = []
            logger = createTemporaryObject(loggerComponent, page)
            robot = createTemporaryObject(robotComponent, page, robotProperties)
            const rig = createTemporaryObject(rigComponent, page)
            const bubble = createTemporaryObject(bubbleComponent, page)
            controller = createTemporaryObject(controllerComponent, page, Object.assign({
                robot: robot, faceRig: rig, speech: bubble, faceMaterial: liveFace, logger: logger,
                random: () => 0
            }, properties))
            verify(controller)
            controller.requestNextStep.connect(() => requests.push(["next", now]))
            controller.requestPrevStep.connect(() => requests.push(["prev", now]))
            if (callReady)
                controller.ready()
        }

        function clip(name: string): var {
            return controller._clipNamed(name)
        }

        function enabledBodyClips(): var {
            return controller._bodyClips().filter(c => c.enabled).map(c => c.objectName)
        }

        function runTo(until: int, each: var): void {
            while (now < until) {
                now += 1
                probe.stepAnimationClock(1)
                if (each)
                    each()
            }
        }

        // The body clip that plays at each change or restart, "" while none does, with the time of the first
        // step that shows it: a hand-off at t, which runs once the clip's signal is done, shows at t + 1.
        function recordClips(until: int): var {
            let changes = [], lastFrame = 0
            runTo(until, () => {
                const playing = enabledBodyClips().join("+")
                const frame = playing !== "" ? clip(playing).currentFrame : 0
                if (changes.length === 0 || changes[changes.length - 1][0] !== playing || frame < lastFrame)
                    changes.push([playing, now])
                lastFrame = frame
            })
            return changes
        }

        function fuzzyVector(actual: var, expected: var, what: string): void {
            for (const key of ["x", "y", "z"])
                fuzzyCompare(actual[key], expected[key], 0.001, what + " " + key)
        }

        function test_readyWiresTheScene(): void {
            make({}, { playbackReady: false }, true)
            compare(enabledBodyClips(), ["Idle"])
            verify(clip("Tummy Idle").enabled)
            const face = controller.findByObjectName(robot, "Face")
            compare(face.materials.length, 1)
            compare(face.materials[0], liveFace)
            compare(controller.speech._head.objectName, "BubbleAnchor")
            compare(controller.speech._earL.objectName, "EarAnchor.L")
            compare(controller.speech._earR.objectName, "EarAnchor.R")
            compare(controller._headTurn, robot.headTurn)
            compare(logger.lines, ["debug Robot: clip crossfade ready: 8 clip poses across 2 nodes"])
        }

        // The generated scene: every body clip's first pose, the live face, the bubble's anchors and the head's turn.
        function test_readyWiresTheRealRobot(): void {
            probe.holdAnimationClock()
            logger = createTemporaryObject(loggerComponent, page)
            const scene = Qt.createComponent("qrc:/qt/qml/com/orvendale/components/ui/robot/Robot.qml")
            compare(scene.status, Component.Ready, scene.errorString())
            robot = createTemporaryObject(scene, sceneRoot)
            controller = createTemporaryObject(controllerComponent, page, {
                robot: robot, faceRig: createTemporaryObject(rigComponent, page),
                speech: createTemporaryObject(bubbleComponent, page), faceMaterial: liveFace, logger: logger,
                playbackReady: false, random: () => 0
            })
            controller.ready()
            compare(logger.lines, ["debug Robot: clip crossfade ready: 12 clip poses across 39 nodes"])
            compare(enabledBodyClips(), ["Idle"])
            const face = controller.findByObjectName(robot, "Face")
            compare(face.materials.length, 1)
            compare(face.materials[0], liveFace)
            compare(controller.speech._head.objectName, "BubbleAnchor")
            compare(controller.speech._earL.objectName, "EarAnchor.L")
            compare(controller.speech._earR.objectName, "EarAnchor.R")
            compare(controller._headTurn.objectName, "HeadTurn")
        }

        function test_missingClipStopsTheBodyOnly(): void {
            make({}, { playbackReady: false }, true)
            controller.setActiveClip("Nope", false)
            compare(enabledBodyClips(), [])
            verify(clip("Tummy Idle").enabled)
            const belly = controller._animationsOf(clip("Tummy Idle"))[0]
            verify(belly.running)
            compare(logger.lines.filter(line => line.startsWith("warn")), ["warn Robot: no clip timeline named Nope"])
            runTo(100)
            verify(belly.running)
        }

        function test_onceClipBlendsBackToIdle(): void {
            make({}, { playbackReady: false }, true)
            controller.setActiveClip("Wave", true)
            const changes = recordClips(3000)
            compare(changes, [["Wave", 1], ["", 2501], ["Idle", 2760]])
        }

        function test_hardCutDropsTheBlend(): void {
            make({}, { playbackReady: false }, true)
            controller.crossfadeToClip("Wave", 200, true)
            runTo(100)
            compare(controller._blendTarget, "Wave")
            controller.setActiveClip("Explaining", false)
            runTo(1000)
            compare(enabledBodyClips(), ["Explaining"])
        }

        function test_crossfadeFallsBackToACut(): void {
            make({}, { playbackReady: false }, true)
            delete controller._startPoses["Wave"]
            controller.crossfadeToClip("Wave", 200, false)
            compare(enabledBodyClips(), ["Wave"])
            compare(controller._blendTarget, "")
            controller.crossfadeToClip("Nope", 200, false)
            compare(enabledBodyClips(), ["Wave"])
            compare(logger.lines.filter(line => line.startsWith("warn")), [])
        }

        function test_walk(): void {
            make({}, { playbackReady: false }, true)
            compare(controller.totalWalkMs(-2), 1584)
            compare(controller.totalWalkMs(0), 1584)
            compare(controller.totalWalkMs(2), 1584 + 2 * 1084)
            controller.startWalk(2)
            const changes = recordClips(4500)
            compare(changes, [["WalkStart", 1], ["WalkCycle", 501], ["WalkCycle", 1585], ["WalkEnd", 2669],
                              ["Idle", 3753]])
            // The cut to "Idle" leaves what it does not move at rest, and parking it restores rest.
            fuzzyVector(robot.foot.position, robot.footRest, "foot at the cut")
            clip("Idle").enabled = false
            fuzzyVector(robot.foot.position, robot.footRest, "foot once parked")
            fuzzyVector(robot.arm.position, robot.armRest, "arm once parked")
        }

        function test_inactiveScenePausesClipsAndBlend(): void {
            make({}, { playbackReady: false }, true)
            controller.crossfadeToClip("Wave", 200, true)
            runTo(100)
            controller.sceneActive = false
            const blendAt = controller._blendT, bellyAt = clip("Tummy Idle").currentFrame
            runTo(2000)
            compare(controller._blendT, blendAt)
            compare(clip("Tummy Idle").currentFrame, bellyAt)
            controller.sceneActive = true
            runTo(2099)
            compare(controller._blendTarget, "Wave")
            runTo(2101)
            compare(enabledBodyClips(), ["Wave"])
            const wave = clip("Wave")
            runTo(3000)
            controller.sceneActive = false
            const frame = wave.currentFrame
            runTo(5000)
            compare(wave.currentFrame, frame)
            compare(enabledBodyClips(), ["Wave"], "a paused once clip keeps its hand-off")
            controller.sceneActive = true
            runTo(5000 + 2500 - (frame - 0) + 300)
            compare(enabledBodyClips(), ["Idle"])
        }

        function test_identicalPosesDisableTheBlend(): void {
            make({ samePose: true }, { playbackReady: false }, true)
            compare(logger.lines, ["warn Robot: start-pose capture produced identical poses for every clip"
                                   + " — crossfade disabled, clips will hard-cut",
                                   "debug Robot: clip crossfade unavailable — clips will hard-cut"])
            controller.crossfadeToClip("Wave", 200, true)
            compare(enabledBodyClips(), ["Wave"])
        }

        // From "Idle"'s identity to "Explaining"'s (-cos 22.5°, 0, -sin 22.5°, 0): the shorter arc turns
        // toward +45° about y. At 90 of 180 ms the OutCubic blend stands at 0.875.
        function test_blendTakesTheShortArc(): void {
            make({}, { playbackReady: false }, true)
            controller.crossfadeToClip("Explaining", 180, false)
            runTo(90)
            const t = 0.875
            const w = 1 + (Math.cos(Math.PI / 8) - 1) * t, y = Math.sin(Math.PI / 8) * t
            const n = Math.sqrt(w * w + y * y)
            const r = robot.arm.rotation
            fuzzyCompare(r.scalar, w / n, 0.002)
            fuzzyCompare(r.y, y / n, 0.002)
            runTo(200)
            compare(enabledBodyClips(), ["Explaining"])
        }

        function test_greeting(): void {
            make({}, {}, false)
            controller.beginPlayback()
            verify(!controller.greeted, "playback before ready() starts nothing")
            controller.ready()
            const rig = controller.faceRig, bubble = controller.speech
            compare(enabledBodyClips(), ["Wave"])
            compare(rig.expression, "delighted")
            compare(bubble._plain, "Welcome! Gotta love the super-fun legal step! Please agree before using Kestrelio.")
            verify(controller.busy)
            let typedAt = -1, faceAtTyped = ""
            runTo(2510)
            compare(controller._blendTarget, "Giggling")
            compare(rig.expression, "delighted")
            runTo(2720)
            compare(enabledBodyClips(), ["Giggling"])
            runTo(6000, () => {
                if (typedAt < 0 && bubble._shown === bubble._plain.length) {
                    typedAt = now
                    faceAtTyped = rig.expression
                }
            })
            verify(typedAt > 2700)
            compare(faceAtTyped, "neutral happy")
            verify(!controller.busy)
            controller.ready()
            compare(enabledBodyClips(), ["Idle"])
            verify(!controller.busy, "a second ready() greets no more")
        }

        function test_idleGestures_data() {
            return [{ tag: "wave and giggle alternate", giggling: "Giggling", gestures: ["Wave", "Giggling", "Wave"] },
                    { tag: "without a giggle every gesture waves", giggling: "Giggle-less",
                      gestures: ["Wave", "Wave", "Wave"] }]
        }

        function test_idleGestures(data) {
            make({ gigglingName: data.giggling }, {}, true)
            const bubble = controller.speech, rig = controller.faceRig
            while (controller.busy && now < 12000)
                runTo(now + 1)
            verify(!controller.busy)
            const drainedAt = now
            // Each blend that starts, and each face shown, with its time.
            let gestures = [], faces = [], lastTarget = ""
            runTo(drainedAt + 17100, () => {
                const target = controller._blendTarget
                if (target !== "" && lastTarget === "")
                    gestures.push([target, now])
                lastTarget = target
                if (faces.length === 0 || faces[faces.length - 1][0] !== rig.expression)
                    faces.push([rig.expression, now])
            })
            const waves = gestures.filter(g => g[0] !== "Idle")
            compare(waves.map(g => g[0]), data.gestures)
            compare(waves.map(g => g[1]), [drainedAt + 7000, drainedAt + 12000, drainedAt + 17000])
            const firstFace = faces.filter(f => f[1] >= drainedAt + 7000)
            compare(firstFace[0], ["happy", drainedAt + 7000])
            compare(firstFace[1], ["neutral happy", drainedAt + 8700])
            if (data.giggling === "Giggling") {
                compare(firstFace[2], ["delighted", drainedAt + 12000])
                compare(firstFace[3], ["neutral happy", drainedAt + 12000 + 3334])
            }
        }

        function test_gestureSkippedWhileTyping(): void {
            make({}, {}, true)
            const bubble = controller.speech
            runTo(12000, () => {
                if (!controller.busy && !bubble.typing && bubble._shown > 0)
                    bubble.say("x".repeat(400))
            })
            let waved = false
            runTo(15000, () => { waved = waved || controller._blendTarget === "Wave" })
            verify(bubble.typing)
            verify(!waved, "a gesture came while the bubble typed")
            verify(!controller._giggleNext)
        }

        // From the legal step to a step, then until its narration has opened.
        function openStep(step: int): void {
            controller.currentStep = step
            while (controller.currentLine < 0 && now < 100000)
                runTo(now + 1)
        }

        function typeOut(): void {
            while (controller.speech.typing)
                runTo(now + 1)
        }

        // (state, call) -> result. Each row arranges its state on a fresh controller, acts and checks.
        function test_narration_data() {
            const c = () => controller
            return [
                { tag: "walk-in pending: advance stops the timer and opens line 0",
                  arrange: () => { c().currentStep = 1; runTo(now + 100) },
                  act: () => c().advance(),
                  check: opened => {
                      compare(c().currentLine, 0)
                      runTo(now + 3000)
                      compare(opened(), 1)
                  } },
                { tag: "typing: advance completes the line",
                  arrange: () => { openStep(1); runTo(now + 60) },
                  act: () => c().advance(),
                  check: () => {
                      compare(c().speech._shown, c().speech._plain.length)
                      compare(c().currentLine, 0)
                      compare(requests, [])
                  } },
                { tag: "an earlier line typed: advance opens the next",
                  arrange: () => { openStep(1); typeOut() }, act: () => c().advance(),
                  check: () => { compare(c().currentLine, 1); compare(c().speech._pendingText, "Second line.") } },
                { tag: "the last line typed: advance asks for the next step",
                  arrange: () => { openStep(1); c().playLine(2); typeOut() }, act: () => c().advance(),
                  check: () => { compare(c().currentLine, 2); compare(requests, [["next", now]]) } },
                { tag: "line 2, still typing: retreat opens line 1",
                  arrange: () => { openStep(1); c().playLine(2); runTo(now + 300) },
                  act: () => { verify(c().speech.typing); c().retreat() },
                  check: () => { compare(c().currentLine, 1); compare(requests, []) } },
                { tag: "line 0 of step 2: retreat asks for step 1, which opens on its last line 350 ms later",
                  arrange: () => { openStep(1); openStep(2) }, act: () => c().retreat(),
                  check: () => {
                      compare(requests, [["prev", now]])
                      c().currentStep = 1
                      runTo(now + 349)
                      compare(c().currentLine, -1)
                      runTo(now + 2)
                      compare(c().currentLine, 2)
                  } },
                { tag: "line 0 of step 1: retreat; the legal step hides the bubble and greets again 1834 ms later",
                  arrange: () => { runTo(12000); openStep(1) }, act: () => c().retreat(),
                  check: () => {
                      compare(requests, [["prev", now]])
                      c().currentStep = 0
                      compare(c().speech.opacity, 0)
                      runTo(now + 1833)
                      verify(!c().busy)
                      runTo(now + 2)
                      verify(c().busy)
                      compare(enabledBodyClips(), ["Wave"])
                  } },
                { tag: "a section without lines: advance asks for the next step",
                  arrange: () => { openStep(1); c().currentStep = 3; runTo(now + 1000) },
                  act: () => c().advance(),
                  check: () => { compare(c().currentLine, -1); compare(requests, [["next", now]]) } },
                { tag: "playback not ready: only the step requests, and a step change schedules nothing",
                  ready: false, arrange: () => { c().currentStep = 1; runTo(now + 3000) },
                  act: () => { c().advance(); c().retreat() },
                  check: () => {
                      compare(requests, [["next", now], ["prev", now]])
                      compare(c().currentLine, -1)
                      compare(c().speech.opacity, 0)
                  } }
            ]
        }

        function test_narration(data) {
            make({}, { stepScript: script, playbackReady: data.ready !== false }, true)
            data.arrange()
            requests = []
            let opened = 0
            controller.currentLineChanged.connect(() => { if (controller.currentLine >= 0) ++opened })
            data.act()
            data.check(() => opened)
        }

        function test_stepChangeClearsTheLineAtOnce(): void {
            make({}, { stepScript: script }, true)
            openStep(1)
            controller.playLine(2)
            verify(controller.onLastLine)
            compare(controller.lineCount, 3)
            controller.currentStep = 2
            compare(controller.currentLine, -1)
            verify(!controller.onLastLine)
            compare(controller.lineCount, 2)
            runTo(now + 349)
            compare(controller.currentLine, -1)
            runTo(now + 2)
            compare(controller.currentLine, 0)
        }

        function test_walkInWaitsForTheWalk(): void {
            make({}, { stepScript: script }, true)
            runTo(100)
            controller.currentStep = 1
            runTo(100 + 1833)
            compare(controller.currentLine, -1)
            runTo(100 + 1835)
            compare(controller.currentLine, 0)
        }

        // Line 0: face, gesture and look; line 1: none of them; line 2: a clip the robot lacks.
        function test_lineSetsFaceGestureAndGaze(): void {
            make({}, { stepScript: script }, true)
            openStep(1)
            const start = now
            const rig = controller.faceRig
            compare(rig.expression, "happy")
            compare([rig.lookX, rig.lookY], [20, -10])
            compare(controller._blendTarget, "Explaining")
            runTo(start + 181)
            compare(enabledBodyClips(), ["Explaining"])
            verify(robot.headTurn.eulerRotation.y < 15, "the head turns over 400 ms")
            runTo(start + 401)
            fuzzyVector(robot.headTurn.eulerRotation, Qt.vector3d(5, 15, 0), "head at 400 ms")
            runTo(start + 180 + 1834 + 2)
            compare(controller._blendTarget, "Idle")
            runTo(start + 180 + 1834 + 262)
            compare(enabledBodyClips(), ["Idle"])
            controller.playLine(1)
            compare([rig.lookX, rig.lookY], [0, 0])
            compare(rig.expression, "happy")
            runTo(now + 401)
            fuzzyVector(robot.headTurn.eulerRotation, Qt.vector3d(0, 0, 0), "head back at the centre")
            controller.setActiveClip("Wave", false)
            controller.playLine(2)
            compare(enabledBodyClips(), ["Wave"])
            compare(controller._blendTarget, "")
            compare(logger.lines.filter(line => line.startsWith("warn")), [])
        }
    }
}
