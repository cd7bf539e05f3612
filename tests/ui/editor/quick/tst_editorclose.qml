import QtQuick
import QtTest
import com.orvendale.components

// Every close request with real documents and document manager: ask, close now, or close and let the
// first save finish without the editor; what the window manager is told and the analytics recorded.
EditorCase {
    name: "EditorClose"

    SignalSpy {
        id: popupsDismissed
        target: EditorEvents
        signalName: "dismissPopupsRequested"
    }

    function openOn(document) {
        createEditor()
        editor.document = document
        editor.visible = true
        popupsDismissed.clear()
        analytics.clear()
        windowManager.clear()
    }

    function dialog() {
        return editor.unsavedChangesDialog
    }

    function closeProperties(annotations, frames) {
        return { annotation_count: String(annotations), frame_count: String(frames) }
    }

    function test_aCleanDocumentClosesAtOnce() {
        const document = fixture.cleanDocument("closeClean")
        openOn(document)
        editor.close()
        compare(dialog().visible, false)
        compare(eventNames(), ["editor_session_ended"])
        compare(analytics.events[0].properties, closeProperties(0, 1))
        verify(!fixture.isManaged(document))
        compare(editor.visible, false)
        compare(calls(), ["prepareEditorForHide", "destroyEditorWindow"])
        compare(popupsDismissed.count, 0)
    }

    function test_unsavedChangesAsk() {
        const document = fixture.dirtyDocument("closeDirty")
        openOn(document)
        editor.close()
        tryCompare(dialog(), "opened", true)
        compare(popupsDismissed.count, 1)
        verify(fixture.isManaged(document))
        compare(editor.document, document)
        compare(eventNames(), [])
        // The window manager's pending request waits for the answer; dismissing the dialog drops it.
        compare(calls(), [])
        dialog().dismiss()
        tryCompare(dialog(), "visible", false)
        verify(calls().length > 0 && calls().every(call => call === "clearPendingOpen"))
        verify(fixture.isManaged(document))
        compare(editor.forceClose, false)
        compare(editor.visible, true)
    }

    function test_discardRecordsBothEventsThenCloses() {
        const document = fixture.dirtyDocument("closeDiscard")
        openOn(document)
        editor.close()
        tryCompare(dialog(), "opened", true)
        const discard = findChild(dialog().contentItem, "confirmButton")
        verify(discard)
        mouseClick(discard)
        tryVerify(() => !fixture.isManaged(document))
        compare(eventNames(), ["document_closed_dirty", "editor_session_ended"])
        compare(analytics.events[0].properties, closeProperties(0, 1))
        compare(analytics.events[1].properties, closeProperties(0, 1))
        compare(editor.visible, false)
        // The pending request runs once the editor has gone, also after the dialog's closing.
        tryCompare(dialog(), "visible", false)
        compare(calls(), ["prepareEditorForHide", "destroyEditorWindow"])
    }

    // Not edited, first save still running: handed to the document manager, whose save goes on without the
    // editor; closing it once saved is the shell's.
    function test_aFreshCaptureIsDetachedWhileItsFirstSaveRuns() {
        const document = fixture.firstSaveRunning("closeFresh", 400)
        verify(documentManager.closeStatus(document).canCloseInBackground)
        openOn(document)
        editor.close()
        compare(dialog().visible, false)
        compare(dialog().waitingForSave, false)
        compare(eventNames(), ["editor_session_ended"])
        compare(calls(), ["prepareEditorForHide", "destroyEditorWindow"])
        compare(editor.visible, false)
        verify(fixture.isManaged(document))
        verify(documentManager.currentDocument() !== document)
        tryCompare(document, "isSaving", false, 10000)
        verify(document.isSaved)
        verify(fixture.exists(fixture.savePath("closeFresh")))
    }

    // A busy document always goes to the dialog, even when asked to discard; the flag does not carry over.
    function test_forceCloseOnABusyDocument() {
        const document = fixture.dirtyDocument("closeForced")
        openOn(document)
        fixture.saveSlowly(document, fixture.savePath("closeForced"), 1500)
        verify(document.isSaving)
        editor.forceClose = true
        editor.close()
        compare(editor.forceClose, false)
        compare(dialog().waitingForSave, true)
        compare(eventNames(), [])
        verify(fixture.isManaged(document))
        tryCompare(dialog(), "opened", true, 3000)
        compare(calls(), [])
        dialog().dismiss()
        tryCompare(document, "isSaving", false, 5000)
        verify(fixture.isManaged(document))
    }

    // The mend: a wait that ends clean closes without ever asking, and keeps the window manager's pending open.
    function test_aWaitThatEndsCleanKeepsThePendingOpen() {
        const document = fixture.dirtyDocument("closeWait")
        openOn(document)
        fixture.saveSlowly(document, fixture.savePath("closeWait"), 100)
        editor.close()
        compare(dialog().waitingForSave, true)
        tryVerify(() => !fixture.isManaged(document), 10000)
        compare(dialog().visible, false)
        compare(calls(), ["prepareEditorForHide", "destroyEditorWindow"])
        compare(eventNames(), ["editor_session_ended"])
    }

    function test_dismissingWithNothingOpenReportsCancelled() {
        openOn(fixture.cleanDocument("closeNothing"))
        const cancelled = signalSpy.createObject(null, { target: dialog(), signalName: "cancelled" })
        editor.dismissClosePrompt()
        compare(cancelled.count, 1)
        compare(calls(), ["clearPendingOpen"])
        cancelled.destroy()
    }

    function test_aCloseWithoutADocument() {
        openOn(null)
        editor.close()
        compare(eventNames(), ["editor_session_ended"])
        compare(analytics.events[0].properties, closeProperties(0, 0))
        compare(calls(), ["prepareEditorForHide", "destroyEditorWindow"])
        compare(editor.visible, false)
    }

    // The dialog brings a hidden editor forward only when the user has to answer.
    function test_theDialogShowsAHiddenEditor() {
        const document = fixture.dirtyDocument("closeHidden")
        openOn(document)
        editor.visible = false
        editor.close()
        tryCompare(dialog(), "opened", true)
        compare(editor.visible, true)
    }

    // The dialog's save waits for the save; a clean one closes the editor with the file written.
    function test_savingFromTheDialogCloses() {
        const document = fixture.dirtyDocument("closeSave")
        openOn(document)
        editor.close()
        tryCompare(dialog(), "opened", true)
        const save = findChild(dialog().contentItem, "confirmSaveButton")
        verify(save)
        mouseClick(save)
        tryVerify(() => !fixture.isManaged(document), 5000)
        verify(fixture.exists(fixture.savePath("closeSave")))
        compare(eventNames(), ["editor_session_ended"])
        tryCompare(dialog(), "visible", false)
        compare(calls(), ["prepareEditorForHide", "destroyEditorWindow"])
    }

    // A save that fails keeps the editor and its dialog, and drops the request that waited for the close.
    function test_aFailedSaveDropsThePendingRequest() {
        const document = fixture.unsavableDocument("closeUnsavable")
        openOn(document)
        editor.close()
        tryCompare(dialog(), "opened", true)
        compare(calls(), [])
        const failed = signalSpy.createObject(null, { target: document, signalName: "documentSaveError" })
        mouseClick(findChild(dialog().contentItem, "confirmSaveButton"))
        tryCompare(failed, "count", 1, 5000)
        compare(calls(), ["clearPendingOpen"])
        tryCompare(findChild(dialog().contentItem, "confirmSaveButton"), "text", "Retry")
        compare(dialog().visible, true)
        compare(editor.visible, true)
        verify(fixture.isManaged(document))
        failed.destroy()
    }

    function test_saveForCloseSkipsABusyDocument() {
        const document = fixture.dirtyDocument("closeBusySave")
        openOn(document)
        fixture.saveSlowly(document, fixture.savePath("closeBusySave"), 300)
        const saves = signalSpy.createObject(null, { target: document, signalName: "saveAlreadyInProgress" })
        editor.saveForClose("")
        compare(saves.count, 0)
        tryCompare(document, "isSaving", false, 5000)
        saves.destroy()
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }
}
