import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components
import com.orvendale.platform

// The panel background on the GPU: a rim of exactly one pixel at every UI scale, in the panel colour at the
// top and tinted halfway to the accent at the bottom, around the panel's own gradient.
Item {
    id: page
    width: 360
    height: 140

    Rectangle {
        id: stage
        anchors.fill: parent
        color: "white"
    }

    PanelBackground {
        id: panel
        x: 20
        y: 20
        width: 300
        height: 80
    }

    UiTestCase {
        name: "PanelBackground"
        when: windowShown

        function initTestCase() {
            compare(stage.GraphicsInfo.api, GraphicsInfo.OpenGL, "the gradient effect draws only with OpenGL")
        }

        function cleanup() {
            Theme.uiScale = 1.0
            Theme.themeMode = "auto"
            SettingsManager.accentColor = "cyan"
        }

        function near(actual, expected) {
            const want = Qt.color(expected)
            const tolerance = 0.03
            return Math.abs(actual.r - want.r) <= tolerance && Math.abs(actual.g - want.g) <= tolerance
                && Math.abs(actual.b - want.b) <= tolerance
        }

        function blend(from, to, t) {
            const a = Qt.color(from)
            const b = Qt.color(to)
            return Qt.rgba(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1)
        }

        function checkPoints(image, points) {
            for (const [x, y, colour] of points) {
                const actual = image.pixel(panel.x + x, panel.y + y)
                verify(near(actual, colour), `(${x}, ${y}) is ${actual}, expected ${colour}`)
            }
        }

        function test_rim_data() {
            const rows = []
            for (const mode of ["dark", "light"])
                for (const scale of [1, 1.5, 2])
                    rows.push({ tag: mode + " at " + scale, mode: mode, scale: scale })
            return rows
        }

        function test_rim(data) {
            Theme.themeMode = data.mode
            Theme.uiScale = data.scale
            const top = Theme.colors.menuBarBG
            const rimBottom = ColorUtil.mix(top, Theme.colors.accent, 50)
            const contentBottom = Theme.colors.menuBarBGBorderSubtle
            verify(!near(rimBottom, contentBottom), "the rim can be told from the panel")
            waitForRendering(panel)
            const image = grabImage(page)

            const r = Theme.radius.sm
            const w = panel.width
            const h = panel.height
            // A row above the rounded corners: the rim's and the content's gradients at that height.
            const y = h - r - 4
            const rim = blend(top, rimBottom, (y + 0.5) / h)
            const content = blend(top, contentBottom, (y - 0.5) / (h - 2))
            checkPoints(image, [
                [w / 2, 0, top], [w / 2, 1, top],
                [w / 2, h - 1, rimBottom], [w / 2, h - 2, contentBottom], [w / 2, h, "white"],
                [r - 1, y, "white"], [r, y, rim], [r + 1, y, content],
                [w - r, y, "white"], [w - r - 1, y, rim], [w - r - 2, y, content]
            ])
        }

        function test_accentPresets_data() {
            return Theme.colors.accentPresets.map(preset => ({ tag: preset.name, name: preset.name }))
        }

        function test_accentPresets(data) {
            for (const mode of ["dark", "light"]) {
                Theme.themeMode = mode
                SettingsManager.accentColor = data.name
                const top = Theme.colors.menuBarBG
                compare(Theme.colors.accent, Qt.color(Theme.colors.accentPresets.find(p => p.name === data.name).accent))
                waitForRendering(panel)
                const image = grabImage(page)
                checkPoints(image, [[150, 0, top], [150, 79, ColorUtil.mix(top, Theme.colors.accent, 50)]])
            }
        }

        function test_takesNoPointerInput() {
            const below = createTemporaryQmlObject(
                "import QtQuick; MouseArea { property int presses: 0; anchors.fill: parent; z: -1; onPressed: ++presses }",
                page)
            mouseClick(panel, 150, 40)
            compare(below.presses, 1)
        }
    }
}
