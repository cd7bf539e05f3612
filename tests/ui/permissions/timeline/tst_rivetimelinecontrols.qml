import QtQuick
import QtQuick.Controls.Basic
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The timeline bar over a plain object with the four properties an animation view offers.
Item {
    id: stage
    width: 500
    height: 100

    UiTestCase {
        id: testCase
        name: "RiveTimelineControls"
        when: windowShown

        component Timeline: QtObject {
            property bool playing: false
            property int currentFrame: 0
            property int frameCount: 0
            property real fps: 0
        }

        Component {
            id: timelineComponent
            Timeline {}
        }

        Component {
            id: barComponent
            RiveTimelineControls {
                width: 456
            }
        }

        function timeline(properties: var): QtObject {
            return createTemporaryObject(timelineComponent, stage, properties)
        }

        function makeBar(target: var): Item {
            const bar = createTemporaryObject(barComponent, stage, { target: target })
            verify(bar !== null)
            waitForItemPolished(part(bar, "playToggle").parent)
            return bar
        }

        function part(bar: Item, name: string): var {
            const found = findChild(bar, name)
            verify(found !== null, "no " + name)
            return found
        }

        function iconName(bar: Item): string {
            const source = String(part(bar, "playToggleIcon").source)
            return source.substring(source.lastIndexOf("/") + 1).replace(".qml", "")
        }

        // Where the handle's left edge belongs for the scrubber's value.
        function expectedHandleX(slider: Slider): real {
            const handle = part(slider, "scrubberHandle")
            return slider.leftPadding + (slider.value - slider.from) / (slider.to - slider.from)
                * (slider.availableWidth - handle.width)
        }

        function test_shows_data() {
            return [
                { tag: "no target", target: null, left: "00:00", right: "-00:00", icon: "play", enabled: false,
                  to: 1, value: 0 },
                { tag: "a state machine: no frames", target: { frameCount: 0, fps: 60 },
                  left: "00:00", right: "-00:00", icon: "play", enabled: false, to: 1, value: 0 },
                { tag: "no frame rate", target: { frameCount: 1140, fps: 0, currentFrame: 90 },
                  left: "00:00", right: "-00:00", icon: "play", enabled: true, to: 1140, value: 90 },
                { tag: "19 s at its start", target: { frameCount: 1140, fps: 60, currentFrame: 0 },
                  left: "00:00", right: "-00:19", icon: "play", enabled: true, to: 1140, value: 0 },
                { tag: "19 s at 1.5 s, playing", target: { frameCount: 1140, fps: 60, currentFrame: 90, playing: true },
                  left: "00:01", right: "-00:17", icon: "pause", enabled: true, to: 1140, value: 90 },
                { tag: "19 s at its end", target: { frameCount: 1140, fps: 60, currentFrame: 1140 },
                  left: "00:19", right: "-00:00", icon: "play", enabled: true, to: 1140, value: 1140 },
                { tag: "fractions are cut, never rounded", target: { frameCount: 1000, fps: 24, currentFrame: 23 },
                  left: "00:00", right: "-00:40", icon: "play", enabled: true, to: 1000, value: 23 },
                { tag: "6000 s at its end", target: { frameCount: 360000, fps: 60, currentFrame: 360000 },
                  left: "100:00", right: "-00:00", icon: "play", enabled: true, to: 360000, value: 360000 }
            ]
        }

        function test_shows(data) {
            const bar = makeBar(data.target === null ? null : timeline(data.target))
            compare(part(bar, "elapsedLabel").text, data.left)
            compare(part(bar, "remainingLabel").text, data.right)
            compare(iconName(bar), data.icon)
            const slider = part(bar, "scrubber")
            compare(slider.enabled, data.enabled)
            compare(slider.to, data.to)
            compare(slider.value, data.value)
            fuzzyCompare(part(bar, "scrubberHandle").x, expectedHandleX(slider), 0.5)
        }

        function test_toggle_data() {
            return [
                { tag: "paused to playing", target: true, playing: false },
                { tag: "playing to paused", target: true, playing: true },
                { tag: "without a target", target: false, playing: false }
            ]
        }

        function test_toggle(data) {
            const target = data.target ? timeline({ frameCount: 1140, fps: 60, playing: data.playing }) : null
            const bar = makeBar(target)
            mouseClick(part(bar, "playToggle"))
            if (target !== null) {
                compare(target.playing, !data.playing)
                compare(iconName(bar), data.playing ? "play" : "pause")
            } else {
                compare(iconName(bar), "play")
            }
        }

        // A timeline replaced, or changing under the bar, shows its range, its times and its handle at once.
        function test_followsItsTarget_data() {
            return [
                { tag: "another target" },
                { tag: "the target's timeline changes", sameTarget: true }
            ]
        }

        function test_followsItsTarget(data) {
            const first = timeline({ frameCount: 1140, fps: 60, currentFrame: 90 })
            const bar = makeBar(first)
            const slider = part(bar, "scrubber")
            if (data.sameTarget) {
                first.frameCount = 840
                first.currentFrame = 420
            } else {
                bar.target = timeline({ frameCount: 840, fps: 60, currentFrame: 420 })
            }
            compare(slider.to, 840)
            compare(slider.value, 420)
            compare(part(bar, "elapsedLabel").text, "00:07")
            compare(part(bar, "remainingLabel").text, "-00:07")
            fuzzyCompare(part(bar, "scrubberHandle").x, expectedHandleX(slider), 0.5)
            compare(part(bar, "scrubberHandle").x, slider.leftPadding + 0.5 * (slider.availableWidth - 12))
        }

        // A drag pauses the target for its length and seeks to every frame the handle passes; the release
        // brings back the play state it found.
        function test_drag_data() {
            return [
                { tag: "while playing", playing: true },
                { tag: "while paused", playing: false }
            ]
        }

        function test_drag(data) {
            const target = timeline({ frameCount: 200, fps: 60, currentFrame: 20, playing: data.playing })
            const bar = makeBar(target)
            const slider = part(bar, "scrubber")
            const handle = part(bar, "scrubberHandle")
            const seeks = []
            const record = () => seeks.push({ frame: target.currentFrame, playing: target.playing })
            target.currentFrameChanged.connect(record)

            const start = handle.mapToItem(slider, handle.width / 2, handle.height / 2)
            mousePress(slider, start.x, start.y)
            compare(target.playing, false)
            for (let dx = 1; dx <= 120; ++dx)
                mouseMove(slider, start.x + dx, start.y)
            mouseRelease(slider, start.x + 120, start.y)
            target.currentFrameChanged.disconnect(record)

            verify(seeks.length > 20, "only " + seeks.length + " seeks")
            verify(seeks.every(seek => !seek.playing), "a seek while playing")
            for (let i = 1; i < seeks.length; ++i)
                compare(seeks[i].frame, seeks[i - 1].frame + 1, "a frame skipped after " + seeks[i - 1].frame)
            compare(target.playing, data.playing)
            compare(target.currentFrame, seeks[seeks.length - 1].frame)
            compare(slider.value, target.currentFrame)
        }
    }
}
