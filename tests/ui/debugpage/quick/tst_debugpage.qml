import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.platform
import com.orvendale.components

// The Debug page on a real X server: the probe's answer for a combination another client holds or not,
// each button's effect on the store and the window manager, the fake update badge that no start keeps,
// and the permissions button that only a platform asking for permissions shows.
Item {
    id: host
    width: 820
    height: 640

    Component {
        id: pageComponent
        DebugTab {
            anchors.fill: parent
        }
    }

    UiTestCase {
        id: testCase
        name: "DebugPage"
        when: windowShown

        property Item page: null

        function control(name) {
            const found = findChild(page, name)
            verify(found !== null, "no item " + name)
            return found
        }

        function makePage() {
            page = createTemporaryObject(pageComponent, host)
            verify(page !== null)
            waitForRendering(page)
        }

        function retype(text) {
            const field = control("comboField")
            mouseClick(field)
            field.selectAll()
            keyClick(Qt.Key_Backspace)
            for (const character of text)
                keyClick(character)
            compare(field.text, text)
        }

        function compareResult(text, color) {
            const result = control("comboResult")
            compare(result.text, text)
            verify(Qt.colorEqual(result.color, color), String(result.color))
        }

        function init() {
            fixture.useNullBackends(false)
            SettingsManager.resetToDefaults()
            analytics.clear()
            fixture.windowManager.clear()
        }

        function cleanup() {
            fixture.releaseCombination()
        }

        // hold: the combination another client grabs first, as xcb modifiers and a keysym; typed: the text
        // typed over the field's first one.
        function test_probeAnswers_data() {
            return [
                { tag: "first show, free", held: false, text: "✓ No other X client holds it" },
                { tag: "first show, held", hold: ["mod4,shift", "4"], held: true, text: "⚠ Held by another X client" },
                { tag: "typed, held", hold: ["mod1,shift", "k"], typed: "Alt+Shift+K", held: true,
                  text: "⚠ Held by another X client" },
                { tag: "typed, free", hold: ["mod4,shift", "4"], typed: "Ctrl+Shift+F9", held: false,
                  text: "✓ No other X client holds it" }
            ]
        }

        function test_probeAnswers(data) {
            if (data.hold !== undefined)
                verify(fixture.holdCombination(data.hold[0], data.hold[1]))
            makePage()
            compare(control("comboField").text, "Meta+Shift+4")
            compare(control("comboField").placeholderText, "Meta+Shift+4")
            if (data.typed !== undefined)
                retype(data.typed)
            compareResult(data.text, data.held ? Theme.colors.danger : Theme.colors.success)
        }

        function test_clearedFieldShowsADash() {
            makePage()
            retype("")
            compareResult("—", Theme.colors.foregroundSubtle)
        }

        function test_retypingChecksAgain() {
            makePage()
            compareResult("✓ No other X client holds it", Theme.colors.success)
            verify(fixture.holdCombination("mod4,shift", "4"))
            retype("Meta+Shift+4")
            compareResult("⚠ Held by another X client", Theme.colors.danger)
            fixture.releaseCombination()
            retype("Meta+Shift+4")
            compareResult("✓ No other X client holds it", Theme.colors.success)
        }

        SignalSpy {
            id: resetSpy
            target: SettingsManager
            signalName: "settingsReset"
        }

        // Each button acts at once; none records an event or asks anything first.
        function test_buttonsAct_data() {
            return [
                { tag: "reset legal acceptance", name: "resetLegalButton",
                  prepare: () => { SettingsManager.legalAccepted = true },
                  check: () => {
                      verify(!SettingsManager.legalAccepted)
                      compare(String(fixture.stored("legal/accepted")), "false")
                  } },
                { tag: "reset suppressed toasts", name: "resetToastsButton",
                  prepare: () => {
                      SettingsManager.suppressToast("first")
                      SettingsManager.suppressToast("second")
                      compare(fixture.storedKeys("toasts/suppressed").length, 2)
                  },
                  check: () => compare(fixture.storedKeys("toasts/suppressed"), []) },
                { tag: "show splash screen", name: "showSplashButton",
                  calls: [{ call: "showSplashScreen", argument: undefined }] },
                { tag: "reset all settings", name: "resetAllButton", resets: 1,
                  prepare: () => {
                      SettingsManager.autoCheckUpdates = false
                      SettingsManager.legalAccepted = true
                      SettingsManager.debugFakeUpdate = true
                  },
                  check: () => {
                      verify(SettingsManager.autoCheckUpdates)
                      compare(String(fixture.stored("updates/autoCheck")), "undefined")
                      verify(!SettingsManager.legalAccepted)
                      verify(!SettingsManager.debugFakeUpdate)
                  } }
            ]
        }

        function test_buttonsAct(data) {
            makePage()
            if (data.prepare !== undefined)
                data.prepare()
            resetSpy.clear()
            mouseClick(control(data.name))
            if (data.check !== undefined)
                data.check()
            compare(resetSpy.count, data.resets ?? 0)
            compare(fixture.windowManager.calls, data.calls ?? [])
            compare(analytics.events, [])
        }

        function test_fakeUpdateBadgeToggles() {
            makePage()
            const button = control("fakeUpdateButton")
            const background = findChild(button, "debugButtonBackground")
            const label = findChild(button, "debugButtonText")
            compare(label.text, "Show Fake Update Badge")

            mouseClick(button)
            verify(SettingsManager.debugFakeUpdate)
            compare(label.text, "Hide Fake Update Badge")
            verify(Qt.colorEqual(background.border.color, Theme.colors.accent))
            verify(Qt.colorEqual(label.color, Theme.colors.accent))
            verify(!fixture.newStoreFakesUpdate(), "the next start shows no badge")

            mouseClick(button)
            verify(!SettingsManager.debugFakeUpdate)
            compare(label.text, "Show Fake Update Badge")
            verify(Qt.colorEqual(background.border.color, Theme.colors.border))
            verify(Qt.colorEqual(label.color, Theme.colors.foreground))
        }

        function test_buttonsFillOnHover() {
            makePage()
            const button = control("resetAllButton")
            const background = findChild(button, "debugButtonBackground")
            verify(Qt.colorEqual(background.color, Theme.colors.surface))
            mouseMove(button, button.width / 2, button.height / 2)
            tryVerify(() => Qt.colorEqual(background.color, Theme.colors.surfaceHover))
            mouseMove(page, 1, page.height - 1)
            tryVerify(() => Qt.colorEqual(background.color, Theme.colors.surface))
        }

        // On X11 nothing asks for permissions, so the first row holds only the legal reset.
        function test_permissionsButtonFollowsThePlatform_data() {
            return [{ tag: "X11", nullBackends: false }, { tag: "null backends", nullBackends: true }]
        }

        function test_permissionsButtonFollowsThePlatform(data) {
            fixture.useNullBackends(data.nullBackends)
            makePage()
            const legal = control("resetLegalButton")
            const permissions = control("showPermissionsButton")
            compare(permissions.visible, data.nullBackends)
            verify(control("showSplashButton").y > legal.y, "the splash button starts the next row")
            if (!data.nullBackends)
                return
            compare(permissions.y, legal.y)
            verify(permissions.x > legal.x + legal.width)
            mouseClick(permissions)
            compare(fixture.windowManager.calls, [{ call: "showPermissionsWindow", argument: undefined }])
        }
    }
}
