import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The number option: drags send whole numbers (or unrounded decimals) and one more snapped value on
// release, typed numbers preview the handle and commit once, arrows step, Escape restores, and a
// pending entry commits before a drag. A model passes every edit back into value, as the panel's does.
Item {
    id: page
    width: 800
    height: 200

    property bool passBack: true

    Component {
        id: sliderComponent
        ToolOptionSlider {
            id: control
            x: 20
            y: 20
            onEdited: newValue => {
                if (page.passBack)
                    control.value = newValue
            }
        }
    }

    // Takes focus away, as a click elsewhere does.
    Rectangle {
        id: elsewhere
        x: 700
        y: 150
        width: 40
        height: 40
    }

    SignalSpy { id: editedSpy; signalName: "edited" }
    SignalSpy { id: finishedSpy; signalName: "editingFinished" }

    UiTestCase {
        name: "ToolOptionSlider"
        when: windowShown

        // Each signal in the order it came: ["edited", value] or ["finished"].
        property var events: []

        function init() {
            page.passBack = true
            mouseMove(page, 5, 5)
        }

        function create(properties) {
            const control = createTemporaryObject(sliderComponent, page, properties)
            verify(control)
            for (const spy of [editedSpy, finishedSpy]) {
                spy.target = control
                spy.clear()
            }
            events = []
            control.edited.connect(value => events.push(["edited", value]))
            control.editingFinished.connect(() => events.push(["finished"]))
            return control
        }

        function trackOf(control) {
            return findChild(control, "toolOptionSliderTrack")
        }

        function fieldOf(control) {
            return findChild(control, "toolOptionSliderField")
        }

        function editing(control) {
            return findChild(fieldOf(control), "textInputField").activeFocus
        }

        // Widens the control until the handle's centre travels exactly `range` pixels.
        function setTravel(control, range) {
            const slider = trackOf(control)
            control.width = control.implicitWidth + range - slider._handleCenterRange
            compare(slider._handleCenterRange, range)
        }

        function xOf(control, value) {
            const slider = trackOf(control)
            return slider._handleCenterStart + (value - control.from) / (control.to - control.from) * slider._handleCenterRange
        }

        function typeInto(control, keys) {
            mouseClick(fieldOf(control))
            wait(0)
            for (const key of keys)
                keyClick(key)
        }

        // Rows: range, step and travel in pixels, the values the pointer moves to, the slider's value
        // there (the slider keeps its value on the step while the handle follows the pointer), what
        // each move sends, and the value that the release snaps to (null when the drag ended on a step).
        function test_fieldShowsTheWholeValue_data() {
            return [
                { tag: "grain", from: 0, to: 0.2, stepSize: 0.001, value: 0.02 },
                { tag: "grain with four decimals", from: 0, to: 0.2, stepSize: 0.001, value: 0.0125 },
                { tag: "scale", from: 0.3, to: 3, stepSize: 0.01, value: 1.25 },
                { tag: "rotation", from: 0, to: 360, stepSize: 1, value: 360 },
                { tag: "negative", from: -100, to: 100, stepSize: 1, value: -100 }
            ]
        }

        // The field is wide enough for every digit of the value it shows.
        function test_fieldShowsTheWholeValue(data) {
            const control = create({ from: data.from, to: data.to, stepSize: data.stepSize, value: data.value })
            const text = findChild(fieldOf(control), "textInputField")
            compare(text.text, String(data.value))
            verify(text.contentWidth <= text.width, `"${text.text}" is ${text.contentWidth} wide in ${text.width}`)
        }

        function test_drag_data() {
            return [
                { tag: "halves round up", from: -10, to: 10, step: 2.5, travel: 100, start: 0,
                  moves: [2.4, -2.6], values: [2.5, -2.5], sent: [3, -2], snapped: -2 },
                { tag: "whole steps", from: -10, to: 10, step: 1, travel: 100, start: 0,
                  moves: [-1.2, -2.2], values: [-1, -2], sent: [-1, -2], snapped: -2 },
                { tag: "a move within one step sends the same number", from: 0, to: 10, step: 1, travel: 100,
                  start: 0, moves: [1.2, 1.4, 3.7], values: [1, 1, 4], sent: [1, 1, 4], snapped: 4 },
                { tag: "ending on a step sends nothing more", from: 0, to: 10, step: 1, travel: 100, start: 0,
                  moves: [1.2, 3], values: [1, 3], sent: [1, 3], snapped: null },
                { tag: "decimal mode is not rounded", from: 0, to: 1, step: 0.01, travel: 400, start: 0,
                  moves: [0.1, 0.2525], values: [0.1, 0.25], sent: [0.1, 0.25], snapped: 0.25 },
            ]
        }

        function test_drag(data) {
            const control = create({ from: data.from, to: data.to, stepSize: data.step, value: data.start })
            setTravel(control, data.travel)
            const slider = trackOf(control)
            const y = slider.height / 2
            mousePress(slider, xOf(control, data.start), y)
            for (let i = 0; i < data.moves.length; ++i) {
                mouseMove(slider, xOf(control, data.moves[i]), y)
                fuzzyCompare(slider.value, data.values[i], 1e-9)
            }
            compare(editedSpy.count, data.sent.length)
            for (let i = 0; i < data.sent.length; ++i)
                fuzzyCompare(editedSpy.signalArguments[i][0], data.sent[i], 1e-9)
            compare(finishedSpy.count, 0, "nothing finished while held")
            mouseRelease(slider, xOf(control, data.moves[data.moves.length - 1]), y)
            const expected = data.sent.map(value => ["edited", value])
            if (data.snapped !== null)
                expected.push(["edited", data.snapped])
            expected.push(["finished"])
            compare(events.length, expected.length, JSON.stringify(events))
            for (let i = 0; i < expected.length; ++i) {
                compare(events[i][0], expected[i][0])
                if (expected[i].length > 1)
                    fuzzyCompare(events[i][1], expected[i][1], 1e-9)
            }
            fuzzyCompare(slider.value, control.value, 1e-9)
        }

        // The handle belongs to the user while held: a value arriving meanwhile moves it only on release.
        function test_valueArrivingDuringADragWaitsForRelease() {
            page.passBack = false
            const control = create({ from: 0, to: 10, value: 0 })
            setTravel(control, 100)
            const slider = trackOf(control)
            const y = slider.height / 2
            mousePress(slider, xOf(control, 0), y)
            mouseMove(slider, xOf(control, 1.5), y)
            mouseMove(slider, xOf(control, 4), y)
            control.value = 7
            compare(slider.value, 4)
            compare(fieldOf(control).text, "7", "the text shows the new value at once")
            mouseRelease(slider, xOf(control, 4), y)
            compare(slider.value, 7)
        }

        function test_typingAboveTheRangePreviewsAndCommitsTheEnd() {
            const control = create({ from: 0, to: 100, value: 20 })
            const slider = trackOf(control)
            typeInto(control, "150")
            compare(fieldOf(control).text, "150")
            compare(slider.value, 100, "the handle previews the clamped number")
            compare(control.value, 20)
            compare(editedSpy.count, 0, "no preview is sent")
            keyClick(Qt.Key_Return)
            compare(fieldOf(control).text, "100")
            compare(events, [["edited", 100], ["finished"]])
        }

        // Rows: whether the model passes the value back before the field loses focus, and what Return sends.
        function test_returnCommitsOnceTheModelAnswered_data() {
            return [
                { tag: "model passes it back", passBack: true, sent: [["edited", 42], ["finished"]] },
                { tag: "no model", passBack: false,
                  sent: [["edited", 42], ["finished"], ["edited", 42], ["finished"]] },
            ]
        }

        function test_returnCommitsOnceTheModelAnswered(data) {
            page.passBack = data.passBack
            const control = create({ from: 0, to: 100, value: 20 })
            typeInto(control, "42")
            keyClick(Qt.Key_Return)
            verify(!editing(control))
            compare(events, data.sent)
        }

        function test_typedValueIsNotRoundedToTheStep() {
            const control = create({ from: 0, to: 100, value: 20 })
            typeInto(control, "12.5")
            elsewhere.forceActiveFocus()
            compare(events, [["edited", 12.5], ["finished"]])
        }

        // Rows: step, range, the value shown, and what one press of Up sends.
        function test_upStepsFromTheNearestMultiple_data() {
            return [
                { tag: "hundredths", step: 0.01, from: 0, to: 1, value: 0.3, sent: 0.31, text: "0.31" },
                { tag: "whole steps round first", step: 1, from: 0, to: 100, value: 12.5, sent: 14, text: "14" },
                { tag: "at the end", step: 1, from: 0, to: 100, value: 99.6, sent: 100, text: "100" },
            ]
        }

        function test_upStepsFromTheNearestMultiple(data) {
            const control = create({ from: data.from, to: data.to, stepSize: data.step, value: data.value })
            mouseClick(fieldOf(control))
            wait(0)
            keyClick(Qt.Key_Up)
            compare(fieldOf(control).text, data.text)
            compare(events.length, 2)
            fuzzyCompare(events[0][1], data.sent, 1e-9)
            compare(events[1], ["finished"])
            verify(editing(control), "an arrow keeps the field editing")
        }

        function test_escapeRestoresTextAndHandle() {
            const control = create({ from: 0, to: 100, value: 20 })
            const slider = trackOf(control)
            typeInto(control, "70")
            compare(slider.value, 70)
            keyClick(Qt.Key_Escape)
            compare(fieldOf(control).text, "20")
            compare(slider.value, 20)
            compare(events, [])
        }

        // Rows: the keys typed over the selected text; none of them makes a number.
        function test_entryWithoutANumberCommitsNothing_data() {
            return [
                { tag: "minus", keys: ["-"], text: "-" },
                { tag: "point", keys: ["."], text: "." },
                { tag: "empty", keys: [Qt.Key_Backspace], text: "" },
            ]
        }

        function test_entryWithoutANumberCommitsNothing(data) {
            const control = create({ from: -50, to: 100, value: 20 })
            typeInto(control, data.keys)
            keyClick(Qt.Key_Return)
            compare(fieldOf(control).text, data.text, "stays shown")
            compare(events, [])
            control.value = 30
            compare(fieldOf(control).text, "30", "until the value changes")
        }

        function test_pressingTheSliderCommitsAPendingEntryFirst() {
            const control = create({ from: 0, to: 100, value: 20 })
            setTravel(control, 100)
            const slider = trackOf(control)
            const y = slider.height / 2
            typeInto(control, "42")
            compare(events, [])
            mousePress(slider, xOf(control, 42), y)
            verify(!editing(control))
            compare(events, [["edited", 42], ["finished"]])
            mouseMove(slider, xOf(control, 55), y)
            mouseMove(slider, xOf(control, 60), y)
            mouseRelease(slider, xOf(control, 60), y)
            compare(events, [["edited", 42], ["finished"], ["edited", 55], ["edited", 60], ["finished"]])
        }

        // A key press on the slider is a move of its own, with no release to wait for.
        function test_keyOnTheSliderIsAnEditOfItsOwn() {
            const control = create({ from: 0, to: 100, value: 20 })
            mouseClick(fieldOf(control))
            wait(0)
            keyClick(Qt.Key_Tab)
            verify(trackOf(control).activeFocus)
            compare(events, [], "leaving unchanged text commits nothing")
            keyClick(Qt.Key_Right)
            compare(events, [["edited", 21], ["finished"]])
            compare(fieldOf(control).text, "21")
        }

        // Rows: a stored value outside the range, and the end of the track where the handle stops.
        function test_outOfRangeValueIsShownUnchanged_data() {
            return [
                { tag: "above", value: 150, text: "150", handleAt: 100 },
                { tag: "below", value: -5, text: "-5", handleAt: 0 },
                { tag: "a decimal above", value: 100.125, text: "100.125", handleAt: 100 },
            ]
        }

        function test_outOfRangeValueIsShownUnchanged(data) {
            const control = create({ from: 0, to: 100, value: data.value })
            compare(fieldOf(control).text, data.text)
            compare(trackOf(control).value, data.handleAt)
            compare(control.value, data.value)
            compare(events, [])
        }

        function test_layout() {
            const control = create({})
            compare(control.implicitWidth, Theme.s(140))
            compare(control.implicitHeight, Theme.s(22))
            const field = fieldOf(control)
            compare(field.width, Theme.s(24))
            compare(field.decimals, 2)
            verify(field.numeric)
            const slider = trackOf(control)
            verify(slider.live)
            verify(slider.activeFocusOnTab)
            const area = findChild(control, "toolOptionContent")
            compare(slider.x + slider.width, area.width, "the slider takes the rest")
        }
    }
}
