import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The tool bar's drop-down: its height per entry count, the rows built from objects and strings, the
// check mark that follows selectedIndex alone, the reported index, and its slower transitions.
Item {
    id: page
    width: 500
    height: 400

    readonly property var shapes: [
        { text: "Arrow", icon: "qrc:/qt/qml/com/orvendale/components/icons/arrow.qml", shortcut: "A", checked: false },
        { text: "Line", icon: "qrc:/qt/qml/com/orvendale/components/icons/line.qml", shortcut: "L", checked: true },
        { text: "Rectangle", icon: "qrc:/qt/qml/com/orvendale/components/icons/rectangle.qml", shortcut: "R" },
        { text: "Ellipse", icon: "qrc:/qt/qml/com/orvendale/components/icons/ellipse.qml", shortcut: "O" }
    ]

    ToolBarButtonPopupMenu {
        id: menu
        x: 100
        y: 40
    }

    SignalSpy {
        id: clickedSpy
        target: menu
        signalName: "itemClicked"
    }

    UiTestCase {
        name: "ToolBarButtonPopupMenu"
        when: windowShown

        function init() {
            mouseMove(page, 5, 5)
            clickedSpy.clear()
        }

        function cleanup() {
            menu.close()
            tryVerify(() => !menu.visible, 1000)
            menu.popupModel = []
            menu.selectedIndex = 0
            Theme.setUiScale(1.0)
        }

        function openMenu() {
            menu.open()
            tryVerify(() => menu.opened && menu.opacity === 1 && menu.scale === 1, 1000)
        }

        function rowPart(index, name) {
            return findChild(menu.itemAt(index), name)
        }

        function checkedRows() {
            const rows = []
            for (let i = 0; i < menu.count; ++i) {
                if (rowPart(i, "popupMenuCheck").visible)
                    rows.push(i)
            }
            return rows
        }

        function test_height_data() {
            return [
                { tag: "two entries", entries: 2, scale: 1.0, height: 64 },
                { tag: "four entries", entries: 4, scale: 1.0, height: 120 },
                { tag: "two entries at 150 %", entries: 2, scale: 1.5, height: 96 }
            ]
        }

        function test_height(data) {
            Theme.setUiScale(data.scale)
            menu.popupModel = shapes.slice(0, data.entries)
            openMenu()
            compare(menu.count, data.entries)
            compare(menu.height, data.height)
        }

        function test_rowsShowTheEntries() {
            menu.popupModel = [shapes[0], "Plain", { text: "No extras" }]
            openMenu()
            const expected = [
                { label: "Arrow", icon: true, shortcut: "A" },
                { label: "Plain", icon: false, shortcut: "" },
                { label: "No extras", icon: false, shortcut: "" }
            ]
            const labelX = rowPart(0, "popupMenuLabel").mapToItem(menu.itemAt(0), 0, 0).x
            for (let i = 0; i < expected.length; ++i) {
                compare(rowPart(i, "popupMenuLabel").text, expected[i].label)
                compare(rowPart(i, "popupMenuIcon").visible, expected[i].icon, "icon of row " + i)
                compare(rowPart(i, "popupMenuShortcut").visible, expected[i].shortcut !== "", "shortcut of row " + i)
                compare(rowPart(i, "popupMenuShortcut").text, expected[i].shortcut)
                compare(rowPart(i, "popupMenuCheckSlot").width, 16, "check slot reserved on row " + i)
                compare(rowPart(i, "popupMenuShortcutSlot").width, 20, "shortcut slot reserved on row " + i)
                compare(menu.itemAt(i).width, 152)
                compare(menu.itemAt(i).height, 28)
            }
            // Without an icon the label moves left by the icon slot and the spacing; the slots on both
            // sides stay, so rows with icons line up among themselves.
            compare(rowPart(1, "popupMenuLabel").mapToItem(menu.itemAt(1), 0, 0).x, labelX - 16 - Theme.spacing.sm)
        }

        function test_checkMarkFollowsSelectedIndex_data() {
            return [
                { tag: "first", index: 0, checked: [0] },
                { tag: "last", index: 3, checked: [3] },
                { tag: "past the end", index: 4, checked: [] },
                { tag: "negative", index: -1, checked: [] }
            ]
        }

        function test_checkMarkFollowsSelectedIndex(data) {
            // The entries' own checked fields say row 1; only selectedIndex counts.
            menu.popupModel = shapes
            menu.selectedIndex = data.index
            openMenu()
            compare(checkedRows(), data.checked)
        }

        function test_choosingARowReportsItsIndex_data() {
            return [
                { tag: "another row", index: 2 },
                { tag: "the checked row", index: 0 }
            ]
        }

        function test_choosingARowReportsItsIndex(data) {
            menu.popupModel = shapes
            openMenu()
            const row = menu.itemAt(data.index)
            mouseClick(row, row.width / 2, row.height / 2)
            compare(clickedSpy.count, 1)
            compare(clickedSpy.signalArguments[0][0], data.index)
            compare(menu.selectedIndex, 0, "the owner moves the check mark, not the menu")
        }

        function test_keyboardActivationReportsTheCurrentRow() {
            menu.popupModel = shapes
            openMenu()
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            tryVerify(() => menu.currentIndex >= 0, 1000)
            const current = menu.currentIndex
            wait(200)
            verify(Qt.colorEqual(rowPart(current, "popupMenuRowBackground").color, "transparent"),
                   "the keyboard does not fill the row")
            keyClick(Qt.Key_Return)
            compare(clickedSpy.count, 1)
            compare(clickedSpy.signalArguments[0][0], current)
        }

        function test_newListReplacesTheRows() {
            menu.popupModel = shapes
            openMenu()
            compare(menu.count, 4)
            menu.popupModel = ["Select", "Pan"]
            compare(menu.count, 2)
            compare(rowPart(0, "popupMenuLabel").text, "Select")
            compare(rowPart(1, "popupMenuLabel").text, "Pan")
        }

        function test_hoverFillsTheRowWithTheAccent() {
            menu.popupModel = shapes
            openMenu()
            const background = rowPart(1, "popupMenuRowBackground")
            const row = menu.itemAt(1)
            const centre = row.mapToItem(page, row.width / 2, row.height / 2)
            mouseMove(page, centre.x, centre.y)
            tryVerify(() => Qt.colorEqual(background.color, Theme.colors.accent), 1000)
            compare(Qt.colorEqual(rowPart(0, "popupMenuRowBackground").color, "transparent"), true)
        }

        function test_entersOver150msAndLeavesOver100ms() {
            menu.popupModel = shapes
            let start = Date.now()
            menu.open()
            tryVerify(() => menu.opacity === 1 && menu.scale === 1, 2000)
            const entered = Date.now() - start
            verify(entered >= 140, "entered after " + entered + " ms")
            start = Date.now()
            menu.close()
            tryVerify(() => !menu.visible, 2000)
            const left = Date.now() - start
            verify(left >= 90, "gone after " + left + " ms")
        }
    }
}
