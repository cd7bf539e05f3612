import QtQuick
import QtQuick.Controls.Basic
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The slider's notches, fill and handle on the handle-centre range, its snapping drags, hover border
// and sizes that ignore the UI scale.
Item {
    id: page
    width: 400
    height: 200

    Component {
        id: sliderComponent
        ThemedSlider {
            x: 50
            y: 50
        }
    }

    UiTestCase {
        name: "ThemedSlider"
        when: windowShown

        function init() {
            mouseMove(page, 5, 5)
        }

        function cleanup() {
            Theme.setUiScale(1.0)
        }

        function create(properties) {
            const slider = createTemporaryObject(sliderComponent, page, properties)
            verify(slider)
            return slider
        }

        function handleCentre(slider) {
            const handle = findChild(slider, "sliderHandle")
            return handle.x + handle.width / 2
        }

        function notchesOf(slider) {
            const repeater = findChild(slider, "sliderNotches")
            const notches = []
            for (let i = 0; i < repeater.count; ++i)
                notches.push(repeater.itemAt(i))
            return notches
        }

        // Rows: the slider, then the values that carry a notch and the implicit height.
        function test_notches_data() {
            return [
                { tag: "UI scale, large", properties: { from: 0.75, to: 1.5, stepSize: 0.125, large: true, showNotches: true },
                  values: [0.75, 0.875, 1.0, 1.125, 1.25, 1.375, 1.5], height: 24 },
                { tag: "steps that do not divide the range", properties: { from: 0, to: 10, stepSize: 3, showNotches: true },
                  values: [0, 3, 6, 9], height: 20 },
                { tag: "tenths that drift past the end", properties: { from: 0, to: 0.3, stepSize: 0.1, showNotches: true },
                  values: [0, 0.1, 0.2, 0.3], height: 20 },
                { tag: "no step", properties: { from: 0, to: 10, stepSize: 0, showNotches: true }, values: [], height: 12 },
                { tag: "notches off", properties: { from: 0, to: 10, stepSize: 1, showNotches: false }, values: [], height: 12 },
                { tag: "large without notches", properties: { from: 0, to: 10, stepSize: 1, large: true }, values: [], height: 16 },
                { tag: "an empty range", properties: { from: 5, to: 5, stepSize: 1, showNotches: true }, values: [], height: 20 }
            ]
        }

        function test_notches(data) {
            const slider = create(data.properties)
            compare(slider.implicitHeight, data.height)
            const notches = notchesOf(slider)
            compare(notches.length, data.values.length)
            const track = findChild(slider, "sliderTrack")
            for (let i = 0; i < notches.length; ++i) {
                const notch = notches[i]
                compare(notch.width, 4)
                compare(notch.height, 4)
                compare(notch.y, track.y + track.height + 4)
                verify(notch.y + notch.height <= slider.height, "inside the reserved row")
                slider.value = data.values[i]
                verify(Math.abs(notch.x + notch.width / 2 - handleCentre(slider)) < 0.001,
                       "notch " + i + " at " + (notch.x + 2) + ", handle centre at " + handleCentre(slider))
            }
        }

        // Rows: the left padding, then the value.
        function test_fillEndsAtTheHandleCentre_data() {
            const rows = []
            for (const padding of [undefined, 0]) {
                for (const value of [0, 0.37, 1]) {
                    for (const large of [false, true])
                        rows.push({ tag: (padding === undefined ? "default padding" : "padding 0") + ", value " + value + (large ? ", large" : ""),
                                    padding: padding, value: value, large: large })
                }
            }
            return rows
        }

        function test_fillEndsAtTheHandleCentre(data) {
            const properties = { from: 0, to: 1, value: data.value, large: data.large }
            if (data.padding !== undefined)
                properties.leftPadding = data.padding
            const slider = create(properties)
            const fill = findChild(slider, "sliderFill")
            const track = findChild(slider, "sliderTrack")
            const handle = findChild(slider, "sliderHandle")
            compare(fill.x, track.x)
            compare(fill.x + fill.width, handleCentre(slider))
            // At the ends the handle's outer edge meets the track's end.
            if (data.value === 0)
                compare(handle.x, track.x)
            if (data.value === 1)
                compare(handle.x + handle.width, track.x + track.width)
            compare(handle.y + handle.height / 2, track.y + track.height / 2)
        }

        function test_sizes_data() {
            return [
                { tag: "compact at 100 %", large: false, scale: 1.0, handle: 12, track: 4, height: 12 },
                { tag: "compact at 150 %", large: false, scale: 1.5, handle: 12, track: 4, height: 12 },
                { tag: "large at 100 %", large: true, scale: 1.0, handle: 16, track: 12, height: 16 },
                { tag: "large at 75 %", large: true, scale: 0.75, handle: 16, track: 12, height: 16 },
                { tag: "large at 150 %", large: true, scale: 1.5, handle: 16, track: 12, height: 16 }
            ]
        }

        function test_sizes(data) {
            Theme.setUiScale(data.scale)
            const slider = create({ large: data.large, from: 0, to: 4, stepSize: 1, showNotches: true })
            compare(findChild(slider, "sliderHandle").width, data.handle)
            compare(findChild(slider, "sliderTrack").height, data.track)
            compare(slider.implicitWidth, 200)
            compare(slider.implicitHeight, data.height + 8)
            compare(notchesOf(slider)[0].width, 4)
        }

        // Drags from 0 to the pixel nearest 3.4 on a 0 to 10 slider in whole steps. With snap on release the
        // handle's centre stays under the pointer; with snap always it stands on the step.
        function test_drag_data() {
            return [
                { tag: "snap on release", snapMode: undefined, snapsWhileDragging: false },
                { tag: "snap always", snapMode: Slider.SnapAlways, snapsWhileDragging: true }
            ]
        }

        function test_drag(data) {
            const properties = { from: 0, to: 10, stepSize: 1, width: 260 }
            if (data.snapMode !== undefined)
                properties.snapMode = data.snapMode
            const slider = create(properties)
            const y = slider.height / 2
            const xAt = ratio => slider._handleCenterStart + ratio * slider._handleCenterRange
            const pointerX = Math.round(xAt(0.34))
            mousePress(slider, xAt(0), y)
            mouseMove(slider, xAt(0.2), y)
            mouseMove(slider, pointerX, y)
            const expectedCentre = data.snapsWhileDragging ? xAt(0.3) : pointerX
            verify(Math.abs(handleCentre(slider) - expectedCentre) < 0.001, "handle centre at " + handleCentre(slider) + ", not " + expectedCentre)
            const fill = findChild(slider, "sliderFill")
            verify(Math.abs(fill.x + fill.width - handleCentre(slider)) < 0.001, "the fill follows the handle")
            mouseRelease(slider, pointerX, y)
            compare(slider.value, 3)
            verify(Math.abs(handleCentre(slider) - xAt(0.3)) < 0.001)
        }

        function test_hoverBorderTurnsToTheAccent() {
            const slider = create({ from: 0, to: 1, value: 0.5 })
            const handle = findChild(slider, "sliderHandle")
            verify(Qt.colorEqual(handle.border.color, Theme.colors.borderStrong))
            compare(handle.border.width, 1)
            wait(50)
            mouseMove(slider, 30, slider.height / 2)
            let start = Date.now()
            tryVerify(() => Qt.colorEqual(handle.border.color, Theme.colors.accent), 1000)
            verify(Date.now() - start >= 95, "accent after " + (Date.now() - start) + " ms")
            mouseMove(page, 5, 5)
            start = Date.now()
            tryVerify(() => Qt.colorEqual(handle.border.color, Theme.colors.borderStrong), 1000)
            verify(Date.now() - start >= 95, "back after " + (Date.now() - start) + " ms")
        }

        function test_pressedBorderStaysAccentOffTheSlider() {
            const slider = create({ from: 0, to: 1, value: 0.5 })
            const handle = findChild(slider, "sliderHandle")
            mousePress(slider, slider.width / 2, slider.height / 2)
            mouseMove(page, 5, 190)
            verify(slider.pressed && !slider.hovered)
            tryVerify(() => Qt.colorEqual(handle.border.color, Theme.colors.accent), 1000)
            mouseRelease(page, 5, 190)
        }
    }
}
