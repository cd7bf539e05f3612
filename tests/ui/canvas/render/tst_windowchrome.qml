import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The two title bars as the GPU draws them: their fixed colours, the traffic lights at their computed
// places, the caption glyphs, and nothing for an unknown style or after a theme switch.
Item {
    id: page
    width: 600
    height: 200

    Component {
        id: chromeComponent
        WindowChromeRenderer { x: 20; y: 20; width: 400 }
    }

    UiTestCase {
        name: "WindowChromeRender"
        when: windowShown

        function initTestCase() {
            compare(page.GraphicsInfo.api, GraphicsInfo.OpenGL, "the render checks need OpenGL")
        }

        function cleanup() {
            Theme.setThemeMode("auto")
        }

        function grab(item) {
            let result = null
            item.grabToImage(grabbed => { result = grabbed.image })
            tryVerify(() => result !== null, 5000, "the grab arrives")
            return result
        }

        function near(image, x, y, expected, message) {
            const pixel = fixture.rgba(image, x, y)
            const want = Qt.color(expected)
            const ok = Math.abs(pixel.x - want.r) <= 0.03 && Math.abs(pixel.y - want.g) <= 0.03
                && Math.abs(pixel.z - want.b) <= 0.03 && Math.abs(pixel.w - want.a) <= 0.03
            verify(ok, `${message || ""} (${x}, ${y}) is ${pixel.x} ${pixel.y} ${pixel.z} ${pixel.w}, expected ${expected}`)
        }

        function test_macBar_data() {
            return [{ tag: "ratio 1", height: 28 }, { tag: "ratio 2", height: 56 }]
        }

        function test_macBar(data) {
            const bar = createTemporaryObject(chromeComponent, page, { style: 0, height: data.height })
            const image = grab(bar)
            const centreY = Math.floor(data.height / 2)
            const step = bar._macLightSize + bar._macLightGap
            const firstCentre = bar._macLeftMargin + bar._macLightSize / 2
            near(image, Math.floor(firstCentre), centreY, "#FF5F57", "close light")
            near(image, Math.floor(firstCentre + step), centreY, "#FEBC2E", "minimise light")
            near(image, Math.floor(firstCentre + 2 * step), centreY, "#28C840", "maximise light")
            near(image, Math.floor(bar._macLeftMargin + bar._macBorderWidth / 2), centreY, "#E0443E", "the close rim")
            near(image, 200, data.height - 1, "#BFBFBF", "bottom separator")
            near(image, 0, data.height - 1, "#BFBFBF", "square bottom corner")
            near(image, 0, 0, "transparent", "rounded top corner")
            near(image, 399, 0, "transparent", "rounded top corner")
            near(image, 200, 0, "#EDEDED", "the gradient's top")
        }

        function test_windowsBar() {
            const bar = createTemporaryObject(chromeComponent, page, { style: 1, height: 32 })
            const image = grab(bar)
            near(image, 0, 0, "#202020", "square corners")
            near(image, 399, 31, "#202020", "square corners")
            // Close ends at the right edge: its cell is 46 wide, the cross 10 across.
            const closeX = 400 - 23
            near(image, closeX, 16, "#FFFFFF", "the close cross meets in its centre")
            near(image, closeX - 3, 13, "#FFFFFF", "along the cross")
            near(image, closeX + 2, 13, "#FFFFFF", "along the cross")
            near(image, closeX, 12, "#202020", "between the arms")
            const maximiseX = 400 - 46 - 23
            near(image, maximiseX - 5, 16, "#FFFFFF", "the maximise square's side")
            near(image, maximiseX, 16, "#202020", "the maximise square is hollow")
            near(image, 400 - 92 - 23, 15, "#FFFFFF", "the minimise bar")
            near(image, 400 - 92 - 23, 12, "#202020", "the minimise bar is one line")
        }

        function test_unknownStylesDrawNothing_data() {
            return [{ tag: "-1", style: -1 }, { tag: "2", style: 2 }]
        }

        function test_unknownStylesDrawNothing(data) {
            const bar = createTemporaryObject(chromeComponent, page, { style: data.style, height: 28 })
            const image = grab(bar)
            for (const [x, y] of [[0, 0], [26, 14], [200, 27], [377, 16]])
                near(image, x, y, "transparent")
        }

        function test_themeSwitchKeepsTheColours_data() {
            return [{ tag: "macOS", style: 0, points: [[26, 14], [200, 27], [200, 1]] },
                    { tag: "Windows", style: 1, points: [[377, 16], [10, 10]] }]
        }

        function test_themeSwitchKeepsTheColours(data) {
            const bar = createTemporaryObject(chromeComponent, page, { style: data.style, height: 28 })
            Theme.setThemeMode("dark")
            const dark = grab(bar)
            Theme.setThemeMode("light")
            const light = grab(bar)
            for (const [x, y] of data.points)
                compare(fixture.rgba(light, x, y), fixture.rgba(dark, x, y), `(${x}, ${y})`)
        }
    }
}
