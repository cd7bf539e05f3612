import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The LED face art drawn on black into a 4-sample layer: which face shows, where the composition lands,
// what blinks, what the gaze moves and what the LED colour reaches.
Item {
    id: page

    width: 1034
    height: 512

    Rectangle {
        id: stage

        anchors.fill: parent
        color: "black"
        layer.enabled: true
        layer.samples: 4

        FaceArt {
            id: art
        }
    }

    UiTestCase {
        name: "FaceArt"
        when: windowShown

        // The canvas point (x, y) of a face, as the default composition draws it.
        function drawn(x: real, y: real): point {
            return Qt.point(517 + (x - 517) * 0.8, 256 + (y - 256) * 0.8 - 25.6)
        }

        function grab(properties: var): var {
            for (const key in properties)
                art[key] = properties[key]
            waitForRendering(stage)
            return grabImage(stage)
        }

        function lit(image: var, at: point): bool {
            return image.red(Math.round(at.x), Math.round(at.y)) > 200
        }

        function dark(image: var, at: point): bool {
            return image.red(Math.round(at.x), Math.round(at.y)) < 20
        }

        // The columns of the dark run along a row between two lit stretches, inside [from, to).
        function darkRun(image: var, row: int, from: int, to: int): var {
            let first = -1, last = -1
            for (let x = from; x < to; ++x) {
                if (image.red(x, row) < 128) {
                    if (first < 0)
                        first = x
                    last = x
                }
            }
            return [first, last]
        }

        function initTestCase(): void {
            compare(stage.GraphicsInfo.api, GraphicsInfo.OpenGL, "the render checks need OpenGL")
        }

        function init(): void {
            art.face = "neutral"
            art.blink = 1
            art.ledColor = "white"
            art.pupilShiftX = 0
            art.pupilShiftY = 0
            art.pupilShiftRX = 0
            art.pupilShiftRY = 0
        }

        function test_facesDifferPairwise(): void {
            const images = art.faces.map(face => grab({ face: face }))
            for (let i = 0; i < images.length; ++i) {
                for (let j = i + 1; j < images.length; ++j)
                    verify(!images[i].equals(images[j]), art.faces[i] + " looks like " + art.faces[j])
            }
        }

        function test_otherNamesDrawNothing_data() {
            return [{ tag: "another case", face: "Neutral" }, { tag: "unknown", face: "grin" },
                    { tag: "empty", face: "" }]
        }

        function test_otherNamesDrawNothing(data) {
            art.visible = false
            const empty = grab({})
            art.visible = true
            verify(grab({ face: data.face }).equals(empty))
        }

        // The neutral mouth, 101.51 x 17.97 at (461.746, 386.687), scaled 0.8 about the centre and lifted.
        function test_compositionPlacesTheNeutralMouth(): void {
            const image = grab({})
            const centre = drawn(512.50, 395.67)
            fuzzyCompare(centre.x, 513.40, 0.01)
            fuzzyCompare(centre.y, 342.14, 0.01)
            verify(lit(image, centre))
            for (const inside of [drawn(468, 395.67), drawn(557, 395.67), drawn(512.5, 390), drawn(512.5, 401)])
                verify(lit(image, inside), "unlit inside the mouth at " + inside)
            for (const outside of [drawn(455, 395.67), drawn(570, 395.67), drawn(512.5, 380), drawn(512.5, 411)])
                verify(dark(image, outside), "lit outside the mouth at " + outside)
        }

        // Eye boxes by face, in canvas px before the composition: [x, y, width, height]. The happy sparkles
        // reach into the top of its right box, so its boxes start at the arches' tops.
        function test_closedEyesLeaveMouthAndBrows_data() {
            return [
                { tag: "neutral", face: "neutral", boxes: [[70, 130, 250, 290], [720, 130, 250, 290]],
                  stays: [[512.5, 395.67], [196.6, 71.5], [845.5, 71.5]] },
                { tag: "happy", face: "happy", boxes: [[107, 159, 238, 199], [688, 159, 238, 199]],
                  stays: [[516.7, 410], [894.5, 109.1]] },
                { tag: "star", face: "star", boxes: [[121, 91, 238, 275], [686, 91, 238, 275]],
                  stays: [[520.3, 385]] }
            ]
        }

        function test_closedEyesLeaveMouthAndBrows(data) {
            const open = grab({ face: data.face })
            const closed = grab({ blink: 0 })
            for (const box of data.boxes) {
                let litBefore = 0
                for (let x = box[0]; x < box[0] + box[2]; x += 5) {
                    for (let y = box[1]; y < box[1] + box[3]; y += 5) {
                        const at = drawn(x, y)
                        verify(dark(closed, at), "an eye is lit at " + at + " with blink 0")
                        if (lit(open, at))
                            ++litBefore
                    }
                }
                verify(litBefore > 100, "the open eye draws too little: " + litBefore)
            }
            for (const point of data.stays) {
                const at = drawn(point[0], point[1])
                verify(lit(open, at) && lit(closed, at), "not lit with open and closed eyes at " + at)
            }
        }

        // The left sclera spans box y 0 to 255.2 of a box at canvas y 130 whose pivot is at y 275.
        function test_openingOvershootGrowsAboutThePivot(): void {
            const open = grab({})
            const tall = grab({ blink: 1.1 })
            const column = 70 + 16.25 + 217.52 / 2
            const above = drawn(column, 123), below = drawn(column, 392)
            verify(dark(open, above) && dark(open, below))
            verify(lit(tall, above), "the eye does not grow upward")
            verify(lit(tall, below), "the eye does not grow downward")
            const mouth = drawn(512.5, 395.67)
            verify(lit(tall, mouth))
        }

        // The right pupil's row through its middle, and the left one's, as drawn.
        function test_rightExtraMovesOnlyTheRightPupil(): void {
            const row = Math.round(drawn(0, 130 + 66 + 75).y)
            const base = grab({})
            const shifted = grab({ pupilShiftRX: 10 })
            const rightBefore = darkRun(base, row, 700, 860), rightAfter = darkRun(shifted, row, 700, 860)
            fuzzyCompare((rightAfter[0] + rightAfter[1]) - (rightBefore[0] + rightBefore[1]), 16, 1)
            compare(darkRun(shifted, row, 170, 340), darkRun(base, row, 170, 340))
            // Nothing moves outside the right pupil's path: its box of 108.7 x 150.49, widened by the shift.
            const from = drawn(720 + 58.075 - 2, 130 + 65.99 - 2), to = drawn(720 + 58.075 + 108.7 + 12, 130 + 216.5 + 2)
            for (let x = 0; x < page.width; x += 3) {
                for (let y = 0; y < page.height; y += 3) {
                    if (x >= from.x && x <= to.x && y >= from.y && y <= to.y)
                        continue
                    if (base.red(x, y) !== shifted.red(x, y))
                        fail("pixel " + x + ", " + y + " changed")
                }
            }
        }

        function test_gazeLeavesFacesWithoutPupils_data() {
            return [{ tag: "happy", face: "happy" }, { tag: "delighted", face: "delighted" },
                    { tag: "star", face: "star" }]
        }

        function test_gazeLeavesFacesWithoutPupils(data) {
            const still = grab({ face: data.face })
            verify(grab({ pupilShiftX: 30, pupilShiftY: -20, pupilShiftRX: 10, pupilShiftRY: 5 }).equals(still))
        }

        function test_ledColourReachesEveryLitPart_data() {
            return art.faces.map(face => ({ tag: face, face: face }))
        }

        function test_ledColourReachesEveryLitPart(data) {
            const white = grab({ face: data.face })
            const red = grab({ ledColor: "red" })
            let litPixels = 0
            for (let x = 0; x < page.width; x += 4) {
                for (let y = 0; y < page.height; y += 4) {
                    const value = white.red(x, y)
                    if (value > 200)
                        ++litPixels
                    if (Math.abs(red.red(x, y) - value) > 3 || red.green(x, y) > 3 || red.blue(x, y) > 3)
                        fail("pixel " + x + ", " + y + " is " + red.pixel(x, y) + " in red, " + white.pixel(x, y) + " in white")
                }
            }
            verify(litPixels > 500)
            if (data.face === "neutral") {
                // The pupils' middles, inside their lit scleras.
                for (const pupil of [drawn(70 + 83.825 + 54.35, 271), drawn(720 + 58.075 + 54.35, 271)])
                    verify(dark(red, pupil))
            }
        }

        // A ring 91.59 x 101.6 at (479.3, 356.27), scaled (0.7993, 0.78127), with its hole at (45.8, 50.8).
        function test_surprisedRingHasAHole(): void {
            const image = grab({ face: "surprised" })
            const centreX = 479.3 + 45.8 * 0.7993, centreY = 356.27 + 50.8 * 0.78127
            verify(dark(image, drawn(centreX, centreY)), "the ring has no hole")
            for (const dx of [-34 * 0.7993, 34 * 0.7993])
                verify(lit(image, drawn(centreX + dx, centreY)), "the ring is not lit at " + dx)
        }
    }
}
