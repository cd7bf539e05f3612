import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components
import ".."

// The timeline on the GPU: the frames' colours in their cells, dimmed but for the current one, the mask's
// square top and rounded bottom corners, and the accent playhead over the strip's edges.
Item {
    id: page
    width: 600
    height: 200

    TimelineStage {
        id: stage
    }

    UiTestCase {
        name: "TimelineRender"
        when: windowShown

        readonly property var colours: ["#ff0000", "#00ff00", "#0000ff", "#ffff00"]
        property var timeline: null
        property var document: null

        function initTestCase() {
            compare(page.GraphicsInfo.api, GraphicsInfo.OpenGL, "the mask and the gradient draw only with OpenGL")
        }

        function init() {
            document = stage.open(fixture.newCapturedDocument(colours, 320, 200))
            fixture.finishFrames(document)
            tryCompare(document.captureModel, "captureFinalizationPending", false, 10000)
            timeline = createTemporaryObject(stage.timelineComponent, stage)
            const cells = findChild(timeline, "cells")
            tryCompare(cells, "count", 4)
            for (let i = 0; i < 4; ++i)
                tryCompare(cells.itemAt(i), "status", Image.Ready, 5000)
        }

        function cleanup() {
            timeline = null
            document = null
            stage.timelineWidth = 400
            stage.close()
        }

        function near(actual, expected, tolerance) {
            const want = Qt.color(expected)
            const limit = tolerance || 0.03
            return Math.abs(actual.r - want.r) <= limit && Math.abs(actual.g - want.g) <= limit
                && Math.abs(actual.b - want.b) <= limit
        }

        // The strip's pixel at (x, y) of the strip, from a grab of the page.
        function stripPixel(image, x, y) {
            const origin = findChild(timeline, "strip").mapToItem(page, 0, 0)
            return image.pixel(origin.x + x, origin.y + y)
        }

        function settledGrab(frame) {
            document.currentFrame = frame
            tryVerify(() => !findChild(timeline, "playheadAnimator").running)
            waitForRendering(timeline)
            return grabImage(page)
        }

        // The panel alone, with the cells gone and the playhead where it was.
        function panelGrab() {
            EditorSession.currentDocument = null
            waitForRendering(timeline)
            return grabImage(page)
        }

        function test_cells() {
            const image = settledGrab(1)
            const panel = panelGrab()
            for (let i = 0; i < 4; ++i) {
                const background = stripPixel(panel, i * 100 + 20, 18)
                const frame = Qt.color(colours[i])
                const alpha = i === 1 ? 1.0 : 0.6
                const expected = Qt.rgba(frame.r * alpha + background.r * (1 - alpha),
                                         frame.g * alpha + background.g * (1 - alpha),
                                         frame.b * alpha + background.b * (1 - alpha), 1)
                const actual = stripPixel(image, i * 100 + 20, 18)
                verify(near(actual, expected), `cell ${i} is ${actual}, expected ${expected}`)
            }
        }

        // Cells far narrower than the frames' aspect: each frame is cropped to its own cell.
        function test_narrowCellsKeepToThemselves() {
            stage.timelineWidth = 80
            const image = settledGrab(1)
            const panel = panelGrab()
            for (let i = 0; i < 4; ++i) {
                const frame = Qt.color(colours[i])
                const alpha = i === 1 ? 1.0 : 0.6
                for (const x of [i * 20, i * 20 + 19]) {
                    const background = stripPixel(panel, x, 4)
                    const expected = Qt.rgba(frame.r * alpha + background.r * (1 - alpha),
                                             frame.g * alpha + background.g * (1 - alpha),
                                             frame.b * alpha + background.b * (1 - alpha), 1)
                    const actual = stripPixel(image, x, 4)
                    verify(near(actual, expected), `cell ${i} at ${x} is ${actual}, expected ${expected}`)
                }
            }
        }

        function test_corners_data() {
            // (corner, inside) pairs of the strip's bottom corners, and the square top corners.
            return [
                { tag: "left", frame: 0, colour: "#ff0000", corner: [0, 35], inside: [4, 33], top: [0, 0] },
                { tag: "right", frame: 3, colour: "#ffff00", corner: [399, 35], inside: [395, 33], top: [399, 0] }
            ]
        }

        function test_corners(data) {
            const image = settledGrab(data.frame)
            const panel = panelGrab()
            const corner = stripPixel(image, data.corner[0], data.corner[1])
            const background = stripPixel(panel, data.corner[0], data.corner[1])
            verify(near(corner, background), `corner ${corner} shows the panel ${background}`)
            verify(!near(corner, data.colour, 0.2), "the rounded corner hides the frame")
            const inside = stripPixel(image, data.inside[0], data.inside[1])
            verify(near(inside, data.colour), `inside the corner ${inside}, expected ${data.colour}`)
            const top = stripPixel(image, data.top[0], data.top[1])
            verify(near(top, data.colour), `square top corner ${top}, expected ${data.colour}`)
        }

        function test_playhead() {
            const image = settledGrab(2)
            const accent = Theme.colors.accent
            // Frame 2's cell centre is at 250; the flares overhang the strip by 2 px, the stem is 2 px wide.
            const points = [[249, -2], [250, -1], [249, 0], [250, 18], [249, 35], [249, 36], [250, 37]]
            for (const [x, y] of points) {
                const actual = stripPixel(image, x, y)
                verify(near(actual, accent, 0.05), `(${x}, ${y}) is ${actual}, expected the accent`)
            }
            for (const [x, y] of [[246, 18], [253, 18], [249, -3], [249, 38]])
                verify(!near(stripPixel(image, x, y), accent, 0.1), `(${x}, ${y}) is off the playhead`)
        }
    }
}
