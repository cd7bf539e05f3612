import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The colour chips and the colour slider on a plain host, drawn on the GPU under Xvfb.
Item {
    id: page
    width: 400
    height: 300

    readonly property color hostColour: Qt.rgba(0.2, 0.6, 0.4, 1)

    Rectangle {
        id: host
        anchors.fill: parent
        color: page.hostColour
    }

    Component {
        id: buttonComponent
        ColorButton { x: 40; y: 40 }
    }

    Component {
        id: selectorComponent
        ThemedColorSelector { x: 40; y: 40 }
    }

    Component {
        id: optionComponent
        ToolOptionColorButton { x: 40; y: 40 }
    }

    Component {
        id: sliderComponent
        ToolColorSelectorSlider { x: 40; y: 40; width: 200 }
    }

    SignalSpy { id: clickSpy; signalName: "clicked" }
    SignalSpy { id: movedSpy; signalName: "moved" }
    SignalSpy { id: paintedSpy; signalName: "painted" }

    UiTestCase {
        name: "ColorControls"
        when: windowShown

        function initTestCase() {
            compare(host.GraphicsInfo.api, GraphicsInfo.OpenGL, "the chips' masks and glows draw only with OpenGL")
        }

        function init() {
            mouseMove(page, 399, 299)
        }

        function make(component, properties) {
            const item = createTemporaryObject(component, host, properties || {})
            verify(item)
            return item
        }

        function grab() {
            waitForRendering(host)
            return grabImage(host)
        }

        function mix(over, under, alpha) {
            return Qt.rgba(over.r * alpha + under.r * (1 - alpha), over.g * alpha + under.g * (1 - alpha),
                           over.b * alpha + under.b * (1 - alpha), 1)
        }

        function near(actual, expected, tolerance) {
            const want = Qt.color(expected)
            return Math.abs(actual.r - want.r) <= tolerance && Math.abs(actual.g - want.g) <= tolerance
                && Math.abs(actual.b - want.b) <= tolerance
        }

        function expectPixel(image, x, y, expected, tolerance, what) {
            const actual = image.pixel(x, y)
            verify(near(actual, expected, tolerance), what + ": " + actual + " at (" + x + ", " + y + "), want " + expected)
        }

        function chroma(colour) {
            return Math.max(colour.r, colour.g, colour.b) - Math.min(colour.r, colour.g, colour.b)
        }

        // Pixels of a square item of side `side` at (40, 40) lying outside its centred disc of `radius`.
        function pixelsOutsideDisc(side, radius) {
            const pixels = []
            const centre = 40 + side / 2
            for (let y = 40; y < 40 + side; ++y) {
                for (let x = 40; x < 40 + side; ++x) {
                    if (Math.hypot(x + 0.5 - centre, y + 0.5 - centre) > radius + 1.5)
                        pixels.push({ x: x, y: y })
                }
            }
            return pixels
        }

        // ColorButton

        function test_buttonSize() {
            const button = make(buttonComponent)
            compare(button.width, 17)
            compare(button.height, 17)
        }

        // The checkerboard's grey cells lie on the tile's diagonal, the tile laid from the 2 px inset.
        function test_buttonShowsAlpha() {
            const button = make(buttonComponent, { color: "transparent" })
            let image = grab()
            const greyCell = mix(Qt.color("#999999"), Theme.colors.background, 0.3)
            expectPixel(image, 40 + 4, 40 + 4, greyCell, 0.03, "grey cell")
            expectPixel(image, 40 + 8, 40 + 8, greyCell, 0.03, "grey cell on the diagonal")
            expectPixel(image, 40 + 4, 40 + 8, Theme.colors.background, 0.03, "clear cell")

            button.showAlpha = false
            image = grab()
            expectPixel(image, 40 + 8, 40 + 8, page.hostColour, 0.01, "only the outline shows")
            verify(!near(image.pixel(40, 48), page.hostColour, 0.05), "the outline")
        }

        function test_checkerboardStaysInsideTheDisc_data() {
            return [
                { tag: "ColorButton 17", component: buttonComponent, side: 17, chip: 17 },
                { tag: "ThemedColorSelector 24", component: selectorComponent, side: 24, chip: 18 },
                { tag: "ThemedColorSelector 28", component: selectorComponent, side: 28, chip: 21 },
            ]
        }

        // With a transparent colour, showing alpha changes no pixel outside the chip's disc.
        function test_checkerboardStaysInsideTheDisc(data) {
            const chip = make(data.component, { color: "transparent", implicitHeight: data.side })
            compare(chip.width, data.side)
            const withChecker = grab()
            chip.showAlpha = false
            const without = grab()
            for (const p of pixelsOutsideDisc(data.side, data.chip / 2)) {
                verify(near(withChecker.pixel(p.x, p.y), without.pixel(p.x, p.y), 2 / 255),
                       "checker pixel outside the disc at (" + p.x + ", " + p.y + ")")
            }
        }

        function test_buttonHoverTint() {
            const button = make(buttonComponent)
            const dot = findChild(button, "colorButtonDot")
            compare(dot.opacity, 1.0)
            mouseMove(button, 8, 8)
            tryCompare(dot, "opacity", 0.9, 200)
            mouseMove(page, 399, 299)
            tryCompare(dot, "opacity", 1.0, 200)
        }

        function test_callerOpacityAnimates() {
            const button = make(buttonComponent)
            const started = Date.now()
            button.opacity = 0.2
            verify(button.opacity > 0.9, "the change starts from the old value")
            tryVerify(() => button.opacity < 0.9 && button.opacity > 0.2, 140)
            tryCompare(button, "opacity", 0.2, 1000)
            verify(Date.now() - started >= 140, "over 150 ms")
        }

        function test_clicks_data() {
            return [
                { tag: "enabled", enabled: true, clicks: 1, tint: 0.9 },
                { tag: "disabled", enabled: false, clicks: 0, tint: 1.0 },
            ]
        }

        function test_clicks(data) {
            const button = make(buttonComponent, { enabled: data.enabled, tooltip: "Red" })
            clickSpy.target = button
            clickSpy.clear()
            mouseMove(button, 8, 8)
            wait(50)
            compare(findChild(button, "colorButtonDot").opacity, data.tint)
            mouseClick(button, 8, 8)
            compare(clickSpy.count, data.clicks)
            const tip = findChild(button, "colorButtonTooltip")
            if (data.enabled)
                tryCompare(tip, "opened", true, 2000)
            else {
                wait(1200)
                verify(!tip.opened, "a disabled button shows no tooltip")
            }
        }

        // The glow spreads past the dot while selected, and leaves nothing behind when cleared.
        function test_selectedGlow() {
            const button = make(buttonComponent)
            const before = grab()
            expectPixel(before, 40 + 8, 40 - 3, page.hostColour, 0.01, "no glow")
            button.selected = true
            const glowing = grab()
            verify(!near(glowing.pixel(40 + 8, 40 - 3), page.hostColour, 0.02), "the glow above the dot")
            button.selected = false
            const cleared = grab()
            for (let y = 30; y < 67; ++y)
                for (let x = 30; x < 67; ++x)
                    verify(near(cleared.pixel(x, y), before.pixel(x, y), 1 / 255), "a glow pixel left at (" + x + ", " + y + ")")
        }

        // ThemedColorSelector

        function test_selectorGeometry() {
            const fixed = make(selectorComponent, { implicitHeight: Theme.s(22) })
            compare(fixed.width, 22)
            compare(fixed.height, 22)
            const chip = findChild(fixed, "colorSelectorChip")
            compare(chip.width, 16.5)
            compare(chip.x, 2.75)
            compare(chip.y, 2.75)
            const standard = make(selectorComponent)
            compare(standard.height, Theme.size.inputHeightSm)
            compare(standard.width, 24)
        }

        function ringProbe(image, selector, position) {
            // The conical gradient runs counter-clockwise from 3 o'clock, as Qt lays it out.
            const angle = position * 2 * Math.PI
            const radius = selector.width * 0.44
            const centre = 40 + selector.width / 2
            return image.pixel(Math.floor(centre + radius * Math.cos(angle)),
                               Math.floor(centre - radius * Math.sin(angle)))
        }

        function test_ringStops_data() {
            return [
                { tag: "0.14", position: 0.14, colour: "#FFED00" },
                { tag: "0.28", position: 0.28, colour: "#FF6E00" },
                { tag: "0.42", position: 0.42, colour: "#E600FF" },
                { tag: "0.58", position: 0.58, colour: "#8800FF" },
                { tag: "0.72", position: 0.72, colour: "#0050FF" },
                { tag: "0.86", position: 0.86, colour: "#00AAFF" },
                { tag: "before the first stop", position: 0.07, colour: "#FFED00" },
            ]
        }

        function test_ringStops(data) {
            const selector = make(selectorComponent, { implicitHeight: 80 })
            const colour = ringProbe(grab(), selector, data.position)
            verify(near(colour, data.colour, 0.06), "ring at " + data.position + ": " + colour + ", want " + data.colour)
        }

        function test_ringShowsThroughAClearChip() {
            const selector = make(selectorComponent, { implicitHeight: 40, color: "transparent" })
            const inside = () => grab().pixel(40 + 20 + 6, 40 + 20 - 6)
            verify(chroma(inside()) < 0.2, "the background disc and checkerboard cover the ring")
            selector.showAlpha = false
            verify(chroma(inside()) > 0.5, "the ring shows through the chip")
        }

        function test_selectorTooltip_data() {
            return [
                { tag: "text", text: "Select Color", shown: true },
                { tag: "empty", text: "", shown: false },
            ]
        }

        function test_selectorTooltip(data) {
            const selector = make(selectorComponent, { tooltip: data.text })
            const tip = findChild(selector, "colorSelectorTooltip")
            const delay = msUntilOpened(tip, () => mouseMove(selector, 12, 12), data.shown ? 3000 : 1400)
            if (data.shown)
                // A coarse timer may fire up to 5 % early, and each end of the measure rounds to the millisecond.
                verify(delay >= 948, "not before 1000 ms: " + delay)
            else
                compare(delay, -1, "never for an empty text")
        }

        function test_toolOptionShowsTheRing() {
            const option = make(optionComponent, { value: "#00ff00" })
            verify(findChild(option, "colorSelectorRing"), "the rainbow ring")
            compare(option.tooltip, "Select Color")
            clickSpy.target = option
            clickSpy.clear()
            mouseClick(option, 12, 12)
            compare(clickSpy.count, 1)
            compare(option.value, Qt.color("#00ff00"), "a tap changes nothing")
        }

        // ToolColorSelectorSlider

        function trackPixel(image, slider, x) {
            return image.pixel(40 + x, 40 + Math.floor(slider.height / 2))
        }

        // Black, mid-grey and white: a straight ramp under the handle at the right end.
        function test_sliderDefaults() {
            make(sliderComponent, { from: 0, to: 1, value: 1 })
            const image = grab()
            for (const x of [12, 60, 100, 140, 170]) {
                const level = (x + 0.5) / 200
                expectPixel(image, 40 + x, 48, Qt.rgba(level, level, level, 1), 0.03, "track")
            }
            expectPixel(image, 40 + 200 - 9, 48, "#ff0000", 0.05, "the handle")
        }

        function test_middleStop() {
            const slider = make(sliderComponent, { leftColor: Qt.rgba(0.2, 0.4, 0.6, 0), rightColor: Qt.rgba(0.2, 0.4, 0.6, 1) })
            fuzzyCompare(slider.middleColor.r, 0.2, 0.005)
            fuzzyCompare(slider.middleColor.g, 0.4, 0.005)
            fuzzyCompare(slider.middleColor.b, 0.6, 0.005)
            fuzzyCompare(slider.middleColor.a, 0.5, 0.005)
            slider.middleColor = "#ff00ff"
            slider.leftColor = "#000000"
            compare(slider.middleColor, Qt.color("#ff00ff"), "a middle colour that is set wins")
        }

        function test_stopListTrack() {
            const slider = make(sliderComponent, { width: 0 })
            const canvas = findChild(slider, "sliderStopsCanvas")
            paintedSpy.target = canvas
            paintedSpy.clear()
            slider.gradientStops = [{ position: 0, color: "#0000ff" }, { position: 1, color: "#ff0000" }]
            verify(findChild(slider, "sliderListTrack").visible)
            verify(!findChild(slider, "sliderThreeStopTrack").visible)
            wait(100)
            compare(paintedSpy.count, 0, "nothing painted without a size")
            slider.width = 200
            tryVerify(() => paintedSpy.count > 0, 1000, "painted once it has a size")
            const image = grab()
            // Right of the handle, which rests at the left end; the canvas lies 1 px inside the border.
            for (const x of [30, 100, 170]) {
                const t = (x - 1 + 0.5) / 198
                expectPixel(image, 40 + x, 48, Qt.rgba(t, 0, 1 - t, 1), 0.03, "stops")
            }
            slider.gradientStops = null
            verify(findChild(slider, "sliderThreeStopTrack").visible)
            verify(!findChild(slider, "sliderListTrack").visible)
        }

        function test_handlePlacement_data() {
            return [
                { tag: "from", value: 0, x: 0 },
                { tag: "to", value: 10, x: 183 },
                { tag: "middle", value: 5, x: 91.5 },
            ]
        }

        function test_handlePlacement(data) {
            const slider = make(sliderComponent, { from: 0, to: 10, value: data.value })
            compare(findChild(slider, "sliderHandle").x, data.x)
        }

        function test_pressSetsTheValue_data() {
            return [
                { tag: "left end", x: 2, value: 0 },
                { tag: "a fifth", x: 8.5 + 183 * 0.22, value: 20 },
                { tag: "snapped", x: 8.5 + 183 * 0.33, value: 30 },
                { tag: "right end", x: 199, value: 100 },
            ]
        }

        function test_pressSetsTheValue(data) {
            const slider = make(sliderComponent, { from: 0, to: 100, stepSize: 10, value: 50 })
            movedSpy.target = slider
            movedSpy.clear()
            mouseClick(slider, data.x, 8)
            compare(slider.value, data.value)
            const moved = movedSpy.count
            verify(moved >= (data.value === 50 ? 0 : 1), "a user change emits moved()")
            slider.value = 70
            compare(movedSpy.count, moved, "a change by code emits nothing")
        }

        function test_pressOnTheHandleDrags() {
            const slider = make(sliderComponent, { from: 0, to: 100, value: 0 })
            mousePress(slider, 8, 8)
            verify(slider.pressed)
            mouseMove(slider, 100, 8)
            mouseRelease(slider, 100, 8)
            verify(slider.value > 40, "dragged from the handle")
        }

        // The largest step in blue between pixels a checker cell apart, at the clear end clear of the handle's
        // shadow: the faint checkerboard's cells, against the gradient's slow ramp.
        function checkerContrast(slider) {
            const image = grab()
            let largest = 0
            for (let x = 40; x < 60; ++x)
                largest = Math.max(largest, Math.abs(trackPixel(image, slider, x + 4).b - trackPixel(image, slider, x).b))
            return largest
        }

        function test_alphaBackground() {
            const slider = make(sliderComponent, { leftColor: "transparent", rightColor: "#ff0000",
                                                   showAlphaBackground: true })
            const checkered = checkerContrast(slider)
            verify(checkered > 0.03, "the checkerboard shows at the clear end: " + checkered)
            expectPixel(grab(), 40 + 199, 40 + 1, page.hostColour, 0.02, "outside the pill's rounded end")
            slider.showAlphaBackground = false
            const plain = checkerContrast(slider)
            verify(plain < 0.015, "no checkerboard: " + plain)
        }
    }
}
