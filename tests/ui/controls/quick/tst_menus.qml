import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The themed menu's geometry and transitions, its items' hover fill, and the themed tooltip.
Item {
    id: page
    width: 500
    height: 400

    ThemedMenu {
        id: menu
        x: 100
        y: 60

        ThemedMenuItem { text: "Copy" }
        ThemedMenuItem { text: "Delete"; enabled: false }
        ThemedMenuItem { text: "Bring to Front" }
    }

    ThemedMenu {
        id: longMenu
        x: 100
        y: 300

        Repeater {
            model: 20
            ThemedMenuItem {
                required property int index
                text: "Row " + (index + 1)
            }
        }
    }

    Item {
        id: anchorItem
        x: 200
        y: 250
        width: 40
        height: 20

        ThemedToolTip {
            id: cappedTip
            width: 100
            text: "A hotkey that another program has already taken cannot be registered"
        }

        ThemedToolTip {
            id: plainTip
            delay: 0
            text: "Lock"
        }
    }

    UiTestCase {
        name: "Menus"
        when: windowShown

        function init() {
            mouseMove(page, 5, 5)
        }

        function cleanup() {
            menu.close()
            tryVerify(() => !menu.visible, 1000)
            cappedTip.visible = false
            plainTip.visible = false
            Theme.setUiScale(1.0)
        }

        function msUntil(condition, timeout) {
            const start = Date.now()
            while (!condition()) {
                if (Date.now() - start > timeout)
                    return -1
                wait(5)
            }
            return Date.now() - start
        }

        function openMenu() {
            menu.open()
            tryVerify(() => menu.opened && menu.opacity === 1, 1000)
        }

        function itemCentre(index) {
            const item = menu.itemAt(index)
            return item.mapToItem(page, item.width / 2, item.height / 2)
        }

        // Opened where the window leaves too little room, the menu keeps a margin inside it and its
        // last row scrolls into view.
        function test_longMenuKeepsInsideTheWindow_data() {
            return [
                { tag: "100 %", scale: 1.0 },
                { tag: "150 %", scale: 1.5 }
            ]
        }

        function test_longMenuKeepsInsideTheWindow(data) {
            Theme.setUiScale(data.scale)
            longMenu.open()
            tryCompare(longMenu, "opened", true)
            const margin = Theme.s(8)
            verify(longMenu.y >= margin, "the menu starts at " + longMenu.y)
            verify(longMenu.y + longMenu.height <= page.height - margin,
                   "the menu ends at " + (longMenu.y + longMenu.height) + " of " + page.height)
            const list = longMenu.contentItem
            verify(list.interactive)
            list.positionViewAtEnd()
            const last = longMenu.itemAt(longMenu.count - 1)
            compare(last.text, "Row 20")
            const bottom = last.mapToItem(list, 0, last.height).y
            verify(bottom <= list.height + 0.5, "the last row ends at " + bottom + " of " + list.height)
            longMenu.close()
            tryVerify(() => !longMenu.visible, 1000)
        }

        function test_geometry_data() {
            return [
                { tag: "100 %", scale: 1.0, width: 160, itemWidth: 152, itemHeight: 28, padding: 4 },
                { tag: "125 %", scale: 1.25, width: 200, itemWidth: 190, itemHeight: 35, padding: 5 }
            ]
        }

        function test_geometry(data) {
            Theme.setUiScale(data.scale)
            openMenu()
            compare(menu.width, data.width)
            for (let i = 0; i < menu.count; ++i) {
                const item = menu.itemAt(i)
                compare(item.width, data.itemWidth)
                compare(item.height, data.itemHeight)
                compare(item.mapToItem(menu.contentItem.parent, 0, 0).x, data.padding)
            }
        }

        function test_opensFadingInAndGrowing() {
            const samples = []
            const start = Date.now()
            menu.open()
            let elapsed = -1
            while (Date.now() - start < 2000) {
                samples.push({ opacity: menu.opacity, scale: menu.scale })
                if (menu.opacity === 1 && menu.scale === 1) {
                    elapsed = Date.now() - start
                    break
                }
                wait(5)
            }
            compare(samples[0].opacity, 0)
            compare(samples[0].scale, 0.95)
            verify(elapsed >= 45, "full after " + elapsed + " ms")
            for (let i = 1; i < samples.length; ++i) {
                verify(samples[i].opacity >= samples[i - 1].opacity && samples[i].scale >= samples[i - 1].scale, "grows only")
                verify(samples[i].scale >= 0.95)
            }
            compare(menu.transformOrigin, Item.Center)
        }

        function test_closesFadingOnly() {
            openMenu()
            const start = Date.now()
            menu.close()
            let faded = false
            while (menu.visible && Date.now() - start < 2000) {
                compare(menu.scale, 1, "no shrinking at opacity " + menu.opacity)
                faded = faded || (menu.opacity > 0 && menu.opacity < 1)
                wait(5)
            }
            verify(!menu.visible)
            verify(Date.now() - start >= 45, "gone after " + (Date.now() - start) + " ms")
            verify(faded, "seen half faded")
        }

        function test_hoverFillsWithTheAccentOver50ms() {
            openMenu()
            const item = menu.itemAt(0)
            verify(Qt.colorEqual(item.background.color, "transparent"))
            const centre = itemCentre(0)
            mouseMove(page, centre.x, centre.y)
            const elapsed = msUntil(() => Qt.colorEqual(item.background.color, Theme.colors.accent), 1000)
            verify(elapsed >= 45, "filled after " + elapsed + " ms")
            mouseMove(page, 5, 5)
            tryVerify(() => Qt.colorEqual(item.background.color, "transparent"), 1000)
        }

        function test_disabledItemNeverFills() {
            openMenu()
            const item = menu.itemAt(1)
            const centre = itemCentre(1)
            mouseMove(page, centre.x, centre.y)
            wait(200)
            verify(Qt.colorEqual(item.background.color, "transparent"))
            verify(Qt.colorEqual(item.contentItem.color, Theme.colors.foreground), "its text keeps the normal colour")
        }

        function test_itemReachedByArrowKeysShowsNoFill() {
            openMenu()
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            tryVerify(() => menu.currentIndex >= 0, 1000)
            const current = menu.itemAt(menu.currentIndex)
            verify(current.highlighted, "the item is current")
            wait(200)
            verify(Qt.colorEqual(current.background.color, "transparent"))
        }

        function test_cappedTooltipWrapsAndStaysCentred() {
            cappedTip.visible = true
            tryVerify(() => cappedTip.opened, 2000)
            compare(cappedTip.width, 100)
            verify(cappedTip.contentItem.lineCount > 1, "lines: " + cappedTip.contentItem.lineCount)
            const box = cappedTip.background.mapToItem(anchorItem, 0, 0)
            verify(Math.abs(box.x + cappedTip.width / 2 - anchorItem.width / 2) <= 0.5, "centre at " + (box.x + cappedTip.width / 2))
            compare(box.y + cappedTip.height, -Theme.s(3))
        }

        function test_tooltipFill_data() {
            return [
                { tag: "default", fill: undefined, expected: "surface" },
                { tag: "raised, as the conflict badge sets it", fill: "surfaceRaised", expected: "surfaceRaised" }
            ]
        }

        function test_tooltipFill(data) {
            if (data.fill !== undefined)
                plainTip.backgroundColor = Theme.colors[data.fill]
            plainTip.visible = true
            tryVerify(() => plainTip.opened, 1000)
            verify(Qt.colorEqual(plainTip.background.color, Theme.colors[data.expected]))
            Theme.setThemeMode(Theme.isDark ? "light" : "dark")
            verify(Qt.colorEqual(plainTip.background.color, Theme.colors[data.expected]) === (data.fill === undefined),
                   "the default follows the theme, a passed colour stays")
            Theme.setThemeMode("auto")
            plainTip.backgroundColor = Qt.binding(() => Theme.colors.surface)
        }

        function test_tooltipHidesAfterFiveSeconds() {
            plainTip.visible = true
            tryVerify(() => plainTip.opened, 1000)
            const elapsed = msUntil(() => !plainTip.visible, 8000)
            verify(elapsed >= 5000 * 0.95 - 5, "hidden after " + elapsed + " ms")
        }
    }
}
