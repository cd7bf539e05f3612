import QtQuick
import QtTest
import com.orvendale.components
import "../quick"

// The window under a real window manager: showing activates it and hands the canvas the keyboard focus,
// hiding turns the eyedropper off, and the close dialog brings a hidden editor forward.
EditorCase {
    name: "EditorShown"

    function canvasHasFocus() {
        for (let focused = editor.activeFocusItem; focused; focused = focused.parent) {
            if (focused === editor.zoomableCanvas)
                return true
        }
        return false
    }

    function test_showingActivatesAndFocusesTheCanvas() {
        createEditor()
        editor.document = fixture.newCapture(400, 300, 1)
        editor.visible = true
        tryCompare(editor, "active", true, 5000)
        tryVerify(canvasHasFocus, 5000)
        EditorSession.eyedropperActive = true
        editor.visible = false
        // The window reports the change once the window system has hidden it.
        tryCompare(EditorSession, "eyedropperActive", false)

        // Shown again, the canvas takes the focus back.
        editor.visible = true
        tryCompare(editor, "active", true, 5000)
        tryVerify(canvasHasFocus, 5000)
    }

    function test_theDialogRaisesAHiddenEditor() {
        createEditor()
        const document = fixture.dirtyDocument("shownDirty")
        editor.document = document
        editor.close()
        tryCompare(editor.unsavedChangesDialog, "opened", true)
        compare(editor.visible, true)
        tryCompare(editor, "active", true, 5000)
        editor.unsavedChangesDialog.dismiss()
        tryCompare(editor.unsavedChangesDialog, "visible", false)
        verify(fixture.isManaged(document))
    }

    // Frameless from set-up on; neither showing nor the modal dialog changes the flags.
    function test_framelessWithConstantFlags() {
        createEditor()
        const flags = editor.flags
        verify(flags & Qt.FramelessWindowHint)
        editor.document = fixture.dirtyDocument("flagsDirty")
        editor.visible = true
        tryCompare(editor, "active", true, 5000)
        editor.close()
        tryCompare(editor.unsavedChangesDialog, "opened", true)
        compare(editor.flags, flags)
        editor.unsavedChangesDialog.dismiss()
        compare(editor.flags, flags)
    }
}
