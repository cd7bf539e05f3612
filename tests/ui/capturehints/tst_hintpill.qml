import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The capture hint pill as the GPU draws it: its size from its text, the busy bar, the fixed colours.
Item {
    id: stage
    width: 640
    height: 160

    Rectangle {
        id: page
        anchors.fill: parent
        color: "#808080"

        HintPill {
            id: pill
            x: 20
            y: 20
            text: "Capture copied to clipboard. Click here to edit."
        }
    }

    // What the pill's text measures when it is read as plain text and as markup.
    Text {
        id: plainProbe
        visible: false
        textFormat: Text.PlainText
    }

    UiTestCase {
        name: "HintPill"
        when: windowShown

        readonly property Item label: findChild(pill, "hintPillText")
        readonly property Item progress: findChild(pill, "hintPillProgress")

        function init() {
            Theme.uiScale = 1.0
            Theme.setThemeMode("light")
            pill.busy = false
            pill.text = "Capture copied to clipboard. Click here to edit."
        }

        function cleanupTestCase() {
            Theme.uiScale = 1.0
        }

        function test_renderingIsOpenGL() {
            compare(stage.GraphicsInfo.api, GraphicsInfo.OpenGL, "the pixel checks need OpenGL")
        }

        // The UI family every themed text has, at the pill's own size and weight, also after a scale change.
        function test_textIsInTheUiFont_data() {
            return [
                { tag: "1.0", scale: 1.0 },
                { tag: "1.25", scale: 1.25 }
            ]
        }

        function test_textIsInTheUiFont(data) {
            Theme.uiScale = data.scale
            compare(label.font.family, Theme.defaultFont.family)
            compare(label.font.pixelSize, Theme.s(13))
            compare(label.font.weight, Font.Medium)
        }

        function test_sizeFollowsTheText_data() {
            return [
                { tag: "short, 1.0", text: "OK", scale: 1.0, busy: false },
                { tag: "long, 1.0", text: "OCR (drag to select text) / toggle freeze with Space", scale: 1.0, busy: false },
                { tag: "short, 1.25", text: "OK", scale: 1.25, busy: false },
                { tag: "short busy, 1.0", text: "OK", scale: 1.0, busy: true },
                { tag: "long busy, 1.0", text: "Scanning the screens for codes and more codes", scale: 1.0, busy: true },
                { tag: "short busy, 1.25", text: "OK", scale: 1.25, busy: true },
                { tag: "long busy, 0.5", text: "Scanning the screens for codes", scale: 0.5, busy: true }
            ]
        }

        function test_sizeFollowsTheText(data) {
            Theme.uiScale = data.scale
            pill.text = data.text
            pill.busy = data.busy
            const s = Theme.s
            const textWidth = label.implicitWidth
            const width = Math.max(textWidth, data.busy ? s(120) : 0) + s(20)
            const height = label.implicitHeight + (data.busy ? s(3) + s(4) : 0) + s(10)
            compare(pill.implicitWidth, width)
            compare(pill.implicitHeight, height)
            compare(pill.width, width)
            compare(pill.height, height)
            compare(label.y, s(5))
            // Centred, on a whole pixel.
            verify(Math.abs(label.x - (pill.width - label.width) / 2) <= 0.5, "text at " + label.x)
            compare(label.lineCount, 1)
            compare(progress.visible, data.busy)
            if (data.busy) {
                verify(pill.width >= s(120) + s(20))
                compare(progress.width, s(120))
                compare(progress.height, s(3))
                compare(progress.y, label.y + label.height + s(4))
                verify(Math.abs(progress.x - (pill.width - progress.width) / 2) <= 0.5, "bar at " + progress.x)
            }
        }

        function test_scaledTextAndInset() {
            Theme.uiScale = 1.25
            compare(label.font.pixelSize, 16)
            compare(label.y, 6)
            compare(label.font.weight, Font.Medium)
            compare(pill.radius, 8)
        }

        // Other code passes reasons in, other programs' titles among them: they show literally.
        function test_markupShowsLiterally() {
            const markup = "<b>x</b><img src=\"http://127.0.0.1:9/p.png\">"
            pill.text = markup
            plainProbe.font = label.font
            plainProbe.text = markup
            compare(label.text, markup)
            compare(label.implicitWidth, plainProbe.implicitWidth)
            verify(label.implicitWidth > 100, "the tags take their width as text")
        }

        function test_sameColoursInBothThemes_data() {
            return [{ tag: "light", mode: "light" }, { tag: "dark", mode: "dark" }]
        }

        // Over a mid grey: the fill is black at 0.65, the border white at 0.2, the text white.
        function test_sameColoursInBothThemes(data) {
            Theme.setThemeMode(data.mode)
            compare(Theme.currentTheme, data.mode)
            pill.text = "MMMMMMMM"
            waitForRendering(stage)
            const image = grabImage(page)
            const fill = image.pixel(pill.x + 4, pill.y + pill.height / 2)
            const border = image.pixel(pill.x + pill.width / 2, pill.y)
            const grey = 128
            fuzzyCompare(fill.r * 255, grey * 0.35, 3)
            fuzzyCompare(fill.g * 255, grey * 0.35, 3)
            fuzzyCompare(fill.b * 255, grey * 0.35, 3)
            fuzzyCompare(border.r * 255, grey * 0.8 + 255 * 0.2, 3)
            fuzzyCompare(border.b * 255, grey * 0.8 + 255 * 0.2, 3)
            let brightest = 0
            for (let x = label.x; x < label.x + label.width; ++x) {
                for (let y = label.y; y < label.y + label.height; ++y)
                    brightest = Math.max(brightest, image.pixel(pill.x + x, pill.y + y).r)
            }
            verify(brightest > 0.95, "white text, brightest " + brightest)
        }

        // The bar takes no place while idle: the pill is the text-only pill again.
        function test_busyOffGivesTheTextOnlyGeometry() {
            pill.text = "OK"
            const idleWidth = pill.width
            const idleHeight = pill.height
            pill.busy = true
            verify(pill.width > idleWidth)
            verify(pill.height > idleHeight)
            pill.busy = false
            compare(pill.width, idleWidth)
            compare(pill.height, idleHeight)
            verify(!progress.visible)
        }
    }
}
