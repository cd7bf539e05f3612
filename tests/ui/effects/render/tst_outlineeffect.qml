import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The outline's distance dilation on the GPU, probed beside single pixels of known alpha. The grab has
// a transparent background, so every probe reads the outline's own premultiplied colour.
Rectangle {
    id: scene
    width: 120
    height: 120
    color: "black"

    Item {
        id: ancestor
        anchors.fill: parent

        Item {
            id: stage
            width: 41
            height: 41

            Item {
                id: content
                anchors.fill: parent

                Rectangle { id: dot; x: 20; y: 20; width: 1; height: 1; color: "white" }
                Rectangle { id: second; width: 1; height: 1; color: "white"; visible: false }
            }

            ShaderEffectSource {
                id: capture
                anchors.fill: parent
                sourceItem: content
                hideSource: true
                live: true
                smooth: true
                visible: false
            }

            OutlineEffect {
                id: outline
                anchors.fill: parent
                source: capture
                outlineColor: "#ffffff"
            }
        }
    }

    UiTestCase {
        name: "OutlineEffect"
        when: windowShown

        function initTestCase() {
            compare(scene.GraphicsInfo.api, GraphicsInfo.OpenGL, "the outline draws only with OpenGL")
        }

        function init() {
            ancestor.visible = true
            ancestor.opacity = 1
            dot.visible = true
            dot.color = "white"
            second.visible = false
            outline.source = capture
            outline.outlineColor = "#ffffff"
            outline.outlineWidth = 4
            outline.outlineOpacity = 1
        }

        function grab() {
            let result = null
            stage.grabToImage(grabbed => { result = grabbed.image })
            tryVerify(() => result !== null, 5000, "the grab arrives")
            return result
        }

        // The premultiplied colour at an offset from the dot, within the 8-bit step of the row distances.
        function probe(image, dx, dy, expected, tolerance, message) {
            const pixel = fixture.rgba(image, 20 + dx, 20 + dy)
            const channels = [pixel.x, pixel.y, pixel.z, pixel.w]
            for (let i = 0; i < 4; ++i)
                verify(Math.abs(channels[i] - expected[i]) <= (tolerance || 0.04),
                       message + " at (" + dx + ", " + dy + "): " + channels + ", expected " + expected)
        }

        function grey(alpha) {
            return [alpha, alpha, alpha, alpha]
        }

        // Width 4 beside one pixel: full strength up to d 3.5, half at 4, nothing from 4.5. A pixel of
        // alpha one half counts half a unit farther away.
        function test_widthFourBesideOnePixel_data() {
            return [
                { tag: "the pixel", alpha: 1, dx: 0, dy: 0, expected: 1 },
                { tag: "d 3", alpha: 1, dx: 3, dy: 0, expected: 1 },
                { tag: "d 3.5", alpha: 0.5, dx: 3, dy: 0, expected: 1 },
                { tag: "d 4 right", alpha: 1, dx: 4, dy: 0, expected: 0.5 },
                { tag: "d 4 left", alpha: 1, dx: -4, dy: 0, expected: 0.5 },
                { tag: "d 4 below", alpha: 1, dx: 0, dy: 4, expected: 0.5 },
                { tag: "d 4 above", alpha: 1, dx: 0, dy: -4, expected: 0.5 },
                { tag: "d 4.5", alpha: 0.5, dx: 4, dy: 0, expected: 0 },
                { tag: "d 5", alpha: 1, dx: 5, dy: 0, expected: 0 },
                { tag: "d 5 below", alpha: 1, dx: 0, dy: 5, expected: 0 }
            ]
        }

        function test_widthFourBesideOnePixel(data) {
            dot.color = Qt.rgba(1, 1, 1, data.alpha)
            probe(grab(), data.dx, data.dy, grey(data.expected), 0.04, data.tag)
        }

        function test_diagonalNeighbourAtWidthFive_data() {
            return [
                { tag: "(3, 4): d 5", dx: 3, dy: 4, expected: 0.5, tolerance: 0.06 },
                { tag: "(4, 3): d 5", dx: 4, dy: 3, expected: 0.5, tolerance: 0.06 },
                { tag: "(4, 4): d 5.66", dx: 4, dy: 4, expected: 0, tolerance: 0.01 },
                { tag: "(3, 3): d 4.24", dx: 3, dy: 3, expected: 1, tolerance: 0.01 }
            ]
        }

        function test_diagonalNeighbourAtWidthFive(data) {
            outline.outlineWidth = 5
            probe(grab(), data.dx, data.dy, grey(data.expected), data.tolerance, data.tag)
        }

        function test_widthZeroDrawsHalfTheSourceAndNothingBeside() {
            outline.outlineWidth = 0
            const image = grab()
            probe(image, 0, 0, grey(0.5), 0.02, "the pixel")
            for (const offset of [[1, 0], [-1, 0], [0, 1], [0, -1], [1, 1]])
                probe(image, offset[0], offset[1], grey(0), 0.001, "beside")
        }

        function test_strengthComesFromTheOpacityAlone_data() {
            return [
                { tag: "opacity 0.5 white", color: "#ffffff", opacity: 0.5, expected: [0.5, 0.5, 0.5, 0.5] },
                { tag: "alpha 0 red", color: "#00ff0000", opacity: 1, expected: [1, 0, 0, 1] },
                { tag: "half alpha green", color: "#8000ff00", opacity: 1, expected: [0, 1, 0, 1] },
                { tag: "opacity 0", color: "#ffffff", opacity: 0, expected: [0, 0, 0, 0] }
            ]
        }

        function test_strengthComesFromTheOpacityAlone(data) {
            outline.outlineColor = data.color
            outline.outlineOpacity = data.opacity
            const image = grab()
            probe(image, 0, 0, data.expected, 0.01, "the pixel")
            probe(image, 2, -2, data.expected, 0.01, "inside the outline")
        }

        // Unlike other effects the outline keeps its strength under a translucent ancestor: on the
        // window's black, a white outline stays white.
        function test_ancestorsOpacityDoesNotFadeIt() {
            ancestor.opacity = 0.5
            waitForRendering(scene)
            const image = grabImage(scene)
            for (const offset of [[0, 0], [3, 0], [0, -3]]) {
                const pixel = image.pixel(20 + offset[0], 20 + offset[1])
                verify(pixel.r > 0.98 && pixel.g > 0.98, "full strength at " + offset + ": " + pixel)
            }
            verify(image.pixel(30, 20).r < 0.02, "nothing beyond the outline")
        }

        function test_nearlyTransparentSamplesCountAsEmpty_data() {
            return [
                { tag: "2 of 255", alpha: 2 / 255, expected: 0 },
                { tag: "4 of 255", alpha: 4 / 255, expected: 1 }
            ]
        }

        function test_nearlyTransparentSamplesCountAsEmpty(data) {
            dot.color = Qt.rgba(1, 1, 1, data.alpha)
            const image = grab()
            probe(image, 0, 0, grey(data.expected), 0.01, "the pixel")
            probe(image, 2, 0, grey(data.expected), 0.01, "beside it")
        }

        // Two pixels: the nearer one decides, so the outline is a filled union of both.
        function test_theNearestPixelDecides() {
            second.x = 26
            second.y = 20
            second.visible = true
            const image = grab()
            probe(image, 3, 0, grey(1), 0.01, "between the pixels")
            probe(image, 10, 0, grey(0.5), 0.04, "4 beyond the second")
            probe(image, -4, 0, grey(0.5), 0.04, "4 beyond the first")
        }

        function test_intermediateLayerOnlyWhileActive_data() {
            return [
                { tag: "hidden ancestor", apply: () => { ancestor.visible = false } },
                { tag: "hidden", apply: () => { outline.visible = false } },
                { tag: "null source", apply: () => { outline.source = null } }
            ]
        }

        function test_intermediateLayerOnlyWhileActive(data) {
            const pass = findChild(outline, "outlineHorizontalPass")
            verify(outline.active)
            verify(pass.layer.enabled)
            data.apply()
            verify(!outline.active)
            verify(!pass.layer.enabled, "the intermediate texture is released")
            verify(!pass.visible)
            ancestor.visible = true
            outline.source = capture
            outline.visible = Qt.binding(() => outline.source !== null)
            verify(outline.active)
            verify(pass.layer.enabled, "and made again")
            probe(grab(), 4, 0, grey(0.5), 0.04, "drawing again")
        }
    }
}
