import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The speech bubble: its markup, the typing clock and the step queue on the stepping clock, its size and
// placement, its links and taps, and how its body and tail composite, drawn under Xvfb.
Item {
    id: page

    width: 800
    height: 600

    Rectangle {
        id: backdrop

        anchors.fill: parent
        color: "black"
    }

    Component {
        id: bubbleComponent

        SpeechBubble {}
    }

    SignalSpy {
        id: finishedSpy

        signalName: "finished"
    }

    SignalSpy {
        id: tappedSpy

        signalName: "tapped"
    }

    UiTestCase {
        name: "SpeechBubble"
        when: windowShown

        property int now: 0
        property var log: []
        property SpeechBubble bubble: null

        readonly property string heavy: "<span style=\"font-family:'Archivo';font-weight:800;\">"

        function cleanup(): void {
            probe.releaseAnimationClock()
            probe.forgetOpenedUrls()
            finishedSpy.clear()
            tappedSpy.clear()
        }

        function makeBubble(properties: var): SpeechBubble {
            probe.holdAnimationClock()
            now = 0
            log = []
            bubble = createTemporaryObject(bubbleComponent, page, properties)
            verify(bubble)
            finishedSpy.target = bubble
            tappedSpy.target = bubble
            bubble._shownChanged.connect(() => log.push(["shown " + bubble._shown, now]))
            bubble.finished.connect(() => log.push(["finished", now]))
            return bubble
        }

        function named(item: Item, wanted: string): Item {
            if (item.objectName === wanted)
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = named(item.children[i], wanted)
                if (found)
                    return found
            }
            return null
        }

        function child(wanted: string): Item {
            return named(bubble, wanted)
        }

        // Steps as data: { call: "name" } notes the name and the time in the log.
        function steps(list: var): var {
            return list.map(step => step.call !== undefined
                            ? { call: () => log.push([step.call, now]) } : step)
        }

        function runTo(until: int, actions: var): void {
            const pending = (actions || []).slice()
            while (now < until) {
                while (pending.length > 0 && pending[0][0] <= now)
                    pending.shift()[1]()
                now += 1
                probe.stepAnimationClock(1)
            }
        }

        function entries(prefix: string): var {
            return log.filter(entry => entry[0].startsWith(prefix))
        }

        function test_markup_data() {
            return [
                { tag: "bold, italic and link spans",
                  text: 'a <b>bc</b> <i>de</i> <a href="https://x.test/">fg</a>.', plain: "a bc de fg.",
                  upTo: 11, visible: "a " + heavy + "bc</span> <i>de</i> "
                      + '<a href="https://x.test/"><span style="color:#e0fcff;">fg</span></a>.' },
                { tag: "an italic span inside a bold span counts its tags", text: "<b>x <i>y</i></b>z",
                  plain: "x <i>y</i>z", upTo: 5, visible: heavy + "x <i></span>" },
                { tag: "tags without partners stay characters", text: "a <b>b</i> c", plain: "a <b>b</i> c",
                  upTo: 4, visible: "a <b" },
                { tag: "a link target is never counted", text: 'go <a href="https://example.test/a/b">on</a>',
                  plain: "go on", upTo: 3, visible: "go " },
                { tag: "a half-typed bold span is closed", text: "<b>bold</b> end", plain: "bold end", upTo: 2,
                  visible: heavy + "bo</span>" },
                { tag: "a half-typed link is only underlined", text: '<a href="https://x.test/">link</a>',
                  plain: "link", upTo: 3, visible: "<u>lin</u>" },
                { tag: "spans may hold line breaks", text: "<i>a\nb</i>", plain: "a\nb", upTo: 3,
                  visible: "<i>a\nb</i>" }
            ]
        }

        function test_markup(data) {
            makeBubble({})
            bubble._segs = bubble._parse(data.text)
            compare(bubble._segs.map(segment => segment.t).join(""), data.plain)
            compare(bubble._visibleText(data.upTo), data.visible)
            compare(bubble._visibleText(0), "")
        }

        function test_typingGaps_data() {
            return [
                { tag: "28 cps: a comma lingers threefold, the full stop ends the step", cps: 28, text: "ab,defg.",
                  gaps: [35, 35, 35, 107, 35, 35, 35, 35] },
                { tag: "56 cps: 17, 53 after a comma, 107 after a full stop", cps: 56, text: "a,b.c",
                  gaps: [17, 17, 53, 17, 107] },
                { tag: "a question and an exclamation mark linger sixfold", cps: 28, text: "?!a",
                  gaps: [35, 214, 214] },
                { tag: "a speed change counts from the next character", cps: 28, text: "abcd",
                  changes: [[40, 56]], gaps: [35, 35, 17, 17] }
            ]
        }

        function test_typingGaps(data) {
            makeBubble({ cps: data.cps })
            bubble.say(data.text)
            const changes = (data.changes || []).map(change => [change[0], () => bubble.cps = change[1]])
            runTo(1500, changes)
            const times = entries("shown ").filter(entry => entry[0] !== "shown 0").map(entry => entry[1])
            compare(times.map((time, i) => time - (i > 0 ? times[i - 1] : 0)), data.gaps)
            compare(entries("finished"), [["finished", times[times.length - 1]]])
            verify(!bubble.typing)
        }

        // Each row plays its steps at 0 and then runs its actions; the log holds the calls and finished().
        function test_queue_data() {
            return [
                { tag: "an empty say ends at the first tick", steps: [{ say: "" }, { call: "next" }],
                  until: 300, log: [["next", 35], ["finished", 35]] },
                { tag: "two says fade 100 ms between them", steps: [{ say: "ab" }, { say: "cd" }],
                  until: 400, shownAt: [["shown 2", 70], ["shown 0", 170], ["shown 1", 205]] },
                { tag: "a wait holds the queue", steps: [{ say: "a" }, { wait: 200 }, { call: "next" }],
                  until: 400, log: [["next", 235], ["finished", 235]] },
                { tag: "a wait of 0 is 1 ms", steps: [{ wait: 0 }, { call: "next" }], until: 50,
                  log: [["next", 1], ["finished", 1]] },
                { tag: "hide() during a wait goes on after the fade",
                  steps: [{ say: "a" }, { wait: 1000 }, { call: "next" }], actions: [[100, "hide"]],
                  until: 1500, log: [["next", 200], ["finished", 200]] },
                { tag: "hide() drops a pending utterance and goes on with the next step",
                  steps: [{ say: "ab" }, { say: "cd" }, { call: "next" }], actions: [[80, "hide"]],
                  until: 600, log: [["next", 180], ["finished", 180]], plain: "ab" },
                { tag: "hideNow() mid-queue never finishes", steps: [{ say: "ab" }, { wait: 100 }, { call: "next" }],
                  actions: [[50, "hideNow"]], until: 1000, log: [], opacity: 0 },
                { tag: "skip() while typing shows the line and goes on",
                  steps: [{ say: "abcdef" }, { call: "next" }], actions: [[40, "skip"]], until: 300,
                  log: [["next", 40], ["finished", 40]], plain: "abcdef", shown: 6 },
                { tag: "skip() in the fade before a new line shows that line whole",
                  steps: [{ say: "ab" }, { say: "cdef" }, { call: "next" }], actions: [[100, "skip"]], until: 300,
                  log: [["next", 100], ["finished", 100]], plain: "cdef", shown: 4 },
                { tag: "skip() with nothing typing shortens no wait", steps: [{ say: "a" }, { wait: 200 }, { call: "next" }],
                  actions: [[100, "skip"]], until: 400, log: [["next", 235], ["finished", 235]] },
                { tag: "a hide step fades and ends without finishing", steps: [{ say: "a" }, { hide: true }],
                  until: 400, log: [], opacity: 0 }
            ]
        }

        function test_queue(data) {
            makeBubble({})
            bubble.play(steps(data.steps))
            runTo(data.until, (data.actions || []).map(action => [action[0], () => bubble[action[1]]()]))
            if (data.log !== undefined)
                compare(log.filter(entry => !entry[0].startsWith("shown ")), data.log)
            if (data.shownAt !== undefined)
                compare(entries("shown ").filter(entry => data.shownAt.some(want => want[1] === entry[1])), data.shownAt)
            if (data.plain !== undefined)
                compare(bubble._plain, data.plain)
            if (data.shown !== undefined)
                compare(bubble._shown, data.shown)
            if (data.opacity !== undefined)
                compare(bubble.opacity, data.opacity)
        }

        function test_emptyPlayFinishesInsideTheCall(): void {
            makeBubble({})
            bubble.say("ab")
            runTo(300)
            finishedSpy.clear()
            bubble.play([])
            compare(finishedSpy.count, 1)
            compare(bubble.opacity, 1)
            compare(bubble._plain, "ab")
        }

        function test_unknownStepIsSkipped(): void {
            const pattern = /\[SpeechBubble\] unknown step \{"x":1\}$/
            ignoreWarning(pattern)
            failOnWarning(pattern)
            makeBubble({})
            bubble.play(steps([{ x: 1 }, { call: "next" }]))
            compare(log, [["next", 0], ["finished", 0]])
        }

        function test_typingFlag(): void {
            makeBubble({})
            verify(!bubble.typing)
            bubble.play([{ say: "ab" }, { say: "cd" }, { wait: 500 }])
            verify(bubble.typing)
            runTo(100)
            verify(bubble._pendingText !== null)
            verify(bubble.typing, "an utterance waiting for the fade counts as typing")
            runTo(180)
            bubble.sceneActive = false
            runTo(400)
            verify(bubble.typing, "a paused typing timer counts as typing")
            bubble.sceneActive = true
            runTo(500)
            verify(!bubble.typing)
        }

        function test_pauseResumesWithTheRemainingDelay(): void {
            makeBubble({})
            bubble.say("abcdef")
            runTo(1200, [[50, () => bubble.sceneActive = false], [1050, () => bubble.sceneActive = true]])
            compare(entries("shown ").slice(0, 2), [["shown 1", 35], ["shown 2", 1070]])
        }

        function test_bodyKeepsItsSizeWhileTyping(): void {
            makeBubble({ anchorPoint: Qt.point(400, 300) })
            bubble.say("<b>Welcome!</b> Gotta love the super-fun legal step! Please agree before using Kestrelio.")
            runTo(40)
            compare(bubble._shown, 1)
            const first = [bubble.width, bubble.height]
            verify(first[1] > 3 * Theme.s(14), "the body is not sized to several lines")
            runTo(5000)
            compare(bubble._shown, bubble._plain.length)
            compare([bubble.width, bubble.height], first)
            const label = child("label")
            fuzzyCompare(label.contentHeight, bubble.height - 2 * Theme.s(14), 1)
        }

        function test_longWordBreaksInside(): void {
            makeBubble({ anchorPoint: Qt.point(400, 300), maxTextWidth: 100 })
            bubble.say("x".repeat(60))
            runTo(2500)
            compare(bubble._shown, 60)
            verify(bubble.width <= 100 + 2 * Theme.s(14))
            verify(child("label").contentHeight > 3 * Theme.typography.bodyMedium.pixelSize, "the word is not broken")
        }

        // Anchor (400, 300) in a parent 800 wide unless a row says otherwise; gap 6, side drop 16, top bias
        // (-12, 12). `tip` is where the tail's tip lands in the parent, from the body's place and size.
        function test_placement_data() {
            const cy = b => Math.max(16, Math.min(b.height - 16, b.height / 2))
            return [
                { tag: "top", props: { placement: "top" }, tail: "tail",
                  tip: b => [b.x + b.width - Theme.s(20.5), b.y + b.height + 10], want: [388, 306] },
                { tag: "left", props: { placement: "left" }, tail: "sideTail",
                  tip: b => [b.x + b.width + 11, b.y + cy(b)], want: [394, 316] },
                { tag: "right", props: { placement: "right" }, tail: "sideTail",
                  tip: b => [b.x - 11, b.y + cy(b)], want: [406, 316] },
                { tag: "caption", props: { placement: "caption" }, tail: "",
                  tip: b => [b.x + b.width / 2, b.y], want: [400, 306] },
                { tag: "another placement sits as top without a tail", props: { placement: "bottom" }, tail: "",
                  tip: b => [b.x + b.width - Theme.s(20.5), b.y + b.height + 10], want: [388, 306] },
                { tag: "left in a lane centred on preferredCenterX",
                  props: { placement: "left", anchorPoint: Qt.point(600, 300), preferredCenterX: 200,
                           maxTextWidth: 1000 },
                  tail: "sideTail", textWidth: 583 - 8 - 28, tip: b => [b.x + b.width / 2], want: [(8 + 583) / 2] },
                { tag: "the lane narrows from minX",
                  props: { placement: "left", anchorPoint: Qt.point(600, 300), preferredCenterX: 200,
                           maxTextWidth: 1000, minX: 150 },
                  tail: "sideTail", textWidth: 583 - 150 - 28, tip: b => [b.x + b.width / 2], want: [(150 + 583) / 2] },
                { tag: "a caption near a side narrows its text to stay centred",
                  props: { placement: "caption", anchorPoint: Qt.point(120, 300) }, tail: "",
                  textWidth: 2 * (120 - 8) - 28, tip: b => [b.x + b.width / 2, b.y], want: [120, 306] },
                { tag: "a caption width never goes below 1",
                  props: { placement: "caption", anchorPoint: Qt.point(8, 300) }, tail: "", textWidth: 1,
                  tip: b => [b.x], want: [8] },
                { tag: "maxY wins over minY", props: { placement: "top", minY: 100, maxY: 120 }, tail: "tail",
                  tip: b => [b.y + b.height, b.y < 100 ? 1 : 0], want: [120, 1] },
                { tag: "minY holds the top down", props: { placement: "top", anchorPoint: Qt.point(400, 30), minY: 50 },
                  tail: "tail", tip: b => [b.y], want: [50] }
            ]
        }

        function test_placement(data) {
            makeBubble(Object.assign({ anchorPoint: Qt.point(400, 300) }, data.props))
            bubble.say("A line long enough to wrap onto a second line in the bubble, then a third.")
            runTo(200)
            compare(bubble._motionY, 0)
            const got = data.tip(bubble)
            for (let i = 0; i < data.want.length; ++i)
                fuzzyCompare(got[i], data.want[i], 0.01, "coordinate " + i)
            if (data.textWidth !== undefined)
                compare(bubble._textWidth(), Math.min(bubble.maxTextWidth, data.textWidth))
            compare(child("tail").visible, data.tail === "tail")
            compare(child("sideTail").visible, data.tail === "sideTail")
        }

        function test_links(): void {
            makeBubble({ anchorPoint: Qt.point(400, 300), cps: 28 })
            bubble.say('<a href="https://x.test/page">link</a> and more words here')
            runTo(100)
            const label = child("label")
            compare(bubble._shown, 2)
            mouseMove(label, 5, label.height / 2)
            compare(label.hoveredLink, "")
            mouseClick(label, 5, label.height / 2)
            compare(probe.openedUrls(), [])
            compare(tappedSpy.count, 1, "a half-typed link is plain text to a tap")
            runTo(3000)
            mouseMove(label, 5, 8)
            compare(label.hoveredLink, "https://x.test/page")
            mouseClick(label, 5, 8)
            compare(probe.openedUrls(), ["https://x.test/page"])
            compare(tappedSpy.count, 1, "a live link's click is no tap")
            mouseClick(bubble, bubble.width - 4, bubble.height - 4)
            compare(tappedSpy.count, 2)
            compare(probe.openedUrls().length, 1)
        }

        function test_tailJoinsTheBodyWithoutSeam(): void {
            compare(backdrop.GraphicsInfo.api, GraphicsInfo.OpenGL, "the render check needs OpenGL")
            makeBubble({ anchorPoint: Qt.point(400, 300) })
            bubble.say("Hello")
            runTo(400)
            probe.releaseAnimationClock()
            waitForRendering(page)
            const image = grabImage(page)
            const overlap = [Math.round(bubble.x + bubble.width - 31), Math.round(bubble.y + bubble.height - 1)]
            const body = [overlap[0], overlap[1] - 4]
            const tailBelow = [overlap[0], overlap[1] + 2]
            const accent = Theme.colors.accent
            for (const [name, channel] of [["red", accent.r], ["green", accent.g], ["blue", accent.b]]) {
                const want = channel * 255 * bubble.bgOpacity
                const at = point => image[name](point[0], point[1])
                verify(Math.abs(at(body) - want) <= 2, name + " of the body: " + at(body) + ", not " + want)
                verify(Math.abs(at(overlap) - at(body)) <= 1, name + " on the overlap: " + at(overlap) + " against " + at(body))
                verify(Math.abs(at(tailBelow) - at(body)) <= 1, name + " of the tail: " + at(tailBelow))
            }
        }
    }
}
