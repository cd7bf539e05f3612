import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The one-pass blur on the GPU against the bounded blur it stands in for: the same picture, spread as
// far, for every blur amount, from a shape with a broad part and a thin one.
Rectangle {
    id: scene
    width: 660
    height: 260
    color: "white"

    Item {
        id: shape
        x: 10
        y: 80
        width: 100
        height: 80

        Rectangle { x: 10; y: 10; width: 60; height: 40; color: "black" }
        Rectangle { x: 85; y: 5; width: 3; height: 70; color: "black" }
    }

    BoundedBlur {
        id: reference
        x: 190
        y: 80
        width: 100
        height: 80
        source: shape
        colorize: true
        color: "black"
        textureSize: Qt.size(256, 256)
    }

    MipmapBlur {
        id: single
        x: 450
        y: 80
        width: 100
        height: 80
        source: shape
        colorize: true
        color: "black"
        textureSize: Qt.size(256, 256)
    }

    UiTestCase {
        name: "MipmapBlur"
        when: windowShown

        function initTestCase() {
            compare(scene.GraphicsInfo.api, GraphicsInfo.OpenGL, "the blur draws only with OpenGL")
        }

        function grab() {
            let result = null
            scene.grabToImage(grabbed => { result = grabbed.image })
            tryVerify(() => result !== null, 5000, "the grab arrives")
            return result
        }

        function test_looksAsTheBoundedBlur_data() {
            return [0, 0.05, 0.1, 0.2, 0.3, 0.4, 0.5, 0.7, 1].map(amount => ({ tag: String(amount), blur: amount }))
        }

        function test_looksAsTheBoundedBlur(data) {
            reference.blur = data.blur
            single.blur = data.blur
            const image = grab()
            let worst = 0
            let where = ""
            let shaded = 0
            for (let dx = -56; dx <= 156; dx += 4) {
                for (let dy = -56; dy <= 136; dy += 4) {
                    const a = fixture.rgba(image, reference.x + dx, reference.y + dy).x
                    const b = fixture.rgba(image, single.x + dx, single.y + dy).x
                    if (Math.abs(a - b) > worst) {
                        worst = Math.abs(a - b)
                        where = dx + ", " + dy + ": " + a + " against " + b
                    }
                    if (a < 0.97)
                        ++shaded
                }
            }
            verify(shaded > 100, "the blur shows: " + shaded)
            // The two sample the thin line on different texel grids: its soft edges may lie half a pixel apart.
            verify(worst <= 0.17, "at most 0.17 apart; " + worst + " at " + where)
        }
    }
}
