import QtQuick
import QtQuick.Window
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The flattening layer beside a stage that fills the window: the same pixels at the same place and
// density as the stage drawn normally, input still reaching the stage, nothing drawn while inactive. The
// dimming over the same stage: on a display that shows the window's colour over black, its scrim gives the
// colours of the dimmed layer.
// The window grab shows no multisampling, so the stage holds no slanted edges whose smoothing would differ.
Item {
    id: page
    width: 400
    height: 300

    Rectangle {
        id: backdrop
        anchors.fill: parent
        color: "#ff00ff"
    }

    Item {
        id: stage
        anchors.fill: parent

        Rectangle {
            x: 50
            y: 40
            width: 180
            height: 120
            gradient: Gradient {
                GradientStop { position: 0; color: "#2060d0" }
                GradientStop { position: 1; color: "#f0c030" }
            }
        }

        // Lines one device pixel wide and apart: a texture of fewer pixels would blur them.
        Repeater {
            model: 24

            Rectangle {
                required property int index
                x: 60 + index * 2 / Screen.devicePixelRatio
                y: 170
                width: 1 / Screen.devicePixelRatio
                height: 30
                color: "#101010"
            }
        }

        // Translucent over the gradient: dimmed one by one, the gradient would show through it more.
        Rectangle {
            x: 150
            y: 100
            width: 120
            height: 90
            color: "#a0e03050"
        }

        MouseArea {
            id: clickTarget
            x: 250
            y: 60
            width: 60
            height: 60

            Rectangle {
                anchors.fill: parent
                color: "#30a050"
            }
        }
    }

    BoundedLayer {
        id: layer
        item: stage
        bounds: Qt.rect(30, 20, 300, 200)
        active: false
    }

    BoundedDimming {
        id: dimming
        item: stage
        bounds: layer.bounds
        active: false
    }

    SignalSpy {
        id: clickSpy
        target: clickTarget
        signalName: "clicked"
    }

    UiTestCase {
        name: "BoundedLayer"
        when: windowShown

        function init() {
            layer.active = false
            dimming.active = false
            backdrop.color = "#ff00ff"
            stage.opacity = 1
            clickSpy.clear()
        }

        // The largest difference of a channel, 0 to 255, over the layer's bounds in device pixels.
        function largestDifference(a, b) {
            const ratio = Screen.devicePixelRatio
            let largest = 0
            for (let y = Math.ceil(layer.bounds.y * ratio); y < (layer.bounds.y + layer.bounds.height) * ratio; ++y) {
                for (let x = Math.ceil(layer.bounds.x * ratio); x < (layer.bounds.x + layer.bounds.width) * ratio; ++x) {
                    const p = a.pixel(x, y)
                    const q = b.pixel(x, y)
                    largest = Math.max(largest, Math.abs(p.r - q.r) * 255, Math.abs(p.g - q.g) * 255,
                                       Math.abs(p.b - q.b) * 255)
                }
            }
            return largest
        }

        function test_samePicture() {
            verify(GraphicsInfo.api === GraphicsInfo.OpenGL, "drawn with OpenGL")
            wait(50)
            const normal = grabImage(page)
            compare(normal.width, page.width * Screen.devicePixelRatio)
            layer.active = true
            wait(50)
            const flattened = grabImage(page)
            const difference = largestDifference(normal, flattened)
            verify(difference <= 2, "largest difference " + difference + " at device pixel ratio " + Screen.devicePixelRatio)
        }

        // Over black, as X11 without a compositing manager shows a window, the scrim over the stage drawn as
        // it stands has the colours of the stage flattened at the same level; both dim it.
        function test_scrimMatchesTheDimmedLayer_data() {
            return [
                { tag: "0.4", level: 0.4 },
                { tag: "0.75", level: 0.75 }
            ]
        }

        function test_scrimMatchesTheDimmedLayer(data) {
            verify(GraphicsInfo.api === GraphicsInfo.OpenGL, "drawn with OpenGL")
            backdrop.color = "black"
            waitForRendering(page)
            const undimmed = grabImage(page)
            dimming.level = data.level
            dimming.active = true
            verify(!dimming.scrimmed)
            waitForRendering(page)
            const flattened = grabImage(page)
            dimming.opaqueDisplay = true
            verify(dimming.scrimmed)
            waitForRendering(page)
            const scrimmed = grabImage(page)
            dimming.opaqueDisplay = false
            const difference = largestDifference(flattened, scrimmed)
            verify(difference <= 2, "largest difference " + difference)
            const ratio = Screen.devicePixelRatio
            const dimmed = flattened.pixel(200 * ratio, 140 * ratio)
            const full = undimmed.pixel(200 * ratio, 140 * ratio)
            fuzzyCompare(dimmed.r, full.r * data.level, 2 / 255)
            fuzzyCompare(dimmed.b, full.b * data.level, 2 / 255)
        }

        function test_geometry() {
            layer.active = true
            compare(Qt.rect(layer.x, layer.y, layer.width, layer.height), layer.bounds)
            compare(layer.sourceItem, stage)
            compare(layer.sourceRect, layer.bounds)
            layer.active = false
            compare(layer.sourceItem, null)
            verify(!layer.visible)
        }

        function test_inputReachesTheItem() {
            layer.active = true
            mouseClick(page, clickTarget.x + 30, clickTarget.y + 30)
            compare(clickSpy.count, 1)
        }

        // With the stage itself see-through, an inactive layer leaves the page showing.
        function test_inactiveDrawsNothing() {
            verify(GraphicsInfo.api === GraphicsInfo.OpenGL, "drawn with OpenGL")
            stage.opacity = 0
            wait(50)
            const image = grabImage(page)
            const ratio = Screen.devicePixelRatio
            for (const point of [[140, 100], [70 + 1, 185], [280, 90]]) {
                const pixel = image.pixel(point[0] * ratio, point[1] * ratio)
                verify(Qt.colorEqual(pixel, "#ff00ff"), "page at " + point + ": " + pixel)
            }
        }
    }
}
