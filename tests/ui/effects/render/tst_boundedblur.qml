import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The bounded blur drawn on the GPU: an unblurred pass-through with tint and brightness, a blur that
// spreads evenly into the margin, and a source hidden only while the blur holds it.
Rectangle {
    id: scene
    width: 480
    height: 300
    color: "white"

    Item {
        id: halves
        x: 20
        y: 40
        width: 160
        height: 160

        Rectangle { id: leftHalf; width: 80; height: 160; color: "#ff0000" }
        Rectangle { x: 80; width: 80; height: 160; color: "#0000ff" }
    }

    Rectangle {
        id: square
        x: 300
        y: 100
        width: 60
        height: 60
        color: "black"
    }

    Item {
        id: ancestor
        anchors.fill: parent

        BoundedBlur {
            id: blur
            x: 220
            y: 40
            width: 160
            height: 160
            source: halves
            blur: 0
        }
    }

    UiTestCase {
        name: "BoundedBlur"
        when: windowShown

        function initTestCase() {
            compare(scene.GraphicsInfo.api, GraphicsInfo.OpenGL, "the blur draws only with OpenGL")
        }

        function init() {
            ancestor.visible = true
            ancestor.opacity = 1
            blur.visible = true
            blur.source = halves
            blur.x = 220
            blur.y = 40
            blur.width = 160
            blur.height = 160
            blur.blur = 0
            blur.blurMax = 64
            blur.hideSource = false
            blur.live = true
            blur.brightness = 0
            blur.colorize = false
            blur.color = "black"
            square.visible = false
            leftHalf.color = "#ff0000"
            composite().layer.enabled = Qt.binding(() => blur.active)
        }

        function grab() {
            let result = null
            scene.grabToImage(grabbed => { result = grabbed.image })
            tryVerify(() => result !== null, 5000, "the grab arrives")
            return result
        }

        function near(image, x, y, expected, tolerance, message) {
            const pixel = fixture.rgba(image, x, y)
            const channels = [pixel.x, pixel.y, pixel.z]
            for (let i = 0; i < 3; ++i)
                verify(Math.abs(channels[i] - expected[i]) <= tolerance,
                       message + " at (" + x + ", " + y + "): " + channels + ", expected " + expected)
        }

        function red(image, x, y) {
            return fixture.rgba(image, x, y).x
        }

        function levelsOff() {
            for (let n = 1; n <= 5; ++n) {
                const level = findChild(blur, "boundedBlurLevel" + n)
                if (level.layer.enabled || level.visible)
                    return false
            }
            return true
        }

        function capture() {
            return findChild(blur, "boundedBlurSource")
        }

        function composite() {
            return findChild(blur, "boundedBlurComposite")
        }

        // The composite is drawn once into its layer and shown from there: the layer holds what the
        // composite draws directly, along a row through both halves, their edge and the margin.
        function test_cachedCompositeMatchesTheDirectOne_data() {
            return [
                { tag: "no blur", blur: 0 },
                { tag: "light blur", blur: 0.3 },
                { tag: "full blur", blur: 1 },
                { tag: "tinted shadow", blur: 0.3, colorize: true, color: "#80000000" },
                { tag: "brighter", blur: 0.6, brightness: 0.2 }
            ]
        }

        function test_cachedCompositeMatchesTheDirectOne(data) {
            blur.blur = data.blur
            blur.colorize = data.colorize || false
            blur.color = data.color || "black"
            blur.brightness = data.brightness || 0
            verify(composite().layer.enabled, "an active composite draws from its layer")
            const cached = grab()
            composite().layer.enabled = false
            const direct = grab()
            for (let x = 150; x < 450; x += 6) {
                for (const y of [45, 120]) {
                    const a = fixture.rgba(cached, x, y)
                    const b = fixture.rgba(direct, x, y)
                    for (const channel of ["x", "y", "z"])
                        verify(Math.abs(a[channel] - b[channel]) <= 0.02,
                               "at (" + x + ", " + y + "): cached " + a + ", direct " + b)
                }
            }
        }

        // The cached image follows its source: a changed colour shows in the next frame.
        function test_cachedCompositeFollowsTheSource() {
            blur.blur = 0.3
            near(grab(), 260, 120, [1, 0, 0], 0.12, "red before")
            leftHalf.color = "#00ff00"
            near(grab(), 260, 120, [0, 1, 0], 0.12, "green after the change")
        }

        // With live off the blur keeps its picture until a refresh is asked for; live again, it follows at once.
        function test_heldCaptureWaitsForRefresh() {
            blur.blur = 0.3
            near(grab(), 260, 120, [1, 0, 0], 0.12, "red before")
            blur.live = false
            leftHalf.color = "#00ff00"
            near(grab(), 260, 120, [1, 0, 0], 0.12, "still red while held")
            blur.refresh()
            near(grab(), 260, 120, [0, 1, 0], 0.12, "green after the refresh")
            leftHalf.color = "#0000ff"
            near(grab(), 260, 120, [0, 1, 0], 0.12, "green while held")
            blur.live = true
            near(grab(), 260, 120, [0, 0, 1], 0.12, "blue once live")
        }

        function test_blurZeroPassesTheSourceThrough_data() {
            return [
                { tag: "plain", left: [1, 0, 0], right: [0, 0, 1] },
                { tag: "brighter", brightness: 0.2, left: [1, 0.2, 0.2], right: [0.2, 0.2, 1] },
                { tag: "darker", brightness: -0.3, left: [0.7, 0, 0], right: [0, 0, 0.7] },
                { tag: "tinted", colorize: true, color: "#00ff00", left: [0, 1, 0], right: [0, 1, 0] },
                { tag: "tinted and brighter", colorize: true, color: "#0000ff", brightness: 0.2,
                  left: [0.2, 0.2, 1], right: [0.2, 0.2, 1] },
                // Half-transparent green over white: (0, 0.5, 0, 0.5) plus half the white.
                { tag: "translucent tint", colorize: true, color: "#8000ff00", left: [0.5, 1, 0.5], right: [0.5, 1, 0.5] },
                { tag: "blurMax 0", blur: 1, blurMax: 0, left: [1, 0, 0], right: [0, 0, 1] },
                // The composite takes on its ancestors' opacity.
                { tag: "half opaque ancestor", opacity: 0.5, left: [1, 0.5, 0.5], right: [0.5, 0.5, 1] }
            ]
        }

        function test_blurZeroPassesTheSourceThrough(data) {
            blur.blur = data.blur !== undefined ? data.blur : 0
            blur.blurMax = data.blurMax !== undefined ? data.blurMax : 64
            blur.brightness = data.brightness || 0
            blur.colorize = data.colorize || false
            blur.color = data.color || "black"
            ancestor.opacity = data.opacity || 1
            verify(blur.active)
            verify(!blur.blurActive)
            verify(levelsOff(), "no level layers without a blur")
            compare(capture().sourceItem, halves)
            const image = grab()
            near(image, 260, 120, data.left, 0.03, "left half")
            near(image, 340, 120, data.right, 0.03, "right half")
            // The margin is transparent: the page shows through, and the source is not hidden.
            near(image, 210, 120, [1, 1, 1], 0.01, "margin")
            near(image, 60, 120, [1, 0, 0], 0.01, "the source itself")
        }

        // Point symmetric taps give a profile that is the same on opposite sides of the square.
        function test_blurredSquareSpreadsEvenlyIntoTheMargin() {
            square.visible = true
            blur.source = square
            blur.hideSource = true
            blur.x = square.x
            blur.y = square.y
            blur.width = square.width
            blur.height = square.height
            blur.blurMax = 32
            blur.blur = 1
            verify(blur.blurActive)
            const image = grab()
            const left = square.x
            const right = square.x + square.width - 1
            const top = square.y
            const bottom = square.y + square.height - 1
            const middle = square.y + square.height / 2
            const centre = square.x + square.width / 2
            verify(red(image, centre, middle) < 0.3, "the middle stays dark: " + red(image, centre, middle))
            verify(red(image, left + 1, middle) > 0.15, "the edge is softened: " + red(image, left + 1, middle))
            for (const d of [1, 4, 8, 12, 20]) {
                const outside = red(image, left - d, middle)
                verify(outside < 0.97, "darkened " + d + " px outside: " + outside)
                verify(Math.abs(outside - red(image, right + d, middle)) <= 0.03, "left and right at " + d)
                verify(Math.abs(red(image, centre, top - d) - red(image, centre, bottom + d)) <= 0.03,
                       "top and bottom at " + d)
            }
            near(image, left - 40, middle, [1, 1, 1], 0.01, "beyond the margin")
            near(image, centre, bottom + 40, [1, 1, 1], 0.01, "beyond the margin")
        }

        function test_hideSourceHoldsOnlyWhileActive() {
            blur.hideSource = true
            let image = grab()
            near(image, 60, 120, [1, 1, 1], 0.01, "hidden while the blur holds it")
            near(image, 260, 120, [1, 0, 0], 0.03, "drawn by the blur")

            blur.visible = false
            image = grab()
            near(image, 60, 120, [1, 0, 0], 0.01, "shown while the blur is hidden")
            near(image, 260, 120, [1, 1, 1], 0.01, "nothing where the blur was")

            blur.visible = true
            near(grab(), 60, 120, [1, 1, 1], 0.01, "hidden again")

            blur.source = null
            image = grab()
            near(image, 60, 120, [1, 0, 0], 0.01, "a null source shows the former source again")
            near(image, 260, 120, [1, 1, 1], 0.01, "nothing drawn without a source")
        }

        function test_inactiveHoldsNoTextures_data() {
            return [
                { tag: "hidden ancestor", apply: () => { ancestor.visible = false } },
                { tag: "hidden", apply: () => { blur.visible = false } },
                { tag: "null source", apply: () => { blur.source = null } },
                { tag: "zero width", apply: () => { blur.width = 0 } },
                { tag: "zero height", apply: () => { blur.height = 0 } }
            ]
        }

        function test_inactiveHoldsNoTextures(data) {
            blur.blur = 0.5
            blur.hideSource = true
            verify(blur.blurActive)
            verify(!levelsOff(), "a blurring effect has its level layers")
            data.apply()
            verify(!blur.active)
            verify(!blur.blurActive)
            verify(levelsOff(), "no level layers")
            verify(!composite().layer.enabled, "no composite layer")
            compare(capture().sourceItem, null, "no capture source")
            const image = grab()
            near(image, 60, 120, [1, 0, 0], 0.01, "the source is not hidden")
            near(image, 260, 120, [1, 1, 1], 0.01, "nothing drawn")

            init()
            blur.blur = 0.5
            verify(blur.blurActive, "active again once restored")
            verify(!levelsOff())
            compare(capture().sourceItem, halves)
        }
    }
}
