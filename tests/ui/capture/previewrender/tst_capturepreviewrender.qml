import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The preview miniature drawn on the GPU over a plain host, for a screen of 3840 x 2160 (1 : 48 at UI
// scale 1), with stills from the test's "capture" provider.
Item {
    id: root
    width: 300
    height: 120

    Rectangle {
        id: host
        anchors.fill: parent
        color: Qt.rgba(0.2, 0.6, 0.4, 1)

        CapturePreview {
            id: preview
            x: 20
            y: 20
            screenSize: Qt.size(3840, 2160)
        }
    }

    UiTestCase {
        name: "CapturePreviewRender"
        when: windowShown

        function initTestCase() {
            compare(host.GraphicsInfo.api, GraphicsInfo.OpenGL, "the miniature is checked as OpenGL draws it")
        }

        function init() {
            stills.reset()
            preview.previewSource = ""
            preview.selecting = false
            preview.selection = Qt.rect(0, 0, 0, 0)
            preview.cursorPoint = Qt.point(1920, 1080)
        }

        function grab() {
            waitForRendering(host)
            return grabImage(host)
        }

        // A pixel of the miniature, in its own coordinates.
        function at(image, x, y) {
            const origin = preview.miniature.mapToItem(host, 0, 0)
            return image.pixel(origin.x + x, origin.y + y)
        }

        function brightness(colour) {
            return (colour.r + colour.g + colour.b) / 3
        }

        function same(a, b) {
            return Math.abs(a.r - b.r) <= 2 / 255 && Math.abs(a.g - b.g) <= 2 / 255 && Math.abs(a.b - b.b) <= 2 / 255
        }

        function test_selectionToScale_data() {
            return [
                { tag: "10 x 10 is one pixel", selection: Qt.rect(1920, 1056, 10, 10), marked: true },
                { tag: "no width draws nothing", selection: Qt.rect(1920, 1056, 0, 480), marked: false }
            ]
        }

        function test_selectionToScale(data) {
            preview.selecting = true
            preview.selection = data.selection
            const image = grab()
            const fill = at(image, 10, 10)
            verify(brightness(fill) < 0.4, "the miniature's fill is dark: " + fill)
            const mark = at(image, 40, 22)
            if (data.marked)
                verify(brightness(mark) > 0.9, "the selection's pixel " + mark)
            else
                verify(same(mark, fill), "nothing drawn: " + mark + " against " + fill)
            for (const [x, y] of [[39, 22], [41, 22], [40, 21], [40, 23]])
                verify(same(at(image, x, y), fill), "around the mark at " + x + ", " + y + ": " + at(image, x, y))
        }

        function test_pointerDot_data() {
            return [
                { tag: "aiming", selecting: false, dot: true },
                { tag: "selecting", selecting: true, dot: false }
            ]
        }

        function test_pointerDot(data) {
            preview.cursorPoint = Qt.point(0, 0)
            preview.selecting = data.selecting
            const image = grab()
            const corner = at(image, 0, 0)
            if (data.dot)
                verify(brightness(corner) > 0.55, "a quarter of the dot in the corner: " + corner)
            else
                verify(brightness(corner) < 0.45, "no dot while selecting: " + corner)
            // Clipped: the panel around the miniature stays as it is.
            const panel = at(image, -5, 10)
            for (const [x, y] of [[-1, 0], [0, -1], [-1, -1]])
                verify(same(at(image, x, y), panel), "outside the miniature at " + x + ", " + y + ": " + at(image, x, y))
            verify(same(at(image, 10, 10), at(image, 30, 30)), "no dot in the middle")
        }

        function test_readoutOverflowsEvenly() {
            preview.selecting = true
            preview.selection = Qt.rect(0, 0, 12345, 67890)
            const text = preview.readoutText
            const image = grab()
            const left = text.mapToItem(host, 0, 0)
            const row = Math.round(left.y + text.height / 2)
            let first = -1
            let last = -1
            // Right of the miniature, which the selection's outline fills.
            const start = preview.miniature.mapToItem(host, preview.miniature.width + 1, 0).x
            for (let x = start; x < preview.x + preview.width; ++x) {
                for (let y = left.y; y < left.y + text.height; ++y) {
                    if (brightness(image.pixel(x, y)) > 0.6) {
                        if (first < 0)
                            first = x
                        last = x
                        break
                    }
                }
            }
            verify(first >= 0, "the readout draws on row " + row)
            const before = left.x - first
            const after = last + 1 - (left.x + text.width)
            verify(before > 0 && after > 0, "overflows on both sides: " + before + ", " + after)
            verify(Math.abs(before - after) <= 2, "evenly: " + before + " against " + after)
            verify(last < preview.x + preview.width - 1, "inside the panel")
        }

        function test_whiteStillsHoldTheirBlend() {
            const fill = at(grab(), 20, 20)
            const expected = [0.9 + 0.1 * fill.r, 0.9 + 0.1 * fill.g, 0.9 + 0.1 * fill.b]
            const blended = (pixel) => Math.abs(pixel.r - expected[0]) <= 3 / 255
                && Math.abs(pixel.g - expected[1]) <= 3 / 255 && Math.abs(pixel.b - expected[2]) <= 3 / 255
            let shown = false
            for (let i = 1; i <= 24; ++i) {
                preview.previewSource = "image://capture/white?" + i
                const image = grab()
                const pixel = at(image, 20, 20)
                if (!shown && same(pixel, fill))
                    continue
                shown = true
                verify(blended(pixel), "still " + i + " reads " + pixel + ", not " + expected)
            }
            verify(shown, "a still was shown")
            tryVerify(() => blended(at(grab(), 20, 20)), 2000)
        }
    }
}
