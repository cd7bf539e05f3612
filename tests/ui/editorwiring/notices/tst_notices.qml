import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.export
import com.orvendale.components
import ".."

// What the editor window tells the user, one row per trigger: recognition of the artboard and its results,
// the document's asset and clipboard errors, the export manager's outcomes; the menu's two dialogs; and the
// toasts painting above an open close dialog; and the shadows left out past the shadow budget, told once
// a document; and a read-protected document's notice and its two ways to save.
Item {
    id: page
    width: 400
    height: 300

    EditorWindowStandIn {
        id: window
        EditorNotifications { id: notifications; editor: window; shadowBudget: shadows }
        DamagedDocumentPrompt {
            id: damagedPrompt
            document: window.document
            content: window.zoomableCanvas.exportableContent
        }
    }

    ShadowBudget { id: shadows }

    Component {
        id: allowanceComponent
        ShadowAllowance { budget: shadows; captureSize: Qt.size(128, 128) }
    }

    SignalSpy { id: toasts; target: EditorEvents; signalName: "toastRequested" }
    SignalSpy { id: exports; target: ExportManager; signalName: "exportCompleted" }
    SignalSpy { id: failures; target: ExportManager; signalName: "exportFailed" }

    Component {
        id: savedSpyComponent
        SignalSpy { signalName: "documentSaved" }
    }

    UiTestCase {
        name: "EditorNotices"
        when: windowShown

        property real defaultShadowLimit: 0

        function initTestCase() {
            defaultShadowLimit = shadows.limit
            window.show()
            waitForRendering(window.contentItem)
        }

        function init() {
            window.showDocument(fixture.newDocument(800, 600))
            window.dialogsOpened = []
            ocrService.clear()
            notifications.toastManager.toastModel.clear()
            toasts.clear()
            exports.clear()
            failures.clear()
        }

        function cleanup() {
            shadows.limit = defaultShadowLimit
            window.unsavedChangesDialog.dismiss()
            window.closeStatus = { busy: false, busyReason: "", dirtyCount: 0, error: "", canCloseInBackground: false }
            window.showDocument(null)
            fixture.release()
        }

        function toastRows() {
            return toasts.signalArguments.map(args => [args[0], args[1], args[2], args[3]])
        }

        function selectArtboard(w, h) {
            window.captureModel.updateCurrentSelection(0, 0, w, h)
            compare(window.captureModel.nativeSelectionMask, Qt.rect(0, 0, w, h))
        }

        function test_toastsOfEachTrigger_data() {
            const ok = EditorTypes.ToastState.Success
            const warning = EditorTypes.ToastState.Warning
            const error = EditorTypes.ToastState.Error
            return [
                { tag: "one line read", raise: () => ocrService.ocrCompleted(1, 12, "editor_artboard"),
                  toast: ["OCR", "1 line copied to clipboard.", ok, 3500] },
                { tag: "no line read", raise: () => ocrService.ocrCompleted(0, 0, "editor_artboard"),
                  toast: ["OCR", "0 lines copied to clipboard.", ok, 3500] },
                { tag: "three lines read elsewhere", raise: () => ocrService.ocrCompleted(3, 40, "hotkey"),
                  toast: ["OCR", "3 lines copied to clipboard.", ok, 3500] },
                { tag: "recognition failed", raise: () => ocrService.ocrFailed("No text detected in the selected region.", "editor_artboard"),
                  toast: ["OCR", "No text detected in the selected region.", warning, 4000] },
                { tag: "an import of a missing file", toast: ["Import Failed", "", error, 0],
                  raise: () => compare(window.document.assetManager.importAsset("file://" + scratchFolder + "/missing.png"), "") },
                { tag: "a paste without annotations", toast: ["Paste Failed", "", error, 4000],
                  raise: () => { fixture.setClipboardText("plain words"); window.document.clipboardManager.pasteAnnotations() } },
                { tag: "an export without a path", toast: ["Export Failed", "No file path specified", error, 4000],
                  raise: () => ExportManager.exportToFile(window.zoomableCanvas.exportableContent, 1.0, "PNG", "") },
                { tag: "a drag with a drop", raise: () => ExportManager.dragCompleted(true),
                  toast: ["Drag & Drop", "Image dropped", ok, 2000] },
                { tag: "a drag without a drop", raise: () => ExportManager.dragCompleted(false), toast: null }
            ]
        }

        function test_toastsOfEachTrigger(data) {
            data.raise()
            if (!data.toast) {
                wait(50)
                compare(toasts.count, 0)
                return
            }
            tryCompare(toasts, "count", 1)
            const row = toastRows()[0]
            compare(row[0], data.toast[0])
            if (data.toast[1] !== "")
                compare(row[1], data.toast[1])
            else
                verify(row[1] !== "", "the service's own text")
            compare(row.slice(2), data.toast.slice(2))
            compare(notifications.toastManager.toastModel.count, 1, "shown")
        }

        function test_aCopyShowsCopiedAndAFileExportNothing() {
            ExportManager.copyToClipboard(window.zoomableCanvas.exportableContent, 1.0)
            tryCompare(exports, "count", 1, 5000)
            compare(exports.signalArguments[0][0], "clipboard")
            compare(toastRows(), [["Copied", "Copied to clipboard", EditorTypes.ToastState.Success, 2000]])
            ExportManager.exportToFile(window.zoomableCanvas.exportableContent, 1.0, "PNG",
                                       Qt.url("file://" + scratchFolder + "/shot.png"))
            tryCompare(exports, "count", 2, 5000)
            compare(failures.count, 0)
            wait(50)
            compare(toasts.count, 1, "no toast for a file")
        }

        function test_aDownscaledImportNamesBothSizes() {
            fixture.setClipboardImage(10000, 60)
            verify(window.document.assetManager.importFromClipboard() !== "")
            tryCompare(toasts, "count", 1)
            const row = toastRows()[0]
            compare(row[0], "Resized Large Image")
            compare(row[1], "Image downscaled from 10000x60 to 8192x49")
            compare(row.slice(2), [EditorTypes.ToastState.Warning, 0])
        }

        function test_anEarlierDocumentsErrorsShowNothing() {
            const earlier = window.document
            window.showDocument(fixture.newDocument(640, 480))
            compare(earlier.assetManager.importAsset("file://" + scratchFolder + "/missing.png"), "")
            fixture.setClipboardText("plain words")
            earlier.clipboardManager.pasteAnnotations()
            wait(50)
            compare(toasts.count, 0)
            compare(window.document.assetManager.importAsset("file://" + scratchFolder + "/missing.png"), "")
            tryCompare(toasts, "count", 1)
        }

        function test_artboardRecognition_data() {
            return [
                { tag: "1 x 500 is refused", w: 1, h: 500, reads: false, toast: "Adjust the artboard first." },
                { tag: "500 x 1 is refused", w: 500, h: 1, reads: false, toast: "Adjust the artboard first." },
                { tag: "2 x 2 is read", w: 2, h: 2, reads: true, toast: "" },
                { tag: "the whole frame is read", w: 800, h: 600, reads: true, toast: "" }
            ]
        }

        function test_artboardRecognition(data) {
            selectArtboard(data.w, data.h)
            EditorEvents.ocrArtboardRequested()
            compare(ocrService.calls.length, data.reads ? 1 : 0)
            if (data.reads) {
                const call = ocrService.calls[0]
                verify(call.captureModel === window.captureModel)
                compare(call.frameIndex, 0)
                compare(call.rect, Qt.rect(0, 0, data.w, data.h))
                compare(call.sourceLabel, "editor_artboard")
            }
            compare(toastRows(), data.toast === "" ? [] : [["OCR", data.toast, EditorTypes.ToastState.Warning, 3000]])
        }

        function test_recognitionWithoutACaptureDoesNothing() {
            window.showDocument(null)
            EditorEvents.ocrArtboardRequested()
            compare(ocrService.calls.length, 0)
            compare(toasts.count, 0)
        }

        // Two shadows where one fits fill the budget; the toast names the limit, and comes again only
        // for another document.
        function test_shadowsLeftOutAreToldOnceADocument() {
            shadows.limit = 1024 * 1024
            const first = createTemporaryObject(allowanceComponent, page)
            verify(first.bytes < shadows.limit && 2 * first.bytes > shadows.limit, "one shadow fits: " + first.bytes)
            const second = createTemporaryObject(allowanceComponent, page)
            tryCompare(shadows, "full", true)
            tryCompare(toasts, "count", 1)
            compare(toastRows(), [["Shadows Left Out", "Some shadows are not drawn: a document's shadows take at most "
                                   + "1 MB of memory. Every shadow is kept and saved.", EditorTypes.ToastState.Warning, 0]])
            verify(first.granted && !second.granted, "the first one draws")
            second.destroy()
            tryCompare(shadows, "full", false)
            createTemporaryObject(allowanceComponent, page)
            tryCompare(shadows, "full", true)
            wait(50)
            compare(toasts.count, 1, "once for the document")
            shadows.limit = 2048 * 1024
            compare(shadows.full, false)
            window.showDocument(fixture.newDocument(640, 480))
            shadows.limit = 1024 * 1024
            tryCompare(toasts, "count", 2)
        }

        function test_theMenusDialogs() {
            EditorMenuModel.document = window.document
            EditorMenuModel.saveAs()
            EditorMenuModel.exportImage()
            compare(window.dialogsOpened, ["saveAs", "export"])
            EditorMenuModel.document = null
        }

        // The close dialog's box and its dimming are children of the window's overlay; the toasts paint
        // above both only as a later sibling of a higher z there (their pixels: tst_feedbackxcb).
        function test_aToastShowsAboveTheOpenCloseDialog() {
            window.closeStatus = { busy: false, busyReason: "", dirtyCount: 1, error: "", canCloseInBackground: false }
            window.unsavedChangesDialog.requestExit()
            tryCompare(window.unsavedChangesDialog, "opened", true)
            verify(window.unsavedChangesDialog.modal)
            EditorEvents.showToast("Save Failed", "Disk full", EditorTypes.ToastState.Error, 0)
            const manager = notifications.toastManager
            const overlay = manager.parent
            const box = window.unsavedChangesDialog.contentItem.parent
            verify(overlay !== null && box.parent === overlay, "the toasts share the dialog's overlay")
            const dim = findChild(overlay, "confirmDim")
            verify(dim !== null && dim.visible, "the dialog dims the window")
            verify(manager.visible)
            compare(manager.width, overlay.width)
            compare(manager.height, overlay.height)
            verify(manager.z > box.z && manager.z > dim.z, "z " + manager.z + " over " + box.z + " and " + dim.z)
            compare(manager.toastModel.count, 1)
            const column = findChild(manager, "toastColumn")
            tryVerify(() => column.height > 0)
        }
        // A read-protected document says what is damaged as it shows. Its save asks first: a new capture
        // beside the file leaves the file as it was, a replacement does so only after a confirmation that
        // names what is lost.
        function test_aReadProtectedDocument_data() {
            return [
                { tag: "saved as a new capture", replace: false },
                { tag: "replacing the original", replace: true }
            ]
        }

        function test_aReadProtectedDocument(data) {
            const folder = scratchFolder + "/protected-" + (data.replace ? "replaced" : "beside")
            const damaged = fixture.damagedDocument(folder)
            verify(damaged !== null && damaged.isReadProtected)
            const original = damaged.filePath()
            const before = fixture.fileDigest(original)
            const damage = "Some annotations in this file are damaged and were not loaded"
            window.showDocument(damaged)
            tryCompare(toasts, "count", 1)
            const notice = toastRows()[0]
            compare(notice[0], "Opened Read-Protected")
            verify(notice[1].indexOf(damage) >= 0, notice[1])
            compare(notice[2], EditorTypes.ToastState.Warning)

            const saved = createTemporaryObject(savedSpyComponent, page, { target: damaged })
            damaged.saveAsync("")
            const choice = damagedPrompt.saveChoice
            tryCompare(choice, "opened", true)
            verify(findChild(choice.contentItem, "confirmMessage").text.indexOf(damage) >= 0)
            compare(fixture.fileDigest(original), before, "nothing written before a choice")
            if (!data.replace) {
                mouseClick(findChild(choice.contentItem, "confirmSaveButton"))
                tryCompare(saved, "count", 1, 10000)
                compare(saved.signalArguments[0][0], folder + "/damaged (2).kescapture")
                compare(fixture.fileDigest(original), before)
                verify(!damaged.isReadProtected)
                return
            }
            mouseClick(findChild(choice.contentItem, "confirmButton"))
            const confirmation = damagedPrompt.replaceConfirmation
            tryCompare(confirmation, "opened", true)
            verify(findChild(confirmation.contentItem, "confirmMessage").text.indexOf(damage) >= 0)
            compare(fixture.fileDigest(original), before, "nothing written before the confirmation")
            mouseClick(findChild(confirmation.contentItem, "confirmButton"))
            tryCompare(saved, "count", 1, 10000)
            compare(saved.signalArguments[0][0], original)
            verify(fixture.fileDigest(original) !== before, "the original is replaced")
        }
    }
}
