import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.platform
import com.orvendale.components

// The four settings pages of the walkthrough's monitor steps, each on its own in a panel-sized column,
// against the real settings store: what they show, what they write and when, and what they ask of the
// window manager and the folder dialog. The settings tracking reports to recording analytics.
Item {
    id: root

    width: 420
    height: 640

    Item {
        id: column

        width: 306
        height: 560
    }

    // The window's folder dialog, as far as the page uses it.
    QtObject {
        id: fakeFolderDialog

        property int opened: 0

        function open(): void {
            ++opened
        }
    }

    Component {
        id: shortcutsPage

        OnboardingShortcutsPage {
            step: 1
            current: 1
            manager: fixture.windowManager
        }
    }

    Component {
        id: saveDirectoryPage

        OnboardingSaveDirectoryPage {
            step: 2
            current: 2
            folderDialog: fakeFolderDialog
            manager: fixture.windowManager
        }
    }

    Component {
        id: screenshotsPage

        OnboardingScreenshotsPage {
            step: 3
            current: 3
        }
    }

    Component {
        id: editorPage

        OnboardingEditorPage {
            step: 4
            current: 4
        }
    }

    UiTestCase {
        name: "OnboardingPages"
        when: windowShown

        function init(): void {
            SettingsManager.rollingWindowDuration = 1
            SettingsManager.uiScale = 1
            Theme.uiScale = 1
            SettingsManager.themeMode = "auto"
            fixture.takeManagerCalls()
        }

        function cleanup(): void {
            Theme.uiScale = 1
            SettingsManager.uiScale = 1
        }

        function makePage(component: Component): var {
            const page = createTemporaryObject(component, column)
            verify(page !== null)
            tryVerify(() => page.visible)
            waitForRendering(page)
            return page
        }

        function named(item: var, name: string): var {
            if (item.objectName === name)
                return item
            const children = item.children || []
            for (let i = 0; i < children.length; ++i) {
                const found = named(children[i], name)
                if (found)
                    return found
            }
            return null
        }

        function textsOf(item: var): var {
            let texts = []
            if (item.text !== undefined && item.visible && typeof item.text === "string")
                texts.push(item.text)
            const children = item.children || []
            for (let i = 0; i < children.length; ++i)
                texts = texts.concat(textsOf(children[i]))
            return texts
        }

        // Presses the slider's handle, drags it to a fraction of the track and, when asked, lets go.
        function drag(slider: var, fromValue: real, toFraction: real): void {
            const start = slider.leftPadding + slider.visualPosition * slider.availableWidth
            const y = slider.height / 2
            mousePress(slider, start, y)
            mouseMove(slider, start + 10, y)
            mouseMove(slider, slider.leftPadding + toFraction * slider.availableWidth, y)
        }

        function watch(signalName: string): var {
            settingSpy.signalName = signalName
            settingSpy.clear()
            return settingSpy
        }

        function settingEvents(name: string): var {
            return fixture.takeEvents().filter(event => event.name === "setting_changed"
                                                        && event.properties.setting === name)
        }

        function test_shortcutRows(): void {
            const page = makePage(shortcutsPage)
            const expected = [["Region", HotkeyIds.regionCapture], ["Window", HotkeyIds.windowCapture],
                              ["Screen", HotkeyIds.screenCapture], ["OCR", HotkeyIds.ocrCapture]]
            for (const [label, id] of expected) {
                const row = named(page, "hkRow_" + id)
                verify(row !== null, label)
                compare(named(row, "rowLabel").text, label)
                compare(named(row, "hotkeyField_" + id).shortcutId, id)
            }
            mouseClick(named(page, "settingsLink"))
            compare(fixture.takeManagerCalls(), ["showSettingsAtTab shortcuts"])
        }

        function test_leavingTheStepEndsARecording(): void {
            const before = SettingsManager.hotkeys[HotkeyIds.regionCapture]
            const page = makePage(shortcutsPage)
            const field = named(page, "hotkeyField_" + HotkeyIds.regionCapture)
            const recorder = named(field, "hotkeyRecorder")
            mouseClick(recorder)
            tryVerify(() => field.capturing, 2000, "recording")
            page.current = 2
            tryVerify(() => !field.capturing, 2000, "the recording ends with the step")
            compare(SettingsManager.hotkeys[HotkeyIds.regionCapture], before)
            tryVerify(() => !page.visible)
        }

        function test_saveDirectory(): void {
            const page = makePage(saveDirectoryPage)
            const longPath = "/tmp/" + "a".repeat(280) + "/last folder"
            SettingsManager.setSaveDirectoryFromUrl("file://" + longPath)
            const path = named(page, "pathText")
            compare(path.text, longPath)
            compare(path.elide, Text.ElideMiddle)
            verify(path.truncated, "a long path is elided")
            mouseClick(named(page, "browseButton"))
            compare(fakeFolderDialog.opened, 1)
            verify(!named(page, "finderPreviewsHeading").visible)
            verify(!textsOf(page).includes("Grant permission"), "no previews section on Linux")
            wait(700)
            compare(fixture.takeEvents().filter(event => event.name === "setting_changed"
                                                         && /save_dir/.test(event.properties.setting)), [])
        }

        function test_captureWindowReadout_data(): var {
            return [0, 1, 2, 3, 4, 5].map(seconds => ({ tag: seconds + " s", seconds: seconds,
                                                        text: seconds === 0 ? "Off" : seconds + "s" }))
        }

        function test_captureWindowReadout(data: var): void {
            SettingsManager.rollingWindowDuration = data.seconds
            const page = makePage(screenshotsPage)
            compare(named(page, "captureWindowReadout").text, data.text)
        }

        function test_captureWindowWritesOnRelease(): void {
            const page = makePage(screenshotsPage)
            const slider = named(page, "onboardingCaptureWindow")
            const spy = watch("rollingWindowDurationChanged")
            drag(slider, 1, 0.8)
            compare(named(page, "captureWindowReadout").text, "4s")
            compare(spy.count, 0)
            compare(SettingsManager.rollingWindowDuration, 1)
            mouseRelease(slider, slider.leftPadding + 0.8 * slider.availableWidth, slider.height / 2)
            compare(spy.count, 1)
            compare(SettingsManager.rollingWindowDuration, 4)
        }

        function test_uiScaleReadout_data(): var {
            return [[0.75, "75%"], [0.875, "88%"], [1, "100%"], [1.125, "113%"], [1.25, "125%"], [1.375, "138%"],
                    [1.5, "150%"]].map(([value, text]) => ({ tag: text, value: value, text: text }))
        }

        function test_uiScaleReadout(data: var): void {
            const page = makePage(editorPage)
            named(page, "onboardingUiScale").value = data.value
            compare(named(page, "uiScaleReadout").text, data.text)
        }

        function test_uiScaleRelease(): void {
            const page = makePage(editorPage)
            const slider = named(page, "onboardingUiScale")
            const spy = watch("uiScaleChanged")
            // At the stored scale: the theme is written again, the store is not.
            Theme.uiScale = 0.9
            mousePress(slider, slider.leftPadding + slider.visualPosition * slider.availableWidth, slider.height / 2)
            mouseRelease(slider, slider.leftPadding + slider.visualPosition * slider.availableWidth, slider.height / 2)
            compare(Theme.uiScale, 1)
            compare(spy.count, 0)
            fixture.takeEvents()

            // Dragged towards 1.25 and let go near it: the value snaps, then the theme and the store follow.
            drag(slider, 1, (1.23 - 0.75) / 0.75)
            compare(spy.count, 0)
            mouseRelease(slider, slider.leftPadding + (1.23 - 0.75) / 0.75 * slider.availableWidth, slider.height / 2)
            compare(SettingsManager.uiScale, 1.25)
            compare(Theme.uiScale, 1.25)
            compare(spy.count, 1)
            let events = []
            tryVerify(() => (events = events.concat(settingEvents("ui_scale"))).length > 0, 3000, "the scale reported")
            wait(600)
            events = events.concat(settingEvents("ui_scale"))
            compare(events.map(event => event.properties), [{ setting: "ui_scale", value: "1.25" }])
        }

        function test_themeControl_data(): var {
            return [
                { tag: "stored weird shows Auto, Auto writes nothing", stored: "weird", shown: "Auto", tap: "Auto",
                  written: false },
                { tag: "stored dark, Light writes light", stored: "dark", shown: "Dark", tap: "Light", written: "light" },
                { tag: "stored light, Light writes nothing", stored: "light", shown: "Light", tap: "Light", written: false }
            ]
        }

        function test_themeControl(data: var): void {
            fixture.storeSetting("appearance/themeMode", data.stored)
            const page = makePage(editorPage)
            const control = named(page, "onboardingThemeControl")
            compare(control.currentValue, data.shown)
            const spy = watch("themeModeChanged")
            const index = ["Auto", "Light", "Dark"].indexOf(data.tap)
            mouseClick(control, control.width * (index + 0.5) / 3, control.height / 2)
            compare(spy.count, data.written ? 1 : 0)
            if (data.written)
                compare(SettingsManager.themeMode, data.written)
            SettingsManager.themeMode = "auto"
        }
    }

    SignalSpy {
        id: settingSpy
        target: SettingsManager
    }
}
