import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The reticle preview tiles drawn on the GPU: the rounded mask, the outline, the glass over the mock desktop,
// stillness at rest and the drag-out replayed on hover at fixed times of the stepping clock.
Item {
    id: root
    width: 400
    height: 200

    Component {
        id: tileComponent
        ReticlePreview {
            x: 20
            y: 20
            width: 118
        }
    }

    UiTestCase {
        name: "ReticlePreview"
        when: windowShown

        function initTestCase() {
            compare(root.GraphicsInfo.api, GraphicsInfo.OpenGL, "the reticles draw only with OpenGL")
        }

        function cleanup() {
            mouseMove(root, 390, 190)
            probe.releaseAnimationClock()
        }

        function tile(properties) {
            const made = createTemporaryObject(tileComponent, root, properties)
            verify(made)
            tryCompare(findChild(made, "shot"), "status", Image.Ready)
            waitForRendering(made)
            return made
        }

        function grab(item) {
            let result = null
            item.grabToImage(grabbed => { result = grabbed.image })
            tryVerify(() => result !== null, 5000, "the grab arrives")
            return result
        }

        function near(pixel, colour, tolerance) {
            return Math.abs(pixel.x - colour.r) <= tolerance && Math.abs(pixel.y - colour.g) <= tolerance
                && Math.abs(pixel.z - colour.b) <= tolerance && Math.abs(pixel.w - 1) <= tolerance
        }

        function test_stillAtRest_data() {
            return [{ tag: "intelligence", style: 1 }, { tag: "rainbow", style: 3 }]
        }

        function test_stillAtRest(data) {
            const preview = tile({ style: data.style })
            const first = grab(preview)
            wait(200)
            const second = grab(preview)
            verify(imagesEqual(first, second, preview.width, preview.height), "two grabs 200 ms apart are equal")
        }

        function imagesEqual(a, b, width, height) {
            for (let y = 0; y < height; ++y)
                for (let x = 0; x < width; ++x) {
                    const p = probe.rgba(a, x, y)
                    const q = probe.rgba(b, x, y)
                    if (p.x !== q.x || p.y !== q.y || p.z !== q.z || p.w !== q.w)
                        return false
                }
            return true
        }

        // The box's corner is cut by the mask, while the outline around it stays whole, whatever the style.
        function test_maskedCornerAndWholeRing_data() {
            return [{ tag: "simple", style: 0 }, { tag: "glass", style: 2 }, { tag: "rainbow", style: 3 }]
        }

        function test_maskedCornerAndWholeRing(data) {
            const preview = tile({ style: data.style, selected: true })
            const box = findChild(preview, "previewBox")
            const outline = findChild(preview, "outline")
            outline.visible = false
            const bare = grab(preview)
            verify(probe.rgba(bare, 2, 2).w < 0.5, "the box's corner is cut off: " + probe.rgba(bare, 2, 2))
            compare(probe.rgba(bare, 4, 4).w, 1, "inside the corner's curve")
            outline.visible = true
            const image = grab(preview)
            const accent = Theme.colors.accent
            for (let y = 5; y < box.height - 3; ++y) {
                for (const x of [0, 1, 116, 117])
                    verify(near(probe.rgba(image, x, y), accent, 2 / 255), "ring at " + x + ", " + y)
            }
            for (let x = 5; x < 113; ++x) {
                for (const y of [0, 1, box.height + 2, box.height + 3])
                    verify(near(probe.rgba(image, x, y), accent, 2 / 255), "ring at " + x + ", " + y)
            }
        }

        // Against the bare mock desktop: the bands are frosted around the still, the still inside stays sharp.
        function test_glassFrostsAroundTheStill() {
            const bare = grab(findChild(tile({ style: 7 }), "previewBox"))
            const glassTile = tile({ style: 2 })
            const glass = grab(findChild(glassTile, "previewBox"))
            const shot = findChild(glassTile, "shot")
            let inside = 0
            for (let y = shot.y + 2; y < shot.y + shot.height - 2; y += 3)
                for (let x = shot.x + 2; x < shot.x + shot.width - 2; x += 3) {
                    const p = probe.rgba(bare, x, y)
                    const q = probe.rgba(glass, x, y)
                    inside = Math.max(inside, Math.abs(p.x - q.x), Math.abs(p.y - q.y), Math.abs(p.z - q.z))
                }
            verify(inside <= 1 / 255, "the still stays sharp: " + inside)
            // Band edges in the left margin, outside the selection, are softened.
            const sel = glassTile._selection
            let bareSteps = 0
            let glassSteps = 0
            for (let y = 1; y < 70; ++y) {
                bareSteps += Math.abs(probe.rgba(bare, 4, y).x - probe.rgba(bare, 4, y - 1).x)
                glassSteps += Math.abs(probe.rgba(glass, 4, y).x - probe.rgba(glass, 4, y - 1).x)
            }
            verify(sel.x > 6, "a margin left of the selection")
            verify(glassSteps !== bareSteps, "frosted bands: " + glassSteps + " against " + bareSteps)
        }

        function test_hoverReplaysTheDragOut() {
            probe.holdAnimationClock()
            const preview = tile({ style: 0 })
            compare(preview._grow, 1)
            mouseMove(preview, 50, 30)
            probe.stepAnimationClock(16)
            verify(preview._grow < 0.1, "cut to a point: " + preview._grow)
            probe.stepAnimationClock(334)
            verify(preview._grow > 0.5 && preview._grow < 1, "growing: " + preview._grow)
            probe.stepAnimationClock(400)
            compare(preview._grow, 1)
            probe.stepAnimationClock(600)
            compare(preview._grow, 1, "held")
            probe.stepAnimationClock(100)
            verify(preview._grow < 0.25, "the next cycle: " + preview._grow)
            // Leaving mid-growth snaps back at once.
            probe.stepAnimationClock(100)
            verify(preview._grow < 1)
            mouseMove(root, 390, 190)
            compare(preview._grow, 1)
            probe.stepAnimationClock(300)
            compare(preview._grow, 1)
        }

        function test_markerDotGrowsOver120ms() {
            probe.holdAnimationClock()
            const preview = tile({ style: 0 })
            const dot = findChild(preview, "markerDot")
            preview.selected = true
            probe.stepAnimationClock(48)
            verify(dot.width > 0 && dot.width < Theme.s(6), "on the way: " + dot.width)
            probe.stepAnimationClock(100)
            compare(dot.width, Theme.s(6))
        }
    }
}
