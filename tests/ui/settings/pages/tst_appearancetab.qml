import QtQuick
import QtTest
import com.orvendale.platform
import com.orvendale.components
import "../quick"

// The Appearance page in the shell's settings window under X11, against the real store: the theme and
// preview-corner drop-downs from stored values, the onboarding box, the reticle row's label, and the UI
// scale, applied only when the handle is let go or at once by a keyboard step.
SettingsCase {
    id: appearanceCase
    name: "AppearanceTab"
    when: windowShown

    function showAppearance() {
        createSettings({ currentTabId: "appearance" })
        settings.visible = true
        settings.requestActivate()
        tryVerify(() => settings.active, 30000)
        tryVerify(() => settings._heightAnimEnabled)
        settleHeight("appearance")
        return page("appearance").item
    }

    function pageItem(name) {
        const found = findChild(page("appearance").item, name)
        verify(found !== null, "no item " + name)
        return found
    }

    function choose(boxName, text) {
        const box = pageItem(boxName)
        mouseClick(box)
        tryVerify(() => box.popup.opened)
        const list = box.popup.contentItem
        tryVerify(() => list.count > 0)
        waitForItemPolished(list)
        for (const row of Array.from(list.contentItem.children)) {
            if (row.objectName === "comboRow" && row.text === text) {
                mouseClick(row)
                tryVerify(() => !box.popup.visible)
                return
            }
        }
        verify(false, "no entry " + text)
    }

    function scaleX(slider, value) {
        const handle = slider.handle.width
        return slider.leftPadding + handle / 2 + (value - slider.from) / (slider.to - slider.from) * (slider.availableWidth - handle)
    }

    function test_theThemeFromAStoredMode_data() {
        return [
            { tag: "bogus", stored: "bogus", shown: "Auto" },
            { tag: "dark", stored: "dark", shown: "Dark" },
            { tag: "unset", stored: undefined, shown: "Auto" }
        ]
    }

    function test_theThemeFromAStoredMode(data) {
        if (data.stored !== undefined)
            fixture.storeRaw("appearance/themeMode", data.stored)
        showAppearance()
        compare(pageItem("themeModeBox").currentText, data.shown)
    }

    function test_choosingLightTurnsTheWindowLight() {
        SettingsManager.themeMode = "dark"
        showAppearance()
        compare(Theme.currentTheme, "dark")
        choose("themeModeBox", "Light")
        compare(fixture.storedText("appearance/themeMode"), "light")
        compare(Theme.currentTheme, "light")
        compare(settings.color, Theme.colors.surface)
        compare(Theme.colors.surface, Qt.color("#F9F8F3"))
        compare(pageItem("themeModeBox").currentText, "Light")
    }

    function test_thePreviewCornerFromAStoredValue_data() {
        return [
            { tag: "0", stored: 0, shown: "Bottom Left" },
            { tag: "1", stored: 1, shown: "Bottom Right" },
            { tag: "2", stored: 2, shown: "Bottom Left" },
            { tag: "3", stored: 3, shown: "Bottom Right" },
            { tag: "9", stored: 9, shown: "Bottom Left" }
        ]
    }

    function test_thePreviewCornerFromAStoredValue(data) {
        fixture.storeRaw("preview/folderCorner", data.stored)
        showAppearance()
        compare(pageItem("previewCornerBox").currentText, data.shown)
    }

    function test_choosingACornerStoresIt() {
        showAppearance()
        choose("previewCornerBox", "Bottom Right")
        compare(fixture.storedText("preview/folderCorner"), "1")
    }

    function test_showAtStartupStoresTheOpposite() {
        showAppearance()
        const box = pageItem("showOnboardingBox")
        verify(box.checked)
        mouseClick(findChild(box, "checkboxBox"))
        compare(fixture.storedText("onboarding/dontShowAgain"), "true")
        verify(!box.checked)
        mouseClick(findChild(box, "checkboxBox"))
        compare(fixture.storedText("onboarding/dontShowAgain"), "false")
        SettingsManager.onboardingDontShowAgain = true
        verify(!box.checked)
    }

    function test_theReticleLabelSitsAtTheTopOfTheTiles() {
        showAppearance()
        const row = pageItem("reticleStyleRow")
        const label = findChild(row, "formRowLabelGroup")
        const picker = pageItem("reticleStylePicker")
        verify(picker.height > 3 * label.height, picker.height)
        compare(label.mapToItem(row, 0, 0).y, 0)
        verify(picker.mapToItem(row, 0, 0).y <= label.height)
        compare(picker.width, Math.min(Theme.s(316), row.width - row.width * row.dividerRatio - Theme.spacing.sm))
    }

    function test_theScaleIsAppliedWhenTheHandleIsLetGo() {
        showAppearance()
        compare(settings.width, 820)
        const slider = pageItem("uiScaleSlider")
        const text = pageItem("uiScaleText")
        compare(text.text, "100%")
        const y = slider.height / 2
        let x = scaleX(slider, 1)
        mousePress(slider, x, y)
        const target = scaleX(slider, 1.25)
        for (let step = 1; step <= 5; ++step)
            mouseMove(slider, x + (target - x) * step / 5, y, -1, Qt.LeftButton)
        compare(text.text, "125%")
        compare(Theme.uiScale, 1)
        compare(settings.width, 820)
        compare(fixture.storedText("appearance/uiScale"), "")
        mouseRelease(slider, target, y)
        compare(Theme.uiScale, 1.25)
        compare(SettingsManager.uiScale, 1.25)
        compare(fixture.storedText("appearance/uiScale"), "1.25")
        compare(settings.width, 1025)
    }

    // Let go between two notches, the handle rests on the nearer one.
    function test_theHandleRestsOnANotch() {
        showAppearance()
        const slider = pageItem("uiScaleSlider")
        compare(slider._notchValues, [0.75, 0.875, 1, 1.125, 1.25, 1.375, 1.5])
        const y = slider.height / 2
        const from = scaleX(slider, 1)
        const target = scaleX(slider, 0.84)
        mousePress(slider, from, y)
        for (let step = 1; step <= 5; ++step)
            mouseMove(slider, from + (target - from) * step / 5, y, -1, Qt.LeftButton)
        mouseRelease(slider, target, y)
        compare(slider.value, 0.875)
        compare(Theme.uiScale, 0.875)
        compare(pageItem("uiScaleText").text, "88%")
    }

    function test_eachNotchReadsItsPercentage_data() {
        return [0.75, 0.875, 1, 1.125, 1.25, 1.375, 1.5].map((scale, i) => ({
            tag: String(scale), scale: scale, text: ["75%", "88%", "100%", "113%", "125%", "138%", "150%"][i] }))
    }

    function test_eachNotchReadsItsPercentage(data) {
        SettingsManager.uiScale = data.scale
        showAppearance()
        compare(pageItem("uiScaleSlider").value, data.scale)
        compare(pageItem("uiScaleText").text, data.text)
    }

    function test_aKeyboardStepIsAppliedAtOnce() {
        showAppearance()
        const slider = pageItem("uiScaleSlider")
        pageItem("previewCornerBox").forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Tab)
        verify(slider.activeFocus)
        keyClick(Qt.Key_Right)
        compare(Theme.uiScale, 1.125)
        compare(fixture.storedText("appearance/uiScale"), "1.125")
        compare(pageItem("uiScaleText").text, "113%")
    }
}
