import QtQuick
import QtQuick.Controls.Basic
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The text field's themed menu: which entries are enabled, that the right button opens it at the
// pointer, and that Cut, Copy and Paste go through the X11 clipboard.
Item {
    id: page
    width: 500
    height: 400

    Component {
        id: fieldComponent
        ThemedTextField {
            x: 20
            y: 20
            width: 240
        }
    }

    UiTestCase {
        name: "ThemedTextFieldMenu"
        when: windowShown

        function create(properties) {
            const field = createTemporaryObject(fieldComponent, page, properties)
            verify(field)
            return field
        }

        function entriesOf(field) {
            const menu = field.contextMenu
            return ["cutItem", "copyItem", "pasteItem", "selectAllItem"].map(name => findChild(menu.contentItem, name)
                                                                                      || itemNamed(menu, name))
        }

        function itemNamed(menu, name) {
            for (let i = 0; i < menu.count; ++i)
                if (menu.itemAt(i).objectName === name)
                    return menu.itemAt(i)
            return null
        }

        function openMenu(field) {
            mouseClick(field, 30, field.height / 2, Qt.RightButton)
            tryVerify(() => field.contextMenu.opened, 1000)
        }

        function closeMenu(field) {
            field.contextMenu.close()
            tryVerify(() => !field.contextMenu.visible, 1000)
        }

        // Rows: the field, whether all its text is selected, and Cut, Copy, Paste, Select All enabled.
        function test_enabledEntries_data() {
            return [
                { tag: "editable with selection", text: "hello", readOnly: false, select: true, enabled: [true, true, true, true] },
                { tag: "editable without selection", text: "hello", readOnly: false, select: false, enabled: [false, false, true, true] },
                { tag: "read-only with selection", text: "/home/me/Pictures", readOnly: true, select: true, enabled: [false, true, false, true] },
                { tag: "read-only without selection", text: "/home/me", readOnly: true, select: false, enabled: [false, false, false, true] },
                { tag: "empty editable", text: "", readOnly: false, select: false, enabled: [false, false, true, false] },
            ]
        }

        function test_enabledEntries(data) {
            const field = create({ text: data.text, readOnly: data.readOnly })
            field.forceActiveFocus()
            if (data.select)
                field.selectAll()
            else
                field.deselect()
            compare(entriesOf(field).map(entry => entry.enabled), data.enabled)
            compare(entriesOf(field).map(entry => entry.text), ["Cut", "Copy", "Paste", "Select All"])
        }

        function test_rightButtonOpensAtThePointer() {
            const field = create({ text: "hello" })
            openMenu(field)
            const menu = field.contextMenu
            verify(Math.abs(menu.x - 30) <= 1, "at the pointer: " + menu.x)
            closeMenu(field)
        }

        function test_pasteStaysEnabledWithAnEmptyClipboard() {
            clipboard.setText("")
            const field = create({ text: "" })
            verify(entriesOf(field)[2].enabled)
        }

        function test_cutCopyPasteThroughTheClipboard() {
            const field = create({ text: "capture folder" })
            field.forceActiveFocus()
            field.select(0, 7)
            openMenu(field)
            entriesOf(field)[1].triggered()
            tryVerify(() => clipboard.text() === "capture", 2000, "copied: " + clipboard.text())
            compare(field.text, "capture folder")
            closeMenu(field)

            field.select(7, 14)
            entriesOf(field)[0].triggered()
            tryVerify(() => clipboard.text() === " folder", 2000, "cut: " + clipboard.text())
            compare(field.text, "capture")

            clipboard.setText(" history")
            field.cursorPosition = field.length
            entriesOf(field)[2].triggered()
            compare(field.text, "capture history")

            entriesOf(field)[3].triggered()
            compare(field.selectedText, "capture history")
        }

        function test_readOnlyFieldCopiesButKeepsItsText() {
            clipboard.setText("untouched")
            const field = create({ text: "/home/me/Pictures", readOnly: true })
            field.forceActiveFocus()
            field.selectAll()
            entriesOf(field)[1].triggered()
            tryVerify(() => clipboard.text() === "/home/me/Pictures", 2000)
            compare(field.text, "/home/me/Pictures")
        }
    }
}
