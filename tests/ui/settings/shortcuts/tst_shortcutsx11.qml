import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.platform
import com.orvendale.components

// The Shortcuts page of the settings window on a real X server, wired to the real hotkey registration:
// a recorded or chosen combination is stored, registered and fires, a combination another client holds
// shows its warning until a retry wins it, and the row's recorder and chooser hand over to each other.
UiTestCase {
    id: testCase
    name: "ShortcutsX11"
    when: windowShown

    readonly property string heldText: "Another application or your desktop already uses this shortcut. Change it there, or choose another combination."
    property var settings: null

    function init() {
        fixture.startWiring()
        const component = Qt.createComponent("qrc:/qt/qml/com/orvendale/components/ui/Settings.qml")
        verify(component.status === Component.Ready, component.errorString())
        settings = component.createObject(null, { currentTabId: "shortcuts" })
        verify(settings !== null)
        fixture.registerSettings(settings)
        settings.visible = true
        verify(fixture.activate(settings))
        waitForRendering(settings.contentItem)
    }

    function cleanup() {
        settings.visible = false
        settings.destroy()
        settings = null
        wait(0)
        fixture.registerSettings(null)
        fixture.stopWiring()
    }

    function part(id, name) {
        const row = findChild(settings.contentItem, "hotkeyRow_" + id)
        verify(row !== null, "no row " + id)
        const found = findChild(row, name)
        verify(found !== null, "no " + name + " in " + id)
        return found
    }

    function recorder(id) { return part(id, "hotkeyRecorder") }
    function badge(id) { return part(id, "hotkeyConflictBadge") }
    function chooserButton(id) { return part(id, "hotkeyChooserButton") }
    function chooser(id) { return part(id, "hotkeyChooser") }

    // A click on the caret button, and the chooser it opens (made on its first opening).
    function openChooser(id) {
        mouseClick(chooserButton(id))
        const popover = chooser(id)
        tryVerify(() => popover.opened)
        return popover
    }

    function startRecording(id) {
        const field = recorder(id)
        mouseClick(field, 20, field.height / 2)
        verify(field.capturing)
        verify(fixture.recording())
    }

    // Presses a combination and waits until it has arrived, whether or not it fires.
    function press(keys) {
        verify(fixture.send(["key", keys]))
        verify(fixture.pressSentinel())
    }

    // What a recording stores, that the row shows it, that it registers and fires, and that the combination
    // it replaced no longer does.
    function test_recordedCombinationRegisters_data() {
        return [
            { tag: "letter", keys: "super+shift+k", text: "Meta+Shift+K", fires: ["super+shift+k"] },
            { tag: "page down", keys: "super+shift+Next", text: "Meta+Shift+PageDown", fires: ["super+shift+Next"] },
            { tag: "enter, on both keys", keys: "ctrl+alt+shift+Return", text: "Ctrl+Alt+Shift+Enter",
              fires: ["ctrl+alt+shift+Return", "ctrl+alt+shift+KP_Enter"] }
        ]
    }

    function test_recordedCombinationRegisters(data) {
        startRecording("regionCapture")
        verify(fixture.send(["key", data.keys]))
        tryVerify(() => SettingsManager.hotkeys["regionCapture"] === data.text, 30000)
        compare(fixture.storedText("capture/hotkey"), data.text)
        verify(!recorder("regionCapture").capturing)
        compare(recorder("regionCapture").currentHotkey, data.text)
        verify(hotkeyStatus.isRegistered("regionCapture"))
        for (let i = 0; i < data.fires.length; ++i) {
            verify(fixture.send(["key", data.fires[i]]))
            tryVerify(() => fixture.captures.length === i + 1, 30000)
            compare(fixture.captures[i], { mode: 0, source: "hotkey" })
        }
        press("super+shift+2")
        compare(fixture.captures.length, data.fires.length)
        compare(badge("regionCapture").warning, "")
        verify(!badge("regionCapture").visible)
    }

    function test_chooserSaveStoresAndRegisters() {
        const popover = openChooser("regionCapture")
        const content = popover.contentItem
        for (const name of ["ctrlToggle", "metaToggle", "altToggle", "shiftToggle"])
            findChild(content, name).checked = name === "metaToggle" || name === "altToggle"
        const keys = findChild(content, "keyChoice")
        keys.currentIndex = popover.keyChoices.indexOf("M")
        mouseClick(findChild(content, "saveAction"))
        tryVerify(() => !popover.visible)
        compare(SettingsManager.hotkeys["regionCapture"], "Meta+Alt+M")
        compare(fixture.storedText("capture/hotkey"), "Meta+Alt+M")
        verify(fixture.send(["key", "super+alt+m"]))
        tryVerify(() => fixture.captures.length === 1, 30000)
    }

    // A combination the X server keeps for switching to a virtual terminal, composed in the chooser, is
    // stored with the warning although nothing else holds it.
    function test_chosenReservedCombinationWarns_data() {
        return [
            { tag: "first virtual terminal", key: "F1" },
            { tag: "last virtual terminal", key: "F12" }
        ]
    }

    function test_chosenReservedCombinationWarns(data) {
        const popover = openChooser("regionCapture")
        const content = popover.contentItem
        for (const name of ["ctrlToggle", "metaToggle", "altToggle", "shiftToggle"])
            findChild(content, name).checked = name === "ctrlToggle" || name === "altToggle"
        findChild(content, "keyChoice").currentIndex = popover.keyChoices.indexOf(data.key)
        mouseClick(findChild(content, "saveAction"))
        tryVerify(() => !popover.visible)
        compare(SettingsManager.hotkeys["regionCapture"], "Ctrl+Alt+" + data.key)
        const shown = badge("regionCapture")
        tryCompare(shown, "warning", testCase.heldText)
        verify(shown.visible)
    }

    function test_clearingUnbindsForGood() {
        mouseClick(part("regionCapture", "hotkeyClearButton"))
        compare(SettingsManager.hotkeys["regionCapture"], "")
        compare(fixture.storedText("capture/hotkey"), "")
        compare(fixture.freshStoreHotkey("regionCapture"), "")
        verify(part("regionCapture", "recordShortcutPrompt").visible)
        press("super+shift+2")
        compare(fixture.captures.length, 0)
        wait(0)
        compare(badge("regionCapture").warning, "")
        verify(!badge("regionCapture").visible)
    }

    // The badge of a combination another client held first: the Linux text, no link, and a retry that wins
    // the combination once the window is active again after the other client let go.
    function test_heldCombinationWarnsUntilARetryWinsIt() {
        verify(fixture.holdCombination("mod4,mod1", "h"))
        SettingsManager.setHotkey("regionCapture", "Meta+Alt+H")
        verify(!hotkeyStatus.isRegistered("regionCapture"))
        const shown = badge("regionCapture")
        tryCompare(shown, "warning", testCase.heldText)
        compare(shown.warningTone, "danger")
        verify(shown.visible)
        const trigger = findChild(shown, "conflictBadgeTrigger")
        compare(findChild(shown, "conflictBadgeIcon").iconColor, Theme.colors.danger)
        compare(trigger.Accessible.name, testCase.heldText)
        compare(trigger.Accessible.description, "")
        compare(findChild(shown, "conflictBadgeHover").cursorShape, Qt.ArrowCursor)
        mouseMove(trigger, trigger.width / 2, trigger.height / 2)
        const tip = findChild(shown, "conflictBadgeToolTip")
        tryVerify(() => tip.visible)
        compare(tip.text, testCase.heldText)
        mouseClick(trigger)
        wait(50)
        compare(fixture.openedLinks(), 0)
        shown.reserveSpace = true
        verify(shown.visible)
        shown.reserveSpace = false

        fixture.releaseCombination()
        verify(fixture.activateSecondWindow())
        verify(fixture.activate(settings))
        tryVerify(() => hotkeyStatus.isRegistered("regionCapture"), 30000)
        tryCompare(shown, "warning", "")
        verify(!shown.visible)
        verify(fixture.send(["key", "super+alt+h"]))
        tryVerify(() => fixture.captures.length === 1, 30000)
    }

    // A badge without a warning still re-checks when its window becomes active again.
    function test_activationRechecks() {
        const shown = badge("screenCapture")
        const checks = createTemporaryObject(spyComponent, testCase, { target: shown, signalName: "warningChecked" })
        verify(fixture.activateSecondWindow())
        verify(fixture.activate(settings))
        tryCompare(checks, "count", 1, 30000)
        compare(shown.warning, "")
    }

    function test_recordingHidesTheWarning() {
        SettingsManager.setHotkey("regionCapture", "Meta+Shift+1")
        const shown = badge("regionCapture")
        const duplicate = "Already used by “Screen capture”. Choose another combination."
        tryCompare(shown, "warning", duplicate)
        compare(shown.warningTone, "danger")
        verify(shown.visible)
        startRecording("regionCapture")
        verify(!shown.visible)
        verify(fixture.send(["key", "Escape"]))
        tryVerify(() => !recorder("regionCapture").capturing, 30000)
        verify(shown.visible)
        compare(shown.warning, duplicate)
    }

    function test_tabReachesTheIcon() {
        SettingsManager.setHotkey("regionCapture", "Meta+Shift+1")
        const shown = badge("regionCapture")
        tryVerify(() => shown.visible)
        chooserButton("regionCapture").forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Tab)
        const trigger = findChild(shown, "conflictBadgeTrigger")
        verify(trigger.activeFocus)
        compare(findChild(shown, "conflictBadgeBackground").border.width, 1)
        verify(findChild(shown, "conflictBadgeToolTip").visible)
    }

    function test_chooserAndRecordingEndEachOther() {
        const stored = SettingsManager.hotkeys["regionCapture"]
        startRecording("regionCapture")
        const popover = openChooser("regionCapture")
        verify(!recorder("regionCapture").capturing)
        verify(!fixture.recording())
        startRecording("regionCapture")
        tryVerify(() => !popover.visible)
        verify(fixture.send(["key", "Escape"]))
        tryVerify(() => !recorder("regionCapture").capturing, 30000)
        compare(SettingsManager.hotkeys["regionCapture"], stored)
    }

    function test_closingTheChooser_data() {
        return [
            { tag: "escape", escape: true, ring: true },
            { tag: "click outside", escape: false, ring: false }
        ]
    }

    function test_closingTheChooser(data) {
        const button = chooserButton("regionCapture")
        const popover = openChooser("regionCapture")
        if (data.escape)
            keyClick(Qt.Key_Escape)
        else
            mouseClick(part("scrollCapture", "formRowLabel"))
        tryVerify(() => !popover.visible)
        verify(settings.active)
        compare(button.focusRingVisible, data.ring)
        compare(button.activeFocus, data.ring)
    }

    function test_activatingAnotherWindowClosesTheChooser() {
        const stored = SettingsManager.hotkeys["regionCapture"]
        const popover = openChooser("regionCapture")
        findChild(popover.contentItem, "ctrlToggle").checked = true
        verify(fixture.activateSecondWindow())
        tryVerify(() => !popover.visible)
        compare(SettingsManager.hotkeys["regionCapture"], stored)
    }

    function test_caretToolTip() {
        const button = chooserButton("regionCapture")
        const tip = findChild(button, "hotkeyChooserToolTip")
        compare(tip.text, "Choose keys without pressing the shortcut")
        verify(!tip.visible)
        mouseMove(button, button.width / 2, button.height / 2)
        tryVerify(() => tip.visible)
        mouseMove(button, -30, button.height / 2)
        tryVerify(() => !tip.visible)
        mouseMove(button, button.width / 2, button.height / 2)
        tryVerify(() => tip.visible)
        openChooser("regionCapture")
        verify(!tip.visible)
        keyClick(Qt.Key_Escape)
        tryVerify(() => !chooser("regionCapture").visible)
        mouseMove(button, button.width / 2 + 1, button.height / 2)
        tryVerify(() => tip.visible)
        verify(fixture.activateSecondWindow())
        tryVerify(() => !tip.visible)
    }

    function test_switchingPageCancelsTheRecording() {
        const stored = SettingsManager.hotkeys["regionCapture"]
        startRecording("regionCapture")
        settings.currentTabId = "general"
        verify(!recorder("regionCapture").capturing)
        verify(!fixture.recording())
        compare(SettingsManager.hotkeys["regionCapture"], stored)
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }
}
