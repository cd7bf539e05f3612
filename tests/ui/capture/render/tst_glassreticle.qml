import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The glass reticle of 600 x 400 with the selection (200, 150, 200, 100), read from item grabs, which keep
// alpha. Distances d are measured from the selection's edge to a pixel's centre.
Item {
    id: root
    width: 600
    height: 400

    readonly property rect selection: Qt.rect(200, 150, 200, 100)

    Rectangle {
        id: grey
        anchors.fill: parent
        visible: false
        color: Qt.rgba(0.5, 0.5, 0.5, 1)
    }

    // Black up to x = 150, white from x = 250.
    Rectangle {
        id: ramp
        anchors.fill: parent
        visible: false
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 150 / 600; color: "black" }
            GradientStop { position: 250 / 600; color: "white" }
        }
    }

    Row {
        id: stripes
        visible: false
        Repeater {
            model: 75
            Rectangle {
                required property int index
                width: 8
                height: 400
                color: index % 2 ? "white" : "black"
            }
        }
    }

    // A source with no picture yet.
    Item {
        id: blank
        anchors.fill: parent
        visible: false
    }

    // Grabbed as the reticle's parent, so the reticle's own opacity is part of the picture.
    Item {
        id: stage
        anchors.fill: parent

        GlassReticle {
            id: glass
            anchors.fill: parent
            selectionBounds: root.selection
            sourceItem: grey
        }
    }

    UiTestCase {
        name: "GlassReticle"
        when: windowShown

        function initTestCase() {
            compare(glass.GraphicsInfo.api, GraphicsInfo.OpenGL, "the glass draws only with OpenGL")
        }

        function cleanup() {
            glass.selectionBounds = root.selection
            glass.sourceItem = grey
            glass.opacity = 1
        }

        function grab() {
            let result = null
            stage.grabToImage(grabbed => { result = grabbed.image })
            tryVerify(() => result !== null, 5000, "the grab arrives")
            return result
        }

        function alphaAt(image, x, y) {
            return probe.rgba(image, x, y).w
        }

        // The mean red over a run of pixels, which evens out the grain.
        function meanRed(image, xs, ys) {
            let sum = 0
            for (const x of xs)
                for (const y of ys)
                    sum += probe.rgba(image, x, y).x
            return sum / (xs.length * ys.length)
        }

        function range(from, to) {
            const values = []
            for (let v = from; v <= to; ++v)
                values.push(v)
            return values
        }

        // Straight out from the left side, level with the centre (pixel x has d = 199.5 - x).
        function test_alphaAcrossTheBand_data() {
            return [
                { tag: "inside", x: 210, alpha: 0, tolerance: 0.5 / 255 },
                { tag: "centre", x: 300, alpha: 0, tolerance: 0.5 / 255 },
                { tag: "d 2.5", x: 197, alpha: 1, tolerance: 0.5 / 255 },
                { tag: "d 49.5", x: 150, alpha: 1, tolerance: 0.5 / 255 },
                { tag: "d 139.5", x: 60, alpha: 1, tolerance: 0.5 / 255 },
                { tag: "d 170.5", x: 29, alpha: 0.5, tolerance: 0.05 },
                { tag: "d 199.5", x: 0, alpha: 0, tolerance: 0.5 / 255 }
            ]
        }

        function test_alphaAcrossTheBand(data) {
            const image = grab()
            fuzzyCompare(alphaAt(image, data.x, 200), data.alpha, data.tolerance)
        }

        function test_edgeAndBeyondTheBand() {
            // A pixel centre right on the left edge.
            glass.selectionBounds = Qt.rect(199.5, 150, 200, 100)
            let image = grab()
            fuzzyCompare(alphaAt(image, 199, 200), 0.5, 0.03)
            glass.selectionBounds = root.selection
            image = grab()
            for (const p of [[0, 0], [599, 0], [0, 399], [599, 399]])
                compare(alphaAt(image, p[0], p[1]), 0, "nothing drawn 200 px out at " + p)
        }

        // Over a uniform grey 0.5 the colour 1 px out is 0.5 x (1 + 0.25 x glow x edge weight).
        function test_sheenBesideTheEdge() {
            const image = grab()
            fuzzyCompare(meanRed(image, [199], range(194, 206)), 0.5297, 0.012)
            fuzzyCompare(meanRed(image, range(294, 306), [149]), 0.4457, 0.012)
            fuzzyCompare(meanRed(image, range(150, 170), range(20, 30)), 0.5, 0.012)
        }

        // Just outside the left edge the glass shows the ramp from nearer the centre: brighter than behind it.
        function test_refractionPullsTowardsTheCentre() {
            glass.sourceItem = ramp
            const image = grab()
            fuzzyCompare(meanRed(image, [199], range(194, 206)), 0.89, 0.04)
        }

        // 8 px stripes are frosted away near the edge and kept sharp far out.
        function test_blurFadesOutwards() {
            glass.sourceItem = stripes
            const image = grab()
            const contrast = y => {
                let low = 1
                let high = 0
                for (let x = 280; x <= 320; ++x) {
                    const red = probe.rgba(image, x, y).x
                    low = Math.min(low, red)
                    high = Math.max(high, red)
                }
                return high - low
            }
            verify(contrast(144) < 0.1, "blurred at d 5.5: " + contrast(144))
            verify(contrast(29) > 0.5, "sharp at d 120.5: " + contrast(29))
        }

        function test_zeroSizeSelectionIsSurrounded() {
            glass.selectionBounds = Qt.rect(300.5, 200.5, 0, 0)
            const image = grab()
            fuzzyCompare(alphaAt(image, 300, 200), 0.5, 0.03)
            for (const p of [[302, 200], [298, 200], [300, 202], [300, 198], [440, 200], [160, 200], [300, 61],
                             [300, 339], [400, 300]])
                compare(alphaAt(image, p[0], p[1]), 1, "opaque at " + p)
            compare(alphaAt(image, 99, 200), 0, "nothing beyond 200 px")
        }

        function test_sourceWithoutPictureIsDark() {
            glass.sourceItem = blank
            const image = grab()
            for (const p of [[199, 200], [150, 200], [300, 100], [450, 320]]) {
                const pixel = probe.rgba(image, p[0], p[1])
                compare(pixel.w, 1, "opaque band at " + p)
                verify(pixel.x <= 0.035 && pixel.y <= 0.035 && pixel.z <= 0.035, "dark at " + p + ": " + pixel)
            }
        }

        function test_opacityScalesColourAndAlpha() {
            const full = grab()
            glass.opacity = 0.5
            const half = grab()
            for (const p of [[199, 200], [150, 200], [29, 200], [300, 120], [300, 200]]) {
                const a = probe.rgba(full, p[0], p[1])
                const b = probe.rgba(half, p[0], p[1])
                for (const channel of ["x", "y", "z", "w"])
                    fuzzyCompare(b[channel], a[channel] * 0.5, 1.5 / 255)
            }
        }

        // Reaching past the top and right edges, the band still follows the whole box.
        function test_selectionPastTheEdges() {
            glass.selectionBounds = Qt.rect(400, -50, 300, 200)
            const image = grab()
            compare(alphaAt(image, 500, 50), 0, "clear inside")
            compare(alphaAt(image, 397, 100), 1, "band left of it")
            compare(alphaAt(image, 300, 100), 1, "band 100 px out")
            fuzzyCompare(alphaAt(image, 500, 319), 0.5, 0.05)
            compare(alphaAt(image, 199, 100), 0, "nothing 200 px out")
        }
    }
}
