import QtQuick
import QtTest
import com.orvendale.annotations
import com.orvendale.components

// The window itself: size limits from its screen's work area, what a document change resets, the snap
// guides it hands the canvas, the title, the menu bar and the thumbnail back-fill.
EditorCase {
    name: "EditorWindow"

    function test_limitsFollowTheScreen_data() {
        return [
            { tag: "1280x800", screen: 0, min: Qt.size(900, 600), max: Qt.size(1280, 800) },
            { tag: "960x600", screen: 1, min: Qt.size(864, 540), max: Qt.size(960, 600) }
        ]
    }

    function test_limitsFollowTheScreen(data) {
        createEditor()
        const other = Qt.application.screens[1 - data.screen]
        editor.screen = other
        editor.screen = Qt.application.screens[data.screen]
        compare(Qt.size(editor.minimumWidth, editor.minimumHeight), data.min)
        compare(Qt.size(editor.maximumWidth, editor.maximumHeight), data.max)
        compare(editor.availableScreenGeometry, WindowGeometry.availableGeometry(editor))
    }

    function test_aDocumentChangeResetsTheSession() {
        createEditor()
        const first = fixture.newCapture(400, 300, 2)
        EditorSession.viewport.zoom = 3
        EditorSession.tools.selectedToolType = EditorTypes.Arrow
        editor.forceClose = true
        editor.isArtboardResizing = true
        editor.document = first
        compare(editor.forceClose, false)
        compare(editor.isArtboardResizing, false)
        compare(EditorSession.viewport.devicePixelRatio, 2)
        compare(EditorSession.viewport.zoom, 1)
        compare(EditorSession.tools.selectedToolType, EditorTypes.Select)
        compare(EditorSession.currentDocument, first)
        compare(EditorMenuModel.document, first)
        // The session hands the tool manager the new document after the tool manager's reset.
        compare(AnnotationToolManager.currentDocument, first)

        EditorSession.tools.selectedToolType = EditorTypes.Arrow
        editor.forceClose = true
        editor.document = null
        compare(editor.forceClose, false)
        compare(EditorSession.tools.selectedToolType, EditorTypes.Select)
        compare(EditorSession.currentDocument, null)
        compare(AnnotationToolManager.currentDocument, null)
        // The ratio of the last capture stays.
        compare(EditorSession.viewport.devicePixelRatio, 2)

        const second = fixture.newCapture(400, 300, 1.5)
        editor.document = second
        compare(EditorSession.viewport.devicePixelRatio, 1.5)
        compare(AnnotationToolManager.currentDocument, second)
    }

    function test_snapGuides_data() {
        return [
            { tag: "no capture", size: null, rotation: 0, flipX: false, flipY: false, vertical: [], horizontal: [] },
            { tag: "plain", size: Qt.size(100, 50), rotation: 0, flipX: false, flipY: false,
              vertical: [0, 100], horizontal: [0, 50] },
            { tag: "rotation 90", size: Qt.size(100, 50), rotation: 90, flipX: false, flipY: false,
              vertical: [75, 25], horizontal: [-25, 75] },
            { tag: "rotation 270", size: Qt.size(100, 50), rotation: 270, flipX: false, flipY: false,
              vertical: [25, 75], horizontal: [75, -25] },
            { tag: "flip X then 180", size: Qt.size(100, 50), rotation: 180, flipX: true, flipY: false,
              vertical: [0, 100], horizontal: [50, 0] },
            { tag: "flip Y", size: Qt.size(100, 50), rotation: 0, flipX: false, flipY: true,
              vertical: [0, 100], horizontal: [50, 0] }
        ]
    }

    function test_snapGuides(data) {
        createEditor()
        if (data.size) {
            const document = fixture.newCapture(data.size.width, data.size.height, 1)
            document.frameRotation = data.rotation
            document.frameFlipX = data.flipX
            document.frameFlipY = data.flipY
            editor.document = document
        }
        compare(editor.computedSnapGuides.vertical, data.vertical)
        compare(editor.computedSnapGuides.horizontal, data.horizontal)
        compare(editor.annotationCanvas.snapGuides, editor.computedSnapGuides)
    }

    // An annotation's edges join the image's once each, as soon as the annotation is added or moved.
    function test_annotationEdgesJoinOnce() {
        createEditor()
        const document = fixture.newCapture(800, 600, 1)
        editor.document = document
        document.commandStack.addAnnotation("rectangle", { position: Qt.point(0, 0), startPoint: Qt.point(0, 0),
                                                         endPoint: Qt.point(80, 40) }, [])
        compare(editor.computedSnapGuides.vertical, [0, 800, 80])
        compare(editor.computedSnapGuides.horizontal, [0, 600, 40])
        const id = EditorSession.selection.selectedIds[0]
        document.commandStack.moveAnnotation(id, Qt.point(10, 20))
        compare(editor.computedSnapGuides.vertical, [0, 800, 10, 90])
        compare(editor.computedSnapGuides.horizontal, [0, 600, 20, 60])
        document.commandStack.removeAnnotations([id])
        compare(editor.computedSnapGuides.vertical, [0, 800])
    }

    // 150 ms after the window is made, the export cache is warmed for a document with frames only.
    function test_prewarm_data() {
        return [
            { tag: "capture set at once", document: true, later: false, warmed: 1 },
            { tag: "no document", document: false, later: false, warmed: 0 },
            { tag: "capture set in an editor made ahead", document: true, later: true, warmed: 1 }
        ]
    }

    function test_prewarm(data) {
        fixture.watchLog()
        createEditor()
        const asked = () => fixture.logLines("ExportManager").filter(line => line.indexOf("prewarmCache") >= 0).length
        if (data.later) {
            wait(300)
            compare(asked(), 0)
        }
        if (data.document)
            editor.document = fixture.newCapture(100, 50, 1)
        compare(asked(), 0)
        wait(300)
        compare(asked(), data.warmed)
    }

    function test_titleAndMenuBar() {
        createEditor()
        compare(editor.title, "Kestrelio Editor")
        compare(editor.menuBar, null)
        const document = fixture.newCapture(100, 50, 1)
        fixture.setTitle(document, "Capture 1")
        editor.document = document
        compare(editor.title, "Capture 1")
        // The agent adds the frameless hint once, at set-up.
        compare(editor.flags, Qt.Window | Qt.WindowFullscreenButtonHint | Qt.FramelessWindowHint)
    }

    function test_canSave_data() {
        return [
            { tag: "no document", kind: "", canSave: false },
            { tag: "unsaved changes", kind: "dirty", canSave: true },
            { tag: "clean", kind: "clean", canSave: false },
            { tag: "saving", kind: "saving", canSave: false }
        ]
    }

    function test_canSave(data) {
        createEditor()
        let document = null
        if (data.kind === "clean")
            document = fixture.cleanDocument("canSaveClean")
        else if (data.kind !== "")
            document = fixture.dirtyDocument("canSave" + data.kind)
        if (data.kind === "saving")
            fixture.saveSlowly(document, fixture.savePath("canSaveSaving"), 300)
        editor.document = document
        compare(editor.canSave, data.canSave)
        if (document)
            tryCompare(document, "isSaving", false, 5000)
    }

    // Only a saved document whose file went missing gets a thumbnail: 500 ms after it arrives, saved in place.
    function test_thumbnailBackfill_data() {
        return [
            { tag: "saved without thumbnail", kind: "missing", saves: true },
            { tag: "saved with thumbnail", kind: "clean", saves: false },
            { tag: "never saved", kind: "dirty", saves: false }
        ]
    }

    function test_thumbnailBackfill(data) {
        createEditor()
        const name = "backfill" + data.kind
        const document = data.kind === "dirty" ? fixture.dirtyDocument(name) : fixture.cleanDocument(name)
        if (data.kind === "missing")
            verify(fixture.remove(fixture.savePath(name)))
        verify(data.kind !== "missing" || !document.hasThumbnail())
        const saves = signalSpy.createObject(null, { target: document, signalName: "documentSaveCompleted" })
        editor.document = document
        wait(350)
        compare(document.isSaving, false)
        compare(saves.count, 0)
        if (!data.saves) {
            wait(600)
            compare(saves.count, 0)
            saves.destroy()
            return
        }
        tryCompare(saves, "count", 1, 5000)
        verify(fixture.exists(fixture.savePath(name)))
        verify(document.hasThumbnail())
        saves.destroy()
    }

    // A replaced document's back-fill never runs for the next one.
    function test_backfillFollowsTheDocument() {
        createEditor()
        const missing = fixture.cleanDocument("backfillReplaced")
        verify(fixture.remove(fixture.savePath("backfillReplaced")))
        editor.document = missing
        editor.document = fixture.newCapture(100, 50, 1)
        wait(700)
        compare(missing.isSaving, false)
        verify(!fixture.exists(fixture.savePath("backfillReplaced")))
    }

    function test_aLateDeletionLeavesANewerSession() {
        const older = createEditor()
        const first = fixture.newCapture(100, 50, 1)
        older.document = first
        editor = null
        const newer = createEditor()
        const second = fixture.newCapture(200, 100, 1)
        newer.document = second
        compare(EditorSession.currentDocument, second)
        older.destroy()
        wait(0)
        compare(EditorSession.currentDocument, second)
        newer.document = null
        editor = newer
    }

    function test_theWindowsOwnDeletionClearsTheSession() {
        createEditor()
        const document = fixture.newCapture(100, 50, 1)
        editor.document = document
        EditorSession.combinedImageItem = editor.contentItem
        const gone = editor
        editor = null
        gone.destroy()
        wait(0)
        compare(EditorSession.currentDocument, null)
        compare(EditorSession.combinedImageItem, null)
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }
}
