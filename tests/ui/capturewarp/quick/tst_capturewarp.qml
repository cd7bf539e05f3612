import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The warp of a solid image from the selection (400, 200, 640, 360) of a 1440 x 900 window into the card
// (122, 702, 189, 142), whose inscribed target is 189 x 106.31 at 17.84 below the card's top.
Item {
    id: root
    width: 1440
    height: 900

    readonly property rect selection: Qt.rect(400, 200, 640, 360)
    readonly property rect card: Qt.rect(122, 702, 189, 142)
    readonly property rect target: Qt.rect(122, 702 + 17.84, 189, 106.31)
    readonly property color backdropColour: Qt.rgba(0.1, 0.2, 0.7, 1)
    readonly property color imageColour: Qt.rgba(1, 0.5, 0, 1)

    Rectangle {
        id: host
        anchors.fill: parent
        color: root.backdropColour
    }

    Component {
        id: overlayComponent

        CaptureWarpOverlay {
            sourceRect: root.selection
            targetRect: root.target
            cardRect: root.card
        }
    }

    UiTestCase {
        name: "CaptureWarp"
        when: windowShown

        property int finishedCount: 0

        function initTestCase() {
            compare(host.GraphicsInfo.api, GraphicsInfo.OpenGL, "the warp draws only with OpenGL")
        }

        function cleanup() {
            probe.releaseAnimationClock()
        }

        function create(properties) {
            const overlay = createTemporaryObject(overlayComponent, host, properties)
            verify(overlay !== null)
            finishedCount = 0
            overlay.finished.connect(() => {
                verify(!overlay.visible, "hidden before finished() reaches a handler")
                ++finishedCount
            })
            return overlay
        }

        function solid(): url {
            return probe.solidImage(root.imageColour, 64, 36)
        }

        // Plays the overlay on the held clock and moves it to the given time after play(), once its animation
        // has joined the clock. On a busy machine the clock's first tick can step the new animation by the
        // milliseconds its start took: the rest is counted from where the warp's OutCubic progress says it is.
        function playTo(overlay, ms) {
            probe.holdAnimationClock()
            overlay.play()
            probe.stepAnimationClock(0)
            const started = Math.round(overlay.durationMs * (1 - Math.cbrt(1 - findChild(overlay, "warp").t)))
            verify(started <= ms, "the warp's start took " + started + " ms")
            probe.advanceAnimationClock(ms - started)
        }

        function grab() {
            waitForRendering(host)
            return grabImage(host)
        }

        function near(a, b, tolerance) {
            return Math.abs(a.r - b.r) <= tolerance && Math.abs(a.g - b.g) <= tolerance
                && Math.abs(a.b - b.b) <= tolerance
        }

        function mix(image, under, imageShare) {
            return Qt.rgba(image.r * imageShare + under.r * (1 - imageShare),
                           image.g * imageShare + under.g * (1 - imageShare),
                           image.b * imageShare + under.b * (1 - imageShare), 1)
        }

        function expectColour(image, x, y, colour, what) {
            verify(near(image.pixel(x, y), colour, 3 / 255), what + " at " + x + "," + y + ": " + image.pixel(x, y)
                   + ", expected " + colour)
        }

        function test_shaderInterface_data() {
            return [
                { tag: "vertex", pack: ":/shaders/ui/shaders/capture_warp.vert.qsb" },
                { tag: "fragment", pack: ":/shaders/ui/shaders/capture_warp.frag.qsb" }
            ]
        }

        function test_shaderInterface(data) {
            const shader = probe.shaderInterface(data.pack)
            verify(shader.blocks !== undefined, "the pack loads")
            compare(shader.blocks.length, 1)
            compare(shader.blocks[0].size, 128)
            compare(shader.blocks[0].binding, 0)
            const offsets = { qt_Matrix: 0, qt_Opacity: 64, t: 68, staggerScale: 72, anchorUV: 80,
                              targetTopLeftPx: 88, targetSizePx: 96, sizePx: 104, backdrop: 112 }
            for (const name in offsets)
                compare(shader.offsets[name], offsets[name], name)
            if (data.tag === "fragment")
                compare(shader.samplers.source, 1)
        }

        function test_meshAndAnchor_data() {
            return [
                { tag: "bottom left", corner: 0, uv: Qt.point(0, 1) },
                { tag: "bottom right", corner: 1, uv: Qt.point(1, 1) },
                { tag: "out of range", corner: 7, uv: Qt.point(0, 1) }
            ]
        }

        function test_meshAndAnchor(data) {
            const overlay = create({ anchorCorner: data.corner })
            const warp = findChild(overlay, "warp")
            compare(warp.mesh.resolution, Qt.size(48, 48))
            compare(warp.anchorUV, data.uv)
            compare(warp.staggerScale, 0.4)
            compare(Qt.point(warp.x, warp.y), Qt.point(400, 200))
            compare(warp.targetTopLeftPx, Qt.point(122 - 400, 719.84 - 200))
        }

        function test_firstFrameShowsTheImage() {
            const overlay = create({ sourceImagePath: solid() })
            playTo(overlay, 0)
            const image = grab()
            expectColour(image, 720, 380, root.imageColour, "the image's centre")
            expectColour(image, 1038, 202, root.imageColour, "inside the top-right corner")
        }

        // A ramp whose grey is its column (256 wide), the whole image or only the part in nativeSourceRect
        // stretched over the selection. Read at 30 ms near the top edge, which has not moved yet, in green,
        // which the colour split leaves in place.
        function test_showsThePartAsked_data() {
            return [
                { tag: "whole image", crop: Qt.rect(0, 0, 0, 0), from: 0, columns: 256 },
                { tag: "right half", crop: Qt.rect(128, 0, 128, 16), from: 128, columns: 128 }
            ]
        }

        function test_showsThePartAsked(data) {
            const overlay = create({ sourceImagePath: probe.rampImage(256, 16), nativeSourceRect: data.crop })
            playTo(overlay, 30)
            const image = grab()
            const y = root.selection.y + 0.05 * root.selection.height
            for (const u of [0.3, 0.6, 0.95]) {
                const x = Math.floor(root.selection.x + u * root.selection.width)
                const at = (x + 0.5 - root.selection.x) / root.selection.width
                const grey = (data.from + Math.max(0, Math.min(data.columns - 1, at * data.columns - 0.5))) / 255
                const green = image.pixel(x, y).g
                verify(Math.abs(green - grey) <= 3 / 255, "green " + green + " at " + x + ", expected " + grey)
            }
        }

        // The corner at the anchor leaves first: at 50 ms the far corner has not moved, the near one has.
        function test_stretchPhase() {
            const overlay = create({ sourceImagePath: solid() })
            playTo(overlay, 50)
            const warp = findChild(overlay, "warp")
            fuzzyCompare(warp.t, 0.271, 0.001)
            const image = grab()
            expectColour(image, 1037, 203, root.imageColour, "inside the top-right corner")
            verify(!near(image.pixel(403, 556), root.imageColour, 0.1), "inside the bottom-left corner the image has left")
        }

        // At 138 ms, just past the stretch, every vertex lies on the target: the far corner, still on its way
        // a millisecond earlier, jumps there.
        function test_stretchEndsOnTheTarget_data() {
            return [
                { tag: "137 ms", ms: 137, landed: false },
                { tag: "138 ms", ms: 138, landed: true }
            ]
        }

        function test_stretchEndsOnTheTarget(data) {
            const overlay = create({ sourceImagePath: solid() })
            playTo(overlay, data.ms)
            const warp = findChild(overlay, "warp")
            const placeholder = findChild(overlay, "cardPlaceholder")
            verify((warp.t > 0.62) === data.landed, "t " + warp.t)
            const image = grab()
            const landed = mix(root.imageColour, placeholder.color, 0.6)
            // Inside the target's top-right corner, the farthest from the anchor.
            verify(near(image.pixel(308, 722), landed, 3 / 255) === data.landed,
                   "inside the target's top-right corner: " + image.pixel(308, 722))
            if (!data.landed)
                return
            fuzzyCompare(overlay._bounceScale, 1.0004, 0.0001)
            expectColour(image, 124, 722, landed, "inside the target's top-left corner")
            expectColour(image, 124, 823, landed, "inside the target's bottom-left corner")
            expectColour(image, 308, 823, landed, "inside the target's bottom-right corner")
            expectColour(image, 1037, 203, root.backdropColour, "where the selection's top-right corner was")
            expectColour(image, 720, 380, root.backdropColour, "where the selection's centre was")
        }

        // Without a compositing manager the placeholder has no fade: it stays away until the whole image lies on
        // it, so that it never shows bare, and is then there at once. Near the landing the band above the
        // target shows it or what lies beneath.
        function test_opaquePlaceholderWaitsForTheImage_data() {
            return [
                { tag: "fading, 50 ms", opaqueEdges: false, ms: 50, opacity: 0.542 },
                { tag: "opaque, 50 ms", opaqueEdges: true, ms: 50, opacity: 0 },
                { tag: "opaque, 137 ms", opaqueEdges: true, ms: 137, opacity: 0 },
                { tag: "opaque, 138 ms", opaqueEdges: true, ms: 138, opacity: 1 }
            ]
        }

        function test_opaquePlaceholderWaitsForTheImage(data) {
            const overlay = create({ sourceImagePath: solid(), opaqueEdges: data.opaqueEdges })
            playTo(overlay, data.ms)
            const placeholder = findChild(overlay, "cardPlaceholder")
            fuzzyCompare(placeholder.opacity, data.opacity, 0.01)
            if (data.ms < 137)
                return
            expectColour(grab(), 216, 708, data.opacity === 1 ? placeholder.color : root.backdropColour, "above the target")
        }

        // Mid-flight, at t 0.5, red is sampled 0.045 texture units toward the anchor corner and blue as far
        // away from it, green where the pixel is. On a grey ramp rising to the right, where the image has
        // landed at 60 % over the placeholder; with opaque edges over its colour, before the placeholder shows.
        function test_coloursSplitTowardTheAnchor_data() {
            return [
                { tag: "bottom-right anchor", corner: 1, x: 273, anchor: Qt.point(1, 1), opaqueEdges: false },
                { tag: "bottom-left anchor", corner: 0, x: 159, anchor: Qt.point(0, 1), opaqueEdges: false },
                { tag: "opaque edges", corner: 0, x: 159, anchor: Qt.point(0, 1), opaqueEdges: true }
            ]
        }

        function test_coloursSplitTowardTheAnchor(data) {
            const overlay = create({ sourceImagePath: probe.rampImage(256, 16), anchorCorner: data.corner,
                                     opaqueEdges: data.opaqueEdges })
            playTo(overlay, 103)
            const warp = findChild(overlay, "warp")
            const placeholder = findChild(overlay, "cardPlaceholder")
            fuzzyCompare(warp.t, 0.5, 0.001)
            compare(placeholder.opacity > 0, !data.opaqueEdges)
            // The pixel's place on the target, and the ramp's grey at a place, sampled between texel centres.
            const uv = Qt.point((data.x + 0.5 - root.target.x) / root.target.width,
                                (820 + 0.5 - root.target.y) / root.target.height)
            const ramp = u => Math.max(0, Math.min(255, u * 256 - 0.5)) / 255
            const shift = 0.045 * (data.anchor.x - uv.x) / Math.hypot(data.anchor.x - uv.x, data.anchor.y - uv.y)
            const under = placeholder.color
            const expected = Qt.rgba(0.6 * ramp(uv.x + shift) + 0.4 * under.r, 0.6 * ramp(uv.x) + 0.4 * under.g,
                                     0.6 * ramp(uv.x - shift) + 0.4 * under.b, 1)
            const image = grab()
            expectColour(image, data.x, 820, expected, "the split colours")
            const pixel = image.pixel(data.x, 820)
            const toward = data.corner === 1 ? 1 : -1
            verify(toward * (pixel.r - pixel.g) > 4 / 255 && toward * (pixel.g - pixel.b) > 4 / 255,
                   "red toward the anchor, blue away from it: " + pixel)
        }

        // At 250 ms the landed image and the placeholder pulse together about the card's centre.
        function test_bouncePhase() {
            const overlay = create({ sourceImagePath: solid() })
            playTo(overlay, 250)
            const warp = findChild(overlay, "warp")
            const placeholder = findChild(overlay, "cardPlaceholder")
            fuzzyCompare(warp.t, 0.875, 0.0005)
            fuzzyCompare(overlay._bounceScale, 1.0773, 0.0005)
            compare(placeholder.scale, overlay._bounceScale)
            compare(placeholder.opacity, 1)
            const image = grab()
            const landed = mix(root.imageColour, placeholder.color, 0.6)
            expectColour(image, 216, 773, landed, "the card's centre")
            expectColour(image, 117, 773, landed, "just inside the scaled left edge")
            expectColour(image, 112, 773, root.backdropColour, "just outside the scaled left edge")
            expectColour(image, 720, 380, root.backdropColour, "where the selection was")
        }

        function test_finishes_data() {
            return [
                { tag: "image", path: "solid", rect: root.selection },
                { tag: "no image", path: "", rect: root.selection },
                { tag: "unloadable image", path: "file:///nonexistent/capture.png", rect: root.selection },
                { tag: "zero-size selection", path: "solid", rect: Qt.rect(400, 200, 0, 0) }
            ]
        }

        function test_finishes(data) {
            if (data.path === "file:///nonexistent/capture.png")
                ignoreWarning(/Cannot open/)
            const overlay = create({ sourceImagePath: data.path === "solid" ? solid() : data.path,
                                     sourceRect: data.rect })
            const placeholder = findChild(overlay, "cardPlaceholder")
            playTo(overlay, 100)
            verify(overlay.visible)
            fuzzyCompare(placeholder.opacity, 1, 0.03)
            probe.advanceAnimationClock(150)
            verify(placeholder.scale > 1.05, "the placeholder pulses")
            probe.advanceAnimationClock(240)
            compare(finishedCount, 0)
            probe.advanceAnimationClock(10)
            compare(finishedCount, 1)
            verify(!overlay.visible)
            compare(findChild(overlay, "warp").t, 1)
            probe.advanceAnimationClock(500)
            compare(finishedCount, 1)
        }

        function test_secondPlayRestarts() {
            const overlay = create({ sourceImagePath: solid() })
            const warp = findChild(overlay, "warp")
            playTo(overlay, 200)
            overlay.play()
            probe.stepAnimationClock(0)
            verify(warp.t < 0.01, "t starts again: " + warp.t)
            probe.advanceAnimationClock(490)
            compare(finishedCount, 0)
            probe.advanceAnimationClock(10)
            compare(finishedCount, 1)
        }
    }
}
