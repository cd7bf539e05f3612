import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The hotkey chooser: the draft it opens with, what Save hands over, the keyboard paths through it, and
// every way it closes.
Item {
    id: page
    width: 400
    height: 320

    property string stored: ""

    // The host as the hotkey field holds it: a chooser button, and a dismissal whenever it hides.
    Item {
        id: host
        width: 400
        height: 320
        onVisibleChanged: {
            if (!visible)
                chooser.dismiss(false)
        }

        Rectangle {
            id: chooserButton
            x: 80
            y: 10
            width: 20
            height: 20
        }

        Rectangle {
            id: bottomButton
            x: 80
            y: 290
            width: 20
            height: 20
        }

        HotkeyChooser {
            id: chooser
            anchorItem: chooserButton
            currentHotkey: page.stored
        }
    }

    SignalSpy {
        id: chosen
        target: chooser
        signalName: "shortcutChosen"
    }

    SignalSpy {
        id: dismissed
        target: chooser
        signalName: "dismissed"
    }

    UiTestCase {
        name: "HotkeyChooser"
        when: windowShown

        function init() {
            host.visible = true
            chooser.anchorItem = chooserButton
            page.stored = ""
        }

        function cleanup() {
            chooser.dismiss(false)
            tryVerify(() => !chooser.visible)
            chosen.clear()
            dismissed.clear()
        }

        function part(name) {
            return findChild(chooser.contentItem, name)
        }

        function open(stored, keyboard) {
            page.stored = stored
            chooser.openForInput(keyboard)
            tryVerify(() => chooser.opened)
        }

        function toggles() {
            return ["ctrlToggle", "metaToggle", "altToggle", "shiftToggle"].map(name => part(name).checked)
        }

        function openList() {
            const box = part("keyChoice")
            box.popup.open()
            tryVerify(() => box.popup.opened)
            return findChild(box.popup.contentItem, "keyList")
        }

        function rowTexts(list) {
            const texts = []
            for (let i = 0; i < list.contentItem.children.length; ++i) {
                const child = list.contentItem.children[i]
                if (child.objectName === "keyRow")
                    texts.push(child.text)
            }
            return texts
        }

        function test_opening_data() {
            return [
                { tag: "unbound", stored: "", toggles: [false, false, false, false], face: "…",
                  tip: "Choose a key", saved: "" },
                { tag: "Cmd is the command key", stored: "Cmd+Shift+4", toggles: [false, true, false, true], face: "4",
                  tip: "4", saved: "Meta+Shift+4" },
                { tag: "named key", stored: "Meta+Shift+PageUp", toggles: [false, true, false, true], face: "⇞",
                  tip: "Page Up", saved: "Meta+Shift+PageUp", row: "Page Up" },
                { tag: "key not offered", stored: "Meta+Shift+Print", toggles: [false, true, false, true], face: "…",
                  tip: "Choose a key", saved: "" },
                { tag: "bare key", stored: "F5", toggles: [false, false, false, false], face: "F5", tip: "F5",
                  saved: "F5" }
            ]
        }

        function test_opening(data) {
            open(data.stored, false)
            compare(toggles(), data.toggles)
            for (const name of ["ctrlToggle", "metaToggle", "altToggle", "shiftToggle", "keyChoice"])
                compare(Qt.size(part(name).contentItem.width, part(name).contentItem.height), Qt.size(36, 36), name)
            compare(part("chooserContent").width, 212)
            compare(findChild(chooser.contentItem, "keyChoiceFace").label, data.face)
            compare(findChild(part("keyChoice"), "keyChoiceToolTip").text, data.tip)
            const save = part("saveAction")
            compare(save.enabled, data.saved !== "")
            compare(save.activeFocusOnTab, data.saved !== "")
            if (data.row) {
                verify(rowTexts(openList()).includes(data.row))
                part("keyChoice").popup.close()
            }
            mouseClick(save)
            if (data.saved === "") {
                verify(chooser.opened)
                compare(chosen.count, 0)
                return
            }
            compare(chosen.count, 1)
            compare(chosen.signalArguments[0][0], data.saved)
            tryCompare(dismissed, "count", 1)
            compare(dismissed.signalArguments[0][0], false)
        }

        function test_cancelDropsTheDraft() {
            open("Cmd+Shift+4", false)
            mouseClick(part("altToggle"))
            mouseClick(part("metaToggle"))
            compare(toggles(), [false, false, true, true])
            mouseClick(part("cancelAction"))
            tryCompare(dismissed, "count", 1)
            compare(dismissed.signalArguments[0][0], false)
            compare(chosen.count, 0)
            open("Cmd+Shift+4", false)
            compare(toggles(), [false, true, false, true])
        }

        function test_tabOrder() {
            open("Ctrl+A", true)
            const order = ["ctrlToggle", "metaToggle", "altToggle", "shiftToggle", "keyChoice", "saveAction",
                           "cancelAction"]
            verify(part("ctrlToggle").activeFocus)
            verify(part("ctrlToggle").visualFocus)
            for (let i = 1; i < order.length; ++i) {
                keyClick(Qt.Key_Tab)
                verify(part(order[i]).activeFocus, order[i])
            }
        }

        function test_spaceActivatesSaveOnRelease() {
            open("Ctrl+A", true)
            part("saveAction").forceActiveFocus(Qt.TabFocusReason)
            keyPress(Qt.Key_Space)
            compare(chosen.count, 0)
            verify(chooser.opened)
            keyRelease(Qt.Key_Space)
            compare(chosen.count, 1)
            compare(chosen.signalArguments[0][0], "Ctrl+A")
            tryCompare(dismissed, "count", 1)
            compare(dismissed.signalArguments[0][0], true)
        }

        function test_escapeClosesTheListFirst() {
            open("Ctrl+A", false)
            const box = part("keyChoice")
            box.forceActiveFocus(Qt.TabFocusReason)
            openList()
            keyClick(Qt.Key_Escape)
            tryVerify(() => !box.popup.visible)
            verify(chooser.opened)
            verify(box.activeFocus)
            verify(box.visualFocus)
            compare(dismissed.count, 0)
            keyClick(Qt.Key_Escape)
            tryCompare(dismissed, "count", 1)
            compare(dismissed.signalArguments[0][0], true)
            verify(!chooser.visible)
        }

        function test_pressOutside_data() {
            return [{ tag: "pointer opening", keyboard: false }, { tag: "keyboard opening", keyboard: true }]
        }

        function test_pressOutside(data) {
            open("Ctrl+A", data.keyboard)
            mouseClick(page, 390, 310)
            tryCompare(dismissed, "count", 1)
            compare(dismissed.signalArguments[0][0], false)
        }

        function test_hidingTheHostClosesListAndChooser() {
            open("Ctrl+A", false)
            const box = part("keyChoice")
            openList()
            host.visible = false
            tryVerify(() => !chooser.visible && !box.popup.visible)
            compare(dismissed.count, 1)
        }

        function test_dismissWhileClosedIsSilent() {
            chooser.dismiss(true)
            wait(50)
            compare(dismissed.count, 0)
        }

        function test_listRowsOnlyWhileOpen() {
            open("Ctrl+A", false)
            const box = part("keyChoice")
            const list = findChild(box.popup.contentItem, "keyList")
            compare(list.count, 0)
            openList()
            compare(list.count, 61)
            compare(box.popup.height, 240)
            compare(box.popup.width, 144)
            verify(list.contentHeight > list.height)
            box.popup.close()
            tryCompare(list, "count", 0)
        }

        function test_opensAboveNearTheBottom() {
            chooser.anchorItem = bottomButton
            open("Ctrl+A", false)
            const buttonTop = bottomButton.mapToItem(chooser.parent, 0, 0).y
            verify(chooser.y + chooser.height <= buttonTop, "chooser at " + chooser.y)
        }
    }
}
