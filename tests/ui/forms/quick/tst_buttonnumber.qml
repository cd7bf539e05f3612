import QtQuick
import QtQuick.Controls.Basic
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The form button's colours over variant and state, its animation and tab focus; the text field's
// colours; the number input's commits, steps and outside values.
Item {
    id: page
    width: 500
    height: 300

    Component {
        id: buttonComponent
        ThemedButton {
            x: 20
            y: 20
            text: "Restart to apply"
        }
    }

    Component {
        id: fieldComponent
        ThemedTextField {
            x: 20
            y: 80
            width: 200
        }
    }

    Component {
        id: numberComponent
        ThemedNumberInput {
            x: 20
            y: 140
            from: 1
            to: 2000
            value: 10
        }
    }

    Rectangle {
        id: elsewhere
        x: 400
        y: 250
        width: 40
        height: 40
        activeFocusOnTab: true
    }

    SignalSpy { id: modifiedSpy; signalName: "valueModified" }

    UiTestCase {
        name: "ThemedButton"
        when: windowShown

        function init() {
            mouseMove(page, 490, 5)
            elsewhere.forceActiveFocus()
        }

        function cleanup() {
            clock.releaseAnimationClock()
        }

        function createButton(properties) {
            const button = createTemporaryObject(buttonComponent, page, properties)
            verify(button)
            return button
        }

        function same(actual, expected, what) {
            verify(Qt.colorEqual(actual, expected), what + ": " + actual + " instead of " + expected)
        }

        // Rows: variant and state, then the fill, border and label colours.
        function test_colours_data() {
            const rows = []
            const P = ThemedButton.Variant.Primary, A = ThemedButton.Variant.Accent, W = ThemedButton.Variant.Warning
            const c = () => Theme.controls, t = () => Theme.colors
            const table = [
                [P, "rest", () => c().buttonBg, () => c().buttonBorder, () => c().buttonText],
                [A, "rest", () => t().accent, () => t().accent, () => t().accentForeground],
                [W, "rest", () => t().warning, () => t().warning, () => t().warningForeground],
                [P, "hovered", () => c().buttonBgHover, () => c().buttonBorder, () => c().buttonText],
                [A, "hovered", () => t().accentHover, () => t().accent, () => t().accentForeground],
                [W, "hovered", () => Qt.lighter(t().warning, 1.1), () => t().warning, () => t().warningForeground],
                [P, "pressed", () => c().buttonBgPressed, () => t().borderFocus, () => c().buttonText],
                [A, "pressed", () => t().accentActive, () => t().borderFocus, () => t().accentForeground],
                [W, "pressed", () => Qt.darker(t().warning, 1.15), () => t().borderFocus, () => t().warningForeground],
                [P, "disabled", () => c().buttonBgPressed, () => c().buttonBorder, () => t().foregroundDisabled],
                [A, "disabled", () => c().buttonBgPressed, () => t().accent, () => t().foregroundDisabled],
                [W, "disabled", () => c().buttonBgPressed, () => t().warning, () => t().foregroundDisabled],
                [P, "focused", () => c().buttonBg, () => t().borderFocus, () => c().buttonText],
                [A, "focused", () => t().accent, () => t().borderFocus, () => t().accentForeground],
                [W, "focused", () => t().warning, () => t().borderFocus, () => t().warningForeground],
            ]
            for (const [variant, state, fill, border, label] of table)
                rows.push({ tag: ["primary", "accent", "warning"][variant] + " " + state,
                            variant: variant, state: state, fill: fill, border: border, label: label })
            return rows
        }

        function test_colours(data) {
            const button = createButton({ variant: data.variant, enabled: data.state !== "disabled" })
            const background = findChild(button, "buttonBackground")
            const label = findChild(button, "buttonLabel")
            if (data.state === "hovered" || data.state === "pressed" || data.state === "disabled")
                mouseMove(button, button.width / 2, button.height / 2)
            if (data.state === "pressed")
                mousePress(button, button.width / 2, button.height / 2)
            if (data.state === "focused")
                keyClick(Qt.Key_Tab)
            tryVerify(() => Qt.colorEqual(background.color, data.fill()), 1000, "fill " + background.color)
            tryVerify(() => Qt.colorEqual(background.border.color, data.border()), 1000, "border " + background.border.color)
            same(label.color, data.label(), "label")
            if (data.state === "pressed")
                mouseRelease(button, button.width / 2, button.height / 2)
        }

        function test_fillAndBorderAnimateLabelAtOnce() {
            const button = createButton({ variant: ThemedButton.Variant.Accent })
            const background = findChild(button, "buttonBackground")
            const label = findChild(button, "buttonLabel")
            clock.holdAnimationClock()
            button.enabled = false
            same(label.color, Theme.colors.foregroundDisabled, "label at once")
            clock.stepAnimationClock(30)
            verify(!Qt.colorEqual(background.color, Theme.controls.buttonBgPressed), "fill still on its way")
            clock.stepAnimationClock(400)
            verify(Qt.colorEqual(background.color, Theme.controls.buttonBgPressed), "fill " + background.color)
            button.enabled = true
            button.variant = ThemedButton.Variant.Primary
            clock.stepAnimationClock(400)
            button.forceActiveFocus()
            clock.stepAnimationClock(30)
            verify(!Qt.colorEqual(background.border.color, Theme.colors.borderFocus), "border still on its way")
            clock.stepAnimationClock(400)
            verify(Qt.colorEqual(background.border.color, Theme.colors.borderFocus), "border " + background.border.color)
        }

        function test_tabReachesTheButtonAndSpaceClicks() {
            const button = createButton({})
            const clicks = []
            button.clicked.connect(() => clicks.push(true))
            keyClick(Qt.Key_Tab)
            verify(button.activeFocus)
            keyClick(Qt.Key_Space)
            compare(clicks.length, 1)
        }

        function test_sizes() {
            const button = createButton({})
            compare(button.implicitHeight, Theme.size.inputHeightSm)
            compare(button.implicitWidth, findChild(button, "buttonLabel").implicitWidth + 2 * Theme.spacing.md)
        }
    }

    UiTestCase {
        name: "ThemedTextField"
        when: windowShown

        function test_enabledAndDisabledColours_data() {
            return [
                { tag: "enabled", enabled: true, fill: () => Theme.controls.inputBg, text: () => Theme.controls.inputText },
                { tag: "disabled", enabled: false, fill: () => Theme.controls.inputBgDisabled,
                  text: () => Theme.controls.inputTextDisabled },
            ]
        }

        function test_enabledAndDisabledColours(data) {
            const field = createTemporaryObject(fieldComponent, page, { enabled: data.enabled, text: "x" })
            const background = findChild(field, "textFieldBackground")
            verify(Qt.colorEqual(background.color, data.fill()))
            verify(Qt.colorEqual(field.color, data.text()))
        }

        function test_focusBorder() {
            const field = createTemporaryObject(fieldComponent, page, {})
            const background = findChild(field, "textFieldBackground")
            verify(Qt.colorEqual(background.border.color, Theme.controls.inputBorder))
            mouseClick(field)
            tryVerify(() => Qt.colorEqual(background.border.color, Theme.controls.inputBorderFocus), 500)
        }
    }

    UiTestCase {
        name: "ThemedNumberInput"
        when: windowShown

        function init() {
            modifiedSpy.clear()
            elsewhere.forceActiveFocus()
            mouseMove(page, 490, 5)
        }

        function createInput(properties) {
            const input = createTemporaryObject(numberComponent, page, properties)
            verify(input)
            modifiedSpy.target = input
            return input
        }

        function typeInto(input, text) {
            const field = findChild(input, "numberField")
            field.forceActiveFocus()
            field.selectAll()
            for (const character of text)
                keyClick(character)
            return field
        }

        function emitted() {
            return modifiedSpy.signalArguments.map(args => args[0])
        }

        // Rows: typed text, how it is committed, the value, the text shown and the signals.
        function test_commit_data() {
            return [
                { tag: "above to", typed: "5000", by: "return", value: 2000, shown: "2000", emitted: [2000] },
                { tag: "below from", typed: "0", by: "return", value: 1, shown: "1", emitted: [1] },
                { tag: "leading zeros", typed: "007", by: "return", value: 7, shown: "7", emitted: [7] },
                { tag: "cleared and left", typed: "", by: "leave", value: 10, shown: "10", emitted: [] },
                { tag: "lone minus", typed: "-", by: "leave", value: 10, shown: "10", emitted: [] },
                { tag: "same value", typed: "010", by: "return", value: 10, shown: "10", emitted: [] },
                { tag: "letters refused", typed: "1a2", by: "leave", value: 12, shown: "12", emitted: [12] },
                { tag: "left by focus", typed: "42", by: "leave", value: 42, shown: "42", emitted: [42] },
            ]
        }

        function test_commit(data) {
            const input = createInput({})
            const field = typeInto(input, data.typed)
            if (data.by === "return")
                keyClick(Qt.Key_Return)
            else
                elsewhere.forceActiveFocus()
            compare(input.value, data.value)
            compare(field.text, data.shown)
            compare(emitted(), data.emitted)
        }

        // Rows: the start value, the control used, the value and signals after it.
        function test_steps_data() {
            return [
                { tag: "up key", value: 10, by: "upKey", result: 11, emitted: [11] },
                { tag: "down key", value: 10, by: "downKey", result: 9, emitted: [9] },
                { tag: "up stepper", value: 10, by: "upStepper", result: 11, emitted: [11] },
                { tag: "down stepper", value: 10, by: "downStepper", result: 9, emitted: [9] },
                { tag: "up key at to", value: 2000, by: "upKey", result: 2000, emitted: [] },
                { tag: "up stepper at to", value: 2000, by: "upStepper", result: 2000, emitted: [] },
                { tag: "down stepper at from", value: 1, by: "downStepper", result: 1, emitted: [] },
            ]
        }

        function test_steps(data) {
            const input = createInput({ value: data.value })
            const field = findChild(input, "numberField")
            if (data.by.endsWith("Key")) {
                field.forceActiveFocus()
                keyClick(data.by === "upKey" ? Qt.Key_Up : Qt.Key_Down)
            } else {
                mouseClick(findChild(input, data.by))
            }
            compare(input.value, data.result)
            compare(field.text, String(data.result))
            compare(emitted(), data.emitted)
        }

        function test_stepStartsFromValueNotTypedText() {
            const input = createInput({ value: 10 })
            const field = typeInto(input, "15")
            mouseClick(findChild(input, "downStepper"))
            compare(input.value, 9)
            compare(field.text, "9")
            compare(emitted(), [9])
        }

        function test_stepperHeldDownFiresOnce() {
            const input = createInput({ value: 10 })
            const up = findChild(input, "upStepper")
            mousePress(up)
            wait(600)
            mouseRelease(up)
            compare(input.value, 11)
        }

        function test_outsideValueEmitsNothing() {
            const input = createInput({ value: 10 })
            const field = findChild(input, "numberField")
            input.value = 300
            compare(field.text, "300")
            input.value = 5000
            compare(field.text, "5000", "an outside value is shown as it is")
            compare(emitted(), [])
        }

        // The steppers repaint their chevrons in the new theme's ink, without a script error.
        function test_aThemeChangeRepaintsTheChevrons() {
            createInput({})
            const mode = Theme.themeMode
            Theme.setThemeMode(Theme.currentTheme === "dark" ? "light" : "dark")
            wait(0)
            Theme.setThemeMode(mode)
        }

        function test_textStaysClearOfTheSteppers() {
            const input = createInput({})
            const field = findChild(input, "numberField")
            const up = findChild(input, "upStepper")
            compare(field.rightPadding, Theme.s(16) + Theme.spacing.xs)
            compare(up.mapToItem(input, 0, 0).x + up.width, input.width - 1)
            compare(up.height, (input.height - 2) / 2)
        }
    }
}
