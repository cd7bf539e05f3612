import QtQuick
import QtQuick.Controls.Basic
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The program without an updater (the context object missing or null): no Help menu, nothing to check,
// and the title-bar menu ends with the View rows.
Item {
    width: 400
    height: 300

    WindowsMenuButton {
        id: menuButton
        height: 40
    }

    UiTestCase {
        name: "NoUpdater"
        when: windowShown

        function test_noHelpMenu() {
            verify(!EditorMenuModel.hasUpdater)
            verify(!EditorMenuModel.canCheckUpdates)
            compare(EditorMenuModel.menuStructure.map(menu => menu.title), ["File", "Edit", "View"])
            EditorMenuModel.checkForUpdates()
            compare(analytics.events, [])
        }

        function test_menuEndsWithTheViewRows() {
            mouseClick(menuButton)
            const menu = menuButton._dropdownMenu
            tryCompare(menu, "opened", true)
            compare(menu.itemAt(menu.count - 1).text, "Fit to Window")
            verify(menu.itemAt(menu.count - 5) instanceof MenuSeparator)
            menu.close()
        }
    }
}
