import QtQuick
import QtTest
import com.orvendale.annotations
import com.orvendale.document
import com.orvendale.export
import com.orvendale.platform
import com.orvendale.components

// The window's file dialogs and what their accept handlers do, the media placement, the pinned window
// and the document's save signals.
EditorCase {
    name: "EditorFiles"

    SignalSpy {
        id: addRequests
        target: EditorEvents
        signalName: "annotationAddRequested"
    }

    SignalSpy {
        id: toasts
        target: EditorEvents
        signalName: "toastRequested"
    }

    function initTestCase() {
        // The dialogs open only in a folder that exists.
        SettingsManager.saveDirectory = fixture.folder()
    }

    function init() {
        addRequests.clear()
        toasts.clear()
    }

    function dialogNamed(name) {
        const found = findChild(editor, name)
        verify(found !== null, "no dialog " + name)
        return found
    }

    function test_exportFormatFromTheName_data() {
        return [
            { tag: "shot.jpg", file: "shot.jpg", filter: 0, format: "JPEG" },
            { tag: "shot.tif", file: "shot.tif", filter: 0, format: "TIFF" },
            { tag: "shot.PNG", file: "shot.PNG", filter: 1, format: "PNG" },
            { tag: "shot.xyz", file: "shot.xyz", filter: 1, format: "" }
        ]
    }

    function test_exportFormatFromTheName(data) {
        createEditor()
        editor.document = fixture.newCapture(100, 50, 1)
        const dialog = dialogNamed("exportDialog")
        const expected = data.format !== "" ? data.format : dialog.formats[data.filter]
        verify(dialog.formats.indexOf(expected) >= 0, "the writer lacks " + expected)
        dialog.selectedNameFilterIndex = data.filter
        dialog.selectedFile = "file://" + fixture.savePath("exported").replace(".kescapture", "/" + data.file)
        dialog.accepted()
        compare(eventNames(), ["image_exported"])
        compare(analytics.events[0].properties, { format: expected, scale: String(EditorSession.exportScale),
                                                  source: "editor" })
    }

    function test_noDocumentExportsNothing() {
        createEditor()
        const dialog = dialogNamed("exportDialog")
        dialog.selectedFile = "file:///tmp/shot.png"
        dialog.accepted()
        compare(eventNames(), [])
    }

    // Each opening starts on the editor's export format with the document's title, whatever was chosen before.
    function test_exportDialogResetsFilterAndName() {
        createEditor()
        const document = fixture.newCapture(100, 50, 1)
        fixture.setTitle(document, "Shot 7")
        editor.document = document
        const dialog = dialogNamed("exportDialog")
        compare(dialog.formats.slice(0, 2), ["PNG", "JPEG"])
        compare(dialog.nameFilters[1], "JPEG Files (*.jpeg)")
        EditorSession.exportFormat = "JPEG"
        dialog.selectedNameFilterIndex = 0
        dialog.selectedFile = "file:///tmp/elsewhere.png"
        editor.openExportDialog()
        compare(dialog.selectedNameFilterIndex, 1)
        verify(String(dialog.selectedFile).startsWith(String(dialog.currentFolder) + "/Shot"), String(dialog.selectedFile))
        compare(dialog.defaultSuffix, "jpeg")
        dialog.close()
        EditorSession.exportFormat = "PNG"
    }

    function test_saveAsOpensInTheSaveFolder() {
        createEditor()
        const document = fixture.newCapture(100, 50, 1)
        fixture.setTitle(document, "Project")
        editor.document = document
        const dialog = dialogNamed("saveAsDialog")
        editor.openSaveAsDialog()
        compare(dialog.currentFolder, SettingsManager.saveDirectoryUrl)
        compare(dialog.nameFilters, ["kescapture files (*.kescapture)"])
        compare(dialog.defaultSuffix, "kescapture")
        compare(String(dialog.selectedFile), String(SettingsManager.saveDirectoryUrl) + "/Project.kescapture")
        dialog.close()
    }

    // A title too long to read is offered as the window shows it, cut with an ellipsis.
    function test_dialogsOfferTheShownTitle_data() {
        return [
            { tag: "save as", dialog: "saveAsDialog", open: () => editor.openSaveAsDialog() },
            { tag: "export", dialog: "exportDialog", open: () => editor.openExportDialog() }
        ]
    }

    function test_dialogsOfferTheShownTitle(data) {
        createEditor()
        const document = fixture.newCapture(100, 50, 1)
        fixture.setTitle(document, "T".repeat(100000))
        editor.document = document
        const dialog = dialogNamed(data.dialog)
        data.open()
        const offered = String(dialog.selectedFile)
        const name = decodeURIComponent(offered.slice(offered.lastIndexOf("/") + 1))
        verify(name.startsWith("T".repeat(255) + "\u2026"), name.slice(0, 300))
        verify(name.length < 300, "offered a name of " + name.length + " characters")
        dialog.close()
    }

    function test_acceptingSaveAsSavesThere() {
        createEditor()
        const document = fixture.dirtyDocument("saveAsSource")
        editor.document = document
        const target = fixture.savePath("savedAs")
        const dialog = dialogNamed("saveAsDialog")
        dialog.selectedFile = "file://" + target
        dialog.accepted()
        tryVerify(() => fixture.exists(target), 5000)
        tryCompare(document, "isSaving", false, 5000)
    }

    // An image opened from disk has no file of its own: a save in place asks where.
    function test_aSaveWithoutAFileOpensSaveAs() {
        createEditor()
        const document = fixture.openedImage("noFile")
        editor.document = document
        const dialog = dialogNamed("saveAsDialog")
        dialog.currentFolder = "file:///tmp"
        document.saveAsync()
        compare(dialog.currentFolder, SettingsManager.saveDirectoryUrl)
        dialog.close()
    }

    // An image opened from disk and never saved: however its Save As dialog ends, the document stays
    // saveable and the dialog opens again; a save that fails says why and where.
    function test_anEndedDialogLeavesTheImageSaveable_data() {
        return [
            { tag: "cancelled", end: "cancel", saved: false },
            { tag: "could not be shown", end: "unavailable", saved: false },
            { tag: "failed save", end: "fail", saved: false },
            { tag: "answered", end: "accept", saved: true }
        ]
    }

    function test_anEndedDialogLeavesTheImageSaveable(data) {
        createEditor()
        const document = fixture.openedImage("neverSaved" + data.end)
        editor.document = document
        const dialog = dialogNamed("saveAsDialog")
        document.saveAsync()
        const target = fixture.savePath("answered" + data.end)
        if (data.end === "cancel") {
            dialog.rejected()
        } else if (data.end === "unavailable") {
            // No portal and no widget application here: the dialog ends at once, shown nowhere.
            tryCompare(dialog, "visible", false, 5000)
        } else {
            const blocker = fixture.textFile("blocker" + data.end)
            dialog.selectedFile = "file://" + (data.end === "fail" ? blocker + "/inside.kescapture" : target)
            dialog.accepted()
            tryCompare(document, "isSaving", false, 5000)
            tryCompare(document, "isCapturingThumbnail", false, 5000)
        }
        compare(document.isSaved, data.saved)
        compare(fixture.exists(target), data.saved)
        if (data.end === "fail") {
            const last = toasts.signalArguments[toasts.count - 1]
            compare(last[0], "Save Failed")
            verify(String(last[1]).indexOf("Failed to create save directory") >= 0, last[1])
            verify(String(last[1]).indexOf("inside.kescapture") >= 0, last[1])
        }
        verify(EditorMenuModel.canSaveAs)
        compare(editor.canSave, !data.saved)
        tryCompare(dialog, "visible", false, 5000)
        EditorMenuModel.saveAs()
        verify(dialog.visible || String(dialog.selectedFile).indexOf(document.title) >= 0)
        tryCompare(dialog, "visible", false, 5000)
    }

    function test_saveSignalsRaiseToasts() {
        createEditor()
        const document = fixture.dirtyDocument("toasts")
        editor.document = document
        fixture.saveSlowly(document, fixture.savePath("toasts"), 300)
        document.saveAsync()
        compare(toasts.count, 1)
        compare(Array.prototype.slice.call(toasts.signalArguments[0], 0, 4),
                ["Save in Progress", "Please wait for the current save to complete.", EditorTypes.ToastState.Info, 0])
        document.documentSaveError("Failed to save document", "write")
        compare(toasts.count, 2)
        compare(Array.prototype.slice.call(toasts.signalArguments[1], 0, 4),
                ["Save Failed", "Failed to save document", EditorTypes.ToastState.Error, 0])
        // The window's own toast stack shows both, above everything in the window.
        const stack = findChild(editor.contentItem.parent, "editorToasts")
        verify(stack !== null)
        compare(stack.toastModel.count, 2)
        compare(stack.toastModel.get(1).toastTitle, "Save Failed")
        tryCompare(document, "isSaving", false, 5000)
    }

    function test_mediaPlacement_data() {
        return [
            { tag: "4000x3000 shrinks", width: 4000, height: 3000, position: Qt.point(-96, -252),
              end: Qt.point(2112, 1584) },
            { tag: "100x50 keeps its size", width: 100, height: 50, position: Qt.point(910, 515),
              end: Qt.point(100, 50) }
        ]
    }

    function test_mediaPlacement(data) {
        createEditor()
        editor.document = fixture.newCapture(1920, 1080, 1)
        verify(editor.createMediaAnnotation("asset-1", { type: "image", width: data.width, height: data.height }))
        compare(addRequests.count, 1)
        compare(addRequests.signalArguments[0][0], "media")
        const properties = addRequests.signalArguments[0][1]
        compare(properties.assetId, "asset-1")
        compare(properties.originalWidth, data.width)
        compare(properties.originalHeight, data.height)
        fuzzyCompare(properties.position.x, data.position.x, 1e-6)
        fuzzyCompare(properties.position.y, data.position.y, 1e-6)
        compare(properties.startPoint, Qt.point(0, 0))
        fuzzyCompare(properties.endPoint.x, data.end.x, 1e-6)
        fuzzyCompare(properties.endPoint.y, data.end.y, 1e-6)
    }

    function test_incompleteAssetInfoAddsNothing_data() {
        return [
            { tag: "no type", info: { width: 10, height: 10 },
              line: "Asset info validation failed - type: null, width: 10, height: 10" },
            { tag: "no size", info: { type: "image" },
              line: "Asset info validation failed - type: image, width: N/A, height: N/A" },
            { tag: "zero width", info: { type: "image", width: 0, height: 5 },
              line: "Asset info validation failed - type: image, width: N/A, height: 5" }
        ]
    }

    function test_incompleteAssetInfoAddsNothing(data) {
        createEditor()
        editor.document = fixture.newCapture(100, 50, 1)
        fixture.watchLog()
        verify(!editor.createMediaAnnotation("asset-2", data.info))
        compare(addRequests.count, 0)
        compare(fixture.logLines("Editor"), ["[WARN] [Editor] " + data.line])
    }

    // The dialog accepts only existing files; one that cannot be imported is handed to the same handler.
    function test_acceptingTheMediaDialog_data() {
        return [
            { tag: "importable image", file: "media.png", added: 1, lines: [] },
            { tag: "not an image", file: "notes.txt", added: 0, lines: ["[WARN] [Editor] No assetId returned from import"] }
        ]
    }

    function test_acceptingTheMediaDialog(data) {
        createEditor()
        editor.document = fixture.dirtyDocument("mediaTarget")
        const dialog = dialogNamed("mediaFileDialog")
        verify(dialog.nameFilters.length > 0 && dialog.nameFilters[0].startsWith("Images (*."), dialog.nameFilters[0])
        const path = data.added ? fixture.imageFile(data.file, 40, 20) : fixture.textFile(data.file)
        fixture.watchLog()
        dialog.selectedFile = "file://" + path
        dialog.accepted()
        compare(addRequests.count, data.added)
        if (data.added)
            compare(addRequests.signalArguments[0][1].endPoint, Qt.point(40, 20))
        compare(fixture.logLines("Editor"), data.lines)
    }

    function test_withoutADocumentTheMediaDialogHasNoFilters() {
        createEditor()
        compare(dialogNamed("mediaFileDialog").nameFilters, [])
    }
}
