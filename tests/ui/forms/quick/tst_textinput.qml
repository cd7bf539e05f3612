import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The compact text input: commits, cancels, clamping and formatting in numeric mode, arrow steps,
// refused keystrokes, the placeholder and the inner field that window shortcuts see.
Item {
    id: page
    width: 400
    height: 200

    // Keys that the input passes on.
    property var passedKeys: []
    Keys.onPressed: event => passedKeys.push(event.key)

    Component {
        id: inputComponent
        TextInput {
            x: 20
            y: 20
        }
    }

    // Takes focus away from the input, as a click elsewhere would.
    Rectangle {
        id: elsewhere
        x: 300
        y: 150
        width: 40
        height: 40
        activeFocusOnTab: true
    }

    SignalSpy { id: acceptedSpy; signalName: "accepted" }
    SignalSpy { id: canceledSpy; signalName: "canceled" }
    SignalSpy { id: editedSpy; signalName: "textEdited" }
    SignalSpy { id: finishedSpy; signalName: "editingFinished" }

    UiTestCase {
        name: "TextInput"
        when: windowShown

        property var arrowFlags: []

        function create(properties) {
            const input = createTemporaryObject(inputComponent, page, properties)
            verify(input)
            // The input takes focus when it is created; each test starts with it idle.
            elsewhere.forceActiveFocus()
            for (const spy of [acceptedSpy, canceledSpy, editedSpy, finishedSpy]) {
                spy.target = input
                spy.clear()
            }
            arrowFlags = []
            input.accepted.connect(() => arrowFlags.push(input._arrowKeyPress))
            return input
        }

        function fieldOf(input) {
            return findChild(input, "textInputField")
        }

        // Focuses the input with its text selected, so that typing replaces it.
        function focusAndType(input, text) {
            mouseClick(input)
            wait(0)
            verify(fieldOf(input).activeFocus)
            compare(fieldOf(input).selectedText, input.text)
            for (const character of text)
                keyClick(character)
        }

        function clearSpies() {
            for (const spy of [acceptedSpy, canceledSpy, editedSpy, finishedSpy])
                spy.clear()
            arrowFlags = []
        }

        function test_typingAboveRangeReportsClampedText() {
            const input = create({ numeric: true, from: 0, to: 100, decimals: 2 })
            focusAndType(input, "150")
            compare(input.text, "150")
            compare(editedSpy.signalArguments[editedSpy.count - 1][0], "100")
            clearSpies()
            keyClick(Qt.Key_Return)
            compare(input.text, "100")
            compare(acceptedSpy.count, 2)
            compare(finishedSpy.count, 1)
            compare(canceledSpy.count, 0)
            verify(!fieldOf(input).activeFocus)
        }

        // Rows: range and decimals, the typed text and the text after leaving the field.
        function test_commitFormatting_data() {
            return [
                { tag: "rounds to integer", from: -10, to: 10, decimals: 0, typed: "7.6", shown: "8" },
                { tag: "negative fraction rounds to plain zero", from: -10, to: 10, decimals: 0, typed: "-0.4", shown: "0" },
                { tag: "tiny negative never shows minus zero", from: -10, to: 10, decimals: 2, typed: "-0.001", shown: "0" },
                { tag: "trailing zeros go", from: 0, to: 100, decimals: 2, typed: "10.50", shown: "10.5" },
                { tag: "trailing point goes", from: 0, to: 100, decimals: 2, typed: "12.", shown: "12" },
                { tag: "extra decimals are cut", from: 0, to: 100, decimals: 2, typed: "3.14159", shown: "3.14" },
                { tag: "below range", from: 5, to: 100, decimals: 2, typed: "2", shown: "5" },
                { tag: "lone minus stays", from: -10, to: 10, decimals: 2, typed: "-", shown: "-" },
            ]
        }

        function test_commitFormatting(data) {
            const input = create({ numeric: true, from: data.from, to: data.to, decimals: data.decimals })
            focusAndType(input, data.typed)
            elsewhere.forceActiveFocus()
            compare(input.text, data.shown)
            compare(acceptedSpy.count, 1)
            compare(finishedSpy.count, 1)
        }

        function test_escapeCancelsButStillClamps() {
            const input = create({ numeric: true, from: 0, to: 100 })
            focusAndType(input, "250")
            clearSpies()
            keyClick(Qt.Key_Escape)
            compare(input.text, "100")
            compare(canceledSpy.count, 1)
            compare(finishedSpy.count, 1)
            compare(acceptedSpy.count, 0)
            compare(input._suppressBlurCommit, false)
            // The next loss of focus commits again.
            mouseClick(input)
            elsewhere.forceActiveFocus()
            compare(acceptedSpy.count, 1)
            compare(canceledSpy.count, 1)
        }

        // Rows: the start text, the key, the range and step, and the text after the step.
        function test_arrowSteps_data() {
            return [
                { tag: "2.4 up snaps to 2", text: "2.4", key: Qt.Key_Up, from: 0, to: 100, stepSize: 1, shown: "3" },
                { tag: "2.6 up snaps to 3", text: "2.6", key: Qt.Key_Up, from: 0, to: 100, stepSize: 1, shown: "4" },
                { tag: "2.5 down snaps to 3", text: "2.5", key: Qt.Key_Down, from: 0, to: 100, stepSize: 1, shown: "2" },
                { tag: "empty clamps to from first", text: "", key: Qt.Key_Up, from: 1, to: 100, stepSize: 1, shown: "2" },
                { tag: "empty counts as zero", text: "", key: Qt.Key_Up, from: 0, to: 100, stepSize: 1, shown: "1" },
                { tag: "lone minus counts as zero", text: "-", key: Qt.Key_Up, from: -10, to: 10, stepSize: 1, shown: "1" },
                { tag: "lone point counts as zero", text: ".", key: Qt.Key_Down, from: -10, to: 10, stepSize: 1, shown: "-1" },
                { tag: "minus point counts as zero", text: "-.", key: Qt.Key_Down, from: -10, to: 10, stepSize: 1, shown: "-1" },
                { tag: "up at to stays", text: "100", key: Qt.Key_Up, from: 0, to: 100, stepSize: 1, shown: "100" },
                { tag: "down at from stays", text: "0", key: Qt.Key_Down, from: 0, to: 100, stepSize: 1, shown: "0" },
                { tag: "step finer than decimals", text: "0.1", key: Qt.Key_Up, from: 0, to: 100, stepSize: 0.001, shown: "0.1" },
                { tag: "half steps", text: "1", key: Qt.Key_Up, from: 0, to: 100, stepSize: 0.5, shown: "1.5" },
            ]
        }

        function test_arrowSteps(data) {
            const input = create({ numeric: true, from: data.from, to: data.to, stepSize: data.stepSize, text: data.text })
            mouseClick(input)
            clearSpies()
            keyClick(data.key)
            compare(input.text, data.shown)
            compare(acceptedSpy.count, 1)
            compare(arrowFlags, [true])
            compare(input._arrowKeyPress, false)
            verify(fieldOf(input).activeFocus, "the field keeps focus")
            compare(finishedSpy.count, 0)
        }

        function test_nonPositiveStepIsInert_data() {
            return [ { tag: "zero", stepSize: 0 }, { tag: "negative", stepSize: -1 } ]
        }

        function test_nonPositiveStepIsInert(data) {
            const input = create({ numeric: true, stepSize: data.stepSize, text: "5" })
            mouseClick(input)
            clearSpies()
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Down)
            compare(input.text, "5")
            compare(acceptedSpy.count, 0)
            compare(editedSpy.count, 0)
            verify(fieldOf(input).activeFocus)
        }

        // Rows: keystrokes after a selected "12" is replaced; what the numeric field keeps.
        function test_refusedKeystrokes_data() {
            return [
                { tag: "exponent", keys: "1e5", shown: "15" },
                { tag: "plus", keys: "+", shown: "12" },
                { tag: "decimal comma", keys: "1,5", shown: "15" },
                { tag: "letter", keys: "a", shown: "12" },
                { tag: "second point", keys: "1.2.3", shown: "1.23" },
                { tag: "inner minus", keys: "1-2", shown: "12" },
                { tag: "leading minus", keys: "-3", shown: "-3" },
            ]
        }

        function test_refusedKeystrokes(data) {
            const input = create({ numeric: true, text: "12" })
            focusAndType(input, data.keys)
            compare(input.text, data.shown)
        }

        function test_textModeEatsArrowsAndTakesAnyText() {
            const input = create({ text: "abc" })
            page.passedKeys = []
            mouseClick(input)
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Down)
            compare(page.passedKeys, [])
            compare(acceptedSpy.count, 0)
            keyClick("x")
            keyClick("+")
            compare(input.text, "x+")
            compare(editedSpy.signalArguments[editedSpy.count - 1][0], "x+")
        }

        function test_textSetFromOutsideIsReported_data() {
            return [
                { tag: "text mode", numeric: false, text: "hello", edited: ["hello"] },
                { tag: "numeric, a number", numeric: true, text: "300", edited: ["100"] },
                { tag: "numeric, no number", numeric: true, text: "-", edited: [] },
            ]
        }

        function test_textSetFromOutsideIsReported(data) {
            const input = create({ numeric: data.numeric })
            input.text = data.text
            compare(fieldOf(input).text, data.text)
            compare(editedSpy.signalArguments.map(args => args[0]), data.edited)
        }

        function test_placeholderOnlyWhileEmptyAndUnfocused() {
            const input = create({ placeholderText: "Hex" })
            const placeholder = findChild(input, "textInputPlaceholder")
            verify(placeholder.visible)
            mouseClick(input)
            verify(!placeholder.visible, "focus hides it although the text is empty")
            keyClick("a")
            elsewhere.forceActiveFocus()
            verify(!placeholder.visible)
            input.text = ""
            verify(placeholder.visible)
        }

        function test_longTextShowsItsStartAfterLeaving() {
            const input = create({ horizontalAlignment: Qt.AlignLeft })
            const field = fieldOf(input)
            mouseClick(input)
            for (let i = 0; i < 40; ++i)
                keyClick(String(i % 10))
            verify(field.positionToRectangle(0).x < 0, "the start scrolled out while typing")
            elsewhere.forceActiveFocus()
            compare(field.cursorPosition, 0)
            compare(field.selectedText, "")
            compare(field.positionToRectangle(0).x, 0)
        }

        function test_focusSelection_data() {
            return [
                { tag: "select all", selectAllOnFocus: true, selected: "hello" },
                { tag: "keep cursor", selectAllOnFocus: false, selected: "" },
            ]
        }

        function test_focusSelection(data) {
            const input = create({ text: "hello", selectAllOnFocus: data.selectAllOnFocus })
            elsewhere.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(fieldOf(input).activeFocus)
            compare(fieldOf(input).selectedText, data.selected)
        }

        function test_borderShowsOnlyWhileEditing() {
            const input = create({})
            const background = findChild(input, "textInputBackground")
            verify(Qt.colorEqual(background.border.color, "transparent"))
            mouseClick(input)
            verify(Qt.colorEqual(background.border.color, Theme.colors.borderStrong))
        }

        function test_dimensionFlagReachesTheFocusedItem() {
            const input = create({ isDimensionInput: true })
            mouseClick(input)
            compare(page.Window.activeFocusItem, fieldOf(input))
            verify(page.Window.activeFocusItem.isDimensionInput)
            input.isDimensionInput = false
            verify(!page.Window.activeFocusItem.isDimensionInput)
        }
    }
}
