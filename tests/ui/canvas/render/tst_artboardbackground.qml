import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components
import com.orvendale.export
import com.orvendale.platform
import ".."

// The artboard background as a grab of the exportable content shows it: the shadow below the crop, the
// outer corners and the surround bake, the blurred frame and the imported image, the gradient's field.
Item {
    id: page
    width: 1400
    height: 1000

    CanvasStage {
        id: stage
    }

    Component {
        id: previewComponent
        GradientNoiseFill {
            width: 950
            height: 750
        }
    }

    UiTestCase {
        name: "ArtboardBackgroundPixels"
        when: windowShown

        readonly property var canvas: stage.canvas
        readonly property var background: findChild(canvas, "artboardBackground")

        function initTestCase() {
            compare(page.GraphicsInfo.api, GraphicsInfo.OpenGL, "the render checks need OpenGL")
        }

        function init() {
            canvas.toolbarAreaHeight = 0
        }

        function cleanup() {
            SettingsManager.exportTransparent = true
            canvas.blurBackgroundActive = false
            EditorSession.tools.selectedToolType = EditorTypes.Select
            fixture.setExporting(ExportManager, false)
            stage.close()
        }

        // A frame of the pattern with the crop (100, 100, 800, 600), inside an artboard padded by 75.
        function openPadded(pattern, fill) {
            const document = stage.open(fixture.newImageDocument(pattern, 1000, 800), 1)
            canvas.dimensions = Qt.rect(100, 100, 800, 600)
            fixture.setBackgroundFill(document, fill)
            fixture.setArtboard(document, 25, 25, 950, 750)
            stage.initialize()
            settle()
            return document
        }

        // A new document's backdrop holds and fades out first.
        function settle() {
            tryVerify(() => !background.blurBackdropShowing, 5000, "the opening backdrop has faded")
        }

        function grab(item) {
            let result = null
            item.grabToImage(grabbed => { result = grabbed.image })
            tryVerify(() => result !== null, 5000, "the grab arrives")
            return result
        }

        function grabContent(size) {
            const image = grab(canvas.exportableContent)
            compare(fixture.imageSize(image), size || Qt.size(950, 750), "exactly the artboard")
            return image
        }

        // The backdrop's steady veil, as while the artboard is edited.
        function veil() {
            canvas.blurBackgroundActive = true
            tryCompare(findChild(canvas, "capturedImage"), "blurOpacity", 0.7, 3000)
            verify(background.blurBackdropShowing)
        }

        function near(image, x, y, expected, message) {
            const pixel = fixture.rgba(image, x, y)
            const tolerance = 0.04
            const ok = Math.abs(pixel.x - expected[0]) <= tolerance && Math.abs(pixel.y - expected[1]) <= tolerance
                && Math.abs(pixel.z - expected[2]) <= tolerance && Math.abs(pixel.w - expected[3]) <= tolerance
            verify(ok, `${message || ""} (${x}, ${y}) is ${pixel.x} ${pixel.y} ${pixel.z} ${pixel.w}, expected ${expected}`)
        }

        function grey(image, x, y) {
            return fixture.greyStatistics(image, x, y, 1, 1).mean
        }

        function test_shadowBelowTheCrop_data() {
            return [
                { tag: "new document", shadow: {}, darker: true },
                { tag: "opacity 0", shadow: { opacity: 0 }, darker: false }
            ]
        }

        // White padding: 10 px below the crop darker than the padding above it, where the offset shadow ends.
        function test_shadowBelowTheCrop(data) {
            const document = openPadded("quadrants", { type: 0, solidColor: "#ffffff" })
            fixture.setShadow(document, data.shadow)
            const image = grabContent()
            const below = grey(image, 475, 685)
            const above = grey(image, 475, 65)
            if (data.darker)
                verify(below < above - 0.05, `below ${below}, above ${above}`)
            else
                verify(Math.abs(below - above) < 0.01 && above > 0.98, `below ${below}, above ${above}`)
        }

        function test_outerCorners_data() {
            return [
                // Transparent export leaves the corners outside the rounded outline empty.
                { tag: "transparent export", transparent: true, backdrop: false, exporting: false, corner: [0, 0, 0, 0] },
                { tag: "opaque export", transparent: false, backdrop: false, exporting: false,
                  corner: [0.2, 0.4, 0.6, 1] },
                // The editor shows the blur backdrop through the gaps, never the bake.
                { tag: "opaque, backdrop in the editor", transparent: false, backdrop: true, exporting: false,
                  corner: [0, 0, 0, 0] },
                // An export made while the Artboard tool shows the backdrop still bakes the surround.
                { tag: "opaque, exported from the Artboard tool", transparent: false, backdrop: true, exporting: true,
                  corner: [0.2, 0.4, 0.6, 1] }
            ]
        }

        function test_outerCorners(data) {
            const document = openPadded("quadrants", { type: 0, solidColor: "#ffffff" })
            document.backgroundColor = "#336699"
            document.backgroundCornerRadius = 40
            SettingsManager.exportTransparent = data.transparent
            if (data.backdrop) {
                EditorSession.tools.selectedToolType = EditorTypes.Artboard
                veil()
            }
            fixture.setExporting(ExportManager, data.exporting)
            compare(findChild(background, "canvasRect").visible, !data.transparent && (!data.backdrop || data.exporting))
            const image = grabContent()
            for (const [x, y] of [[0, 0], [949, 0], [0, 749], [949, 749]])
                near(image, x, y, data.corner, "outside the rounded corner")
            near(image, 475, 10, [1, 1, 1, 1], "the solid fill")
            near(image, 40, 40, [1, 1, 1, 1], "inside the rounded corner")
        }

        // A frame with transparent pixels, no background and square corners: the bake shows through them and
        // survives the clipped, translucent last layer of the grab.
        function test_bakeBehindTransparentFrame_data() {
            return [
                { tag: "opaque export", transparent: false, left: [0.2, 0.4, 0.6, 1] },
                { tag: "transparent export", transparent: true, left: [0, 0, 0, 0] }
            ]
        }

        function test_bakeBehindTransparentFrame(data) {
            const document = stage.open(fixture.newImageDocument("halfclear", 400, 300), 1)
            stage.initialize()
            settle()
            document.backgroundColor = "#336699"
            compare(document.cornerRadius, 0)
            SettingsManager.exportTransparent = data.transparent
            const image = grabContent(Qt.size(400, 300))
            near(image, 50, 150, data.left, "the frame's transparent half")
            near(image, 350, 150, [0, 0, 1, 1], "the frame's blue half")
        }

        // The whole frame under the heaviest blur: hardly any pixel differs from its neighbours, and it is darker.
        function test_frameFillIsBlurred() {
            openPadded("checkerboard", { type: 2, imageMode: 0 })
            const image = grabContent()
            const sharp = fixture.greyStatistics(image, 200, 200, 100, 100)
            const blurred = fixture.greyStatistics(image, 20, 300, 40, 150)
            verify(sharp.variance > 0.2, `the crop shows the sharp frame (${sharp.variance})`)
            verify(blurred.variance < sharp.variance / 100, `the padding shows it blurred (${blurred.variance})`)
            verify(blurred.mean < 0.48 && blurred.mean > 0.2, `and darkened (${blurred.mean})`)
        }

        function reddish(image, x, y) {
            const pixel = fixture.rgba(image, x, y)
            return pixel.x > pixel.y + 0.2 && pixel.x > pixel.z + 0.2
        }

        // The fill follows the canvas's frame URL, and is never turned with the frame.
        function test_frameFillFollowsTheFrame() {
            const document = openPadded("checkerboard", { type: 2, imageMode: 0 })
            verify(!reddish(grabContent(), 40, 40), "grey at first")
            const other = fixture.newImageDocument("quadrants", 1000, 800)
            canvas.backgroundImageUrl = other.captureModel.imageProviderUrl
            verify(reddish(grabContent(), 40, 40), "the red quadrant of the next frame, top left")
            // The artboard turns with the frame: 750 x 950 from 950 x 750.
            document.commandStack.rotateFrame(true)
            const turned = Qt.size(750, 950)
            verify(reddish(grabContent(turned), 40, 40), "still top left once the frame is turned")
            verify(!reddish(grabContent(turned), 700, 40), "and not top right")
        }

        function test_importedImage_data() {
            return [
                { tag: "square corners", radius: 0, artboard: [25, 25, 950, 750] },
                // Wider than 1024: the rounded layer keeps one texel per pixel.
                { tag: "rounded, wider than 1024", radius: 24, artboard: [-150, 25, 1300, 750] }
            ]
        }

        // An asset of the artboard's size is drawn sharp, one pixel per pixel.
        function test_importedImage(data) {
            const document = openPadded("quadrants", { type: 2, imageMode: 1 })
            const [x, y, width, height] = data.artboard
            fixture.setArtboard(document, x, y, width, height)
            document.backgroundCornerRadius = data.radius
            const id = fixture.importAsset(document, "checkerboard", width, height)
            verify(id !== "")
            fixture.setBackgroundFill(document, { imageAssetId: id })
            tryCompare(findChild(background, "bgImage"), "status", Image.Ready, 5000)
            const image = grabContent(Qt.size(width, height))
            compare(fixture.checkerboardFaults(image, 30, 4, width - 60, 60), 0, "the top padding")
            compare(fixture.checkerboardFaults(image, 4, 100, 60, height - 200), 0, "the left padding")
        }

        function test_noAssetDrawsNothing() {
            openPadded("quadrants", { type: 2, imageMode: 1, imageAssetId: "" })
            near(grabContent(), 40, 40, [0, 0, 0, 0])
        }

        // Mono's four corner colours at the artboard's corners, with the grain off.
        function test_gradientField() {
            const document = openPadded("quadrants", { type: 1, presetIndex: 10, gradientGrain: 0,
                                                       gradientColors: ["#ff0000", "#00ff00", "#0000ff", "#ffff00"] })
            let image = grabContent()
            near(image, 0, 0, [1, 0, 0, 1], "top left")
            near(image, 949, 0, [0, 1, 0, 1], "top right")
            near(image, 0, 749, [0, 0, 1, 1], "bottom left")
            near(image, 949, 749, [1, 1, 0, 1], "bottom right")
            document.backgroundCornerRadius = 40
            image = grabContent()
            near(image, 0, 0, [0, 0, 0, 0], "cut by the outer radius")
        }

        // A preview of the same fill and size draws what the artboard draws, stored translucent stops included.
        function test_previewMatchesTheArtboard() {
            const colours = ["#80ff0000", "#00ff00", "#400000ff", "#ffff00", "#ff00ff"]
            openPadded("quadrants", { type: 1, presetIndex: 2, gradientGrain: 0.05, noiseScale: 1.3, noiseIntensity: 0.7,
                                      gradientRotation: 30, gradientColors: colours })
            const artboard = grabContent()
            const preview = grab(createTemporaryObject(previewComponent, page, {
                preset: 2, colors: colours, colorCount: 5, grain: 0.05, scale: 1.3, warp: 0.7, gradientRotation: 30 }))
            compare(fixture.imageSize(preview), Qt.size(950, 750))
            // Above the crop, where neither the frame nor its shadow covers the fill.
            for (const [x, y] of [[0, 0], [200, 5], [475, 10], [700, 3], [949, 0], [0, 25], [949, 25]]) {
                const want = fixture.rgba(preview, x, y)
                const got = fixture.rgba(artboard, x, y)
                verify(Math.max(Math.abs(got.x - want.x), Math.abs(got.y - want.y), Math.abs(got.z - want.z),
                                Math.abs(got.w - want.w)) < 0.005, `(${x}, ${y}) is ${got}, the preview's ${want}`)
            }
        }
    }
}
