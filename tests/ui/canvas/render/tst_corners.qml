import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components
import com.orvendale.export
import ".."

// The crop's corners as an export draws them: a plain clip, rounded corners through the layer's shader,
// square tops under the title bar, and a wide rounded crop that keeps every pixel.
Item {
    id: page
    width: 1400
    height: 1000

    CanvasStage {
        id: stage
    }

    UiTestCase {
        name: "CropCorners"
        when: windowShown

        readonly property var canvas: stage.canvas

        function initTestCase() {
            compare(page.GraphicsInfo.api, GraphicsInfo.OpenGL, "the render checks need OpenGL")
        }

        function cleanup() {
            stage.close()
        }

        function open(pattern, width, height) {
            const document = stage.open(fixture.newImageDocument(pattern, width, height), 1)
            canvas.toolbarAreaHeight = 0
            stage.initialize()
            return document
        }

        function grab(item) {
            let result = null
            item.grabToImage(grabbed => { result = grabbed.image })
            tryVerify(() => result !== null, 5000, "the grab arrives")
            return result
        }

        function alphaAt(image, x, y) {
            return fixture.rgba(image, x, y).w
        }

        function test_corners_data() {
            return [
                { tag: "radius 0", radius: 0, chrome: [], layer: false, top: 0,
                  opaque: [[0, 0], [399, 0], [0, 299], [399, 299]], clear: [] },
                { tag: "radius 16", radius: 16, chrome: [], layer: true, top: 0,
                  opaque: [[16, 16], [383, 283], [200, 0], [0, 150]], clear: [[0, 0], [399, 0], [0, 299], [399, 299]] },
                // The title bar's 28 rows come first in the grab.
                { tag: "radius 16 under the title bar", radius: 16, chrome: [0], layer: true, top: 28,
                  opaque: [[0, 0], [399, 0], [16, 283]], clear: [[0, 299], [399, 299]] }
            ]
        }

        function test_corners(data) {
            const document = open("quadrants", 400, 300)
            document.cornerRadius = data.radius
            fixture.setWindowChrome(document, data.chrome)
            const container = findChild(canvas, "imageContainer")
            compare(container.layer.enabled, data.layer)
            compare(container.clip, !data.layer)
            const image = grab(canvas.exportableContent)
            compare(fixture.imageSize(image), Qt.size(400, 300 + data.top))
            for (const [x, y] of data.opaque)
                verify(alphaAt(image, x, y + data.top) > 0.95, `(${x}, ${y}) is opaque`)
            for (const [x, y] of data.clear)
                verify(alphaAt(image, x, y + data.top) < 0.05, `(${x}, ${y}) is cut away`)
        }

        // Exported at full size, a rounded crop wider than any fixed layer size keeps its one-pixel detail.
        function test_wideRoundedCropKeepsItsPixels() {
            const document = open("checkerboard", 2048, 600)
            document.cornerRadius = 16
            compare(findChild(canvas, "imageContainer").layer.textureSize, Qt.size(2048, 600))
            const image = grab(canvas.exportableContent)
            compare(fixture.imageSize(image), Qt.size(2048, 600))
            compare(fixture.checkerboardFaults(image, 24, 24, 2000, 552), 0)
            verify(alphaAt(image, 0, 0) < 0.05, "the corners are still cut")
        }
    }
}
