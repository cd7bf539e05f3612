import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components

// The countdown pip drawn on the GPU in a host of the countdown window's size at scale 1, over a plain
// colour that shows wherever the pip draws nothing. Time moves only when a test steps the clock.
Item {
    id: root
    width: 200
    height: 240

    readonly property color hostColour: Qt.rgba(0.2, 0.6, 0.4, 1)

    Rectangle {
        id: host
        anchors.fill: parent
        color: root.hostColour

        CountdownOverlay {
            id: pip
            anchors.fill: parent
            durationSeconds: 8
        }
    }

    UiTestCase {
        name: "CountdownPip"
        when: windowShown

        function initTestCase() {
            compare(host.GraphicsInfo.api, GraphicsInfo.OpenGL, "the pip's shapes are checked as OpenGL draws them")
        }

        function init() {
            Theme.uiScale = 1.0
            Theme.setThemeMode("dark")
        }

        function cleanup() {
            pip.running = false
            pip.hovered = false
            pip._show = false
            pip.impactAnim.stop()
            pip.cardRot = 0
            pip.stickRot = 0
            pip.durationSeconds = 8
            clock.stepAnimationClock(400)
            Theme.setThemeMode("auto")
        }

        function start(seconds) {
            pip.durationSeconds = seconds
            pip.running = true
            clock.stepAnimationClock(200)
        }

        function grab() {
            waitForRendering(host)
            return grabImage(host)
        }

        function near(a, b, tolerance) {
            return Math.abs(a.r - b.r) <= tolerance && Math.abs(a.g - b.g) <= tolerance
                && Math.abs(a.b - b.b) <= tolerance
        }

        function isHost(image, x, y) {
            return near(image.pixel(x, y), root.hostColour, 2 / 255)
        }

        function expectColour(image, x, y, colour, what) {
            verify(near(image.pixel(x, y), colour, 2 / 255), what + " at " + x + "," + y + ": " + image.pixel(x, y)
                   + " against " + colour)
        }

        // Pixels of a row whose colour is near `colour`, between x0 and x1; antialiased glyphs need the
        // wider tolerance.
        function countInRow(image, y, x0, x1, colour, tolerance = 0.15) {
            let count = 0
            for (let x = x0; x < x1; ++x) {
                if (near(image.pixel(x, y), colour, tolerance))
                    ++count
            }
            return count
        }

        function test_idleIsTransparent() {
            const image = grab()
            for (let y = 0; y < 240; y += 7) {
                for (let x = 0; x < 200; x += 7)
                    verify(isHost(image, x, y), "drawn while idle at " + x + "," + y + ": " + image.pixel(x, y))
            }
        }

        function test_card_data() {
            return [
                { tag: "dark at rest", mode: "dark", hovered: false },
                { tag: "dark hovered", mode: "dark", hovered: true },
                { tag: "light at rest", mode: "light", hovered: false },
                { tag: "light hovered", mode: "light", hovered: true }
            ]
        }

        function test_card(data) {
            Theme.setThemeMode(data.mode)
            start(8)
            pip.hovered = data.hovered
            clock.stepAnimationClock(200)
            const c = pip.cardRect
            compare(c, Qt.rect(35, 43, 130, 155))
            const face = data.hovered ? Theme.colors.danger : Theme.colors.background
            const fold = data.hovered ? Theme.colors.danger : ColorUtil.darken(Theme.colors.background, 40)
            const image = grab()

            expectColour(image, c.x + 12, c.y + 30, face, "the card")
            expectColour(image, c.x + 12, c.y + pip.halfHeight, fold, "the fold row")
            expectColour(image, c.x + 12, c.y + pip.halfHeight + 1, fold, "the fold's second row")
            expectColour(image, c.x + 12, c.y + pip.halfHeight + 2, face, "below the fold")
            // Each edge: the card's last pixel and the host's first.
            expectColour(image, c.x, c.y + 30, face, "left edge")
            verify(isHost(image, c.x - 1, c.y + 30), "left of the card")
            expectColour(image, c.x + c.width - 1, c.y + 30, face, "right edge")
            verify(isHost(image, c.x + c.width, c.y + 30), "right of the card")
            expectColour(image, c.x + 30, c.y, face, "top edge")
            verify(isHost(image, c.x + 30, c.y - 1), "above the card")
            expectColour(image, c.x + 30, c.y + c.height - 1, face, "bottom edge")
            verify(isHost(image, c.x + 30, c.y + c.height), "below the card")
            // The corners are round with radius 20 and carry no fringe of another colour just inside.
            for (const corner of [[0, 0], [c.width - 1, 0], [0, c.height - 1], [c.width - 1, c.height - 1]]) {
                const inward = (offset, from, size) => from === 0 ? offset : size - 1 - offset
                verify(isHost(image, c.x + inward(2, corner[0], c.width), c.y + inward(2, corner[1], c.height)),
                       "outside the curve at " + corner)
                expectColour(image, c.x + inward(8, corner[0], c.width), c.y + inward(8, corner[1], c.height), face,
                             "inside the curve at " + corner)
            }
            const cancel = findChild(pip, "cancelLabel")
            compare(cancel.visible, data.hovered)
            if (data.hovered) {
                const glyphs = countInRow(image, Math.round(c.y + c.height / 2), c.x, c.x + c.width,
                                          Theme.colors.dangerForeground)
                verify(glyphs > 5, "the label shows: " + glyphs)
            }
        }

        // The digit is drawn once across both halves: its strokes run on from one half to the other.
        function test_digitRunsAcrossTheFold() {
            start(1)
            const c = pip.cardRect
            const image = grab()
            const foreground = Theme.colors.foreground
            const foldTop = c.y + pip.halfHeight
            const above = countInRow(image, foldTop - 2, c.x, c.x + c.width, foreground)
            const below = countInRow(image, foldTop + pip.foldThickness + 1, c.x, c.x + c.width, foreground)
            verify(above > 4 && below > 4, "the stem on both sides: " + above + ", " + below)
            verify(Math.abs(above - below) <= 2, "one stem width: " + above + ", " + below)
            let top = foldTop
            while (top > c.y && countInRow(image, top - 1, c.x, c.x + c.width, foreground) > 0)
                --top
            let bottom = foldTop + pip.foldThickness
            while (bottom < c.y + c.height && countInRow(image, bottom, c.x, c.x + c.width, foreground) > 0)
                ++bottom
            verify(foldTop - top > 20 && bottom - foldTop > 20, "the digit reaches into both halves: " + top + " to "
                   + bottom + " about " + foldTop)
        }

        function test_stick() {
            start(8)
            pip._show = true
            clock.stepAnimationClock(50)
            const c = pip.cardRect
            let image = grab()
            const foreground = Theme.colors.foreground
            const background = Theme.colors.background
            compare(Qt.rect(pip.stick.x, pip.stick.y, pip.stick.width, pip.stick.height), Qt.rect(35, 31, 130, 22))
            // Stripes in the foreground over the stick's dark fill, from its top row to 10 px into the card.
            const exact = 6 / 255
            for (const y of [c.y - 12, c.y - 5, c.y + 9]) {
                const stripes = countInRow(image, y, c.x + 4, c.x + c.width - 4, foreground, exact)
                const gaps = countInRow(image, y, c.x + 4, c.x + c.width - 4, background, exact)
                verify(stripes > 20 && gaps > 20, "stripes and gaps in row " + y + ": " + stripes + ", " + gaps)
            }
            compare(countInRow(image, c.y + 10, c.x, c.x + c.width, foreground, exact), 0, "the card below the stick")
            for (let x = 0; x < 200; x += 5)
                verify(isHost(image, x, c.y - 13), "above the stick at " + x)
            verify(isHost(image, c.x - 1, c.y - 5) && isHost(image, c.x + c.width, c.y - 5), "the stick's sides")

            // A live theme switch repaints the stripes.
            Theme.setThemeMode("light")
            const light = Theme.colors.foreground
            tryVerify(() => {
                image = grabImage(host)
                return countInRow(image, c.y - 5, c.x + 4, c.x + c.width - 4, light, exact) > 20
                    && countInRow(image, c.y - 5, c.x + 4, c.x + c.width - 4, foreground, exact) === 0
            }, 3000, "stripes in the light theme's foreground")
        }

        // The clap: the card turns about its top-left corner, the stick the other way about its bottom-left.
        function test_impactSwing() {
            start(8)
            pip._show = true
            const c = pip.cardRect
            let image = grab()
            verify(isHost(image, c.x - 8, c.y + 130), "left of the card at rest")
            verify(isHost(image, c.x + 100, c.y - 40), "above the stick at rest")
            pip.impactAnim.restart()
            clock.stepAnimationClock(650)
            fuzzyCompare(pip.cardRot, 8, 0.2)
            fuzzyCompare(pip.stickRot, -20, 0.5)
            image = grab()
            expectColour(image, c.x - 8, c.y + 130, Theme.colors.background, "the swung card")
            verify(!isHost(image, c.x + 100, c.y - 40), "the stick wound up")
            verify(isHost(image, c.x + c.width - 6, c.y + c.height - 6), "the card's old lower right corner")
            clock.stepAnimationClock(150)
            verify(!pip.impactAnim.running)
            compare(pip.cardRot, 0)
            compare(pip.stickRot, 0)
            image = grab()
            verify(isHost(image, c.x - 8, c.y + 130), "the card back at rest")
            verify(isHost(image, c.x + 100, c.y - 40), "the stick back at rest")
        }

        // The shape a window is cut to without a compositing manager covers every pixel the pip draws in
        // full, and leaves out none but the antialiased edge.
        function test_shapeFollowsTheDrawing_data() {
            return [
                { tag: "card at rest", stick: false, at: 0 },
                { tag: "with the stick", stick: true, at: 0 },
                { tag: "mid-swing", stick: true, at: 400 },
                { tag: "full swing", stick: true, at: 650 }
            ]
        }

        function test_shapeFollowsTheDrawing(data) {
            start(8)
            pip._show = data.stick
            if (data.at > 0) {
                pip.impactAnim.restart()
                clock.stepAnimationClock(data.at)
            }
            const image = grab()
            const inside = new Set()
            for (const r of pip.shapeRects) {
                for (let y = r.y; y < r.y + r.height; ++y) {
                    for (let x = r.x; x < r.x + r.width; ++x)
                        inside.add(y * 1000 + x)
                }
            }
            let hostInside = 0
            let drawnOutside = 0
            for (let y = 0; y < 240; ++y) {
                for (let x = 0; x < 200; ++x) {
                    const pixel = image.pixel(x, y)
                    const shaped = inside.has(y * 1000 + x)
                    if (shaped && near(pixel, root.hostColour, 2 / 255))
                        ++hostInside
                    else if (!shaped && !near(pixel, root.hostColour, 0.25))
                        ++drawnOutside
                }
            }
            compare(hostInside, 0, "undrawn pixels inside the shape")
            verify(drawnOutside < 40, "drawn pixels outside the shape: " + drawnOutside)
        }
    }
}
