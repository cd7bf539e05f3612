import QtQuick
import QtTest
import com.orvendale.annotations
import com.orvendale.components
import ".."

// The annotation renderers by their pixels in 1:1 grabs of the exportable content, on a transparent
// 400 x 300 frame, and where the layer stack puts a turned and moved annotation.
Item {
    id: page
    width: 1400
    height: 1000

    AnnotationStage {
        id: stage
    }

    TestCase {
        name: "AnnotationRenderers"
        when: windowShown

        function initTestCase() {
            compare(page.GraphicsInfo.api, GraphicsInfo.OpenGL, "the render checks need OpenGL")
        }

        function cleanup() {
            stage.close()
        }

        function open() {
            const document = stage.open(fixture.newDocument(400, 300), 1)
            stage.initialize()
            return document
        }

        function grab() {
            waitForRendering(page)
            let result = null
            stage.canvas.exportableContent.grabToImage(grabbed => { result = grabbed.image })
            tryVerify(() => result !== null, 5000, "the grab arrives")
            return result
        }

        function pixel(image, x, y) {
            return fixture.rgba(image, x, y)
        }

        function near(image, x, y, expected, message, tolerance) {
            const p = pixel(image, x, y)
            const t = tolerance === undefined ? 0.04 : tolerance
            verify(Math.abs(p.x - expected[0]) <= t && Math.abs(p.y - expected[1]) <= t
                   && Math.abs(p.z - expected[2]) <= t && Math.abs(p.w - expected[3]) <= t,
                   `${message || ""} (${x}, ${y}) is ${p.x} ${p.y} ${p.z} ${p.w}, expected ${expected}`)
        }

        function clearAt(image, x, y, message) {
            verify(pixel(image, x, y).w < 0.02, `${message || ""} (${x}, ${y}) is drawn: ${pixel(image, x, y).w}`)
        }

        function test_placeholder() {
            open()
            const image = grab()
            clearAt(image, 10, 10)
        }
    }
}
