import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The drawn path through the system settings on the GPU: a theme switch recolours the panes, the selected
// rows and the logo at once, and at UI scale 1.5 the pane borders are still one pixel wide.
Rectangle {
    id: scene
    width: 1200
    height: 760
    color: Theme.colors.surface

    PermissionsInstructions {
        id: drawing
        width: scene.width
    }

    UiTestCase {
        name: "PermissionsRender"
        when: windowShown

        property var image: null

        function initTestCase() {
            compare(scene.GraphicsInfo.api, GraphicsInfo.OpenGL, "the drawing is checked on the GPU")
        }

        function cleanup() {
            Theme.uiScale = 1.0
            Theme.setThemeMode("auto")
        }

        function grab() {
            image = null
            wait(50)
            scene.grabToImage(grabbed => { image = grabbed.image })
            tryVerify(() => image !== null)
        }

        function near(found, expected) {
            const tolerance = 3 / 255
            return Math.abs(found.r - expected.r) <= tolerance && Math.abs(found.g - expected.g) <= tolerance
                && Math.abs(found.b - expected.b) <= tolerance
        }

        function pixel(x, y) {
            return fixture.pixel(image, Math.round(x), Math.round(y))
        }

        function expectPixel(x, y, expected, what) {
            const found = pixel(x, y)
            verify(near(found, expected), what + ": " + found + " instead of " + expected)
        }

        function named(name) {
            const found = findChild(drawing, name)
            verify(found !== null, "no item " + name)
            return found
        }

        function origin(item) {
            return item.mapToItem(scene, 0, 0)
        }

        // Some pixel of the logo's box is in the foreground colour.
        function logoInked() {
            const logo = named("appleLogo")
            const at = origin(logo)
            for (let y = 0; y < logo.height; ++y) {
                for (let x = 0; x < logo.width; ++x) {
                    if (near(pixel(at.x + x, at.y + y), Theme.colors.foreground))
                        return true
                }
            }
            return false
        }

        function test_aThemeSwitchRecoloursTheDrawing_data() {
            return [ { tag: "light", theme: "light" }, { tag: "dark", theme: "dark" } ]
        }

        function test_aThemeSwitchRecoloursTheDrawing(data) {
            Theme.setThemeMode(data.theme === "light" ? "dark" : "light")
            grab()
            Theme.setThemeMode(data.theme)
            compare(Theme.currentTheme, data.theme)
            grab()
            const pane = named("recordingPane")
            const paneAt = origin(pane)
            expectPixel(paneAt.x + pane.width / 2, paneAt.y + pane.height - 12, Theme.colors.surfaceRaised, "pane fill")
            const row = named("selectedMenuRow")
            const rowAt = origin(row)
            expectPixel(rowAt.x + row.width - 6, rowAt.y + row.height / 2,
                        Theme.colors.permissionsInstructionsRowSelected, "selected row")
            verify(logoInked(), "the logo is drawn in the foreground colour")
        }

        function test_theBordersStayOnePixelAtScaleOneAndAHalf() {
            Theme.uiScale = 1.5
            grab()
            const pane = named("menuPane")
            const at = origin(pane)
            compare(at.x, Math.round(at.x), "the pane starts on a whole pixel")
            const middle = at.y + pane.height / 2
            expectPixel(at.x, middle, Theme.colors.borderSubtle, "the border's one pixel")
            expectPixel(at.x + 1, middle, Theme.colors.surfaceRaised, "the fill right inside it")
            const divider = named("menuDivider")
            const dividerAt = origin(divider)
            compare(divider.height, 1)
            expectPixel(dividerAt.x + divider.width / 2, dividerAt.y, Theme.colors.borderSubtle, "the divider")
            expectPixel(dividerAt.x + divider.width / 2, dividerAt.y + 1, Theme.colors.surfaceRaised, "below the divider")
        }
    }
}
