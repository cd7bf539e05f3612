import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The reticles drawn on the GPU over a plain host of 400 x 300 with the selection (100, 80, 200, 140).
Item {
    id: root
    width: 400
    height: 300

    readonly property rect selection: Qt.rect(100, 80, 200, 140)
    readonly property color hostColour: Qt.rgba(0.2, 0.6, 0.4, 1)

    Rectangle {
        id: host
        anchors.fill: parent
        color: root.hostColour

        ReticleGlowEffect {
            id: glow
            anchors.fill: parent
            visible: false
            selectionBounds: root.selection
        }

        RainbowReticle {
            id: rainbow
            anchors.fill: parent
            visible: false
            animating: false
            selectionBounds: root.selection
        }

        SimpleReticle {
            id: simple
            anchors.fill: parent
            visible: false
            selectionBounds: root.selection
        }
    }

    UiTestCase {
        name: "Reticles"
        when: windowShown

        function initTestCase() {
            compare(host.GraphicsInfo.api, GraphicsInfo.OpenGL, "the reticles draw only with OpenGL")
        }

        function cleanup() {
            for (const reticle of [glow, rainbow, simple]) {
                reticle.visible = false
                reticle.opacity = 1
                reticle.selectionBounds = root.selection
            }
            glow.active = false
            glow.animating = true
            rainbow.animating = false
        }

        function shaderOf(reticle) {
            return findChild(reticle, "reticleShader")
        }

        function grab() {
            waitForRendering(host)
            return grabImage(host)
        }

        function near(a, b, tolerance) {
            return Math.abs(a.r - b.r) <= tolerance && Math.abs(a.g - b.g) <= tolerance
                && Math.abs(a.b - b.b) <= tolerance
        }

        function untouched(image, x, y) {
            return near(image.pixel(x, y), root.hostColour, 1.5 / 255)
        }

        // Black at alpha a over the host.
        function dimmed(alpha) {
            const c = root.hostColour
            return Qt.rgba(c.r * (1 - alpha), c.g * (1 - alpha), c.b * (1 - alpha), 1)
        }

        // Inside the selection, away from the rainbow's outline.
        readonly property var insidePoints: [[102, 82], [200, 150], [297, 217], [102, 217], [297, 82]]
        // Far beyond both glow bands.
        readonly property var farPoints: [[2, 2], [397, 297], [2, 150], [200, 2], [380, 150]]

        function test_glowInsideIsUntouched() {
            glow.visible = true
            glow.active = true
            glow.animating = false
            const image = grab()
            for (const p of insidePoints)
                verify(untouched(image, p[0], p[1]), "inside at " + p + ": " + image.pixel(p[0], p[1]))
            // The band just outside the border is drawn.
            verify(!untouched(image, 98, 150), "band at the left edge")
        }

        function test_rainbowInsideAndBorder() {
            rainbow.visible = true
            let image = grab()
            for (const p of insidePoints)
                verify(untouched(image, p[0], p[1]), "inside at " + p + ": " + image.pixel(p[0], p[1]))
            // The border through pixel centres: full white outline.
            rainbow.selectionBounds = Qt.rect(100.5, 80.5, 199, 139)
            image = grab()
            for (const p of [[100, 150], [299, 150], [200, 80], [200, 219]])
                verify(near(image.pixel(p[0], p[1]), Qt.rgba(1, 1, 1, 1), 1.5 / 255), "border at " + p + ": " + image.pixel(p[0], p[1]))
        }

        function test_farOutsideIsHalfBlack_data() {
            return [
                { tag: "glow", reticle: "glow", opacity: 1 },
                { tag: "glow at half opacity", reticle: "glow", opacity: 0.5 },
                { tag: "rainbow", reticle: "rainbow", opacity: 1 },
                { tag: "rainbow at half opacity", reticle: "rainbow", opacity: 0.5 }
            ]
        }

        function test_farOutsideIsHalfBlack(data) {
            const reticle = data.reticle === "glow" ? glow : rainbow
            glow.active = true
            reticle.visible = true
            reticle.opacity = data.opacity
            const image = grab()
            const expected = dimmed(0.5 * data.opacity)
            for (const p of farPoints)
                verify(near(image.pixel(p[0], p[1]), expected, 1.5 / 255), "at " + p + ": " + image.pixel(p[0], p[1]))
        }

        function test_inactiveGlowDrawsNothing() {
            const bare = grab()
            glow.visible = true
            glow.active = false
            const image = grab()
            verify(image.equals(bare), "no dimming, no band")
        }

        function test_stillGlowIsFrozen() {
            glow.visible = true
            glow.active = true
            glow.animating = false
            const first = grab()
            wait(300)
            host.color = Qt.rgba(0.2, 0.6, 0.41, 1)
            host.color = root.hostColour
            const second = grab()
            verify(first.equals(second), "two grabs of a still glow are equal")
            glow.animating = true
            tryVerify(() => !grab().equals(first), 2000, "the running glow moves")
        }

        function test_loopEndsWhereItStarts() {
            glow.visible = true
            glow.active = true
            glow.animating = false
            const shader = shaderOf(glow)
            shader.time = 0
            const start = grab()
            shader.time = 12
            const end = grab()
            shader.time = 6
            const middle = grab()
            let worst = 0
            let moved = 0
            for (let x = 40; x < 360; x += 3) {
                for (const y of [30, 50, 75, 225, 240, 270]) {
                    const a = start.pixel(x, y)
                    const b = end.pixel(x, y)
                    worst = Math.max(worst, Math.abs(a.r - b.r), Math.abs(a.g - b.g), Math.abs(a.b - b.b))
                    const c = middle.pixel(x, y)
                    moved = Math.max(moved, Math.abs(a.r - c.r), Math.abs(a.g - c.g), Math.abs(a.b - c.b))
                }
            }
            verify(worst <= 3 / 255, "time 12 draws what time 0 does: " + worst * 255)
            verify(moved > 20 / 255, "time 6 draws otherwise: " + moved * 255)
        }

        // The first instant of a drag: a selection of no width on a pixel centre.
        function test_zeroWidthSelectionIsASegment() {
            glow.visible = true
            glow.active = true
            glow.animating = false
            glow.selectionBounds = Qt.rect(200.5, 80, 0, 140)
            const image = grab()
            for (let y = 82; y < 218; y += 4) {
                const onLine = image.pixel(200, y)
                const beside = image.pixel(199, y)
                verify(near(onLine, beside, 24 / 255), "continuous band at " + y + ": " + onLine + " beside " + beside)
                verify(!untouched(image, 200, y), "drawn on the segment at " + y)
            }
            verify(!untouched(image, 230, 150), "band beside the segment")
            verify(near(image.pixel(2, 2), dimmed(0.5), 1.5 / 255), "dimmed far away")
        }

        // The glow's time restarts at 0 with each start and holds when it stops; the rainbow's sweep runs
        // only while shown and animating, and starts again at the left when shown again.
        function test_animationsStartAndHold() {
            glow.visible = true
            const time = shaderOf(glow)
            time.time = 5
            glow.active = true
            verify(time.time < 1, "restarted: " + time.time)
            tryVerify(() => time.time > 0.2, 2000)
            glow.active = false
            const held = time.time
            wait(200)
            compare(time.time, held)

            const sweep = shaderOf(rainbow)
            rainbow.visible = true
            wait(200)
            compare(sweep.sweepTime, 0)
            rainbow.animating = true
            tryVerify(() => sweep.sweepTime > 0.2, 2000)
            rainbow.visible = false
            const stopped = sweep.sweepTime
            wait(200)
            compare(sweep.sweepTime, stopped)
            rainbow.visible = true
            verify(sweep.sweepTime < 0.15, "from the left again: " + sweep.sweepTime)
        }

        function test_simpleBordersAndVignette() {
            simple.visible = true
            const image = grab()
            const c = root.hostColour
            const outer = image.pixel(99, 150)
            const inner = image.pixel(100, 150)
            verify(outer.g < c.g - 0.05, "dark outer border: " + outer)
            verify(inner.g > c.g + 0.05 && inner.r > c.r + 0.05, "light inner border: " + inner)
            verify(image.pixel(200, 79).g < c.g - 0.05 && image.pixel(200, 80).g > c.g + 0.05, "top edge")
            verify(image.pixel(300, 150).g < c.g - 0.05 && image.pixel(299, 150).g > c.g + 0.05, "right edge")
            for (const p of [[97, 150], [200, 77], [303, 150], [200, 223]].concat(farPoints))
                verify(untouched(image, p[0], p[1]), "outside at " + p + ": " + image.pixel(p[0], p[1]))
            verify(untouched(image, 200, 150), "the centre is clear")
            // Towards the corners the vignette brightens by at most 5 % white.
            const corner = image.pixel(103, 83)
            verify(corner.r > c.r + 1.5 / 255, "brighter in the corner: " + corner)
            verify(corner.r <= c.r + 0.05 * (1 - c.r) + 1.5 / 255, "by at most 5 %: " + corner)
        }
    }
}
