import QtQuick
import QtQuick.Controls.Basic
import QtTest
import com.orvendale.testing
import com.orvendale.components
import "."

// The title-bar menu: built on the first click and reused, every model row in order with separators
// between the menus, rows that follow the model, and each row running its model action.
Item {
    id: root
    width: 600
    height: 900

    Component {
        id: buttonComponent
        WindowsMenuButton {
            x: 100
            height: 40
        }
    }

    Component {
        id: documentComponent
        DocumentStandIn {}
    }

    Window {
        id: editorWindow
        width: 800
        visible: true

        WindowsMenuButton {
            id: windowButton
            height: 40
        }
    }

    SignalSpy { id: zoomIns; target: EditorEvents; signalName: "zoomInRequested" }

    UiTestCase {
        name: "WindowsMenuButton"
        when: windowShown

        property var standIn: null
        property var menuButton: null

        function init() {
            analytics.clear()
            windowManager.clear()
            menuButton = createTemporaryObject(buttonComponent, root)
        }

        function cleanup() {
            EditorMenuModel.document = null
            if (standIn)
                standIn.destroy()
            standIn = null
            fixture.release()
        }

        function openMenu() {
            mouseClick(menuButton)
            const menu = menuButton._dropdownMenu
            tryCompare(menu, "opened", true)
            wait(50)
            return menu
        }

        function describeItems(menu) {
            const lines = []
            for (let i = 0; i < menu.count; ++i) {
                const item = menu.itemAt(i)
                lines.push(item instanceof MenuSeparator ? "—" : item.text + (item.visible ? "" : " (hidden)"))
            }
            return lines
        }

        function itemNamed(menu, text) {
            for (let i = 0; i < menu.count; ++i) {
                if (menu.itemAt(i).text === text)
                    return menu.itemAt(i)
            }
            return null
        }

        function test_firstClickBuildsTheMenuOnce() {
            compare(menuButton._dropdownMenu, null)
            const menu = openMenu()
            const count = menu.count
            compare(describeItems(menu), [
                "Save", "Save As...", "—", "Export Image...", "—", "Close", "—", "Open Settings", "—",
                "Undo", "Redo (hidden)", "—", "Rotate Capture Clockwise", "Rotate Capture Counter-Clockwise", "—",
                "Flip Capture Horizontal", "Flip Capture Vertical", "—", "Reset Artboard", "—",
                "Zoom In", "Zoom Out", "Actual Size", "Fit to Window", "—",
                "Check for Updates..."])
            compare(menu.parent, menuButton)
            compare(menu.x, 0)
            compare(menu.y, menuButton.height)
            // At least 280, wider where its longest row needs it.
            verify(menu.width >= 280, menu.width)
            for (let i = 0; i < 10; ++i) {
                menu.close()
                tryCompare(menu, "visible", false)
                openMenu()
            }
            compare(menuButton._dropdownMenu, menu)
            compare(menu.count, count)
            // One refresh per change still reaches the rows.
            standIn = documentComponent.createObject(root, { isDirty: true })
            EditorMenuModel.document = standIn
            verify(itemNamed(menu, "Save").enabled)
            standIn.isSaving = true
            compare(menu.itemAt(0).text, "Saving...")
            verify(!menu.itemAt(0).enabled)
            verify(!itemNamed(menu, "Save As...").enabled)
        }

        function test_redoAppearsWhenSomethingCanBeRedone() {
            const document = fixture.newDocument()
            EditorMenuModel.document = document
            const menu = openMenu()
            const redo = menu.itemAt(10)
            verify(!redo.visible)
            document.commandStack.rotateFrame(true)
            const command = document.undoText
            verify(command !== "")
            compare(menu.itemAt(9).text, "Undo: " + command)
            verify(!redo.visible)
            document.undo()
            verify(redo.visible)
            verify(redo.height > 0)
            compare(redo.text, "Redo: " + command)
            compare(menu.itemAt(9).text, "Undo")
            document.redo()
            verify(!redo.visible)
            compare(redo.height, 0)
        }

        function test_disabledRowsAreMutedAndCannotBeChosen() {
            standIn = documentComponent.createObject(root, {})
            EditorMenuModel.document = standIn
            const menu = openMenu()
            const save = itemNamed(menu, "Save")
            const saveAs = itemNamed(menu, "Save As...")
            verify(!save.enabled)
            compare(String(findChild(save, "menuItemText").color), String(Theme.colors.foregroundMuted))
            compare(String(findChild(saveAs, "menuItemText").color), String(Theme.colors.foregroundSubtle))
            mouseMove(save, 20, 16)
            compare(String(save.background.color), String(Qt.rgba(0, 0, 0, 0)))
            mouseClick(save, 20, 16)
            wait(50)
            verify(menu.opened)
            compare(standIn.saves, [])
        }

        function test_shortcutTexts_data() {
            return [
                { tag: "Save", shortcut: "Ctrl+S", shown: true },
                { tag: "Rotate Capture Counter-Clockwise", shortcut: "Ctrl+Shift+R", shown: true },
                { tag: "Open Settings", shortcut: "", shown: false },
                { tag: "Flip Capture Vertical", shortcut: "", shown: false }
            ]
        }

        function test_shortcutTexts(data) {
            const item = itemNamed(openMenu(), data.tag)
            const label = findChild(item, "menuItemShortcut")
            compare(label.text, data.shortcut)
            compare(label.visible, data.shown)
            if (data.shown) {
                const text = findChild(item, "menuItemText")
                verify(label.x - (text.x + text.implicitWidth) >= 16, label.x + " after " + text.implicitWidth)
                compare(label.x + label.width, item.availableWidth)
            }
        }

        // No row is cut off: each text and its shortcut fit the menu side by side, the longest too.
        function test_everyRowFitsWithItsShortcut() {
            const menu = openMenu()
            let widest = 0
            for (let i = 0; i < menu.count; ++i) {
                const item = menu.itemAt(i)
                const text = findChild(item, "menuItemText")
                if (!text || !item.visible)
                    continue
                const shortcut = findChild(item, "menuItemShortcut")
                const needed = text.implicitWidth + (shortcut.visible ? 16 + shortcut.implicitWidth : 0)
                widest = Math.max(widest, needed)
                verify(needed <= item.availableWidth, text.text + " needs " + needed + " of " + item.availableWidth)
                compare(item.width, menu.availableWidth)
            }
            verify(widest > 280 - menu.leftPadding - menu.rightPadding - 24, "the longest row is " + widest)
        }

        function test_closeGoesThroughTheWindowManager() {
            const menu = openMenu()
            mouseClick(itemNamed(menu, "Close"))
            compare(windowManager.calls, [{ call: "triggerEditorClose", argument: false }])
            tryCompare(menu, "visible", false)
        }

        function test_rowsRunTheirModelAction() {
            const menu = openMenu()
            zoomIns.clear()
            mouseClick(itemNamed(menu, "Zoom In"))
            compare(zoomIns.count, 1)
            compare(analytics.events, [{ name: "view_action", properties: { action: "zoom_in" } }])
            openMenu()
            mouseClick(itemNamed(menu, "Open Settings"))
            compare(windowManager.calls, [{ call: "showWindow", argument: WindowManager.Settings }])
        }

        // In a window too low for every row the menu keeps inside it, and its last row scrolls into view.
        function test_menuKeepsInsideALowWindow_data() {
            return [
                { tag: "600 px", height: 600 },
                { tag: "400 px", height: 400 },
                { tag: "1000 px", height: 1000 }
            ]
        }

        function test_menuKeepsInsideALowWindow(data) {
            editorWindow.height = data.height
            tryCompare(editorWindow, "height", data.height)
            mouseClick(windowButton)
            const menu = windowButton._dropdownMenu
            tryCompare(menu, "opened", true)
            waitForRendering(menu.contentItem)
            const top = menu.contentItem.mapToItem(editorWindow.contentItem, 0, 0).y - menu.topPadding
            verify(top >= 0, "the menu starts at " + top)
            verify(top + menu.height <= data.height, "the menu ends at " + (top + menu.height) + " of " + data.height)
            const list = menu.contentItem
            list.positionViewAtEnd()
            let index = menu.count - 1
            while (!menu.itemAt(index).visible)
                --index
            const last = menu.itemAt(index)
            const lastBottom = last.mapToItem(list, 0, last.height).y
            verify(lastBottom <= list.height + 0.5, last.text + " ends at " + lastBottom + " of " + list.height)
            verify(list.interactive === list.contentHeight > list.height)
            menu.close()
            tryCompare(menu, "visible", false)
        }

        // A window that reaches past the bottom of its screen keeps the whole menu on the screen.
        function test_menuKeepsOnTheScreenBelowALowWindow_data() {
            return [
                { tag: "260 px on the screen", onScreen: 260 },
                { tag: "120 px on the screen", onScreen: 120 }
            ]
        }

        function test_menuKeepsOnTheScreenBelowALowWindow(data) {
            const screenBottom = editorWindow.screen.virtualY + editorWindow.screen.height
            editorWindow.height = 700
            editorWindow.y = screenBottom - data.onScreen
            tryCompare(editorWindow, "y", screenBottom - data.onScreen)
            mouseClick(windowButton)
            const menu = windowButton._dropdownMenu
            tryCompare(menu, "opened", true)
            waitForRendering(menu.contentItem)
            const top = menu.contentItem.mapToItem(editorWindow.contentItem, 0, 0).y - menu.topPadding
            verify(editorWindow.y + top + menu.height <= screenBottom,
                   "the menu ends at " + (editorWindow.y + top + menu.height) + " below " + screenBottom)
            verify(menu.contentItem.interactive, "rows that do not fit scroll")
            menu.close()
            tryCompare(menu, "visible", false)
            editorWindow.y = 0
        }

        // The button at the right end of a window whose right edge is past the screen's: the whole menu,
        // its shortcut column included, keeps on the screen.
        function test_menuKeepsOnTheScreenBesideAWindowPastItsRightEdge_data() {
            return [
                { tag: "300 px past the screen", past: 300 },
                { tag: "60 px past the screen", past: 60 }
            ]
        }

        function test_menuKeepsOnTheScreenBesideAWindowPastItsRightEdge(data) {
            const screenRight = editorWindow.screen.virtualX + editorWindow.screen.width
            windowButton.x = editorWindow.width - 120
            editorWindow.x = screenRight - editorWindow.width + data.past
            tryCompare(editorWindow, "x", screenRight - editorWindow.width + data.past)
            mouseClick(windowButton)
            const menu = windowButton._dropdownMenu
            tryCompare(menu, "opened", true)
            waitForRendering(menu.contentItem)
            const left = editorWindow.x + menu.contentItem.mapToItem(editorWindow.contentItem, 0, 0).x
                - menu.leftPadding
            verify(left + menu.width <= screenRight, "the menu ends at " + (left + menu.width) + " past " + screenRight)
            verify(left >= editorWindow.x, "the menu starts at " + left + " left of the window")
            menu.close()
            tryCompare(menu, "visible", false)
            editorWindow.x = 0
            windowButton.x = 0
        }

        // Scrolled to its end and closed, the menu opens again at its first row.
        function test_menuReopensAtItsFirstRow() {
            const screenBottom = editorWindow.screen.virtualY + editorWindow.screen.height
            editorWindow.height = 700
            editorWindow.y = screenBottom - 200
            tryCompare(editorWindow, "y", screenBottom - 200)
            mouseClick(windowButton)
            const menu = windowButton._dropdownMenu
            tryCompare(menu, "opened", true)
            waitForRendering(menu.contentItem)
            const list = menu.contentItem
            verify(list.interactive, "the rows scroll")
            list.positionViewAtEnd()
            verify(list.contentY > list.originY)
            menu.close()
            tryCompare(menu, "visible", false)
            mouseClick(windowButton)
            tryCompare(menu, "opened", true)
            compare(list.contentY, list.originY)
            menu.close()
            tryCompare(menu, "visible", false)
            editorWindow.y = 0
        }
    }
}
