import QtQuick
import QtTest
import com.orvendale.annotations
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
        fixture.watchLog()
        editor.visible = true
        tryCompare(editor, "active", true, 5000)
        tryVerify(canvasHasFocus, 5000)
        // The GPU limits come from the window's own scene graph once it is initialised.
        tryVerify(() => fixture.logLines("GPUInfo").some(line => line.indexOf("Detected GPU max texture size") >= 0),
                  5000)
        compare(GPUInfo.graphicsApi, "OpenGL")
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

    function showOn(document) {
        createEditor()
        editor.document = document
        editor.visible = true
        tryCompare(editor, "active", true, 5000)
        editor.requestViewportInitialization()
        tryVerify(canvasHasFocus, 5000)
        windowManager.clear()
    }

    // Typed keys reach the window's shortcuts and, through its request handling, the document.
    function test_keysReachTheWholeEditor() {
        const document = fixture.newCapture(400, 300, 1)
        showOn(document)
        verify(fixture.pressKeys("r"))
        tryCompare(EditorSession.tools, "selectedToolType", EditorTypes.Rectangle)
        verify(fixture.pressKeys("ctrl+r"))
        tryCompare(document, "frameRotation", 90)
        compare(EditorSession.tools.selectedToolType, EditorTypes.Rectangle)
        verify(fixture.pressKeys("ctrl+z"))
        tryCompare(document, "frameRotation", 0)
    }

    function test_ctrlWClosesACleanDocument() {
        const document = fixture.cleanDocument("keysClean")
        showOn(document)
        verify(fixture.pressKeys("ctrl+w"))
        tryVerify(() => !fixture.isManaged(document), 5000)
        compare(calls(), ["prepareEditorForHide", "destroyEditorWindow"])
        compare(editor.visible, false)
    }

    // While the close waits for a save, Escape ends the wait: no dialog, the pending open dropped.
    function test_escapeEndsTheWaitForASave() {
        const document = fixture.dirtyDocument("keysWait")
        showOn(document)
        fixture.saveSlowly(document, fixture.savePath("keysWait"), 1500)
        editor.close()
        compare(editor.unsavedChangesDialog.waitingForSave, true)
        verify(fixture.pressKeys("Escape"))
        tryCompare(editor.unsavedChangesDialog, "waitingForSave", false, 3000)
        wait(500)
        compare(editor.unsavedChangesDialog.opened, false)
        compare(calls(), ["clearPendingOpen"])
        verify(fixture.isManaged(document))
        tryCompare(document, "isSaving", false, 5000)
    }
}
