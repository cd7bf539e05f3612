import QtQuick
import QtQuick.Window
import QtTest
import com.orvendale.testing
import com.orvendale.components

// What the effects ask of the GPU on a screen of device pixel ratio 2: the blur's weights, its margin
// and level sizes, every intermediate texture's texel limit, and the shadow's limits and offsets.
Item {
    id: page
    width: 400
    height: 300

    Rectangle {
        id: source
        width: 400
        height: 300
        color: "black"
    }

    BoundedBlur {
        id: blur
        source: source
    }

    ShadowEffect {
        id: shadow
        source: source
    }

    UiTestCase {
        name: "EffectSizes"
        when: windowShown

        function initTestCase() {
            compare(page.Screen.devicePixelRatio, 2, "the tables are for a device pixel ratio of 2")
        }

        function cleanup() {
            blur.visible = true
            blur.source = source
            blur.blur = 1
            blur.blurMax = 64
            blur.autoPaddingEnabled = true
            blur.width = 0
            blur.height = 0
            shadow.width = 0
            shadow.height = 0
            shadow.rotationAngle = 0
        }

        function level(n) {
            return findChild(blur, "boundedBlurLevel" + n)
        }

        function capture() {
            return findChild(blur, "boundedBlurSource")
        }

        function sizeOf(size) {
            return [size.width, size.height]
        }

        function fuzzyList(actual, expected, message) {
            compare(actual.length, expected.length, message)
            for (let i = 0; i < expected.length; ++i)
                fuzzyCompare(actual[i], expected[i], 0.00005, message + " [" + i + "] of " + actual)
        }

        function test_weights_data() {
            return [
                { tag: "blur 0", blur: 0, blurMax: 64, weights: [1, 0, 0, 0, 0, 0] },
                { tag: "blur below 0", blur: -0.5, blurMax: 200, weights: [1, 0, 0, 0, 0, 0] },
                { tag: "blurMax 0", blur: 1, blurMax: 0, weights: [1, 0, 0, 0, 0, 0] },
                { tag: "0.1 at 64", blur: 0.1, blurMax: 64, weights: [0.4293, 0.3874, 0.1832, 0, 0, 0] },
                { tag: "0.3 at 64", blur: 0.3, blurMax: 64, weights: [0.1135, 0.2726, 0.3637, 0.2046, 0.0455, 0] },
                { tag: "0.4 at 64", blur: 0.4, blurMax: 64, weights: [0.0331, 0.1942, 0.3554, 0.2892, 0.1281, 0] },
                { tag: "0.5 at 64", blur: 0.5, blurMax: 64, weights: [0, 0.1213, 0.2815, 0.3592, 0.1991, 0.0389] },
                { tag: "1 at 64", blur: 1, blurMax: 64, weights: [0, 0, 0, 0.2, 0.4, 0.4] },
                { tag: "above 1 at 64", blur: 3, blurMax: 64, weights: [0, 0, 0, 0.2, 0.4, 0.4] },
                { tag: "1 at 128", blur: 1, blurMax: 128, weights: [0, 0, 0, 0, 0, 1] },
                { tag: "1 at 140", blur: 1, blurMax: 140, weights: [0, 0, 0, 0, 0, 1] },
                { tag: "1 at 145", blur: 1, blurMax: 145, weights: [0, 0, 0, 0, 0, 0] },
                { tag: "0.8 at 200", blur: 0.8, blurMax: 200, weights: [0, 0, 0, 0, 0, 0] }
            ]
        }

        function test_weights(data) {
            blur.blur = data.blur
            blur.blurMax = data.blurMax
            fuzzyList(blur.weights, data.weights, "weights")
            const sum = blur.weights.reduce((total, weight) => total + weight, 0)
            verify(Math.abs(sum - 1) < 1e-9 || sum === 0, "the weights sum to 1 or are all 0: " + sum)
        }

        // The two worked examples, and the edge sizes: texel limits per side, never above the physical size.
        function test_sizes_data() {
            return [
                { tag: "400x300 at 64", width: 400, height: 300, blurMax: 64, padding: 64,
                  padded: [528, 428], first: [264, 216], textureSize: [400, 300], reducedSize: [200, 150],
                  levels: [[400, 300], [200, 150], [132, 108], [66, 54], [33, 27]] },
                { tag: "3000x2000 at 128", width: 3000, height: 2000, blurMax: 128, padding: 128,
                  padded: [3256, 2256], first: [1632, 1128], textureSize: [1024, 1024], reducedSize: [512, 512],
                  levels: [[1024, 1024], [512, 512], [512, 512], [408, 282], [204, 141]] },
                { tag: "0.4x0.4", width: 0.4, height: 0.4, blurMax: 64, padding: 64,
                  padded: [128.4, 128.4], first: [72, 72], textureSize: [1, 1], reducedSize: [1, 1],
                  levels: [[1, 1], [1, 1], [1, 1], [1, 1], [1, 1]] },
                { tag: "5000 wide", width: 5000, height: 10, blurMax: 64, padding: 64,
                  padded: [5128, 138], first: [2568, 72], textureSize: [1024, 10], reducedSize: [512, 5],
                  levels: [[1024, 10], [512, 5], [512, 5], [512, 5], [321, 5]] },
                { tag: "no margin at blurMax 0", width: 100, height: 50, blurMax: 0, padding: 0,
                  padded: [100, 50], first: [56, 32], textureSize: [100, 50], reducedSize: [50, 25],
                  levels: [[100, 50], [50, 25], [28, 16], [14, 8], [7, 4]] }
            ]
        }

        function test_sizes(data) {
            blur.width = data.width
            blur.height = data.height
            blur.blurMax = data.blurMax
            compare(blur.padding, data.padding)
            fuzzyList([blur.paddedWidth, blur.paddedHeight], data.padded, "enlarged area")
            compare(sizeOf(Qt.size(blur.firstWidth, blur.firstHeight)), data.first)
            compare(sizeOf(blur.textureSize), data.textureSize)
            compare(sizeOf(blur.reducedSize), data.reducedSize)
            compare(sizeOf(capture().textureSize), data.textureSize, "the capture")
            fuzzyList([capture().width, capture().height], data.padded, "the capture covers the enlarged area")
            for (let n = 1; n <= 5; ++n)
                compare(sizeOf(level(n).layer.textureSize), data.levels[n - 1], "level " + n)
        }

        function test_autoPaddingOff() {
            blur.width = 400
            blur.height = 300
            blur.autoPaddingEnabled = false
            compare(blur.padding, 0)
            const composite = findChild(blur, "boundedBlurComposite")
            compare([composite.x, composite.y, composite.width, composite.height], [0, 0, 400, 300])
            blur.autoPaddingEnabled = true
            compare([composite.x, composite.y, composite.width, composite.height], [-64, -64, 528, 428])
        }

        // Without a document the shadow blurs by 0.3 of 64 pixels: its capture keeps a texel for every
        // 2.4 pixels of the item and its 64-pixel margins, a multiple of 32 texels a side within the limit.
        function test_shadowTextureLimits_data() {
            return [
                { tag: "100x100", width: 100, height: 100, limit: [256, 256], capture: [96, 96] },
                { tag: "2000x600", width: 2000, height: 600, limit: [500, 256], capture: [500, 256] },
                { tag: "6000x6000", width: 6000, height: 6000, limit: [1024, 1024], capture: [1024, 1024] }
            ]
        }

        function test_shadowTextureLimits(data) {
            shadow.width = data.width
            shadow.height = data.height
            compare(sizeOf(shadow.shadowTextureSize), data.limit)
            const inner = findChild(shadow, "shadowBlur")
            compare(sizeOf(findChild(inner, "mipmapBlurSource").textureSize), data.capture, "the capture")
        }

        function test_shadowOffsetInTheItemsFrame_data() {
            return [
                { tag: "0", angle: 0, offset: [4, 4] },
                { tag: "90", angle: 90, offset: [4, -4] },
                { tag: "180", angle: 180, offset: [-4, -4] },
                { tag: "270", angle: 270, offset: [-4, 4] }
            ]
        }

        function test_shadowOffsetInTheItemsFrame(data) {
            shadow.width = 100
            shadow.height = 100
            shadow.rotationAngle = data.angle
            const inner = findChild(shadow, "shadowBlur")
            fuzzyCompare(inner.x, data.offset[0], 1e-9)
            fuzzyCompare(inner.y, data.offset[1], 1e-9)
        }
    }
}
