import QtQuick
import QtQuick.Window
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The flattening layer beside a stage that fills the window: the same pixels at the same place and
// density as the stage drawn normally, input still reaching the stage, nothing drawn while inactive. The
// dimming over the same stage drawn at full opacity: the picture of the dimmed layer, both where the window is
// shown over black (X11 without a compositing manager) and where its alpha is blended over the screen.
// The window grab shows no multisampling, so the stage holds no slanted edges whose smoothing would differ.
Item {
    id: page
    width: 400
    height: 300

    // The screen behind the window.
    Rectangle {
        id: backdrop
        anchors.fill: parent
        color: "#ff00ff"
    }

    // The window's own pixels, transparent where nothing is drawn, blended over the screen behind as a
    // compositing manager blends them.
    Item {
        anchors.fill: parent
        layer.enabled: true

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
            bounds: layer.bounds
            active: false
        }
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
            layer.opacity = 1
            dimming.active = false
            dimming.level = 1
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

        // Over black, as X11 without a compositing manager shows a window, and blended by its alpha over the
        // colour of the screen behind, as a compositing manager shows it: the dimming over the stage drawn as it
        // stands gives the picture of the stage flattened and drawn at the same level. Where the stage is
        // translucent the screen shows through more, as through the dimmed layer.
        function test_dimmingMatchesTheDimmedLayer_data() {
            return [
                { tag: "over black, 0.4", screen: "black", level: 0.4 },
                { tag: "over black, 0.75", screen: "black", level: 0.75 },
                { tag: "over white, 0.4", screen: "white", level: 0.4 },
                { tag: "over magenta, 0.75", screen: "#ff00ff", level: 0.75 }
            ]
        }

        function test_dimmingMatchesTheDimmedLayer(data) {
            verify(GraphicsInfo.api === GraphicsInfo.OpenGL, "drawn with OpenGL")
            backdrop.color = data.screen
            waitForRendering(page)
            const undimmed = grabImage(page)
            layer.opacity = data.level
            layer.active = true
            waitForRendering(page)
            const flattened = grabImage(page)
            layer.active = false
            dimming.level = data.level
            dimming.active = true
            waitForRendering(page)
            const dimmed = grabImage(page)
            const difference = largestDifference(flattened, dimmed)
            verify(difference <= 2, "largest difference " + difference)
            const ratio = Screen.devicePixelRatio
            const screen = Qt.color(data.screen)
            // Opaque: the stage's colour at the level over the screen. Translucent only: the screen shows
            // through by one minus the stage's alpha at the level.
            const opaque = dimmed.pixel(200 * ratio, 140 * ratio)
            const opaqueFull = undimmed.pixel(200 * ratio, 140 * ratio)
            fuzzyCompare(opaque.r, opaqueFull.r * data.level + screen.r * (1 - data.level), 2 / 255)
            fuzzyCompare(opaque.b, opaqueFull.b * data.level + screen.b * (1 - data.level), 2 / 255)
            const alpha = 0xa0 / 255
            const translucent = dimmed.pixel(250 * ratio, 180 * ratio)
            fuzzyCompare(translucent.r, (0xe0 / 255 * alpha + screen.r * (1 - alpha)) * data.level
                         + screen.r * (1 - data.level), 3 / 255)
            fuzzyCompare(translucent.g, (0x30 / 255 * alpha + screen.g * (1 - alpha)) * data.level
                         + screen.g * (1 - data.level), 3 / 255)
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
