import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.analytics
import com.orvendale.annotations
import com.orvendale.components
import com.orvendale.platform
import ".."

// The editor window's answers to the bus on a real document's command stack: one undo step per request or
// drag, the stack's replies, the throttled analytics and the favourites' toasts.
Item {
    id: page
    width: 400
    height: 300

    EditorWindowStandIn {
        id: window
        EditorRequestHandling { id: handling; editor: window }
    }

    SignalSpy { id: editRequests; target: EditorEvents; signalName: "editRequested" }
    SignalSpy { id: popupDismissals; target: EditorEvents; signalName: "dismissPopupsRequested" }
    SignalSpy { id: fits; target: EditorEvents; signalName: "fitToWindowRequested" }
    SignalSpy { id: toasts; target: EditorEvents; signalName: "toastRequested" }
    SignalSpy { id: deselections; target: EditorEvents; signalName: "toolDeselected" }

    UiTestCase {
        name: "EditorRequests"
        when: windowShown

        property var favoritesBefore: []

        function initTestCase() {
            verify(Logger.debugEnabled)
            logProbe.start()
        }

        function init() {
            favoritesBefore = SettingsManager.favoriteColors
            window.showDocument(fixture.newDocument(800, 600))
            window.isArtboardResizing = false
            window.mediaAnnotations = []
            window.dialogsOpened = []
            for (const spy of [editRequests, popupDismissals, fits, toasts, deselections])
                spy.clear()
            analytics.clear()
            logProbe.clear()
        }

        function cleanup() {
            SettingsManager.favoriteColors = favoritesBefore
            EditorSession.tools.selectedToolType = EditorTypes.Select
            EditorSession.selection.clearDirectly()
            window.showDocument(null)
            fixture.release()
            frames.release()
            wait(0)
        }

        function doc() { return window.document }
        function stack() { return window.document.commandStack }
        function model() { return window.document.compositionModel }
        function steps() { return fixture.undoTexts(window.document) }

        function ids() {
            return Array.from(model().getAnnotationIdsForFrame(0))
        }

        function add(type, properties) {
            const before = ids()
            EditorEvents.annotationAddRequested(type, properties || {})
            return ids().filter(id => before.indexOf(id) < 0)[0]
        }

        function rectangleAt(x, y) {
            return add("rectangle", { startPoint: Qt.point(x, y), endPoint: Qt.point(x + 40, y + 30) })
        }

        // Undo or redo, one step at a time, until the annotation is gone or back.
        function undoUntilGone(id) {
            for (let i = 0; i < 10 && model().getAnnotationObject(id) !== null; ++i)
                EditorEvents.undoRequested()
            verify(model().getAnnotationObject(id) === null, "undone")
        }

        function redoUntilBack(id) {
            for (let i = 0; i < 10 && model().getAnnotationObject(id) === null; ++i)
                EditorEvents.redoRequested()
            verify(model().getAnnotationObject(id) !== null, "redone")
        }

        // Where the annotation's own origin lies on the canvas.
        function origin(id) {
            return model().toCanvasCoordinates(id, Qt.point(0, 0))
        }

        function eventsNamed(name) {
            return analytics.events.filter(event => event.name === name)
        }

        function editorLines() {
            return logProbe.linesOf("Editor")
        }

        // -- moves ---------------------------------------------------------------------------------------

        function test_movesAreOneStepForAnyIdList_data() {
            return [
                { tag: "one id as a string", ids: first => first[0], moved: [true, false] },
                { tag: "an array of two", ids: first => [first[0], first[1]], moved: [true, true] },
                { tag: "a list-like object of two", ids: first => ({ 0: first[0], 1: first[1], length: 2 }),
                  moved: [true, true] },
                { tag: "the selection's own list", moved: [true, true],
                  ids: first => { EditorSession.selection.updateSelection(first); return EditorSession.selection.selectedIds } }
            ]
        }

        function test_movesAreOneStepForAnyIdList(data) {
            const two = [rectangleAt(10, 20), rectangleAt(100, 120)]
            const before = two.map(origin)
            const stepsBefore = steps().length
            EditorEvents.annotationMoveRequested(data.ids(two), Qt.point(15, -5))
            compare(steps().length, stepsBefore + 1)
            compare(doc().undoText, data.moved[1] ? "Move Annotations" : "Move Annotation")
            for (let i = 0; i < 2; ++i) {
                const shift = data.moved[i] ? Qt.point(15, -5) : Qt.point(0, 0)
                compare(origin(two[i]), Qt.point(before[i].x + shift.x, before[i].y + shift.y), "annotation " + i)
            }
        }

        function test_aMoveIsNotClampedToTheArtboard() {
            const id = rectangleAt(10, 20)
            const before = origin(id)
            EditorEvents.annotationMoveRequested(id, Qt.point(-5000, 9000))
            compare(origin(id), Qt.point(before.x - 5000, before.y + 9000))
        }

        // -- undo and redo -------------------------------------------------------------------------------

        function test_undoAndRedoRecordTheTextFromBeforeTheStep() {
            rectangleAt(10, 20)
            EditorEvents.annotationMoveRequested(ids()[0], Qt.point(5, 5))
            const undoText = doc().undoText
            verify(undoText !== "")
            EditorEvents.undoRequested()
            compare(popupDismissals.count, 1)
            verify(doc().undoText !== undoText, "the undo ran")
            const redoText = doc().redoText
            EditorEvents.redoRequested()
            compare(popupDismissals.count, 2)
            const recorded = eventsNamed(AnalyticsEvents.undoRedo)
            compare(recorded.length, 2)
            compare(recorded[0].properties[AnalyticsEvents.keyAction], AnalyticsEvents.valUndo)
            compare(recorded[0].properties[AnalyticsEvents.keyType], undoText)
            compare(recorded[1].properties[AnalyticsEvents.keyAction], AnalyticsEvents.valRedo)
            compare(recorded[1].properties[AnalyticsEvents.keyType], redoText)
        }

        function test_undoOrRedoWithNothingToDoIsDropped_data() {
            return [
                { tag: "undo on a fresh document", raise: () => EditorEvents.undoRequested() },
                { tag: "redo on a fresh document", raise: () => EditorEvents.redoRequested() },
                { tag: "undo without a document", noDocument: true, raise: () => EditorEvents.undoRequested() },
                { tag: "redo without a document", noDocument: true, raise: () => EditorEvents.redoRequested() }
            ]
        }

        function test_undoOrRedoWithNothingToDoIsDropped(data) {
            if (data.noDocument)
                window.showDocument(null)
            else
                verify(!doc().canUndo && !doc().canRedo)
            data.raise()
            compare(popupDismissals.count, 0)
            compare(eventsNamed(AnalyticsEvents.undoRedo).length, 0)
        }

        // -- a new annotation and edit mode --------------------------------------------------------------

        function test_aNewEditableAnnotationEntersEditMode_data() {
            return [
                { tag: "text", type: "text", edits: true },
                { tag: "sticky note", type: "sticky_note", edits: true },
                { tag: "counter", type: "counter", edits: false },
                { tag: "rectangle", type: "rectangle", edits: false }
            ]
        }

        function test_aNewEditableAnnotationEntersEditMode(data) {
            const id = add(data.type, { startPoint: Qt.point(50, 50), endPoint: Qt.point(150, 90), text: "" })
            verify(id !== undefined)
            compare(editRequests.count, data.edits ? 1 : 0)
            compare(EditorSession.editing.editingAnnotationId, data.edits ? id : "")
            if (data.edits) {
                compare(editRequests.signalArguments[0][0], id)
                verify(editorLines().indexOf("[DEBUG] [Editor] Triggering editRequested for editable annotation \"" + id + "\"") >= 0)
            }
        }

        function test_redoOfATextCreationDoesNotEdit() {
            const id = add("text", { startPoint: Qt.point(50, 50), endPoint: Qt.point(150, 90), text: "Hello" })
            compare(editRequests.count, 1)
            EditorSession.editing.completeEditing()
            undoUntilGone(id)
            redoUntilBack(id)
            while (doc().canRedo)
                EditorEvents.redoRequested()
            compare(editRequests.count, 1)
            compare(EditorSession.editing.editingAnnotationId, "")
        }

        function test_aDrawnPenStrokeDoesNotEdit() {
            EditorEvents.annotationStartRequested("pen", { startPoint: Qt.point(10, 10),
                                                           endPoint: Qt.point(0, 0) })
            EditorEvents.strokePointAdded(20, 20)
            EditorEvents.strokePointAdded(40, 25)
            EditorEvents.annotationEndRequested()
            compare(ids().length, 1)
            compare(model().getAnnotationObject(ids()[0]).type, "pen")
            compare(steps().length, 1, "the stroke is one step")
            compare(editRequests.count, 0)
        }

        // -- the stack's tool and frame replies ----------------------------------------------------------

        function test_theStackFollowsTheToolAndHintsItBackOnUndo() {
            EditorSession.tools.selectedToolType = EditorTypes.Ellipse
            compare(stack().currentToolType, EditorTypes.Ellipse)
            add("ellipse", { startPoint: Qt.point(10, 10), endPoint: Qt.point(40, 40) })
            EditorSession.tools.selectedToolType = EditorTypes.Arrow
            compare(stack().currentToolType, EditorTypes.Arrow)
            const arrow = add("arrow", { startPoint: Qt.point(100, 100), endPoint: Qt.point(200, 150) })
            EditorSession.tools.selectedToolType = EditorTypes.Select
            undoUntilGone(arrow)
            compare(EditorSession.tools.selectedToolType, EditorTypes.Ellipse)
            while (doc().canRedo)
                EditorEvents.redoRequested()
            compare(EditorSession.tools.selectedToolType, EditorTypes.Arrow)
        }

        function test_theToolBindingFollowsANewDocument() {
            EditorSession.tools.selectedToolType = EditorTypes.Line
            const second = window.showDocument(fixture.newDocument(640, 480))
            EditorSession.tools.selectedToolType = EditorTypes.Counter
            compare(second.commandStack.currentToolType, EditorTypes.Counter)
        }

        function test_aFrameChangeIsRecorded() {
            window.showDocument(fixture.newDocument(320, 200, 1.0, 3))
            doc().currentFrame = 2
            const recorded = eventsNamed(AnalyticsEvents.frameChanged)
            verify(recorded.length >= 1)
            compare(recorded[recorded.length - 1].properties[AnalyticsEvents.keyFrameIndex], "2")
        }

        // -- analytics of continuous edits ---------------------------------------------------------------

        function test_aBurstOfBatchUpdatesRecordsOnceAfterItEnds() {
            const three = [rectangleAt(0, 0), rectangleAt(50, 0), rectangleAt(100, 0)]
            let lastUpdateAt = 0
            for (let i = 0; i < 10; ++i) {
                EditorEvents.annotationBatchUpdateRequested(three, { strokeWidth: i + 1 })
                lastUpdateAt = Date.now()
                wait(40)
            }
            // The quiet time of 500 ms runs on the animation clock, which moves in frames.
            let recordedAt = 0
            const stamp = () => {
                if (recordedAt === 0 && eventsNamed(AnalyticsEvents.annotationPropertyChanged).length > 0)
                    recordedAt = Date.now()
            }
            analytics.eventsChanged.connect(stamp)
            tryVerify(() => eventsNamed(AnalyticsEvents.annotationPropertyChanged).length > 0, 3000)
            analytics.eventsChanged.disconnect(stamp)
            verify(recordedAt - lastUpdateAt >= 475, "not inside the quiet time: " + (recordedAt - lastUpdateAt))
            wait(600)
            const recorded = eventsNamed(AnalyticsEvents.annotationPropertyChanged)
            compare(recorded.length, 1)
            compare(recorded[0].properties[AnalyticsEvents.keySetting], "strokeWidth")
            compare(recorded[0].properties[AnalyticsEvents.keyCount], "3")
            compare(model().getAnnotationObject(three[2]).strokeWidth, 10)
        }

        function test_eachPropertyOfABurstIsRecordedInFirstOrderWithItsLastCount() {
            const three = [rectangleAt(0, 0), rectangleAt(50, 0), rectangleAt(100, 0)]
            EditorEvents.annotationBatchUpdateRequested(three, { strokeWidth: 4 })
            EditorEvents.annotationBatchUpdateRequested([three[0]], { color: "#ff0000" })
            EditorEvents.annotationBatchUpdateRequested([three[0], three[1]], { strokeWidth: 6 })
            tryVerify(() => eventsNamed(AnalyticsEvents.annotationPropertyChanged).length === 2, 3000)
            const recorded = eventsNamed(AnalyticsEvents.annotationPropertyChanged).map(
                event => [event.properties[AnalyticsEvents.keySetting], event.properties[AnalyticsEvents.keyCount]])
            compare(recorded, [["strokeWidth", "2"], ["color", "1"]])
        }

        function test_twoDocumentPropertiesInABurstRecordTwoEvents() {
            EditorEvents.documentPropertyUpdateRequested("cornerRadius", 12)
            EditorEvents.documentPropertyUpdateRequested("shadowBlur", 8)
            EditorEvents.documentPropertyUpdateRequested("cornerRadius", 14)
            compare(doc().cornerRadius, 14)
            compare(doc().shadowBlur, 8)
            tryVerify(() => eventsNamed(AnalyticsEvents.documentPropertyChanged).length === 2, 3000)
            wait(600)
            const settings = eventsNamed(AnalyticsEvents.documentPropertyChanged).map(
                event => event.properties[AnalyticsEvents.keySetting])
            compare(settings, ["cornerRadius", "shadowBlur"])
        }

        function test_singleAnnotationUpdatesRecordNothing() {
            const id = rectangleAt(0, 0)
            EditorEvents.annotationUpdateRequested(id, { color: "#00ff00", strokeWidth: 9 })
            compare(String(model().getAnnotationObject(id).color), "#00ff00")
            compare(model().getAnnotationObject(id).strokeWidth, 9)
            wait(700)
            compare(eventsNamed(AnalyticsEvents.annotationPropertyChanged).length, 0)
        }

        // -- artboard, background and crop drags ---------------------------------------------------------

        function test_artboardBoundsGoToLogicalPixelsRounded() {
            window.showDocument(fixture.newDocument(400, 200, 2.0))
            EditorEvents.artboardDragStarted(Qt.rect(0, 0, 200, 100))
            verify(window.isArtboardResizing)
            EditorEvents.artboardBoundsUpdateRequested(Qt.rect(0, 0, 200, 100), Qt.rect(10.5, 0, 200, 100))
            compare(window.captureModel.currentSelection, Qt.rect(5, 0, 100, 50))
            EditorEvents.artboardBoundsCommitted(Qt.rect(0, 0, 200, 100), Qt.rect(10.5, 0, 200, 100))
            verify(!window.isArtboardResizing)
            compare(steps().length, 1)
            compare(eventsNamed(AnalyticsEvents.artboardResized).length, 1)
            verify(editorLines().indexOf("[DEBUG] [Editor] Artboard bounds committed: 0,0 200x100 → 10.5,0 200x100") >= 0,
                   editorLines().join("\n"))
            EditorEvents.undoRequested()
            compare(window.captureModel.currentSelection, Qt.rect(0, 0, 100, 50))
        }

        function test_twoArtboardDragsAreTwoSteps() {
            for (const x of [10, 20]) {
                EditorEvents.artboardDragStarted(Qt.rect(x - 10, 0, 400, 300))
                EditorEvents.artboardBoundsUpdateRequested(Qt.rect(x - 10, 0, 400, 300), Qt.rect(x - 5, 0, 400, 300))
                EditorEvents.artboardBoundsUpdateRequested(Qt.rect(x - 10, 0, 400, 300), Qt.rect(x, 0, 400, 300))
                EditorEvents.artboardBoundsCommitted(Qt.rect(x - 10, 0, 400, 300), Qt.rect(x, 0, 400, 300))
            }
            compare(steps().length, 2)
            compare(window.captureModel.currentSelection, Qt.rect(20, 0, 400, 300))
        }

        function test_backgroundAndCropDragsAreOneStepEach_data() {
            return [
                { tag: "background", drag: () => {
                    EditorEvents.backgroundBoundsUpdateRequested(Qt.rect(0, 0, 800, 600), Qt.rect(-20, -20, 840, 640))
                    EditorEvents.backgroundBoundsUpdateRequested(Qt.rect(0, 0, 800, 600), Qt.rect(-40, -40, 880, 680))
                    EditorEvents.backgroundBoundsCommitted(Qt.rect(0, 0, 800, 600), Qt.rect(-40, -40, 880, 680))
                } },
                { tag: "crop", drag: () => {
                    const background = Qt.rect(0, 0, 800, 600)
                    EditorEvents.cropRepositionCommitted(Qt.rect(0, 0, 400, 300), Qt.rect(10, 10, 400, 300), background)
                    EditorEvents.cropRepositionCommitted(Qt.rect(0, 0, 400, 300), Qt.rect(20, 10, 400, 300), background)
                    EditorEvents.cropRepositionDragEnded()
                } }
            ]
        }

        function test_backgroundAndCropDragsAreOneStepEach(data) {
            data.drag()
            compare(steps().length, 1)
            data.drag()
            compare(steps().length, 2)
        }

        function test_rectanglesRoundHalvesUp_data() {
            return [
                { tag: "2.5 up", value: 2.5, expected: 3 },
                { tag: "-2.5 up", value: -2.5, expected: -2 },
                { tag: "-2.6 down", value: -2.6, expected: -3 },
                { tag: "1.4 down", value: 1.4, expected: 1 }
            ]
        }

        function test_rectanglesRoundHalvesUp(data) {
            compare(handling._rounded(Qt.rect(data.value, data.value, 100 + data.value, 50 + data.value)),
                    Qt.rect(data.expected, data.expected, 100 + data.expected, 50 + data.expected))
        }

        // A drag whose commit comes without a document still ends the resize look.
        function test_aCommitWithoutADocumentEndsTheResizeMark() {
            EditorEvents.artboardDragStarted(Qt.rect(0, 0, 800, 600))
            verify(window.isArtboardResizing)
            window.document = null
            EditorEvents.artboardBoundsCommitted(Qt.rect(0, 0, 10, 10), Qt.rect(0, 0, 20, 20))
            verify(!window.isArtboardResizing)
            compare(eventsNamed(AnalyticsEvents.artboardResized).length, 0)
        }

        function test_aDragStartNeedsNoDocument() {
            window.showDocument(null)
            EditorEvents.artboardDragStarted(Qt.rect(0, 0, 800, 600))
            verify(window.isArtboardResizing)
        }

        // -- frame, layer and artboard reset -------------------------------------------------------------

        function test_frameAndLayerRequestsAreSteps_data() {
            return [
                { tag: "rotate", raise: id => EditorEvents.rotateFrameRequested(true), check: () => compare(doc().frameRotation, 90) },
                { tag: "rotate back", raise: id => EditorEvents.rotateFrameRequested(false), check: () => compare(doc().frameRotation, 270) },
                { tag: "flip", raise: id => EditorEvents.flipFrameRequested(true), check: () => verify(doc().frameFlipX) },
                { tag: "flip vertically", raise: id => EditorEvents.flipFrameRequested(false), check: () => verify(doc().frameFlipY) },
                { tag: "remove", raise: id => EditorEvents.annotationRemoveRequested(id), check: () => compare(ids().length, 1) },
                { tag: "bring to front", raise: id => EditorEvents.bringToFrontRequested(ids()[0]),
                  check: () => compare(ids().length, 2) },
                { tag: "send to back", raise: id => EditorEvents.sendToBackRequested(id), check: () => compare(ids().length, 2) },
                { tag: "flip an annotation", raise: id => EditorEvents.annotationFlipRequested(id, true),
                  check: () => compare(ids().length, 2) }
            ]
        }

        function test_frameAndLayerRequestsAreSteps(data) {
            rectangleAt(0, 0)
            const second = rectangleAt(60, 60)
            const before = steps().length
            data.raise(second)
            compare(steps().length, before + 1)
            data.check()
        }

        function test_aResetFitsTheViewEvenWhenNothingChanged() {
            EditorEvents.resetArtboardRequested()
            compare(fits.count, 1)
            EditorEvents.rotateFrameRequested(true)
            EditorEvents.resetArtboardRequested()
            compare(fits.count, 2)
        }

        // -- without a document --------------------------------------------------------------------------

        function test_requestsWithoutADocumentAreDropped_data() {
            return [
                { tag: "add", raise: () => EditorEvents.annotationAddRequested("rectangle", {}),
                  line: "[WARN] [Editor] Cannot add annotation: no document or commandStack" },
                { tag: "media import", raise: () => EditorEvents.mediaImportRequested(),
                  line: "[WARN] [Editor] Cannot import media: no document or asset manager" },
                { tag: "media paste", raise: () => EditorEvents.mediaPasteRequested(),
                  line: "[WARN] [Editor] Cannot paste media: no document or asset manager" },
                { tag: "move", raise: () => EditorEvents.annotationMoveRequested(["a", "b"], Qt.point(1, 1)) },
                { tag: "start", raise: () => EditorEvents.annotationStartRequested("pen", {}) },
                { tag: "end", raise: () => EditorEvents.annotationEndRequested() },
                { tag: "stroke point", raise: () => EditorEvents.strokePointAdded(1, 2) },
                { tag: "batch update", raise: () => EditorEvents.annotationBatchUpdateRequested(["a"], { opacity: 1 }) },
                { tag: "document property", raise: () => EditorEvents.documentPropertyUpdateRequested("cornerRadius", 3) },
                { tag: "artboard update", raise: () => EditorEvents.artboardBoundsUpdateRequested(Qt.rect(0, 0, 1, 1), Qt.rect(0, 0, 2, 2)) },
                { tag: "reset", raise: () => EditorEvents.resetArtboardRequested() },
                { tag: "rotate", raise: () => EditorEvents.rotateFrameRequested(true) }
            ]
        }

        function test_requestsWithoutADocumentAreDropped(data) {
            window.showDocument(null)
            data.raise()
            compare(editorLines().filter(line => line.indexOf("[WARN]") === 0), data.line ? [data.line] : [])
            compare(fits.count, 0)
            compare(deselections.count, 0)
            compare(window.dialogsOpened, [])
            wait(600)
            compare(analytics.events.filter(event => event.name !== AnalyticsEvents.toolSelected).length, 0)
        }

        // -- media ---------------------------------------------------------------------------------------

        function test_aMediaImportDeselectsAndOpensTheDialog() {
            EditorSession.tools.selectedToolType = EditorTypes.Rectangle
            EditorEvents.mediaImportRequested()
            compare(deselections.count, 1)
            compare(EditorSession.tools.selectedToolType, EditorTypes.Select)
            compare(window.dialogsOpened, ["media"])
        }

        function test_aPasteWithoutAnImageAddsNothing() {
            fixture.setClipboardText("not an image")
            EditorEvents.mediaPasteRequested()
            compare(deselections.count, 1)
            compare(window.mediaAnnotations, [])
            compare(editorLines().filter(line => line.indexOf("[WARN]") === 0),
                    ["[WARN] [Editor] No image in clipboard or import failed"])
        }

        function test_aPastedImageBecomesAMediaAnnotation_data() {
            return [
                { tag: "accepted", accept: true, logged: ["[INFO] [Editor] Pasted media annotation from clipboard: 120x80"] },
                { tag: "refused", accept: false, logged: [] }
            ]
        }

        function test_aPastedImageBecomesAMediaAnnotation(data) {
            window.acceptMedia = data.accept
            fixture.setClipboardImage(120, 80)
            EditorEvents.mediaPasteRequested()
            window.acceptMedia = true
            compare(window.mediaAnnotations.length, 1)
            const pasted = window.mediaAnnotations[0]
            verify(pasted.assetId !== "")
            compare(pasted.info.width, 120)
            compare(pasted.info.height, 80)
            compare(editorLines().filter(line => line.indexOf("[INFO] [Editor] Pasted") === 0), data.logged)
        }

        // -- colours -------------------------------------------------------------------------------------

        function test_favouriteColours_data() {
            const five = ["#111111", "#222222", "#333333", "#444444", "#555555"]
            const six = five.concat(["#666666"])
            return [
                { tag: "a new colour", favorites: five, hex: "#ABCDEF", toast: "", added: true },
                { tag: "already there", favorites: five, hex: "#333333", toast: "Color already in favorites", added: false },
                { tag: "full", favorites: six, hex: "#ABCDEF", toast: "Favorites full (max 6)", added: false },
                { tag: "already there and full", favorites: six, hex: "#666666", toast: "Color already in favorites",
                  added: false }
            ]
        }

        function test_favouriteColours(data) {
            SettingsManager.favoriteColors = data.favorites
            window.showDocument(null)
            EditorEvents.addFavoriteColorRequested(data.hex)
            compare(SettingsManager.favoriteColors.length, data.favorites.length + (data.added ? 1 : 0))
            compare(SettingsManager.isFavoriteColor(data.hex), data.favorites.indexOf(data.hex) >= 0 || data.added)
            compare(toasts.count, data.toast === "" ? 0 : 1)
            if (data.toast !== "")
                compare(Array.from(toasts.signalArguments[0]).slice(0, 4), ["Favorites", data.toast, EditorTypes.ToastState.Info, 2000])
            const recorded = eventsNamed(AnalyticsEvents.uiAction)
            compare(recorded.length, data.added ? 1 : 0)
            if (data.added)
                compare(recorded[0].properties[AnalyticsEvents.keyAction], AnalyticsEvents.valAddFavorite)
        }

        function test_aColourGoesIntoTheHistoryWithoutADocument() {
            window.showDocument(null)
            EditorEvents.addToColorHistoryRequested("#123456")
            compare(SettingsManager.colorHistory[0].toUpperCase(), "#123456")
        }

        // -- snap guides ---------------------------------------------------------------------------------

        function test_theArtboardToolStartsEdgeDetectionOnlyForAFrameWithoutGuides() {
            window.showDocument(frames.newStoredDocument(["#202020", "#e0e0e0"], 320, 200, 320, 200))
            const capture = window.captureModel
            const guides = createTemporaryObject(spyComponent, page, { target: capture, signalName: "snapGuidesChanged" })
            verify(!capture.hasSnapGuides())
            EditorSession.tools.selectedToolType = EditorTypes.Rectangle
            wait(200)
            compare(guides.count, 0, "another tool starts nothing")
            EditorSession.tools.selectedToolType = EditorTypes.Artboard
            // The guides are stored on a worker and announced on this thread a moment later.
            tryVerify(() => capture.hasSnapGuides() && guides.count > 0, 5000)
            wait(200)
            const afterFirst = guides.count
            EditorSession.tools.selectedToolType = EditorTypes.Select
            EditorSession.tools.selectedToolType = EditorTypes.Artboard
            wait(300)
            compare(guides.count, afterFirst, "guides already there: nothing started")
            doc().currentFrame = 1
            tryVerify(() => capture.hasSnapGuides(), 5000, "the new frame gets its guides")
        }
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }
}
