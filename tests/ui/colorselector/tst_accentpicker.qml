import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.platform
import com.orvendale.components

// The accent colour picker over the real settings store, whose changes are reported as the program does.
Item {
    id: page
    width: 200
    height: 200

    Component {
        id: pickerComponent
        AccentColorPicker { x: 50; y: 50 }
    }

    SignalSpy {
        id: accentSpy
        target: SettingsManager
        signalName: "accentColorChanged"
    }

    UiTestCase {
        name: "AccentPicker"
        when: windowShown

        function init() {
            SettingsManager.accentColor = ""
            Theme.setThemeMode("dark")
            mouseMove(page, 199, 199)
            accentSpy.clear()
            analytics.clear()
        }

        function cleanup() {
            SettingsManager.accentColor = ""
            Theme.setThemeMode("auto")
        }

        function make(properties) {
            const picker = createTemporaryObject(pickerComponent, page, properties || {})
            verify(picker)
            return picker
        }

        function swatch(picker, name) {
            const item = findChild(picker, "accentSwatch_" + name)
            verify(item, name)
            return item
        }

        function centreOf(item) {
            return Qt.point(item.x + item.width / 2, item.y + item.height / 2)
        }

        function test_layout() {
            const picker = make()
            compare(picker.width, 66)
            compare(picker.height, 66)
            const first = centreOf(swatch(picker, "cyan"))
            fuzzyCompare(first.x, 33, 0.01)
            fuzzyCompare(first.y, 7, 0.01)
            const second = centreOf(swatch(picker, "blue"))
            fuzzyCompare(second.x, 47.06, 0.01)
            fuzzyCompare(second.y, 11.13, 0.01)
            compare(findChild(picker, "accentChip").width, 28)
        }

        function test_emptySettingMeansCyan() {
            const picker = make()
            compare(picker.activeName, "cyan")
            const cyan = swatch(picker, "cyan")
            compare(cyan.border.width, 2)
            tryCompare(cyan, "scale", 1.18)
            compare(swatch(picker, "blue").border.width, 1)
            compare(swatch(picker, "blue").scale, 1)
            compare(Theme.colors.accent, Qt.color("#1680A6"))
        }

        function test_tapStoresTheName() {
            const picker = make()
            const purple = swatch(picker, "purple")
            mouseClick(purple)
            compare(SettingsManager.accentColor, "purple")
            compare(accentSpy.count, 1)
            compare(Theme.colors.accent, Qt.color("#A855F7"))
            compare(Theme.lightTheme.accent, Qt.color("#A855F7"), "both themes")
            compare(findChild(picker, "accentChip").color, Qt.color("#A855F7"), "the chip follows the accent")
            compare(purple.border.width, 2)
            compare(swatch(picker, "cyan").border.width, 1)
        }

        function test_tapOnTheActiveSwatchNotifiesNothing() {
            const picker = make()
            mouseClick(swatch(picker, "cyan"))
            mouseClick(swatch(picker, "red"))
            accentSpy.clear()
            mouseClick(swatch(picker, "red"))
            compare(accentSpy.count, 0)
        }

        function test_unknownNameMarksNothing() {
            SettingsManager.accentColor = "mauve"
            const picker = make()
            for (const preset of Theme.colors.accentPresets)
                compare(swatch(picker, preset.name).border.width, 1, preset.name)
            compare(Theme.colors.accent, Qt.color("#1680A6"), "the theme falls back to cyan")
        }

        function test_hoveredAndActiveBothEnlarge() {
            const picker = make()
            const teal = swatch(picker, "teal")
            const point = centreOf(teal)
            const tip = findChild(teal, "accentSwatchTooltip")
            const delay = msUntilOpened(tip, () => mouseMove(picker, point.x, point.y), 3000)
            // A coarse timer may fire up to 5 % early, and each end of the measure rounds to the millisecond.
            verify(delay >= 948, "not before 1000 ms: " + delay)
            tryCompare(teal, "scale", 1.18)
            compare(swatch(picker, "cyan").scale, 1.18)
            compare(tip.text, "teal")
        }

        function test_whiteOutlinesStayWhite() {
            Theme.setThemeMode("light")
            const picker = make({ swatchBorderColor: "#FFFFFF" })
            compare(swatch(picker, "green").border.color, Qt.color("#FFFFFF"))
            verify(swatch(make(), "green").border.color !== Qt.color("#FFFFFF"), "the default follows the theme")
        }

        function settingEvents() {
            return analytics.events.filter(e => e.name === "setting_changed" && e.properties.setting === "accent_color")
        }

        function test_aTapIsReported() {
            const picker = make()
            // The quiet period is a wall-clock timer of 500 ms, which may fire up to 5 % early.
            let reportedAt = 0
            const stamp = () => { if (reportedAt === 0 && settingEvents().length > 0) reportedAt = Date.now() }
            analytics.eventsChanged.connect(stamp)
            const tappedAt = Date.now()
            mouseClick(swatch(picker, "orange"))
            tryVerify(() => settingEvents().length === 1, 3000)
            analytics.eventsChanged.disconnect(stamp)
            // A coarse timer may fire up to 5 % early, and each end of the measure rounds to the millisecond.
            verify(reportedAt - tappedAt >= 473, "not before the quiet period: " + (reportedAt - tappedAt))
            compare(settingEvents()[0].properties.value, "orange")
        }
    }
}
