import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The hotkey field recording on a real X server through the platform facade: the keys it records, the
// chips it shows, and every way a recording ends.
Item {
    id: page
    width: 400
    height: 300

    // The consumer: it stores what the field hands over, unless a row makes it refuse.
    property string stored: "Meta+Shift+2"
    property bool refuse: false

    Component {
        id: fieldComponent
        HotkeyInput {
            currentHotkey: page.stored
            onHotkeyChanged: hotkey => {
                if (!page.refuse)
                    page.stored = hotkey
            }
        }
    }

    // Placed apart, so that hiding one moves no other.
    Item {
        anchors.fill: parent

        HotkeyInput {
            id: field
            width: 156
            currentHotkey: page.stored
            onHotkeyChanged: hotkey => {
                if (!page.refuse)
                    page.stored = hotkey
            }
        }

        HotkeyInput {
            id: second
            y: 40
            width: 156
            currentHotkey: "Ctrl+A"
        }

        Rectangle {
            id: otherControl
            y: 80
            width: 60
            height: 20
            activeFocusOnTab: true
        }
    }

    SignalSpy {
        id: changed
        target: field
        signalName: "hotkeyChanged"
    }

    UiTestCase {
        name: "HotkeyInput"
        when: windowShown

        function init() {
            keyboard.releaseAnimationClock()
            page.refuse = false
            page.stored = "Meta+Shift+2"
            field.visible = true
            field.enabled = true
            verify(keyboard.activate(page.Window.window))
            changed.clear()
        }

        function cleanup() {
            field.cancelCapture()
            second.cancelCapture()
            keyboard.releaseCombination()
            keyboard.unregisterHotkey()
        }

        // The chips' faces in order: their text, or the icon's name.
        function chips(input) {
            const row = findChild(input, "hotkeyChips")
            const faces = []
            for (let i = 0; i < row.children.length; ++i) {
                const child = row.children[i]
                if (child.objectName === "hotkeyChip")
                    faces.push(child.chipIcon !== "" ? child.chipIcon : child.chipText)
            }
            return faces
        }

        function startRecording(input) {
            mouseClick(input, 20, input.height / 2)
            verify(input.capturing)
            verify(keyboard.recording())
        }

        function test_records_data() {
            return [
                { tag: "super, shift and a letter", keys: ["key", "super+shift+x"], text: "Meta+Shift+X" },
                // The X server keeps Ctrl+Alt with a function key for switching virtual terminals.
                { tag: "function key", keys: ["key", "ctrl+super+F5"], text: "Ctrl+Meta+F5" },
                { tag: "a bare letter", keys: ["key", "a"], text: "A" },
                { tag: "the unshifted digit", keys: ["key", "shift+3"], text: "Shift+3" },
                { tag: "return", keys: ["key", "Return"], text: "Enter" },
                { tag: "keypad enter", keys: ["key", "KP_Enter"], text: "Enter" },
                { tag: "page down", keys: ["key", "super+Next"], text: "Meta+PageDown" },
                { tag: "print", keys: ["key", "Print"], text: "Print" },
                { tag: "held by another client", keys: ["key", "ctrl+alt+Home"], text: "Ctrl+Alt+Home",
                  held: ["control,mod1", "Home"] }
            ]
        }

        function test_records(data) {
            if (data.held)
                verify(keyboard.holdCombination(data.held[0], data.held[1]))
            startRecording(field)
            verify(keyboard.send(data.keys))
            tryCompare(changed, "count", 1)
            compare(changed.signalArguments[0][0], data.text)
            verify(!field.capturing)
            verify(!keyboard.recording())
            compare(page.stored, data.text)
            wait(50)
            compare(changed.count, 1)
        }

        function test_escapeEndsWithoutResult() {
            startRecording(field)
            compare(chips(field), [])
            verify(keyboard.send(["key", "Escape"]))
            tryVerify(() => !field.capturing)
            verify(!keyboard.recording())
            compare(changed.count, 0)
            compare(chips(field), ["Super", "Shift", "2"])
        }

        function test_keyWithoutNameKeepsRecording() {
            startRecording(field)
            verify(keyboard.send(["key", "comma"]))
            wait(200)
            compare(changed.count, 0)
            verify(field.capturing)
            verify(keyboard.recording())
            verify(keyboard.keyboardGrabbed(), "the keyboard was let go")
        }

        // The stored sequence recorded again, and a refused text: the stored chips come back either way.
        function test_storedChipsReturn_data() {
            return [
                { tag: "same sequence", keys: "super+shift+2", refuse: false, emitted: "Meta+Shift+2" },
                { tag: "refused", keys: "a", refuse: true, emitted: "A" }
            ]
        }

        function test_storedChipsReturn(data) {
            page.refuse = data.refuse
            startRecording(field)
            verify(keyboard.send(["key", data.keys]))
            tryCompare(changed, "count", 1)
            compare(changed.signalArguments[0][0], data.emitted)
            verify(!field.capturing)
            compare(page.stored, "Meta+Shift+2")
            compare(chips(field), ["Super", "Shift", "2"])
        }

        function test_heldModifiersShowAndPulse() {
            keyboard.holdAnimationClock()
            startRecording(field)
            const prompt = findChild(field, "pressKeysPrompt")
            verify(keyboard.send(["keydown", "super", "keydown", "shift"]))
            tryCompare(field, "modifiers", [Qt.Key_Meta, Qt.Key_Shift])
            compare(chips(field), ["Super", "Shift"])
            verify(!prompt.visible)
            verify(keyboard.send(["keyup", "shift", "keyup", "super"]))
            tryCompare(field, "modifiers", [])
            verify(prompt.visible)
            verify(field.capturing)

            field.cancelCapture()
            startRecording(field)
            keyboard.stepAnimationClock(16)
            fuzzyCompare(prompt.opacity, 1.0, 0.05)
            keyboard.stepAnimationClock(484)
            fuzzyCompare(prompt.opacity, 0.3, 0.02)
            keyboard.stepAnimationClock(500)
            fuzzyCompare(prompt.opacity, 1.0, 0.02)
            keyboard.stepAnimationClock(500)
            fuzzyCompare(prompt.opacity, 0.3, 0.02)
            field.cancelCapture()
            compare(prompt.opacity, 1)
        }

        function test_states_data() {
            return [
                { tag: "unset", stored: "", record: false, prompt: true, clear: false, stop: false, border: 1 },
                { tag: "set", stored: "Ctrl+Alt+F5", record: false, prompt: false, clear: true, stop: false,
                  border: 1 },
                { tag: "capturing", stored: "Ctrl+Alt+F5", record: true, prompt: false, clear: false, stop: true,
                  border: 2 }
            ]
        }

        function test_states(data) {
            page.stored = data.stored
            if (data.record)
                startRecording(field)
            const body = findChild(field, "hotkeyFieldBody")
            compare(findChild(field, "recordShortcutPrompt").visible, data.prompt)
            compare(findChild(field, "hotkeyClearButton").visible, data.clear)
            compare(findChild(field, "hotkeyStopButton").visible, data.stop)
            compare(body.border.width, data.border)
            tryCompare(body.border, "color", data.record ? Theme.controls.inputBorderFocus : Theme.controls.inputBorder)
            compare(chips(field).length > 0, data.stored !== "" && !data.record)
        }

        function test_clearButtonOnlyAsks() {
            page.refuse = true
            mouseClick(findChild(field, "hotkeyClearButton"))
            compare(changed.count, 1)
            compare(changed.signalArguments[0][0], "")
            verify(!field.capturing)
            verify(!keyboard.recording())
            verify(!findChild(field, "recordShortcutPrompt").visible)
            compare(chips(field), ["Super", "Shift", "2"])
            page.stored = ""
            verify(findChild(field, "recordShortcutPrompt").visible)
            verify(!findChild(field, "hotkeyClearButton").visible)
        }

        function test_stopButtonEndsSilently() {
            startRecording(field)
            mouseClick(findChild(field, "hotkeyStopButton"))
            verify(!field.capturing)
            verify(!keyboard.recording())
            compare(changed.count, 0)
            compare(chips(field), ["Super", "Shift", "2"])
        }

        function test_parseHotkey_data() {
            return [
                { tag: "Cmd is the command key", text: "Cmd+Shift+4", chips: ["Super", "Shift", "4"] },
                { tag: "parts are trimmed", text: " Ctrl + A ", chips: ["Ctrl", "A"] },
                { tag: "a word in another case is a key", text: "Meta+shift", chips: ["Super", "shift"] },
                { tag: "fixed order, once each", text: "Shift+Shift+Alt", chips: ["Alt", "Shift"] },
                { tag: "empty", text: "", chips: [] }
            ]
        }

        function test_parseHotkey(data) {
            second.parseHotkey(data.text)
            compare(chips(second), data.chips)
        }

        function test_registeredHotkeyRecords() {
            verify(keyboard.registerHotkey("Meta+Shift+W"))
            startRecording(field)
            verify(keyboard.send(["key", "super+shift+w"]))
            tryCompare(changed, "count", 1)
            compare(changed.signalArguments[0][0], "Meta+Shift+W")
            wait(100)
            compare(keyboard.hotkeyActivations(), 0)
        }

        // Each way a recording ends from outside lets the facade and the keyboard go.
        function test_endsFromOutside_data() {
            return [
                { tag: "press on empty space" },
                { tag: "press into the second field" },
                { tag: "focus to another control" },
                { tag: "hidden" },
                { tag: "disabled" },
                { tag: "window deactivated" },
                { tag: "destroyed" }
            ]
        }

        function test_endsFromOutside(data) {
            const input = data.tag === "destroyed" ? createTemporaryObject(fieldComponent, page, { y: 200 }) : field
            startRecording(input)
            switch (data.tag) {
            case "press on empty space":
                mousePress(page, 390, 290)
                mouseRelease(page, 390, 290)
                break
            case "press into the second field":
                mouseClick(second, 20, second.height / 2)
                verify(second.capturing)
                verify(!input.capturing)
                verify(keyboard.recording())
                verify(keyboard.send(["key", "Escape"]))
                tryVerify(() => !second.capturing)
                break
            case "focus to another control":
                otherControl.forceActiveFocus()
                break
            case "hidden":
                input.visible = false
                break
            case "disabled":
                input.enabled = false
                break
            case "window deactivated":
                verify(keyboard.activateSecondWindow())
                break
            case "destroyed":
                input.destroy()
                wait(0)
                break
            }
            if (data.tag !== "destroyed")
                verify(!input.capturing)
            verify(!keyboard.recording())
            verify(keyboard.keyboardIsFree(page.Window.window), "the keyboard is still held")
        }
    }
}
