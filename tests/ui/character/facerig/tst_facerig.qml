import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The face rig on the stepping clock, one millisecond at a time: expression swaps blinking through, idle
// blinks, gaze bursts and look changes, with its random draws taken from each row's list.
Item {
    id: page

    width: 1034
    height: 512

    Component {
        id: rigComponent

        FaceRig {}
    }

    UiTestCase {
        id: testCase

        name: "FaceRig"

        property int now: 0
        // Times at which the eyes reached their closed opening, and faces shown with their times.
        property var closes: []
        property var faces: []
        property var draws: []
        property FaceRig rig: null

        // A fixation burst that goes home in a single dart and draws the longest next gap (2098 ms).
        readonly property var homeBurst: [0.999, 0, 0]

        function draw(): real {
            return draws.length > 0 ? draws.shift() : 0.999
        }

        function cleanup(): void {
            probe.releaseAnimationClock()
        }

        function makeRig(properties: var, drawList: var): FaceRig {
            probe.holdAnimationClock()
            now = 0
            closes = []
            faces = []
            draws = drawList.slice()
            const made = createTemporaryObject(rigComponent, page, Object.assign({ random: draw }, properties))
            verify(made)
            made._blinkChanged.connect(() => {
                if (made._blink <= 0.0501 && (closes.length === 0 || closes[closes.length - 1][1] !== "shut"))
                    closes.push([now, "shut"])
                else if (made._blink >= 0.5 && closes.length > 0 && closes[closes.length - 1][1] === "shut")
                    closes[closes.length - 1][1] = "reopened"
            })
            made._shownChanged.connect(() => faces.push([made._shown, now]))
            rig = made
            probe.stepAnimationClock(0)
            return made
        }

        function closeTimes(): var {
            return closes.map(entry => entry[0])
        }

        // Runs the clock to `until`, applying each [time, property, value] on its millisecond.
        function runTo(until: int, actions: var): void {
            const pending = actions.slice()
            while (now < until) {
                while (pending.length > 0 && pending[0][0] <= now) {
                    const action = pending.shift()
                    rig[action[1]] = action[2]
                }
                now += 1
                probe.stepAnimationClock(1)
            }
        }

        function test_swaps_data() {
            return [
                { tag: "the first face shows without a blink", props: { expression: "happy" }, actions: [],
                  until: 500, closes: [], faces: [["happy", 0]], shown: "happy" },
                { tag: "a name blinks through and swaps at the closed midpoint", props: {},
                  actions: [[0, "expression", "happy"]], until: 500, closes: [80], faces: [["happy", 80]],
                  shown: "happy" },
                { tag: "an unknown name warns and changes nothing", props: {}, warn: "unknown expression: x",
                  actions: [[0, "expression", "x"]], until: 500, closes: [], faces: [], shown: "neutral" },
                { tag: "a valid name after an unknown one swaps", props: {}, warn: "unknown expression: Happy",
                  actions: [[0, "expression", "Happy"], [100, "expression", "star"]], until: 500, closes: [180],
                  faces: [["star", 180]], shown: "star" },
                { tag: "an unknown name leaves the pending swap", props: {}, warn: "unknown expression: x",
                  actions: [[0, "expression", "happy"], [30, "expression", "x"]], until: 500, closes: [80],
                  faces: [["happy", 80]], shown: "happy" },
                { tag: "two names within 80 ms: one blink, the second face", props: {},
                  actions: [[0, "expression", "happy"], [40, "expression", "star"]], until: 500, closes: [120],
                  faces: [["star", 120]], shown: "star" },
                { tag: "a name while opening closes again from there", props: {},
                  actions: [[0, "expression", "happy"], [150, "expression", "star"]], until: 600,
                  closes: [80, 230], faces: [["happy", 80], ["star", 230]], shown: "star" },
                { tag: "back to the shown face while a swap is pending ends on it", props: {},
                  actions: [[0, "expression", "happy"], [30, "expression", "neutral"]], until: 500,
                  closes: [110], faces: [], shown: "neutral" },
                { tag: "with idle life off, swaps still blink", props: { idleBlinks: false },
                  actions: [[0, "expression", "delighted"]], until: 9000, closes: [80],
                  faces: [["delighted", 80]], shown: "delighted" }
            ]
        }

        function test_swaps(data) {
            if (data.warn) {
                const pattern = new RegExp("\\[FaceRig\\] " + data.warn + "$")
                ignoreWarning(pattern)
                failOnWarning(pattern)
            }
            // No idle life before 2098 ms; rows that run longer have it switched off.
            makeRig(data.props, [0.999, 0.999])
            runTo(data.until, data.actions)
            compare(closeTimes(), data.closes)
            compare(faces.filter(face => face[1] > 0), data.faces.filter(face => face[1] > 0))
            compare(rig._shown, data.shown)
            compare(rig._pending, "")
            compare(rig._blink, 1)
            if (data.props.expression)
                compare(rig._shown, data.props.expression)
        }

        // The draws: the idle-blink and fixation intervals at creation, then each trigger's in turn.
        function test_idleLife_data() {
            return [
                { tag: "a single blink of 190 ms (U = 0.5)",
                  draws: [0, 0.999].concat(homeBurst, [0.5, 0.5]), actions: [], until: 4000, closes: [3270],
                  reopenedBy: 3390 },
                { tag: "a double blink: blink, 140 ms, blink (U = 0.2)",
                  draws: [0, 0.999].concat(homeBurst, [0.5, 0.2]), actions: [], until: 4000,
                  closes: [3270, 3600], reopenedBy: 3720 },
                { tag: "a trigger during a swap blinks not but draws the next interval (3200 + 0.5 x 3600)",
                  draws: [0, 0.999].concat(homeBurst, [0.5], homeBurst, homeBurst, [0.5, 0.5]),
                  actions: [[3190, "expression", "happy"]], until: 8300, closes: [3270, 8270] },
                { tag: "intervals are truncated (3200 + 0.99999 x 3600 = 6799.96)",
                  draws: [0.99999, 0.999].concat(homeBurst, homeBurst, homeBurst, [0.5, 0.5]), actions: [],
                  until: 6900, closes: [6869] },
                { tag: "timers resume where they stopped",
                  draws: [0, 0.999].concat(homeBurst, [0.5, 0.5]),
                  actions: [[1000, "sceneActive", false], [6000, "sceneActive", true]], until: 8400,
                  closes: [8270] },
                { tag: "with idle life off nothing blinks", draws: [0, 0.999], props: { idleBlinks: false },
                  actions: [], until: 10000, closes: [] },
                { tag: "idle life off and on again keeps the drawn intervals",
                  draws: [0, 0.999].concat(homeBurst, [0.5, 0.5]),
                  actions: [[1000, "idleBlinks", false], [2000, "idleBlinks", true]], until: 5400,
                  closes: [5270] }
            ]
        }

        function test_idleLife(data) {
            makeRig(data.props || {}, data.draws)
            runTo(data.until, data.actions)
            compare(closeTimes(), data.closes)
            if (data.reopenedBy !== undefined) {
                verify(closes.every(entry => entry[1] === "reopened"))
                compare(rig._blink, 1)
            }
            compare(rig._shown, data.actions.length > 0 && data.actions[0][1] === "expression" ? "happy" : "neutral")
        }

        // Gaze targets read once each 90 ms snap has settled: [time, _gazeX, _gazeY].
        function test_gaze_data() {
            return [
                { tag: "a burst of 1 + floor(3 x 0.7) = 3 darts; home when U < 0.3", props: {},
                  // fixation at 700: next gap, count, then each dart's home draw, scan x, scan y, pause
                  draws: [0.999, 0, 0.999, 0.7, 0.75, 0.75, 0.25, 0, 0.1, 0.5, 0.95, 0.95, 0.5],
                  actions: [], until: 2700,
                  samples: [[690, 0, 0], [795, 8.1, -4.5], [915, 0, 0], [1115, 14.58, 0], [2700, 14.58, 0]] },
                { tag: "a scan is clamped to the box around the look point", props: {},
                  draws: [0.999, 0, 0.999, 0.7, 0.75, 0.999, 0.999, 0, 0.75, 0.999, 0.999, 0, 0.9, 0.999, 0.999],
                  actions: [], until: 1200,
                  samples: [[795, 16.1676, 8.982], [915, 18, 10], [1035, 18, 10]] },
                { tag: "lookX 100 pins x at 48 while y scans", props: {},
                  draws: [0.999, 0, 0.999, 0, 0.75, 0.25, 0.75], actions: [[0, "lookX", 100]], until: 900,
                  samples: [[100, 48, 0], [795, 48, 4.5]] },
                { tag: "a look change snaps and ends the burst", props: {},
                  draws: [0.999, 0, 0.999, 0.7, 0.75, 0.75, 0.5, 0.999, 0.5, 0.75, 0.5],
                  actions: [[800, "lookY", 20]], until: 2700,
                  samples: [[795, 8.1, 0], [895, 0, 20], [1075, 8.1, 20], [2700, 8.1, 20]] },
                { tag: "with idle life off the eyes stay on the look point", props: { idleBlinks: false },
                  draws: [0.999, 0], actions: [[0, "lookX", -10]], until: 3000, samples: [[100, -10, 0], [3000, -10, 0]] }
            ]
        }

        function test_gaze(data) {
            makeRig(data.props, data.draws)
            const samples = data.samples.slice()
            const actions = data.actions.slice()
            while (samples.length > 0) {
                const sample = samples.shift()
                runTo(sample[0], actions.filter(action => action[0] < sample[0]))
                for (let i = actions.length - 1; i >= 0; --i) {
                    if (actions[i][0] < sample[0])
                        actions.splice(i, 1)
                }
                fuzzyCompare(rig._gazeX, sample[1], 0.01, "x at " + sample[0])
                fuzzyCompare(rig._gazeY, sample[2], 0.01, "y at " + sample[0])
            }
        }

        function test_lookWhileInactiveMovesAtOnce(): void {
            makeRig({ sceneActive: false }, [0.999, 0.999])
            rig.lookX = 30
            rig.lookY = -50
            compare(rig._gazeX, 30)
            compare(rig._gazeY, -32)
            rig.sceneActive = true
            rig.lookX = 0
            verify(rig._gazeX > 0, "a look change in an active scene snaps over 90 ms")
            runTo(90, [])
            compare(rig._gazeX, 0)
        }
    }
}
