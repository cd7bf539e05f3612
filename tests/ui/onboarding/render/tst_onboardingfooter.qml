import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.platform
import com.orvendale.components

// The onboarding footer under xcb: the advance button's labels, its place in the agree slot and its glide,
// its keys, the version line, the pager's geometry, and the button surface as the GPU draws it. Time runs
// on the stepping clock.
Rectangle {
    id: scene
    width: 400
    height: 200
    color: "black"

    Component {
        id: onboardingComponent

        Onboarding {}
    }

    Component {
        id: pagerComponent

        OnboardingProgressBar {}
    }

    // A 120 x 32 button surface with room around it for its light.
    Item {
        id: stage
        x: 20
        y: 20
        width: 160
        height: 72

        OnboardingButtonMaterial {
            id: material
            x: 20
            y: 20
            width: 120
            height: 32
            cornerRadius: 9
            accentColor: "#1680A6"
            baseColor: "#FFFFFF"
        }
    }

    UiTestCase {
        name: "OnboardingFooter"
        when: windowShown

        function initTestCase(): void {
            compare(scene.GraphicsInfo.api, GraphicsInfo.OpenGL, "the button surface draws only with OpenGL")
        }

        function init(): void {
            fixture.resetSettings()
            fixture.holdAnimationClock()
            material.ready = false
            material.reducedMotion = false
            material.pressed = false
            material.hovered = false
            material.section = 0
            material.baseColor = "#FFFFFF"
            fixture.stepAnimationClock(400)
        }

        function cleanup(): void {
            fixture.releaseAnimationClock()
            Theme.setUiScale(1)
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

        function part(win: var, name: string): var {
            const found = named(win.contentItem.parent, name)
            verify(found !== null, "no " + name)
            return found
        }

        function openWindow(): var {
            const win = createTemporaryObject(onboardingComponent, scene)
            verify(win !== null)
            win.show()
            tryVerify(() => win.visible)
            fixture.stepAnimationClock(0)
            return win
        }

        function scenePosition(item: var): point {
            return item.mapToItem(null, 0, 0)
        }

        function test_advanceLabel_data() {
            return [
                { tag: "legal step", step: 0, lastLine: false, ready: false, label: "I agree" },
                { tag: "a section before its last line", step: 1, lastLine: false, ready: true, label: "Continue" },
                { tag: "the last line of a section", step: 1, lastLine: true, ready: true,
                  label: "Next: Capture History" },
                { tag: "the last line of the Editor", step: 4, lastLine: true, ready: true, label: "Next: Have fun!" },
                { tag: "the last line of the final section", step: 5, lastLine: true, ready: true,
                  label: "Start Capturing" },
                { tag: "the final section without a scene", step: 5, lastLine: false, ready: false,
                  label: "Start Capturing" },
                { tag: "a section without a scene", step: 4, lastLine: false, ready: false, label: "Continue" }
            ]
        }

        function test_advanceLabel(data) {
            const win = openWindow()
            compare(win._advanceLabel(data.step, data.lastLine, data.ready), data.label)
        }

        function test_buttonFollowsItsLabel(): void {
            const win = openWindow()
            const button = part(win, "advanceButton")
            const label = part(win, "advanceLabel")
            for (const [step, text] of [[0, "I agree"], [1, "Continue"], [5, "Start Capturing"]]) {
                if (step === 1)
                    mouseClick(button)
                else if (step > 1)
                    win.goToStep(step, false)
                compare(label.text, text)
                compare(button.width, label.implicitWidth + Theme.s(32))
            }
        }

        // Drawn and clicked in the agree slot; glides to the footer in 450 ms, InOutQuad, and back.
        function test_agreeSlotAndGlide(): void {
            const win = openWindow()
            fixture.stepAnimationClock(500)
            const button = part(win, "advanceButton")
            const slot = part(win, "agreeSlot")
            const back = part(win, "backButton")
            verify(!back.visible)
            compare(slot.width, button.width)
            compare(slot.height, button.height)
            const inSlot = scenePosition(slot)
            compare(scenePosition(button), inSlot)

            const footer = part(win, "navFooter")
            const rest = button.mapToItem(null, 0, 0)
            mouseClick(win.contentItem, slot.mapToItem(win.contentItem, slot.width / 2, slot.height / 2).x,
                       slot.mapToItem(win.contentItem, slot.width / 2, slot.height / 2).y)
            compare(win.currentStep, 1)
            verify(back.visible)
            fixture.stepAnimationClock(224)
            fuzzyCompare(button.away, 0.5, 0.05)
            fixture.stepAnimationClock(240)
            compare(button.away, 0)
            const home = scenePosition(button)
            compare(home.x, footer.mapToItem(null, button.x, 0).x)
            compare(home.y, footer.mapToItem(null, 0, button.y).y)
            verify(home.y > inSlot.y)

            mouseClick(back)
            compare(win.currentStep, 0)
            fixture.stepAnimationClock(112)
            fuzzyCompare(button.away, 0.125, 0.03)
            fixture.stepAnimationClock(350)
            compare(scenePosition(button), scenePosition(slot))
        }

        function test_keys(): void {
            const win = openWindow()
            mouseClick(part(win, "advanceButton"))
            compare(win.currentStep, 1)
            const button = part(win, "advanceButton")
            win.requestActivate()
            button.forceActiveFocus()
            tryVerify(() => button.activeFocus)
            fixture.pressKey(win, Qt.Key_Space, false)
            compare(win.currentStep, 2)
            for (let i = 0; i < 3; ++i)
                fixture.pressKey(win, Qt.Key_Space, true)
            compare(win.currentStep, 2)
            fixture.pressKey(win, Qt.Key_Return, false)
            compare(win.currentStep, 3)

            const back = part(win, "backButton")
            back.forceActiveFocus()
            fixture.pressKey(win, Qt.Key_Return, false)
            compare(win.currentStep, 2)
            fixture.pressKey(win, Qt.Key_Return, true)
            compare(win.currentStep, 2)
            back.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(button.activeFocus)
            verify(part(win, "advanceFocusRing").visible)
        }

        // The nearest named control around the item that has the keyboard.
        function focusedControl(win: var): string {
            for (let item = win.activeFocusItem; item; item = item.parent) {
                if (item.objectName !== "" && item.objectName !== "checkboxBox")
                    return item.objectName
            }
            return ""
        }

        function tabs(win: var, key: int, count: int): var {
            const visited = []
            for (let i = 0; i < count; ++i) {
                keyClick(key)
                visited.push(focusedControl(win))
            }
            return visited
        }

        function openActiveWindow(): var {
            const win = openWindow()
            win.requestActivate()
            tryVerify(() => win.active && win.activeFocusItem !== null)
            return win
        }

        // The legal step opens with the keyboard on its default button, "I agree", and Tab follows the
        // controls as they read: the window's close button, the two preferences, "I agree", then "I'm a
        // returning user".
        function test_legalStepKeyboard(): void {
            const win = openActiveWindow()
            compare(focusedControl(win), "advanceButton")
            const reading = ["closeButton", "shareUsageData", "startAtLogin", "advanceButton", "returningButton"]
            compare(tabs(win, Qt.Key_Tab, 5), reading.slice(4).concat(reading.slice(0, 4)))
            compare(tabs(win, Qt.Key_Backtab, 5), reading.slice(0, 3).reverse().concat(reading.slice(3).reverse()))
            compare(focusedControl(win), "advanceButton")
            fixture.pressKey(win, Qt.Key_Return, false)
            verify(SettingsManager.legalAccepted)
            compare(win.currentStep, 1)
        }

        // Return on a preference is the default button's; on "I'm a returning user" it is that button's.
        function test_legalStepReturn_data() {
            return [
                { tag: "preference", control: "startAtLogin", step: 1, open: true },
                { tag: "returning user", control: "returningButton", step: 0, open: false }
            ]
        }

        function test_legalStepReturn(data) {
            const win = openActiveWindow()
            for (let i = 0; i < 6 && focusedControl(win) !== data.control; ++i)
                keyClick(Qt.Key_Tab)
            compare(focusedControl(win), data.control)
            fixture.pressKey(win, Qt.Key_Return, false)
            verify(SettingsManager.legalAccepted)
            compare(win.currentStep, data.step)
            compare(win.visible, data.open)
        }

        function test_versionLine(): void {
            const win = openWindow()
            const line = part(win, "versionLine").text
            compare(line, "Version " + SettingsManager.displayVersion)
            verify(/^Version v1\.3\.3 \(build \d+\)$/.test(line), line)
        }

        function test_pagerGeometry(): void {
            const pager = createTemporaryObject(pagerComponent, scene, { totalSteps: 6 })
            const centres = [0, 1, 2, 3, 4, 5].map(i => pager._centerX(i))
            const expected = [18.4, 41.9, 65.4, 88.9, 112.4, 135.9]
            for (let i = 0; i < 6; ++i)
                fuzzyCompare(centres[i], expected[i], 0.001)
            fuzzyCompare(pager.implicitWidth, 154.7, 0.001)
            fuzzyCompare(pager.implicitHeight, 25.15, 0.001)
            compare(named(pager, "badgeNumber").font.pixelSize, 13)
            compare(named(pager, "track").height, 10)
            compare(named(pager, "thread").height, 3)
            Theme.setUiScale(1.5)
            compare(pager._sc, 7)
        }

        function test_pagerSlots_data() {
            return [
                { tag: "on bead 2", current: 2, live: [true, false, true, true, true, true] },
                { tag: "below the first", current: 0, live: [true, true, true, true, true, true] },
                { tag: "above the last", current: 9, live: [true, true, true, true, true, true] }
            ]
        }

        function test_pagerSlots(data) {
            const pager = createTemporaryObject(pagerComponent, scene, { totalSteps: 6, currentStep: data.current })
            const clicked = []
            pager.stepClicked.connect(step => clicked.push(step))
            const expected = []
            for (let i = 0; i < 6; ++i) {
                mouseClick(named(pager, "beadSlot" + i))
                if (data.live[i])
                    expected.push(i + 1)
            }
            compare(clicked, expected)
            compare(named(pager, "badgeNumber").text, String(Math.max(1, data.current)))
        }

        // sRGB of the body's centre: the base shaded, tinted, darkened, capped, then 2 % of the reflection.
        function expectedCentre(base: color, accent: color, hover: real, press: real): var {
            const toLinear = c => c <= 0.04045 ? c / 12.92 : Math.pow((c + 0.055) / 1.055, 2.4)
            const toSrgb = c => c <= 0.0031308 ? c * 12.92 : 1.055 * Math.pow(c, 1 / 2.4) - 0.055
            const mix = (a, b, t) => a + (b - a) * t
            let face = [base.r, base.g, base.b].map(c => c * mix(1.04, 0.88, 0.5))
            const accentRgb = [accent.r, accent.g, accent.b]
            face = face.map((c, i) => mix(c, accentRgb[i], 0.05 * hover) * (1 - 0.1 * press))
            let linear = face.map(c => toLinear(Math.min(1, c)))
            const luminance = 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]
            linear = linear.map(c => c * Math.min(1, 0.16875 / Math.max(luminance, 0.00001)))
            face = linear.map(toSrgb)
            const reflection = 0.02 * mix(1, 0.6, press)
            return face.map((c, i) => mix(c, mix(accentRgb[i], 1, 0.76 + 0.08 * hover), reflection))
        }

        function compareCentre(expected: var, what: string): void {
            const pixel = grabImage(stage).pixel(80, 36)
            const actual = [pixel.r, pixel.g, pixel.b]
            for (let i = 0; i < 3; ++i)
                verify(Math.abs(actual[i] - expected[i]) <= 2.5 / 255, what + ": " + actual + " against " + expected)
        }

        function test_bodyColour(): void {
            const accent = material.accentColor
            compareCentre(expectedCentre(material.baseColor, accent, 0, 0), "white base")
            material.baseColor = "#404040"
            fixture.stepAnimationClock(0)
            compareCentre(expectedCentre(material.baseColor, accent, 0, 0), "dark base")
            material.pressed = true
            fixture.stepAnimationClock(100)
            compareCentre(expectedCentre(material.baseColor, accent, 0, 1), "pressed")
        }

        // The light's brightness just outside the outline at the top centre, right middle, bottom centre
        // and left middle.
        function lightAround(): var {
            const image = grabImage(stage)
            const brightness = (x, y) => {
                const p = image.pixel(x, y)
                return p.r + p.g + p.b
            }
            return [brightness(80, 17), brightness(142, 36), brightness(80, 54), brightness(17, 36)]
        }

        function brightestOf(values: var): int {
            return values.indexOf(Math.max(...values))
        }

        function test_runningLight(): void {
            material.ready = true
            fixture.stepAnimationClock(0)
            fixture.stepAnimationClock(180)
            compare(brightestOf(lightAround()), 0, "top centre after the fade-in: " + lightAround())
            fixture.stepAnimationClock(370)
            compare(brightestOf(lightAround()), 1, "right middle at 550 ms: " + lightAround())
            material.section = 1
            fixture.stepAnimationClock(0)
            fixture.stepAnimationClock(180)
            compare(brightestOf(lightAround()), 0, "top centre again: " + lightAround())

            material.ready = false
            fixture.stepAnimationClock(0)
            const off = lightAround()
            for (const value of off)
                verify(value < 0.02, "no light left: " + off)
        }

        function test_reducedMotion(): void {
            material.reducedMotion = true
            material.ready = true
            fixture.stepAnimationClock(0)
            fixture.stepAnimationClock(200)
            verify(!material.cue.running)
            const first = lightAround()
            verify(first[0] > 0.05, "a halo: " + first)
            fuzzyCompare(first[0], first[2], 0.02)
            fuzzyCompare(first[1], first[3], 0.02)
            fixture.stepAnimationClock(700)
            const later = lightAround()
            for (let i = 0; i < 4; ++i)
                fuzzyCompare(later[i], first[i], 0.005)
        }
    }
}
