import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components
import com.orvendale.export
import com.orvendale.platform
import ".."

// What a grab of the exportable content holds, by its pixels: the captured frame at its canvas places, turned
// and mirrored as the document says, the inner highlight, and nothing of the editor around it.
Item {
    id: page
    width: 1400
    height: 1000

    CanvasStage {
        id: stage
    }

    Component {
        id: marker
        Rectangle { x: 380; y: 10; width: 10; height: 10; color: "#ff00ff" }
    }

    Component {
        id: clippedNote
        Item {
            x: 20; y: 20; width: 60; height: 40
            clip: true
            Rectangle { width: 120; height: 80; color: "#8000ff00" }
        }
    }

    UiTestCase {
        name: "CanvasLayers"
        when: windowShown

        readonly property var canvas: stage.canvas

        function initTestCase() {
            compare(page.GraphicsInfo.api, GraphicsInfo.OpenGL, "the render checks need OpenGL")
        }

        function init() {
            SettingsManager.showInnerHighlight = true
            canvas.toolbarAreaHeight = 0
        }

        function cleanup() {
            canvas.blurBackgroundActive = false
            fixture.setExporting(ExportManager, false)
            stage.close()
        }

        // A 400 x 300 frame: red, green above blue, yellow.
        function openQuadrants() {
            const document = stage.open(fixture.newImageDocument("quadrants", 400, 300), 1)
            stage.initialize()
            return document
        }

        // The backdrop's steady veil, as while the artboard is edited.
        function veil() {
            canvas.blurBackgroundActive = true
            tryCompare(findChild(canvas, "capturedImage"), "blurOpacity", 0.7, 3000)
        }

        function grab(item) {
            let result = null
            item.grabToImage(grabbed => { result = grabbed.image })
            tryVerify(() => result !== null, 5000, "the grab arrives")
            return result
        }

        function near(image, x, y, expected, message) {
            const pixel = fixture.rgba(image, x, y)
            const tolerance = 0.04
            const ok = Math.abs(pixel.x - expected[0]) <= tolerance && Math.abs(pixel.y - expected[1]) <= tolerance
                && Math.abs(pixel.z - expected[2]) <= tolerance && Math.abs(pixel.w - expected[3]) <= tolerance
            verify(ok, `${message || ""} (${x}, ${y}) is ${pixel.x} ${pixel.y} ${pixel.z} ${pixel.w}, expected ${expected}`)
        }

        // Over the surround, which is opaque black here.
        function nearInWindow(image, x, y, expected, message) {
            const pixel = image.pixel(x, y)
            const ok = Math.abs(pixel.r - expected[0]) <= 0.04 && Math.abs(pixel.g - expected[1]) <= 0.04
                && Math.abs(pixel.b - expected[2]) <= 0.04
            verify(ok, `${message || ""} (${x}, ${y}) is ${pixel}, expected ${expected}`)
        }

        readonly property var red: [1, 0, 0, 1]
        readonly property var green: [0, 1, 0, 1]
        readonly property var blue: [0, 0, 1, 1]
        readonly property var yellow: [1, 1, 0, 1]
        readonly property var clear: [0, 0, 0, 0]

        function test_quadrantsAtTheirPlaces_data() {
            return [
                { tag: "whole frame", crop: [0, 0, 400, 300],
                  points: [[100, 75, "red"], [300, 75, "green"], [100, 225, "blue"], [300, 225, "yellow"]] },
                // Grab coordinates are relative to the crop's corner.
                { tag: "a crop inside", crop: [150, 100, 200, 150],
                  points: [[10, 10, "red"], [100, 10, "green"], [10, 100, "blue"], [100, 100, "yellow"]] }
            ]
        }

        function test_quadrantsAtTheirPlaces(data) {
            openQuadrants()
            canvas.dimensions = Qt.rect(data.crop[0], data.crop[1], data.crop[2], data.crop[3])
            const image = grab(canvas.exportableContent)
            compare(fixture.imageSize(image), Qt.size(data.crop[2], data.crop[3]), "exactly the export bounds")
            for (const [x, y, colour] of data.points)
                near(image, x, y, this[colour])
        }

        // A quarter turn clockwise, then mirrored left to right: the picture is transposed about its centre,
        // the blurred backdrop with it, and the content area stays put.
        function test_turnedAndMirrored() {
            const document = openQuadrants()
            const content = createTemporaryObject(marker, findChild(canvas, "contentArea"))
            document.backgroundColor = "#000000"
            veil()
            document.commandStack.rotateFrame(true)
            document.commandStack.flipFrame(true)
            compare(document.frameRotation, 90)
            verify(document.frameFlipX)

            const image = grab(canvas.exportableContent)
            compare(fixture.imageSize(image), Qt.size(400, 300))
            near(image, 125, 75, red, "top left")
            near(image, 275, 75, blue, "top right")
            near(image, 125, 225, green, "bottom left")
            near(image, 275, 225, yellow, "bottom right")
            near(image, 25, 150, clear, "the turned frame leaves the sides uncovered")
            near(image, 385, 15, [1, 0, 1, 1], "annotations keep their canvas place")

            // The backdrop shows beneath, outside the crop: the frame darkened by a quarter, at the veil's 0.7.
            canvas.dimensions = Qt.rect(150, 100, 100, 100)
            // The window, not an item grab: the backdrop lies outside every item that is grabbed for an image.
            waitForRendering(page)
            const window = grabImage(page)
            const origin = canvas.canvas.mapToItem(page, 0, 0)
            nearInWindow(window, origin.x + 330, origin.y + 60, [0, 0, 0.525], "the backdrop turns and mirrors with the frame")
            nearInWindow(window, origin.x + 60, origin.y + 240, [0, 0.525, 0], "the backdrop turns and mirrors with the frame")
        }

        // A grab whose last drawing is clipped and translucent, as an annotation may be, keeps the rest.
        function test_clippedLastLayerKeepsTheGrab() {
            openQuadrants()
            createTemporaryObject(clippedNote, findChild(canvas, "contentArea"))
            const image = grab(canvas.exportableContent)
            near(image, 300, 225, yellow, "outside the clip")
            near(image, 30, 30, [0.5, 0.5, 0, 1], "the translucent note over red")
        }

        // The surround, the backdrop and the Recenter button lie outside the exported item.
        function test_editorOnlyItemsStayOut() {
            const document = openQuadrants()
            document.backgroundColor = "#336699"
            veil()
            document.commandStack.rotateFrame(true)
            EditorEvents.setPanRequested(Qt.point(-5000, 0))
            verify(findChild(canvas, "recenterButton").visible)
            verify(findChild(canvas, "blurBackdrop").visible)
            const image = grab(canvas.exportableContent)
            near(image, 25, 150, clear, "no backdrop and no surround where the frame leaves a gap")
            near(image, 2, 298, clear, "no button in the corner")
        }

        function test_innerHighlight_data() {
            return [
                { tag: "background and setting on", background: 0, setting: true, shown: true },
                { tag: "background off", background: -1, setting: true, shown: false },
                { tag: "setting off", background: 0, setting: false, shown: false }
            ]
        }

        function test_innerHighlight(data) {
            const document = openQuadrants()
            fixture.setBackgroundType(document, data.background)
            fixture.setArtboard(document, 0, 0, 400, 300)
            SettingsManager.showInnerHighlight = data.setting
            compare(findChild(canvas, "innerHighlight").visible, data.shown)
            const image = grab(canvas.exportableContent)
            // White at alpha 0.08 over red on the crop's first pixel row and column, nothing further in.
            const edge = data.shown ? [1, 0.08, 0.08, 1] : red
            near(image, 0, 75, edge, "left edge")
            near(image, 100, 0, edge, "top edge")
            near(image, 2, 75, red, "inside")
        }

        function test_highlightSquareUnderTheChrome() {
            const document = openQuadrants()
            fixture.setBackgroundType(document, 0)
            fixture.setArtboard(document, 0, 0, 400, 300)
            document.cornerRadius = 20
            fixture.setWindowChrome(document, [1])
            const highlight = findChild(canvas, "innerHighlight")
            compare([highlight.topLeftRadius, highlight.topRightRadius, highlight.bottomRightRadius,
                     highlight.bottomLeftRadius], [0, 0, 20, 20])
        }

        // The thumbnail grab, like an export, draws the surround of the background and not the backdrop.
        function test_grabsTurnTheBackdropOff() {
            const document = openQuadrants()
            const background = findChild(canvas, "artboardBackground")
            veil()
            verify(background.blurBackdropShowing, "the backdrop shows in the editor")
            fixture.setExporting(ExportManager, true)
            verify(!background.blurBackdropShowing, "off for an export")
            fixture.setExporting(ExportManager, false)
            verify(background.blurBackdropShowing)

            const seen = []
            const watch = () => seen.push([document.isCapturingThumbnail, background.blurBackdropShowing])
            document.isCapturingThumbnailChanged.connect(watch)
            document.saveWithThumbnailAsync(canvas.exportableContent, fixture.scratchPath("thumbnail.kescapture"))
            tryVerify(() => seen.length === 2, 5000, "the thumbnail grab ends")
            document.isCapturingThumbnailChanged.disconnect(watch)
            compare(seen, [[true, false], [false, true]])
            tryVerify(() => !document.isWritingFile, 10000, "the save ends")
        }
    }
}
