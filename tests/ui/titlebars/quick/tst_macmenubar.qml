import QtQuick
import QtQuick.Controls.Basic
import QtTest
import com.orvendale.testing
import com.orvendale.components
import "."

// The native menu bar's component in a test window: its menus made once from the model, rows that follow
// the model, Close closing the window itself and every other row running its model action.
Item {
    id: root

    Component {
        id: windowComponent

        ApplicationWindow {
            id: window
            property int closeRequests: 0
            width: 400
            height: 300
            visible: true
            menuBar: MacMenuBar { targetWindow: window }
            onClosing: close => {
                ++closeRequests
                close.accepted = false
            }
        }
    }

    Component {
        id: documentComponent
        DocumentStandIn {}
    }

    SignalSpy { id: zoomOuts; target: EditorEvents; signalName: "zoomOutRequested" }

    UiTestCase {
        name: "MacMenuBar"
        when: windowShown

        property var window: null
        property var standIn: null

        function init() {
            windowManager.clear()
            analytics.clear()
            window = createTemporaryObject(windowComponent, root)
            tryCompare(window, "visible", true)
        }

        function cleanup() {
            EditorMenuModel.document = null
            if (standIn)
                standIn.destroy()
            standIn = null
        }

        function menuNamed(title) {
            const bar = window.menuBar
            for (let i = 0; i < bar.count; ++i) {
                if (bar.menuAt(i).title === title)
                    return bar.menuAt(i)
            }
            return null
        }

        function texts(menu) {
            menu.open()
            tryCompare(menu, "opened", true)
            const lines = []
            for (let i = 0; i < menu.count; ++i) {
                const item = menu.itemAt(i)
                lines.push(item instanceof MenuSeparator ? "—" : item.text + (item.visible ? "" : " (hidden)"))
            }
            menu.close()
            tryCompare(menu, "visible", false)
            return lines
        }

        function test_menusAreBuiltFromTheModel() {
            const bar = window.menuBar
            tryCompare(bar, "count", 4)
            compare([0, 1, 2, 3].map(i => bar.menuAt(i).title), ["File", "Edit", "View", "Help"])
            compare(texts(menuNamed("File")),
                    ["Save", "Save As...", "—", "Export Image...", "—", "Close", "—", "Open Settings"])
            compare(texts(menuNamed("Edit")),
                    ["Undo", "Redo (hidden)", "—", "Rotate Capture Clockwise", "Rotate Capture Counter-Clockwise", "—",
                     "Flip Capture Horizontal", "Flip Capture Vertical", "—", "Reset Artboard"])
            compare(texts(menuNamed("View")), ["Zoom In", "Zoom Out", "Actual Size", "Fit to Window"])
            compare(texts(menuNamed("Help")), ["Check for Updates..."])
        }

        function test_rowsFollowTheModel() {
            tryCompare(window.menuBar, "count", 4)
            const file = menuNamed("File")
            const edit = menuNamed("Edit")
            verify(!file.itemAt(0).enabled)
            standIn = documentComponent.createObject(root, { isDirty: true })
            EditorMenuModel.document = standIn
            verify(file.itemAt(0).enabled)
            verify(file.itemAt(1).enabled)
            standIn.canRedo = true
            standIn.redoText = "Add Arrow"
            compare(texts(edit)[1], "Redo: Add Arrow")
            standIn.canRedo = false
            compare(texts(edit)[1], "Redo: Add Arrow (hidden)")
            standIn.isSaving = true
            compare(file.itemAt(0).text, "Saving...")
            verify(!file.itemAt(1).enabled)
            compare(window.menuBar.count, 4)
            compare(file.count, 8)
        }

        function test_closeClosesTheWindow() {
            tryCompare(window.menuBar, "count", 4)
            menuNamed("File").itemAt(5).triggered()
            compare(window.closeRequests, 1)
            compare(windowManager.calls, [])
        }

        function test_otherRowsRunTheirAction() {
            tryCompare(window.menuBar, "count", 4)
            zoomOuts.clear()
            menuNamed("View").itemAt(1).triggered()
            compare(zoomOuts.count, 1)
            menuNamed("File").itemAt(7).triggered()
            compare(windowManager.calls, [{ call: "showWindow", argument: WindowManager.Settings }])
            compare(window.closeRequests, 0)
        }
    }
}
