import QtQuick
import QtTest
import com.orvendale.testing
// The gradient noise shader pair as a fill preview draws it: a ShaderEffect of its own with the same
// uniforms, probed at the points where the fields have fixed colours.
Item {
    id: page
    width: 400
    height: 400

    ShaderEffect {
        id: field
        width: 300
        height: 300

        property size size: Qt.size(width, height)
        property real radius: 0
        property int preset: 0
        property int colorCount: 4
        property real scale: 1.0
        property real warp: 1.0
        property real grain: 0
        property real gradientRotation: 0
        property vector4d color0: Qt.vector4d(1, 0, 0, 1)
        property vector4d color1: Qt.vector4d(0, 1, 0, 1)
        property vector4d color2: Qt.vector4d(0, 0, 1, 1)
        property vector4d color3: Qt.vector4d(1, 1, 0, 1)
        property vector4d color4: Qt.vector4d(1, 0, 1, 1)
        property vector4d color5: Qt.vector4d(0, 1, 1, 1)

        vertexShader: "qrc:/shaders/ui/shaders/gradientnoise.vert.qsb"
        fragmentShader: "qrc:/shaders/ui/shaders/gradientnoise.frag.qsb"
    }

    UiTestCase {
        name: "GradientNoise"
        when: windowShown

        readonly property var red: [1, 0, 0, 1]
        readonly property var green: [0, 1, 0, 1]
        readonly property var blue: [0, 0, 1, 1]
        readonly property var yellow: [1, 1, 0, 1]
        readonly property var cyan: [0, 1, 1, 1]
        readonly property var redBlue: [0.5, 0, 0.5, 1]
        readonly property var redGreen: [0.5, 0.5, 0, 1]
        readonly property var greenYellow: [0.5, 1, 0, 1]
        readonly property var blueYellow: [0.5, 0.5, 0.5, 1]
        readonly property var defaults: ({
            opacity: 1, radius: 0, preset: 0, colorCount: 4, scale: 1.0, warp: 1.0, grain: 0, gradientRotation: 0,
            color0: Qt.vector4d(1, 0, 0, 1), color1: Qt.vector4d(0, 1, 0, 1), color2: Qt.vector4d(0, 0, 1, 1),
            color3: Qt.vector4d(1, 1, 0, 1), color4: Qt.vector4d(1, 0, 1, 1), color5: Qt.vector4d(0, 1, 1, 1)
        })

        function initTestCase() {
            compare(page.GraphicsInfo.api, GraphicsInfo.OpenGL, "the render checks need OpenGL")
        }

        function render(uniforms) {
            const values = Object.assign({}, defaults, uniforms || {})
            for (const name in values)
                field[name] = values[name]
            let result = null
            field.grabToImage(grabbed => { result = grabbed.image })
            tryVerify(() => result !== null, 5000, "the grab arrives")
            compare(fixture.imageSize(result), Qt.size(300, 300))
            return result
        }

        // About 2/255 on every channel.
        function near(image, x, y, expected, message) {
            const pixel = fixture.rgba(image, x, y)
            const tolerance = 0.01
            const ok = Math.abs(pixel.x - expected[0]) <= tolerance && Math.abs(pixel.y - expected[1]) <= tolerance
                && Math.abs(pixel.z - expected[2]) <= tolerance && Math.abs(pixel.w - expected[3]) <= tolerance
            verify(ok, `${message || ""} (${x}, ${y}) is ${pixel.x} ${pixel.y} ${pixel.z} ${pixel.w}, expected ${expected}`)
        }

        function test_fixedColours_data() {
            return [
                // Flat bands: the first colour along the top row, the last along the bottom.
                { tag: "Dawn without warp", uniforms: { preset: 0, warp: 0 },
                  points: [[0, 0, "red"], [150, 0, "red"], [299, 0, "red"], [0, 299, "yellow"], [299, 299, "yellow"]] },
                // A quarter turn clockwise brings the top row to the right edge.
                { tag: "Dawn turned by 90 degrees", uniforms: { preset: 0, warp: 0, gradientRotation: 90 },
                  points: [[299, 0, "red"], [299, 150, "red"], [299, 299, "red"], [0, 0, "yellow"], [0, 299, "yellow"]] },
                { tag: "Mono's corners", uniforms: { preset: 10 },
                  points: [[0, 0, "red"], [299, 0, "green"], [0, 299, "blue"], [299, 299, "yellow"]] },
                // Turned by 45 degrees, each corner of the item lies beyond an edge of the field, which holds
                // the blend of that edge's middle.
                { tag: "Mono at 45 degrees", uniforms: { preset: 10, gradientRotation: 45 },
                  points: [[0, 0, "redBlue"], [299, 0, "redGreen"], [299, 299, "greenYellow"], [0, 299, "blueYellow"]] },
                // Eight stops over six colours: the slots beyond the sixth answer with the sixth.
                { tag: "Dawn with eight stops", uniforms: { preset: 0, warp: 0, colorCount: 8 },
                  points: [[150, 240, "cyan"], [0, 299, "cyan"], [299, 299, "cyan"]] },
                // The third and fourth colours above the split, the first and second below it.
                { tag: "Capture's layers", uniforms: { preset: 11 },
                  points: [[0, 0, "blue"], [299, 0, "yellow"], [0, 299, "red"], [299, 299, "green"]] }
            ]
        }

        function test_fixedColours(data) {
            const image = render(data.uniforms)
            for (const [x, y, colour] of data.points)
                near(image, x, y, this[colour], colour)
        }

        // Any index outside 0 to 10 draws the Capture field.
        function test_unknownPresetsDrawCapture_data() {
            return [ { tag: "12", preset: 12 }, { tag: "-1", preset: -1 }, { tag: "1000", preset: 1000 } ]
        }

        function test_unknownPresetsDrawCapture(data) {
            const capture = render({ preset: 11 })
            compare(fixture.meanDifference(render({ preset: data.preset }), capture), 0)
        }

        function test_grainThreshold_data() {
            return [
                { tag: "0.001 adds nothing", grain: 0.001, varies: false },
                { tag: "0.0011 adds grain", grain: 0.0011, varies: true }
            ]
        }

        // A flat grey right between two 8-bit levels, so that the least grain flips pixels from one to the other.
        function test_grainThreshold(data) {
            const grey = Qt.vector4d(0.5, 0.5, 0.5, 1)
            const image = render({ preset: 10, grain: data.grain, color0: grey, color1: grey, color2: grey, color3: grey })
            const variance = fixture.greyStatistics(image, 50, 50, 200, 200).variance
            if (data.varies)
                verify(variance > 1e-7, `pixels differ from their neighbours (variance ${variance})`)
            else
                verify(variance < 1e-9, `flat (variance ${variance})`)
        }

        function test_edge_data() {
            return [
                // Pixel centres half a unit inside the edge, the corners included.
                { tag: "radius 0", radius: 0,
                  opaque: [[0, 0], [299, 0], [0, 299], [299, 299], [0, 150], [299, 150], [150, 0], [150, 299]],
                  clear: [] },
                { tag: "radius 40", radius: 40, opaque: [[0, 150], [299, 150], [150, 0], [150, 299], [40, 40]],
                  clear: [[0, 0], [299, 0], [0, 299], [299, 299]] }
            ]
        }

        function test_edge(data) {
            const image = render({ preset: 10, radius: data.radius })
            for (const [x, y] of data.opaque)
                verify(fixture.rgba(image, x, y).w > 0.995, `(${x}, ${y}) is fully opaque`)
            for (const [x, y] of data.clear)
                compare(fixture.rgba(image, x, y).w, 0, `(${x}, ${y}) is cut away`)
        }

        // One palette, twelve different pictures.
        function test_presetsDiffer() {
            const images = []
            for (let preset = 0; preset < 12; ++preset)
                images.push(render({ preset: preset }))
            for (let a = 0; a < 12; ++a) {
                for (let b = a + 1; b < 12; ++b) {
                    const difference = fixture.meanDifference(images[a], images[b])
                    verify(difference > 0.01, `presets ${a} and ${b} differ (${difference})`)
                }
            }
        }

        // Stored documents can hold palettes too short for a ramp: one colour is flat, none is black.
        function test_shortRampPalettes_data() {
            const c0 = Qt.vector4d(0.2, 0.4, 0.6, 1)
            return [
                { tag: "Dawn, one colour", preset: 0, count: 1, colour: c0, expected: [0.2, 0.4, 0.6, 1] },
                { tag: "Lagoon, one colour", preset: 8, count: 1, colour: c0, expected: [0.2, 0.4, 0.6, 1] },
                { tag: "Cosmic, one colour", preset: 9, count: 1, colour: c0, expected: [0.2, 0.4, 0.6, 1] },
                { tag: "Dawn, no colour", preset: 0, count: 0, colour: c0, expected: [0, 0, 0, 1] }
            ]
        }

        function test_shortRampPalettes(data) {
            const image = render({ preset: data.preset, colorCount: data.count, color0: data.colour })
            for (const [x, y] of [[0, 0], [150, 150], [299, 299], [10, 280], [280, 10]])
                near(image, x, y, data.expected)
        }

        function test_fullTurnDrawsAsNone_data() {
            return [ { tag: "Dawn", preset: 0 }, { tag: "Candy", preset: 3 }, { tag: "Forest", preset: 5 } ]
        }

        function test_fullTurnDrawsAsNone(data) {
            const unturned = render({ preset: data.preset })
            verify(fixture.meanDifference(render({ preset: data.preset, gradientRotation: 360 }), unturned) < 0.002,
                   "360 degrees draws as 0")
        }

        function test_noWarpDrawsStraightBands_data() {
            return [ { tag: "Dawn", preset: 0 }, { tag: "Lagoon", preset: 8 } ]
        }

        function test_noWarpDrawsStraightBands(data) {
            const image = render({ preset: data.preset, warp: 0 })
            for (const y of [20, 90, 160, 230, 290]) {
                const left = fixture.rgba(image, 0, y)
                near(image, 150, y, [left.x, left.y, left.z, left.w], "row " + y)
                near(image, 299, y, [left.x, left.y, left.z, left.w], "row " + y)
            }
            verify(fixture.meanDifference(image, render({ preset: data.preset, warp: 1 })) > 0.005, "the warp bends them")
        }

        // The item's own opacity applies where it is drawn, so the grab is of its parent.
        function test_opacityDrawsAFraction() {
            render({ preset: 10, opacity: 0.1 })
            let image = null
            page.grabToImage(grabbed => { image = grabbed.image })
            tryVerify(() => image !== null, 5000, "the grab arrives")
            field.opacity = 1
            for (const [x, y] of [[0, 0], [150, 150], [299, 299]]) {
                const pixel = fixture.rgba(image, x, y)
                verify(Math.abs(pixel.w - 0.1) < 0.01, `a tenth at (${x}, ${y}): ${pixel.w}`)
            }
            compare(fixture.rgba(image, 350, 350).w, 0, "nothing beside the item")
        }
    }
}
