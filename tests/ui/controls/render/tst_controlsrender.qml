import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The button's glow and default ring and the menu panel's rim and shadow, drawn on the GPU.
Item {
    id: page
    width: 400
    height: 400

    Rectangle {
        id: stage
        anchors.fill: parent
        color: "white"
    }

    Component {
        id: buttonComponent
        ButtonBase {
            x: 100
            y: 100
            width: 60
            height: 30
            showBackground: true
        }
    }

    Component {
        id: menuComponent
        ThemedMenu {
            x: 100
            y: 60

            ThemedMenuItem { text: "Copy" }
            ThemedMenuItem { text: "Duplicate" }
            ThemedMenuItem { text: "Delete" }
        }
    }

    UiTestCase {
        name: "ControlsRender"
        when: windowShown

        function initTestCase() {
            compare(stage.GraphicsInfo.api, GraphicsInfo.OpenGL, "the effects draw only with OpenGL")
        }

        function init() {
            mouseMove(page, 399, 399)
        }

        function cleanup() {
            stage.color = "white"
            Theme.setThemeMode("auto")
        }

        function near(actual, expected, tolerance) {
            const want = Qt.color(expected)
            return Math.abs(actual.r - want.r) <= tolerance && Math.abs(actual.g - want.g) <= tolerance
                && Math.abs(actual.b - want.b) <= tolerance
        }

        function luminance(colour) {
            return 0.2126 * colour.r + 0.7152 * colour.g + 0.0722 * colour.b
        }

        function settledImage(item) {
            waitForRendering(item)
            wait(150)
            return grabImage(page)
        }

        function test_glowOutsideASelectedButton_data() {
            return [
                { tag: "selected", selected: true },
                { tag: "not selected", selected: false }
            ]
        }

        function test_glowOutsideASelectedButton(data) {
            stage.color = "black"
            const button = createTemporaryObject(buttonComponent, page, { isSelected: data.selected })
            const image = settledImage(button)
            // Three pixels beyond each edge.
            for (const point of [[97, 115], [162, 115], [130, 97], [130, 132]]) {
                const colour = image.pixel(point[0], point[1])
                if (data.selected)
                    verify(colour.b > 0.1 && colour.g > 0.1 && colour.b > colour.r + 0.05 && colour.g > colour.r + 0.05,
                           "accent glow at " + point + ": " + colour)
                else
                    verify(near(colour, "black", 0.01), "nothing at " + point + ": " + colour)
            }
        }

        // Rows: the button's state, then whether the accent triangle shows in its top-left corner.
        function test_emphasizedRing_data() {
            return [
                { tag: "emphasized", style: ButtonBase.Emphasized, selectedAndPressed: false, ring: true },
                { tag: "emphasized, selected and pressed", style: ButtonBase.Emphasized, selectedAndPressed: true, ring: false },
                { tag: "default style", style: ButtonBase.Default, selectedAndPressed: false, ring: false }
            ]
        }

        // The default action's mark runs along the whole outline of the 60x30 button at (100, 100), never
        // as a small arc in one corner.
        function test_emphasizedRing(data) {
            const button = createTemporaryObject(buttonComponent, page, { style: data.style, isSelected: data.selectedAndPressed })
            if (data.selectedAndPressed)
                mousePress(button, 40, 20)
            const image = settledImage(button)
            const fill = data.selectedAndPressed ? Theme.colors.accentActive : Theme.colors.surface
            for (const point of [[130, 100], [130, 129], [100, 115], [159, 115]]) {
                const colour = image.pixel(point[0], point[1])
                verify(near(colour, data.ring ? Theme.colors.accent : fill, 0.08), "the edge at " + point + ": " + colour)
            }
            // Inside the ring the button's own fill shows, the top-left corner included.
            for (const point of [[103, 103], [104, 102], [102, 104], [130, 115]]) {
                const colour = image.pixel(point[0], point[1])
                verify(near(colour, fill, 0.05), "inside at " + point + ": " + colour)
            }
            if (!data.selectedAndPressed) {
                for (const point of [[98, 101], [101, 98], [97, 97], [130, 98], [161, 115]])
                    verify(near(image.pixel(point[0], point[1]), "white", 0.02), "the page at " + point)
            }
            if (data.selectedAndPressed)
                mouseRelease(button, 40, 20)
        }

        function test_menuPanelRimAndShadow_data() {
            return [
                { tag: "dark", mode: "dark" },
                { tag: "light", mode: "light" }
            ]
        }

        function test_menuPanelRimAndShadow(data) {
            Theme.setThemeMode(data.mode)
            const menu = createTemporaryObject(menuComponent, page)
            menu.open()
            tryVerify(() => menu.opened && menu.opacity === 1 && menu.scale === 1, 1000)
            const image = settledImage(menu.background)
            const panel = menu.background.mapToItem(page, 0, 0)
            const left = Math.round(panel.x)
            const top = Math.round(panel.y)
            const right = left + Math.round(menu.background.width) - 1
            const bottom = top + Math.round(menu.background.height) - 1
            const middle = Math.round((left + right) / 2)

            const topRim = image.pixel(middle, top)
            const bottomRim = image.pixel(middle, bottom)
            const inside = image.pixel(middle, top + 3)
            verify(near(inside, Theme.colors.background, 0.02), "fill " + inside)
            verify(near(image.pixel(middle, bottom - 3), Theme.colors.background, 0.02), "fill near the bottom")
            verify(luminance(topRim) > luminance(inside) + 0.01, "top rim " + topRim + " lighter than the fill " + inside)
            verify(luminance(bottomRim) < luminance(inside) - 0.01, "bottom rim " + bottomRim + " darker than the fill " + inside)
            // The rim runs down the sides too, blending from the lighter tone to the darker one.
            verify(luminance(image.pixel(left, top + 4)) > luminance(image.pixel(left, bottom - 4)), "the left edge darkens downwards")

            // The shadow falls mostly below the panel.
            const below = image.pixel(middle, bottom + 3)
            const above = image.pixel(middle, top - 3)
            verify(below.r < 0.95, "shadow below: " + below)
            verify(below.r < above.r, "darker below " + below + " than above " + above)
            verify(near(image.pixel(middle, bottom + 40), "white", 0.02), "the shadow fades out")
            menu.close()
            tryVerify(() => !menu.visible, 1000)
        }
    }
}
