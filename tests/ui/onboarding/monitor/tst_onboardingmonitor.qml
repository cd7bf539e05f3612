import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The desk monitor's screen on animation files of the test's own, under Xvfb: the sequence each machine's
// graph gives, the bar and the seen latch as the machine plays, the view-model pushes, the static burst on
// the stepping clock and its noise as drawn, and the reload that returns the screen to its resting frame.
Item {
    id: page

    width: 1024
    height: 1024

    // Timelines a (1 s), b (0.5 s) and c (1 s) play once, l (0.5 s) loops; transitions wait for the end.
    readonly property string timelines: `[{"name": "intro", "duration": 60},
        {"name": "a", "duration": 60}, {"name": "b", "duration": 30}, {"name": "c", "duration": 60},
        {"name": "l", "duration": 30, "loop": "loop"}]`
    readonly property string nodes: `[{"name": "box", "kind": "shape",
        "paths": [{"kind": "rectangle", "width": 50, "height": 50}], "paints": [{"colour": "#FF0000"}]}]`
    // States 0 to 2 are entry, any and exit; then one state per timeline named.
    function machine(name: string, states: var, edges: var): string {
        const layerStates = [{ kind: "entry" }, { kind: "any" }, { kind: "exit" }]
            .concat(states.map(animation => ({ kind: "animation", animation: animation })))
        return JSON.stringify({ name: name, layers: [{ states: layerStates, transitions: edges }] })
    }
    function edge(from: int, to: int): var {
        return { from: from, to: to, exitTime: 1 }
    }

    Component {
        id: monitorComponent

        OnboardingMonitor {
            x: 0
        }
    }

    Component {
        id: loggerComponent

        QtObject {
            property list<string> lines: []

            function warn(category: string, message: string): void {
                lines.push("warn " + category + ": " + message)
            }

            function debug(category: string, message: string): void {
                lines.push("debug " + category + ": " + message)
            }
        }
    }

    Item {
        id: apiProbe
    }

    UiTestCase {
        id: test
        name: "OnboardingMonitor"
        when: windowShown

        property url file
        property url plainFile
        property var logger: null

        function initTestCase(): void {
            compare(apiProbe.GraphicsInfo.api, GraphicsInfo.OpenGL, "the monitor's shaders need OpenGL")
            const machines = [
                page.machine("spine", ["a", "b", "c"], [page.edge(0, 3), page.edge(3, 4), page.edge(4, 5)]),
                page.machine("loopTail", ["a", "l"], [page.edge(0, 3), page.edge(3, 4)]),
                page.machine("selfEdge", ["a", "c"], [page.edge(0, 3), page.edge(3, 4), page.edge(4, 4)]),
                page.machine("backEdge", ["a", "b", "c"], [page.edge(0, 3), page.edge(3, 4), page.edge(4, 5),
                                                           page.edge(5, 3)]),
                page.machine("branch", ["a", "b", "c"], [page.edge(0, 3), page.edge(3, 4),
                    { from: 3, to: 5, conditions: [{ path: "editorStep", op: "=", value: 9 }] }]),
                page.machine("noEntry", ["a"], []),
                page.machine("poked", ["l", "c"], [page.edge(0, 3),
                    { from: 3, to: 4, conditions: [{ path: "poke", op: "fired" }] }])
            ]
            file = probe.compile("screen", `{"viewModels": [{"name": "Screen", "properties": [
                    {"name": "accentColor", "kind": "colour"}, {"name": "editorStep", "kind": "number"},
                    {"name": "poke", "kind": "trigger"}],
                    "instances": [{"name": "Default", "values": {"editorStep": 2}}], "defaultInstance": "Default"}],
                "artboards": [{"name": "Main", "width": 178, "height": 100, "defaultViewModel": "Screen",
                    "nodes": ${page.nodes}, "animations": ${page.timelines},
                    "stateMachines": [${machines.join(",")}]}]}`)
            plainFile = probe.compile("plain", `{"viewModels": [{"name": "Plain", "properties": [
                    {"name": "accentColor", "kind": "colour"}, {"name": "editorStep", "kind": "number"}]}],
                "artboards": [{"name": "Main", "width": 178, "height": 100, "defaultViewModel": "Plain",
                    "nodes": ${page.nodes}, "animations": [{"name": "rest", "duration": 60},
                        {"name": "a", "duration": 60}],
                    "stateMachines": [${page.machine("only", ["a"], [page.edge(0, 3)])}]}]}`)
            verify(String(file) !== "" && String(plainFile) !== "")
        }

        function cleanup(): void {
            probe.releaseAnimationClock()
        }

        function viewOf(monitor: var): var {
            return findChild(monitor, "monitorView")
        }

        function make(properties: var): var {
            logger = createTemporaryObject(loggerComponent, test)
            const monitor = createTemporaryObject(monitorComponent, page,
                                                  Object.assign({ source: file, logger: logger, textureSize: 256 },
                                                                properties))
            if (String(monitor.source) !== "")
                tryVerify(() => viewOf(monitor).animationNames.length > 0, 10000, "the file loads")
            return monitor
        }

        function logged(line: string): bool {
            return logger.lines.indexOf(line) >= 0
        }

        // Every sample of the playhead as the monitor saw it, once its own handlers have run.
        function record(monitor: var): var {
            let samples = []
            monitor._stateTimeChanged.connect(() => samples.push({
                name: monitor._stateName, time: monitor._stateTime, progress: monitor.progress,
                watched: monitor.watched }))
            return samples
        }

        function test_sequence_data(): var {
            return [
                { tag: "a spine ending on a one-shot", machine: "spine", chain: ["a", "b", "c"], loop: "",
                  total: 2.5 },
                { tag: "a tail looping by its own setting", machine: "loopTail", chain: ["a", "l"], loop: "l",
                  total: 1.5 },
                { tag: "a self-edge on the tail", machine: "selfEdge", chain: ["a", "c"], loop: "c", total: 2 },
                { tag: "a back-edge to the first state", machine: "backEdge", chain: ["a", "b", "c"], loop: "c",
                  total: 2.5 },
                { tag: "a branching state", machine: "branch", chain: [], loop: "", total: 0,
                  warning: "state machine \"branch\" isn't a simple spine (state \"a\" branches) — can't derive a sequence" },
                { tag: "an empty entry", machine: "noEntry", chain: [], loop: "", total: 0,
                  warning: "state machine \"noEntry\" yielded no chain from its entry state" },
                { tag: "an unknown machine", machine: "x", chain: [], loop: "", total: 0,
                  warning: "no state machine \"x\" — have: spine, loopTail, selfEdge, backEdge, branch, noEntry, poked" }
            ]
        }

        function test_sequence(data: var): void {
            const monitor = make({ machine: data.machine })
            tryVerify(() => viewOf(monitor).stateMachineNames.length > 0)
            compare(Array.from(monitor._chain), data.chain)
            compare(monitor._loopName, data.loop)
            fuzzyCompare(monitor._totalSecs, data.total, 0.001)
            if (data.warning) {
                tryVerify(() => logged("warn OnboardingMonitor: " + data.warning), 5000, logger.lines.join("\n"))
                verify(!logger.lines.some(line => line.indexOf("sequence:") >= 0))
            } else {
                tryVerify(() => logger.lines.some(line => line.indexOf("sequence:") >= 0), 5000)
                verify(!logger.lines.some(line => line.startsWith("warn")), logger.lines.join("\n"))
            }
            if (data.machine === "x") {
                verify(!findChild(monitor, "progressTrack").visible)
                verify(monitor.watched)
            }
        }

        // The onboarding hands over the next section's machine while the file reloads from the one before.
        // On a threaded render loop the view loads on the render thread and the signal of its names comes
        // later; held back here, the report still reads the real monitor file's editor machine.
        function test_aMachineHandedOverWhileTheNamesAreOnTheirWay(): void {
            const monitor = make({ source: "qrc:/qt/qml/com/orvendale/components/assets/monitor_texture.riv",
                                   machine: "screenshots" })
            const view = viewOf(monitor)
            tryVerify(() => logger.lines.some(line => line.indexOf("\"screenshots\" sequence:") >= 0), 5000,
                      logger.lines.join("\n"))
            monitor.machine = ""
            tryVerify(() => view.stateMachineNames.length === 0, 5000, "the view clears")
            const watchers = Array.from(monitor.data).filter(child => child instanceof Connections && child.target === view)
            compare(watchers.length, 1)
            watchers[0].enabled = false
            monitor.machine = "editor"
            tryVerify(() => view.stateMachineNames.indexOf("editor") >= 0, 5000, "the file loads again")
            // The report the machine's change asked for, run before the names' signal arrives.
            monitor._report()
            watchers[0].enabled = true
            verify(logged("debug OnboardingMonitor: \"editor\" sequence: editor_step0=10.00s (loops) | total 10.00s"),
                   logger.lines.join("\n"))
            verify(!logger.lines.some(line => line.startsWith("warn")), logger.lines.join("\n"))
        }

        function test_reportOfAValidMachine(): void {
            make({ machine: "loopTail" })
            tryVerify(() => logged("debug OnboardingMonitor: \"loopTail\" sequence: a=1.00s -> l=0.50s (loops) | total 1.50s"),
                      5000, logger.lines.join("\n"))
            verify(logged("debug OnboardingMonitor: \"loopTail\" states: , , , a, l"))
            verify(!logger.lines.some(line => line.startsWith("warn")), logger.lines.join("\n"))
        }

        function test_aFileWithoutTheRestingTimeline(): void {
            make({ source: plainFile })
            tryVerify(() => logged("warn OnboardingMonitor: no timeline \"intro\" for the resting frame — have: rest, a"),
                      5000, logger.lines.join("\n"))
        }

        function test_aTailPlayingOnceHoldsTheBarFull(): void {
            const monitor = make({})
            const samples = record(monitor)
            monitor.machine = "spine"
            tryVerify(() => monitor.progress === 1, 15000)
            // The machine settles on its tail; the bar stays full and the screen counts as seen.
            wait(300)
            compare(monitor.progress, 1)
            verify(monitor.watched)
            const playing = samples.filter(sample => sample.name !== "")
            verify(playing.length > 3)
            for (let i = 1; i < playing.length; ++i)
                verify(playing[i].progress >= playing[i - 1].progress, JSON.stringify(playing.slice(i - 1, i + 1)))
            // Seen only near the tail's end: every sample before is unseen.
            const firstSeen = playing.findIndex(sample => sample.watched)
            verify(firstSeen > 0)
            compare(playing[firstSeen].name, "c")
            verify(playing[firstSeen].time >= 0.95, JSON.stringify(playing[firstSeen]))
            verify(playing.slice(firstSeen).every(sample => sample.watched))
        }

        function test_aLoopingTailRunsTheBarAgainFromItsOffset(): void {
            const monitor = make({})
            const samples = record(monitor)
            monitor.machine = "loopTail"
            const wraps = () => samples.filter((sample, i) => i > 0 && sample.name === "l"
                                               && samples[i - 1].name === "l" && sample.time < samples[i - 1].time)
            tryVerify(() => wraps().length >= 2, 15000)
            const tail = samples.filter(sample => sample.name === "l")
            verify(tail.every(sample => sample.progress >= 1 / 1.5 - 0.001), JSON.stringify(tail))
            const firstWrap = samples.indexOf(wraps()[0])
            verify(samples.slice(0, firstWrap).every(sample => !sample.watched || sample.name === ""))
            verify(samples[firstWrap].watched)
            verify(monitor.watched)
        }

        function test_aStateOffTheSpineIsMeasuredAlone(): void {
            const monitor = make({})
            const samples = record(monitor)
            monitor.machine = "branch"
            tryVerify(() => samples.some(sample => sample.name === "b"), 15000)
            const measured = samples.filter(sample => sample.name === "a" || sample.name === "b")
            verify(measured.length > 2)
            for (const sample of measured) {
                const length = sample.name === "a" ? 1 : 0.5
                fuzzyCompare(sample.progress, Math.min(1, sample.time / length), 0.0001)
            }
            verify(findChild(monitor, "progressTrack").visible)
        }

        function test_anInactiveSceneRefreshesNothing(): void {
            const monitor = make({ machine: "loopTail" })
            tryVerify(() => monitor._stateName !== "")
            verify(monitor.refreshing)
            monitor.burstStatic()
            monitor.sceneActive = false
            verify(!monitor.refreshing)
            verify(!viewOf(monitor).playing)
        }

        function test_aTriggerFiresOnEveryPush(): void {
            const monitor = make({ machine: "poked", vm: { editorStep: 1 } })
            const view = viewOf(monitor)
            tryVerify(() => view.viewModel !== null && monitor._stateName === "l")
            const poke = view.viewModel.trigger("poke")
            let fired = 0
            poke.triggered.connect(() => ++fired)
            monitor.vm = { poke: true, editorStep: 1 }
            tryVerify(() => fired === 1)
            tryVerify(() => monitor._stateName === "c")
            monitor.vm = { poke: true, editorStep: 3 }
            tryVerify(() => fired === 2)
            compare(view.viewModel.props.editorStep, 3)
        }

        function test_aMissingKeyIsSkipped(): void {
            const monitor = make({ source: plainFile, machine: "only" })
            const view = viewOf(monitor)
            tryVerify(() => view.viewModel !== null)
            monitor.vm = { foo: 1, editorStep: 4 }
            verify(logged("warn OnboardingMonitor: no view-model property \"foo\" — have: accentColor, editorStep"),
                   logger.lines.join("\n"))
            compare(view.viewModel.props.editorStep, 4)
        }

        // Leaving a section reloads the file, even when no frame is drawn before the delay has run out,
        // and the fresh instance gets the pushed values instead of the file's own.
        function test_leavingASectionReloadsTheFile(): void {
            const monitor = make({ machine: "spine", vm: { editorStep: 3 } })
            const view = viewOf(monitor)
            tryVerify(() => view.viewModel !== null && view.viewModel.props.editorStep === 3)
            const before = view.viewModel
            probe.holdAnimationClock()
            // A zero-sized view draws nothing: the frame of the clearing pass comes later than the delay.
            monitor.textureSize = 0
            monitor.machine = ""
            compare(String(view.source), "")
            probe.stepAnimationClock(0)
            probe.stepAnimationClock(200)
            compare(String(view.source), "", "the empty source waits for the view to clear")
            monitor.textureSize = 256
            tryVerify(() => String(view.source) === String(test.file), 5000)
            tryVerify(() => view.viewModel !== null && view.viewModel !== before, 5000)
            compare(view.viewModel.props.editorStep, 3)
            verify(monitor.watched)
            compare(monitor.progress, 0)
        }

        function test_theResetWaitsForActiveTime(): void {
            const monitor = make({ machine: "spine" })
            const view = viewOf(monitor)
            tryVerify(() => view.stateMachineNames.length > 0)
            probe.holdAnimationClock()
            monitor.sceneActive = false
            monitor.machine = ""
            tryVerify(() => view.stateMachineNames.length === 0, 5000, "the view clears")
            probe.stepAnimationClock(0)
            probe.stepAnimationClock(500)
            compare(String(view.source), "")
            monitor.sceneActive = true
            probe.stepAnimationClock(0)
            probe.stepAnimationClock(64)
            compare(String(view.source), String(test.file))
        }

        // Lets what was just started join the clock, however busy the machine.
        function join(): void {
            for (let i = 0; i < 3; ++i)
                probe.stepAnimationClock(0)
        }

        function test_staticBurst(): void {
            const monitor = make({})
            const noise = findChild(monitor, "monitorStatic")
            probe.holdAnimationClock()
            monitor.burstStatic()
            join()
            probe.advanceAnimationClock(70)
            fuzzyCompare(noise.amount, 0.9, 0.01)
            verify(noise.visible)
            probe.advanceAnimationClock(200)
            compare(noise.amount, 0)
            verify(!noise.visible)

            // A second burst rises again from wherever the first one is.
            monitor.burstStatic()
            join()
            probe.advanceAnimationClock(35)
            fuzzyCompare(noise.amount, 0.45, 0.02)
            monitor.burstStatic()
            join()
            probe.advanceAnimationClock(35)
            fuzzyCompare(noise.amount, 0.675, 0.03)
            verify(noise.time < 0.05, "the noise's time starts again")
        }

        // At full static a fifth of the cells light up at random and a few rows are streaks across.
        function test_staticAsDrawn(): void {
            const monitor = make({ source: "", textureSize: 1024 })
            const noise = findChild(monitor, "monitorStatic")
            noise.amount = 0.9
            let streaks = 0
            let rows = 0
            for (let tick = 0; tick < 4; ++tick) {
                noise.time = tick / 24 + 0.01
                waitForRendering(monitor)
                const image = grabImage(monitor)
                for (let y = 0; y < image.height; y += 3) {
                    let lit = 0
                    for (let x = 4; x < image.width; x += 32) {
                        const red = image.red(x, y)
                        verify(red === image.green(x, y) && red === image.blue(x, y), "grey at " + x + ", " + y)
                        if (red >= 100)
                            ++lit
                    }
                    ++rows
                    if (lit === 32)
                        ++streaks
                }
            }
            verify(streaks >= 0.01 * rows && streaks <= 0.05 * rows, streaks + " of " + rows)

            noise.amount = 0
            waitForRendering(monitor)
            const dark = grabImage(monitor)
            for (let y = 0; y < dark.height; y += 64) {
                for (let x = 0; x < dark.width; x += 64)
                    compare(dark.red(x, y), 0)
            }
        }
    }
}
