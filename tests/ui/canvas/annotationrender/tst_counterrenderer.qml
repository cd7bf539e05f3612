import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components
import ".."

// The counter renderer on real documents: numbers that follow the composition order through deletes
// and undo, and the three badge styles by their pixels in 1:1 grabs on the GPU.
Item {
    id: page
    width: 1400
    height: 1000

    AnnotationStage {
        id: stage
    }

    UiTestCase {
        name: "CounterRenderer"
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

        function addCounter(x, y, width, height, properties) {
            return stage.add("counter", Object.assign({ startPoint: Qt.point(x, y), endPoint: Qt.point(x + width, y + height),
                                                      shadowEnabled: false }, properties))
        }

        function rendererOf(id) {
            const wrapper = stage.wrapperOf(id)
            tryVerify(() => wrapper.renderer !== null, 2000, "the renderer is loaded")
            return wrapper.renderer
        }

        function numbers(ids) {
            return ids.map(id => findChild(rendererOf(id), "numberText").text)
        }

        function grab() {
            waitForRendering(page)
            let result = null
            stage.canvas.exportableContent.grabToImage(grabbed => { result = grabbed.image })
            tryVerify(() => result !== null, 5000, "the grab arrives")
            return result
        }

        function near(image, x, y, expected, message, tolerance) {
            const p = fixture.rgba(image, x, y)
            const t = tolerance === undefined ? 0.04 : tolerance
            verify(Math.abs(p.x - expected[0]) <= t && Math.abs(p.y - expected[1]) <= t
                   && Math.abs(p.z - expected[2]) <= t && Math.abs(p.w - expected[3]) <= t,
                   `${message || ""} (${x}, ${y}) is ${p.x} ${p.y} ${p.z} ${p.w}, expected ${expected}`)
        }

        function alphaAt(image, x, y) {
            return fixture.rgba(image, x, y).w
        }

        function test_numbersFollowTheOrder() {
            open()
            const first = addCounter(10, 10, 60, 60)
            stage.add("rectangle", { startPoint: Qt.point(100, 10), endPoint: Qt.point(150, 60) })
            const second = addCounter(200, 10, 60, 60)
            const third = addCounter(300, 10, 60, 60)
            tryVerify(() => numbers([first, second, third]).join() === "1,2,3", 2000, numbers([first, second, third]).join())
            stage.stack.removeAnnotations([first])
            tryVerify(() => numbers([second, third]).join() === "1,2", 2000, numbers([second, third]).join())
            stage.stack.undo()
            tryVerify(() => stage.wrapperOf(first) !== null)
            tryVerify(() => numbers([first, second, third]).join() === "1,2,3", 2000, numbers([first, second, third]).join())
            rendererOf(second).annotation.counterStyle = 2
            compare(numbers([second]), ["2"], "a style change keeps the number")
        }

        function test_number_data() {
            return [
                { tag: "sticker on black", style: 0, color: "#000000", number: "#ffffff" },
                { tag: "filled on white", style: 1, color: "#ffffff", number: "#000000" },
                { tag: "open", style: 2, color: "#2040ff", number: "#2040ff" },
                { tag: "other style draws filled", style: 5, color: "#000000", number: "#ffffff" }
            ]
        }

        function test_number(data) {
            open()
            const id = addCounter(20, 20, 120, 80, { color: data.color })
            const renderer = rendererOf(id)
            renderer.annotation.counterStyle = data.style
            renderer.counterStyle = data.style
            const number = findChild(renderer, "numberText")
            compare(number.color, Qt.color(data.number))
            compare(number.font.pixelSize, Math.round(0.85 * 40))
            compare(findChild(renderer, "stickerEffect").visible, data.style === 0)
            compare(findChild(renderer, "circleShape").visible, data.style !== 0)
            fuzzyCompare(number.x + number.width / 2, 80, 0.5)
            fuzzyCompare(number.y + number.height / 2, 60, 0.5)
        }

        function test_smallCounterLimits() {
            open()
            const id = addCounter(20, 20, 12, 12, { counterStyle: 2 })
            const renderer = rendererOf(id)
            compare(findChild(renderer, "numberText").font.pixelSize, 8)
            compare(findChild(renderer, "mainPath").strokeWidth, 2)
        }

        // A flat sticker (under 60 units wide) has the badge colour inside, nothing outside, and stays
        // opaque for a translucent colour.
        function test_stickerPixels_data() {
            return [
                { tag: "opaque", color: "#ff8020", expected: [1, 0.502, 0.125, 1] },
                { tag: "translucent", color: "#40ff8020", expected: [1, 0.502, 0.125, 1] }
            ]
        }

        function test_stickerPixels(data) {
            open()
            addCounter(100, 100, 50, 50, { color: data.color })
            const image = grab()
            near(image, 125, 140, data.expected, "inside the disc", 0.1)
            verify(alphaAt(image, 102, 102) < 0.02, "the box corner outside the disc is clear")
            verify(alphaAt(image, 125, 97) < 0.02, "above the disc is clear")
        }

        // A box twice as wide as high: Filled and Open follow it, the sticker keeps the inscribed circle.
        function test_nonSquareBox_data() {
            return [
                { tag: "sticker", style: 0, sideDrawn: false },
                { tag: "filled", style: 1, sideDrawn: true },
                { tag: "open", style: 2, sideDrawn: true }
            ]
        }

        function test_nonSquareBox(data) {
            open()
            const id = addCounter(50, 100, 200, 100, { color: "#ff0000", counterStyle: data.style })
            const renderer = rendererOf(id)
            compare(renderer.radius, 50)
            const image = grab()
            // On the ellipse's horizontal axis, well outside the circle of radius 50.
            const x = data.style === 2 ? 248 : 230
            const side = alphaAt(image, x, 150)
            if (data.sideDrawn)
                verify(side > 0.9, `the ellipse reaches the side: ${side}`)
            else
                verify(side < 0.02, `the sticker stays in the circle: ${side}`)
            if (data.style === 2)
                verify(alphaAt(image, 200, 150) < 0.02, "the open badge is hollow")
            if (data.style === 1)
                near(image, 230, 150, [1, 0, 0, 1], "filled in the badge colour")
        }
    }
}
