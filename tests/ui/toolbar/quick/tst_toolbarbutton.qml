import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The tool bar button: which clicks open its drop-down and which report a click, the chosen entry and the
// icon that follows it, the icon and label sizes with their snap and growth, the hover growth, the
// tooltip held back while the menu is open, and the sizes at another UI scale.
Item {
    id: page
    width: 400
    height: 300

    readonly property string icons: "qrc:/qt/qml/com/orvendale/components/icons/"
    readonly property var entries: [
        { text: "Arrow", icon: icons + "arrow.qml", shortcut: "A", checked: true },
        { text: "Line", icon: icons + "line.qml", shortcut: "L", checked: false },
        { text: "Rectangle", icon: "", shortcut: "R", checked: false }
    ]

    ToolBarButton {
        id: button
        x: 150
        y: 200
        iconSource: page.icons + "crop.qml"
        tooltip: "Crop (B)"
    }

    SignalSpy {
        id: clickedSpy
        target: button
        signalName: "clicked"
    }

    SignalSpy {
        id: chosenSpy
        target: button
        signalName: "popupItemClicked"
    }

    Connections {
        target: button
        function onPopupItemClicked(index) { testCase.indexWhenChosen = button.selectedPopupIndex }
    }

    UiTestCase {
        id: testCase
        name: "ToolBarButton"
        when: windowShown

        property int indexWhenChosen: -2

        function init() {
            mouseMove(page, 5, 5)
            clickedSpy.clear()
            chosenSpy.clear()
            indexWhenChosen = -2
        }

        function cleanup() {
            const menu = findChild(button, "toolBarButtonMenu")
            menu.close()
            tryVerify(() => !menu.visible, 1000)
            button.isSelected = false
            button.popupModel = []
            button.selectedPopupIndex = 0
            button.iconSource = page.icons + "crop.qml"
            button.iconText = ""
            button.enabled = true
            Theme.setUiScale(1.0)
            wait(250)
        }

        function menu() {
            return findChild(button, "toolBarButtonMenu")
        }

        function icon() {
            return findChild(button, "toolBarButtonIcon")
        }

        function test_clickOpensTheMenuOrReportsAClick_data() {
            return [
                { tag: "no dropdown, left part", dropdown: false, selected: false, x: 8, opens: false },
                { tag: "no dropdown, right strip", dropdown: false, selected: false, x: 26, opens: false },
                { tag: "no dropdown, selected", dropdown: false, selected: true, x: 26, opens: false },
                { tag: "unselected dropdown, left part", dropdown: true, selected: false, x: 8, opens: false },
                { tag: "unselected dropdown, just left of the strip", dropdown: true, selected: false, x: 15, opens: false },
                { tag: "unselected dropdown, right strip", dropdown: true, selected: false, x: 26, opens: true },
                { tag: "selected dropdown, left part", dropdown: true, selected: true, x: 8, opens: true },
                { tag: "selected dropdown, right strip", dropdown: true, selected: true, x: 26, opens: true }
            ]
        }

        function test_clickOpensTheMenuOrReportsAClick(data) {
            button.popupModel = data.dropdown ? entries : []
            button.isSelected = data.selected
            compare(button.hasDropdown, data.dropdown)
            compare(findChild(button, "toolBarButtonCaretArea").visible, data.dropdown)
            mouseClick(button, data.x, button.height / 2)
            if (data.opens)
                tryVerify(() => menu().opened, 1000)
            else
                compare(menu().visible, false)
            compare(clickedSpy.count, data.opens ? 0 : 1)
        }

        function test_choosingAnEntry_data() {
            return [
                { tag: "another entry", start: 0, choose: 1, icon: icons + "line.qml" },
                { tag: "the entry already chosen", start: 1, choose: 1, icon: icons + "line.qml" },
                { tag: "an entry without an icon", start: 0, choose: 2, icon: icons + "crop.qml" }
            ]
        }

        function test_choosingAnEntry(data) {
            button.popupModel = entries
            button.selectedPopupIndex = data.start
            mouseClick(button, 26, button.height / 2)
            tryVerify(() => menu().opened && menu().opacity === 1, 1000)
            const row = menu().itemAt(data.choose)
            mouseClick(row, row.width / 2, row.height / 2)
            compare(chosenSpy.count, 1)
            compare(chosenSpy.signalArguments[0][0], data.choose)
            compare(indexWhenChosen, data.choose, "the index is set before the signal")
            compare(clickedSpy.count, 0)
            compare(button.displayIconSource, data.icon)
            compare(icon().source, data.icon)
            tryVerify(() => !menu().visible, 1000)
        }

        function test_caret_data() {
            return [
                { tag: "no dropdown", dropdown: false, selected: false, spacing: 0 },
                { tag: "dropdown", dropdown: true, selected: false, spacing: 2, w: 6, h: 4 },
                { tag: "selected dropdown", dropdown: true, selected: true, spacing: 2, w: 5, h: 3 }
            ]
        }

        function test_caret(data) {
            button.popupModel = data.dropdown ? entries : []
            button.isSelected = data.selected
            const caret = findChild(button, "toolBarButtonCaret")
            compare(caret.parent.visible, data.dropdown)
            compare(findChild(button, "toolBarButtonContent").spacing, data.spacing)
            if (!data.dropdown)
                return
            compare(caret.width, data.w)
            compare(caret.height, data.h)
            verify(Qt.colorEqual(caret.iconColor, data.selected ? Theme.colors.toolbarIconSelected : Theme.colors.toolbarIconDefault))
        }

        function test_iconFollowsAnIndexSetFromOutside_data() {
            return [
                { tag: "in range", index: 1, icon: icons + "line.qml" },
                { tag: "past the end", index: 3, icon: icons + "crop.qml" },
                { tag: "negative", index: -1, icon: icons + "crop.qml" }
            ]
        }

        function test_iconFollowsAnIndexSetFromOutside(data) {
            button.popupModel = entries
            button.selectedPopupIndex = data.index
            compare(icon().source, data.icon)
            compare(menu().selectedIndex, data.index)
        }

        function test_iconSizes_data() {
            return [
                { tag: "30 x 21 component", source: icons + "crop.qml", w: 30, h: 21, selectedW: 20, selectedH: 14 },
                { tag: "21 x 39 image", source: Qt.resolvedUrl("tall_21x39.png").toString(), w: 11, h: 20, selectedW: 7, selectedH: 13 },
                { tag: "no icon", source: "", w: 20, h: 20, selectedW: 13, selectedH: 13 }
            ]
        }

        function test_iconSizes(data) {
            button.iconSource = data.source
            tryVerify(() => icon().width === data.w && icon().height === data.h, 1000,
                      "full size " + icon().width + " x " + icon().height)
            button.isSelected = true
            compare(icon().width, data.selectedW, "snaps at once")
            compare(icon().height, data.selectedH)
            button.isSelected = false
            verify(icon().width < data.w || data.w === data.selectedW, "grows back, not at once")
            tryCompare(icon(), "width", data.w, 1000)
            tryCompare(icon(), "height", data.h, 1000)
        }

        function test_growsBackOver200ms() {
            button.isSelected = true
            const start = Date.now()
            button.isSelected = false
            tryVerify(() => icon().width === 30, 1000)
            const elapsed = Date.now() - start
            verify(elapsed >= 180, "full size after " + elapsed + " ms")
        }

        function test_textLabel_data() {
            return [
                { tag: "unselected", selected: false, side: 20 },
                { tag: "selected", selected: true, side: 13 }
            ]
        }

        function test_textLabel(data) {
            button.iconText = "OCR"
            button.isSelected = data.selected
            const label = findChild(button, "toolBarButtonLabel")
            tryCompare(label, "width", data.side, 1000)
            compare(label.height, data.side)
            compare(icon().width, 0)
            compare(icon().height, 0)
            compare(icon().visible, false)
            const content = findChild(button, "toolBarButtonContent")
            // The content follows the label's size a frame later.
            tryCompare(content, "width", data.side, 1000, "the hidden icon takes no room")
            const text = label.children[0]
            verify(text.fontInfo.pixelSize < Theme.s(12) && text.contentWidth <= data.side + 1, "shrunk to fit: " + text.contentWidth)
        }

        function test_hoverGrowth_data() {
            return [
                { tag: "unselected", selected: false, enabled: true, scale: 1.08 },
                { tag: "selected", selected: true, enabled: true, scale: 1.0 },
                { tag: "disabled", selected: false, enabled: false, scale: 1.0 }
            ]
        }

        function test_hoverGrowth(data) {
            button.isSelected = data.selected
            button.enabled = data.enabled
            const content = findChild(button, "toolBarButtonContent")
            mouseMove(button, 10, button.height / 2)
            // Where it does not grow, it has had the time to.
            if (data.scale === 1)
                wait(600)
            tryVerify(() => Math.abs(content.scale - data.scale) < 0.02, 3000, "scale " + content.scale)
            mouseMove(page, 5, 5)
            tryVerify(() => Math.abs(content.scale - 1.0) < 0.02, 2000)
        }

        function test_tooltipWaitsASecondAndStaysHiddenWhileTheMenuIsOpen() {
            const tip = findChild(button, "toolBarButtonToolTip")
            const delay = msUntilOpened(tip, () => mouseMove(button, 8, button.height / 2), 3000)
            // A coarse timer may fire up to 5 % early, and each end of the measure rounds to the millisecond.
            verify(delay >= 948, "not before its delay: " + delay)
            button.popupModel = entries
            button.isSelected = true
            button.openPopup()
            tryVerify(() => menu().opened, 1000)
            mouseMove(button, 9, button.height / 2)
            compare(tip.visible, false)
            wait(1200)
            compare(tip.visible, false)
        }

        function test_menuOpensAboveTheCaret() {
            button.popupModel = entries
            button.openPopup()
            tryVerify(() => menu().opened && menu().opacity === 1, 1000)
            compare(menu().x, button.width - 4)
            compare(menu().y, -(menu().height + 4))
        }

        function test_sizesAtAnotherScale_data() {
            return [
                { tag: "100 %", scale: 1.0, width: 30, height: 20, strip: 14 },
                { tag: "150 %", scale: 1.5, width: 45, height: 30, strip: 21 }
            ]
        }

        function test_sizesAtAnotherScale(data) {
            Theme.setUiScale(data.scale)
            button.popupModel = entries
            compare(button.width, data.width)
            compare(button.height, data.height)
            compare(findChild(button, "toolBarButtonCaretArea").width, data.strip)
            mouseClick(button, button.width - data.strip + 1, button.height / 2)
            tryVerify(() => menu().opened, 1000)
            compare(clickedSpy.count, 0)
        }
    }
}
