import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The preview miniature on its own: its geometry, its readout and its pair of stills, fed by the test's
// "capture" provider, which holds every still back until the test releases it (`stills`).
Item {
    id: root
    width: 400
    height: 200

    Component {
        id: previewComponent
        CapturePreview { }
    }

    UiTestCase {
        name: "CapturePreview"
        when: windowShown

        property CapturePreview preview: null

        function init() {
            stills.reset()
            stills.holding = true
            preview = createTemporaryObject(previewComponent, root, { screenSize: Qt.size(3840, 2160) })
            verify(preview)
        }

        function cleanup() {
            preview = null
            Theme.uiScale = 1.0
            stills.reset()
        }

        function rowWidth() {
            const miniature = preview.miniature
            return (miniature.visible ? miniature.width + Theme.s(10) : 0) + preview.readoutText.width
        }

        function test_geometry_data() {
            return [
                { tag: "landscape", scale: 1, screen: Qt.size(3840, 2160), miniature: Qt.size(80, 45) },
                { tag: "portrait", scale: 1, screen: Qt.size(1080, 1920), miniature: Qt.size(45, 80) },
                { tag: "a thin strip keeps a pixel", scale: 1, screen: Qt.size(8000, 40), miniature: Qt.size(80, 1) },
                { tag: "UI scale 2", scale: 2, screen: Qt.size(3840, 2160), miniature: Qt.size(160, 90) },
                { tag: "no width", scale: 1, screen: Qt.size(0, 1080), miniature: null },
                { tag: "negative height", scale: 1, screen: Qt.size(1920, -1), miniature: null }
            ]
        }

        function test_geometry(data) {
            Theme.uiScale = data.scale
            preview.screenSize = data.screen
            const miniature = preview.miniature
            const panel = preview.panel
            compare(miniature.visible, data.miniature !== null)
            if (data.miniature)
                compare(Qt.size(miniature.width, miniature.height), data.miniature)
            const rowHeight = Math.max(data.miniature ? data.miniature.height : 0, preview.readoutText.height)
            // The row lays itself out on the next polish.
            tryCompare(panel, "width", rowWidth() + Theme.s(20))
            tryCompare(panel, "height", rowHeight + Theme.s(10))
            compare(Qt.size(preview.implicitWidth, preview.implicitHeight), Qt.size(panel.width, panel.height))
            compare(Qt.size(preview.width, preview.height), Qt.size(panel.width, panel.height))
            compare(panel.radius, Theme.s(6))
            verify(Qt.colorEqual(panel.color, Qt.rgba(0, 0, 0, 0.65)), "panel " + panel.color)
            compare(panel.border.width, 1)
            verify(Qt.colorEqual(panel.border.color, Qt.rgba(1, 1, 1, 0.2)), "border " + panel.border.color)
        }

        function test_readout_data() {
            return [
                { tag: "selection truncated", selecting: true, selection: Qt.rect(3, 4, 1280.6, 720.9), text: "1280 × 720" },
                { tag: "pointer truncated", point: Qt.point(15.9, 7.2), text: "15, 7" },
                { tag: "pointer left of the screen", point: Qt.point(-3.7, 0.4), text: "-3, 0" },
                { tag: "a selection being started", selecting: true, selection: Qt.rect(10, 10, 0, 0), text: "0 × 0" }
            ]
        }

        function test_readout(data) {
            preview.cursorPoint = data.point || Qt.point(0, 0)
            preview.selection = data.selection || Qt.rect(0, 0, 0, 0)
            preview.selecting = !!data.selecting
            compare(preview.readoutText.text, data.text)
            compare(preview.readout, data.text)
        }

        function showPoint(x, y) {
            preview.selecting = false
            preview.cursorPoint = Qt.point(x, y)
        }

        function showSize(width, height) {
            preview.selecting = true
            preview.selection = Qt.rect(0, 0, width, height)
        }

        function test_readoutKeepsItsWidth() {
            const text = preview.readoutText
            compare(text.font.pixelSize, 13)
            compare(text.font.weight, Font.Medium)
            compare(text.fontInfo.family, "Archivo")
            compare(text.fontInfo.styleName, "Medium")
            verify(Qt.colorEqual(text.color, "white"))
            showSize(8888, 8888)
            verify(Math.abs(text.contentWidth - text.width) < 1, text.contentWidth + " against " + text.width)
            waitForItemPolished(preview.panel.children[0])
            const width = preview.panel.width
            for (const show of [() => showPoint(1, 1), () => showSize(888, 888), () => showSize(12345, 67890)]) {
                show()
                waitForItemPolished(preview.panel.children[0])
                compare(preview.panel.width, width, text.text)
            }
            verify(text.contentWidth > text.width, "five digits overflow")
            compare(text.horizontalAlignment, Text.AlignHCenter)

            // The measure follows the UI scale.
            Theme.uiScale = 1.5
            showSize(8888, 8888)
            compare(text.font.pixelSize, Theme.s(13))
            verify(Math.abs(text.contentWidth - text.width) < 1, text.contentWidth + " against " + text.width + " at 1.5")
            tryVerify(() => preview.panel.width > width * 1.4, 1000, "the panel grows with the scale: " + preview.panel.width)
        }

        function test_marksFollowTheScale() {
            const selection = findChild(preview, "selectionMark")
            const pointer = findChild(preview, "pointerMark")
            showPoint(1920, 1080)
            verify(pointer.visible && !selection.visible)
            compare(Qt.point(pointer.x + pointer.width / 2, pointer.y + pointer.height / 2), Qt.point(40, 22.5))
            showSize(0, 0)
            preview.selection = Qt.rect(96, 48, 960, 0)
            verify(!pointer.visible && !selection.visible, "a selection without height draws nothing")
            preview.selection = Qt.rect(96, 48, 960, 8)
            verify(selection.visible)
            compare(Qt.rect(selection.x, selection.y, selection.width, selection.height), Qt.rect(2, 1, 20, 1))
        }

        function feed(id) {
            preview.previewSource = id === "" ? "" : "image://capture/" + id
        }

        function front() {
            return preview.aFront ? preview.layerA : preview.layerB
        }

        function shownStill() {
            const layer = front()
            return layer.status === Image.Ready ? String(layer.source).replace("image://capture/", "") : ""
        }

        function release(id) {
            tryVerify(() => stills.pending().includes(id), 2000, "requested " + id + ", pending " + stills.pending())
            verify(stills.release(id))
        }

        function test_newStillWaitsInTheHiddenLayer() {
            feed("red?1")
            compare(String(preview.layerB.source), "image://capture/red?1")
            compare([preview.layerA.opacity, preview.layerB.opacity], [1, 0])
            release("red?1")
            tryCompare(preview, "aFront", false)
            compare(shownStill(), "red?1")
            compare(stills.lastRequestedSize(), Qt.size(80, 45))

            feed("blue?2")
            compare(String(preview.layerA.source), "image://capture/blue?2")
            wait(100)
            compare(shownStill(), "red?1", "the old still stays until the new one is ready")
            compare([preview.layerA.opacity, preview.layerB.opacity], [0, 1])
            release("blue?2")
            tryCompare(preview, "aFront", true)
            compare(shownStill(), "blue?2")
            compare(preview.layerA.opacity, 1)
        }

        function test_failedStillNeverShows() {
            feed("red?1")
            release("red?1")
            tryCompare(preview, "aFront", false)
            feed("fail?2")
            release("fail?2")
            tryCompare(preview.layerA, "status", Image.Error)
            wait(50)
            compare(preview.aFront, false)
            compare(shownStill(), "red?1")
        }

        function test_replacedStillIsDropped() {
            feed("red?1")
            tryVerify(() => stills.pending().includes("red?1"), 2000, "red?1 requested")
            feed("blue?2")
            compare(String(preview.layerB.source), "image://capture/blue?2")
            release("red?1")
            wait(100)
            compare(preview.aFront, true, "the dropped still never shows")
            release("blue?2")
            tryCompare(preview, "aFront", false)
            compare(shownStill(), "blue?2")
        }

        function test_emptySourceClearsBoth() {
            feed("red?1")
            release("red?1")
            tryCompare(preview, "aFront", false)
            feed("blue?2")
            feed("")
            compare([String(preview.layerA.source), String(preview.layerB.source)], ["", ""])
            compare(shownStill(), "")
        }

        // A freeze taken back and shown again: the hidden layer still holds its still.
        function test_heldStillComesBackAtOnce() {
            feed("red?1")
            release("red?1")
            tryCompare(preview, "aFront", false)
            feed("blue?2")
            release("blue?2")
            tryCompare(preview, "aFront", true)
            feed("red?1")
            compare(shownStill(), "red?1")
            compare(stills.pending(), [])
        }

        function test_stillFromTheStart() {
            stills.holding = false
            const fresh = createTemporaryObject(previewComponent, root,
                                                { screenSize: Qt.size(1080, 1920), previewSource: "image://capture/green?1" })
            tryCompare(fresh, "aFront", false)
            compare(String(fresh.layerB.source), "image://capture/green?1")
            compare(stills.lastRequestedSize(), Qt.size(45, 80))
        }
    }
}
