import QtQuick
import QtTest
import com.orvendale.platform
import com.orvendale.components

// The General page against the real settings store: every row shows its setting and writes it back, keeps
// showing it after the user's own change, and the reset of all settings asks first.
SettingsCase {
    name: "GeneralTab"

    function control(name) {
        return findChild(page("general").item, name)
    }

    function clickCheckbox(name) {
        mouseClick(findChild(control(name), "checkboxBox"))
    }

    function shownValue(kind, name) {
        const shown = control(name)
        if (kind === "checkbox")
            return shown.checked
        if (kind === "combo")
            return shown.currentIndex
        if (kind === "number")
            return shown.value
        return shown.text
    }

    function openAndCloseTheCombo(name, index) {
        const box = control(name)
        mouseClick(box)
        tryVerify(() => box.popup.opened)
        keyClick(Qt.Key_Home)
        for (let i = 0; i < index; ++i)
            keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Return)
        tryVerify(() => !box.popup.visible)
    }

    function typeNumber(text) {
        const field = findChild(control("undoLimitInput"), "numberField")
        field.forceActiveFocus()
        field.selectAll()
        for (const character of text)
            keyClick(character)
        keyClick(Qt.Key_Tab)
    }

    // user: what the user picks (a click flips a box); stored: its text in kestrelio.conf; elsewhere: a
    // value written past the page; initial: what a reset shows (start at login keeps its value).
    function test_everyRowIsBoundBothWays_data() {
        return [
            { tag: "start at login", name: "startAtLoginBox", kind: "checkbox", setting: "startWithSystem",
              key: "system/startWithSystem", user: false, stored: "false", elsewhere: true },
            { tag: "delete behaviour", name: "deleteBehaviorBox", kind: "combo", setting: "deleteBehavior",
              key: "history/deleteBehavior", user: 2, stored: "2", elsewhere: 1, initial: 0 },
            { tag: "undo limit", name: "undoLimitInput", kind: "number", setting: "undoStackLimit",
              key: "editor/undoStackLimit", user: 750, stored: "750", elsewhere: 80, initial: 500 },
            { tag: "performance mode", name: "performanceModeBox", kind: "checkbox", setting: "performanceMode",
              key: "appearance/performanceMode", user: true, stored: "true", elsewhere: false, initial: false },
            { tag: "experimental features", name: "experimentalFeaturesBox", kind: "checkbox",
              setting: "experimentalFeatures", key: "features/experimentalFeatures", user: true, stored: "true",
              elsewhere: false, initial: false },
            { tag: "capture UI", name: "includeCaptureUiBox", kind: "checkbox", setting: "includeCaptureUi",
              key: "capture/includeCaptureUi", user: true, stored: "true", elsewhere: false, initial: false },
            { tag: "save directory", name: "saveDirectoryField", kind: "text", setting: "saveDirectory",
              key: "capture/saveDirectory", elsewhere: "/tmp/elsewhere" }
        ]
    }

    function test_everyRowIsBoundBothWays(data) {
        createSettings()
        settings.visible = true
        waitForRendering(settings.contentItem)
        compare(shownValue(data.kind, data.name), SettingsManager[data.setting])

        if (data.user !== undefined) {
            if (data.kind === "checkbox")
                clickCheckbox(data.name)
            else if (data.kind === "combo")
                openAndCloseTheCombo(data.name, data.user)
            else
                typeNumber(String(data.user))
            compare(shownValue(data.kind, data.name), data.user)
            compare(SettingsManager[data.setting], data.user)
            compare(fixture.storedText(data.key), data.stored)
        }

        SettingsManager[data.setting] = data.elsewhere
        compare(shownValue(data.kind, data.name), data.elsewhere)

        if (data.initial !== undefined) {
            SettingsManager.resetToDefaults()
            compare(shownValue(data.kind, data.name), data.initial)
        }
    }

    function test_theUndoLimitIsClampedAndIgnoresLetters_data() {
        return [
            { tag: "0", typed: "0", stored: 1 },
            { tag: "5000", typed: "5000", stored: 2000 },
            { tag: "abc", typed: "abc", stored: 500 }
        ]
    }

    function test_theUndoLimitIsClampedAndIgnoresLetters(data) {
        createSettings()
        settings.visible = true
        waitForRendering(settings.contentItem)
        typeNumber(data.typed)
        compare(SettingsManager.undoStackLimit, data.stored)
        compare(findChild(control("undoLimitInput"), "numberField").text, String(data.stored))
    }

    function test_aStoredDeleteBehaviourOutOfRangeAsksEveryTime() {
        fixture.storeRaw("history/deleteBehavior", 7)
        createSettings()
        compare(control("deleteBehaviorBox").currentIndex, 0)
        compare(control("deleteBehaviorBox").displayText, "Ask every time")
    }

    function test_withoutAStoredFolderTheDefaultPathShows() {
        createSettings()
        compare(fixture.storedText("capture/saveDirectory"), "")
        const field = control("saveDirectoryField")
        verify(field.text !== "" && field.text.endsWith("/kestrelio"), field.text)
        compare(field.text, SettingsManager.saveDirectory)
    }

    // A path longer than the field shows its end from a whole first glyph, and whole once the field is in use.
    function test_aLongSaveDirectoryIsElidedFromTheLeft() {
        const path = "/home/someone/Pictures/" + "A folder with a long name/".repeat(6) + "Screenshots"
        SettingsManager.saveDirectory = path
        createSettings()
        settings.visible = true
        const field = control("saveDirectoryField")
        waitForRendering(field)
        verify(field.text.startsWith("\u2026") && field.text.endsWith("/Screenshots"), field.text)
        const room = field.width - field.leftPadding - field.rightPadding
        verify(field.contentWidth < room, field.contentWidth + " of " + room)
        field.forceActiveFocus()
        compare(field.text, path)
    }

    function test_theResetAsksFirst_data() {
        return [
            { tag: "cancel", answer: "cancel", reset: false },
            { tag: "escape", answer: "escape", reset: false },
            { tag: "reset", answer: "reset", reset: true }
        ]
    }

    function test_theResetAsksFirst(data) {
        SettingsManager.startWithSystem = false
        SettingsManager.experimentalFeatures = true
        SettingsManager.undoStackLimit = 42
        createSettings()
        settings.visible = true
        waitForRendering(settings.contentItem)
        // The user's own ticks, which the reset must undo too.
        clickCheckbox("experimentalFeaturesBox")
        clickCheckbox("experimentalFeaturesBox")
        compare(SettingsManager.experimentalFeatures, true)
        analytics.clear()

        mouseClick(control("resetAllSettingsButton"))
        const dialog = page("general").item.resetDialog
        tryVerify(() => dialog.opened)
        compare(findChild(dialog.contentItem, "confirmTitle").text, "Reset all settings?")
        compare(findChild(dialog.contentItem, "confirmButton").text, "Reset")
        if (data.answer === "escape")
            keyClick(Qt.Key_Escape)
        else
            mouseClick(findChild(dialog.contentItem, data.answer === "reset" ? "confirmButton" : "cancelButton"))
        tryVerify(() => !dialog.visible)

        compare(eventNames(), data.reset ? ["settings_reset"] : [])
        compare(control("experimentalFeaturesBox").checked, !data.reset)
        compare(control("undoLimitInput").value, data.reset ? 500 : 42)
        compare(control("startAtLoginBox").checked, false)
        compare(SettingsManager.startWithSystem, false)
    }
}
