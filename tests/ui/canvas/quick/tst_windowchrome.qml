import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The title bar's sizes, each derived from the bar's height, at the common capture scale factors.
Item {
    id: page
    width: 800
    height: 200

    Component {
        id: chromeComponent
        WindowChromeRenderer { width: 400 }
    }

    UiTestCase {
        name: "WindowChromeSizes"
        when: windowShown

        function test_sizes_data() {
            return [
                { tag: "1", ratio: 1, mac: [28, 12, 8, 20, 1, 10], win: [32, 46, 10, 1] },
                { tag: "1.25", ratio: 1.25, mac: [35, 15, 10, 25, 1, 13], win: [40, 58, 13, 1] },
                { tag: "1.5", ratio: 1.5, mac: [42, 18, 12, 30, 1, 15], win: [48, 69, 15, 2] },
                { tag: "2", ratio: 2, mac: [56, 24, 16, 40, 1, 20], win: [64, 92, 20, 2] },
                { tag: "3", ratio: 3, mac: [84, 36, 24, 60, 2, 30], win: [96, 138, 30, 3] }
            ]
        }

        function test_sizes(data) {
            const mac = createTemporaryObject(chromeComponent, page, { style: 0, height: Math.round(28 * data.ratio) })
            compare([mac.height, mac._macLightSize, mac._macLightGap, mac._macLeftMargin, mac._macBorderWidth,
                     mac._macRadius], data.mac)
            const win = createTemporaryObject(chromeComponent, page, { style: 1, height: Math.round(32 * data.ratio) })
            compare([win.height, win._winButtonWidth, win._winIconSize, win._winIconStroke], data.win)
        }

        function test_lowBarKeepsItsLines() {
            const bar = createTemporaryObject(chromeComponent, page, { height: 3 })
            compare(bar._macBorderWidth, 1)
            compare(bar._winIconStroke, 1)
            compare(bar._macLightSize, 1)
            compare(bar._winIconSize, 1)
        }

        function test_onlyTheChosenStyleShows_data() {
            return [
                { tag: "macOS", style: 0, mac: true, win: false },
                { tag: "Windows", style: 1, mac: false, win: true },
                { tag: "none below", style: -1, mac: false, win: false },
                { tag: "none above", style: 2, mac: false, win: false }
            ]
        }

        function test_onlyTheChosenStyleShows(data) {
            const bar = createTemporaryObject(chromeComponent, page, { style: data.style, height: 28 })
            compare(findChild(bar, "macBar").visible, data.mac)
            compare(findChild(bar, "windowsBar").visible, data.win)
        }
    }
}
