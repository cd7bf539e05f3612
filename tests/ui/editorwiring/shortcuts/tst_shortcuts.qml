import QtQuick
import QtQuick as QQ
import QtQuick.Controls.Basic
import QtTest
import com.orvendale.testing
import com.orvendale.analytics
import com.orvendale.annotations
import com.orvendale.components
import com.orvendale.platform
import ".."

// Every key of the editor window, pressed through the X server into a real window under openbox: the
// window's request handling and shortcuts on a real document and command stack, the close dialog on a
// scripted close status, and the settings window beside it. Each key row names what the key must do, or
// that it must do nothing, in the state the row sets up.
Item {
    id: page
    width: 200
    height: 100

    property int sentinel: 0
    property var requests: []

    function record(name) {
        requests = requests.concat([name])
    }

    EditorWindowStandIn {
        id: window
        title: "editor"

        EditorRequestHandling { editor: window }
        EditorShortcuts { id: shortcuts; editor: window }

        QQ.TextInput {
            id: dimensionInput
            objectName: "dimensionInput"
            property bool isDimensionInput: true
            property int accepts: 0
            x: 20; y: 20; width: 100; height: 20
            text: "400"
            onAccepted: ++accepts
        }

        QQ.TextInput {
            id: plainInput
            x: 20; y: 50; width: 100; height: 20
            text: "notes"
        }

        Popup {
            id: popup
            x: 200; y: 200; width: 120; height: 80
        }
    }

    Settings { id: settingsWindow }

    // Arrives after every key of a press: X delivers in order.
    Shortcut {
        sequence: "F12"
        context: Qt.ApplicationShortcut
        onActivated: ++page.sentinel
    }

    Connections {
        target: EditorEvents
        function onSelectModeRequested() { page.record("selectModeRequested") }
        function onToolRequested(toolType) { page.record("toolRequested " + toolType) }
        function onZoomInRequested() { page.record("zoomInRequested") }
        function onZoomOutRequested() { page.record("zoomOutRequested") }
        function onResetZoomRequested() { page.record("resetZoomRequested") }
        function onFitToWindowRequested() { page.record("fitToWindowRequested") }
        function onUndoRequested() { page.record("undoRequested") }
        function onRedoRequested() { page.record("redoRequested") }
        function onRotateFrameRequested(clockwise) { page.record("rotateFrameRequested " + clockwise) }
        function onClearSelectionRequested() { page.record("clearSelectionRequested") }
        function onMediaPasteRequested() { page.record("mediaPasteRequested") }
    }

    Connections {
        target: EditorMenuModel
        function onSaveAsRequested() { page.record("saveAsRequested") }
        function onExportRequested() { page.record("exportRequested") }
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    SignalSpy { id: dialogCancels; target: window.unsavedChangesDialog; signalName: "cancelled" }
    SignalSpy { id: dialogShows; target: window.unsavedChangesDialog; signalName: "aboutToShow" }

    UiTestCase {
        name: "EditorShortcuts"
        when: windowShown

        property var saves: null

        function initTestCase() {
            // Top-level windows of their own, as the window manager makes them: a window declared inside
            // the test's item is its transient child and counts as active whenever the test's window is.
            window.transientParent = null
            settingsWindow.transientParent = null
            SettingsManager.saveDirectory = scratchFolder
            window.show()
            verify(keyboard.activate(window))
            tryVerify(() => window.active, 5000)
        }

        function init() {
            window.showDocument(fixture.newDocument(800, 600))
            window.closeRequests = 0
            window.toolbarContainer.isColorSelectorVisible = false
            window.toolbarContainer.colorInputFocused = false
            window.closeStatus = { busy: false, busyReason: "", dirtyCount: 0, error: "", canCloseInBackground: false }
            EditorSession.eyedropperActive = false
            fixture.setClipboardText("")
            if (!window.active) {
                verify(keyboard.activate(window))
                tryVerify(() => window.active, 5000)
            }
            window.zoomableCanvas.forceActiveFocus()
            requests = []
            analytics.clear()
        }

        function cleanup() {
            settingsWindow.hide()
            popup.close()
            window.unsavedChangesDialog.dismiss()
            EditorSession.editing.endEditing()
            EditorSession.drawing.completeDrawing()
            EditorSession.tools.selectedToolType = EditorTypes.Select
            EditorSession.selection.clearDirectly()
            window.showDocument(null)
            fixture.release()
        }

        // Presses keys through X and waits until all of them have been handled.
        function type(keys) {
            const before = page.sentinel
            verify(keyboard.type(keys), "xdotool " + keys)
            tryVerify(() => page.sentinel > before, 5000, "the keys arrived")
        }

        function doc() { return window.document }
        function model() { return doc().compositionModel }
        function steps() { return fixture.undoTexts(doc()).length }
        function ids() { return Array.from(model().getAnnotationIdsForFrame(0)) }

        function add(type, properties) {
            const before = ids()
            EditorEvents.annotationAddRequested(type, properties || { startPoint: Qt.point(10, 10), endPoint: Qt.point(60, 40) })
            return ids().filter(id => before.indexOf(id) < 0)[0]
        }

        function selectNew(count) {
            const made = []
            for (let i = 0; i < count; ++i)
                made.push(add("rectangle", { startPoint: Qt.point(10 + 60 * i, 10), endPoint: Qt.point(50 + 60 * i, 40) }))
            EditorSession.selection.updateSelection(made)
            return made
        }

        // Saves the shown document starts; its frames are metadata only, so each ends in an error.
        function watchSaves() {
            saves = createTemporaryObject(spyComponent, page, { target: doc(), signalName: "documentSaveStarted" })
        }

        function eventsNamed(name) {
            return analytics.events.filter(event => event.name === name)
        }

        function startDrawing() {
            EditorEvents.toolRequested(String(EditorTypes.Rectangle))
            EditorSession.handleDragStarted(Qt.point(100, 100))
            EditorSession.handleDragUpdated(Qt.point(100, 100), Qt.point(180, 160), 100, 0)
            verify(EditorSession.drawing.isActive)
        }

        function editText(keyboardFocus) {
            const id = keyboardFocus ? add("text", { startPoint: Qt.point(10, 10), endPoint: Qt.point(120, 40), text: "Hi" })
                                     : add("rectangle")
            EditorSession.editing.endEditing()
            EditorSession.selection.updateSelection([id])
            EditorSession.editing.startEditing(id, keyboardFocus ? "Hi" : true, keyboardFocus)
            compare(EditorSession.editing.editingAnnotationId, id)
            return id
        }

        function test_standardKeysAreXcbsWithOurStandIns() {
            compare(keyboard.bindings(StandardKey.SaveAs), [], "X11 binds no Save As")
            compare(ShortcutKeys.standardKeys(StandardKey.SaveAs, "Ctrl+Shift+S"), ["Ctrl+Shift+S"])
            compare(keyboard.bindings(StandardKey.Redo), ["Ctrl+Shift+Z"])
            compare(ShortcutKeys.standardKeys(StandardKey.Redo, "Ctrl+Y"), ["Ctrl+Shift+Z", "Ctrl+Y"])
            compare(ShortcutKeys.standardKeys(StandardKey.Undo, "Ctrl+Z"), keyboard.bindings(StandardKey.Undo), "never one key twice")
            compare(ShortcutKeys.standardKeys(StandardKey.Delete), keyboard.bindings(StandardKey.Delete))
        }

        // Return is the artboard's only while no text field of the window holds the focus.
        function test_returnStandsAsideForAFocusedField_data() {
            return [
                { tag: "the canvas", focus: () => window.zoomableCanvas, confirms: true },
                { tag: "a dimension input", focus: () => dimensionInput, confirms: false },
                { tag: "a text input", focus: () => plainInput, confirms: false }
            ]
        }

        function test_returnStandsAsideForAFocusedField(data) {
            EditorSession.tools.selectedToolType = EditorTypes.Artboard
            data.focus().forceActiveFocus()
            compare(findChild(shortcuts, "confirmArtboardShortcut").enabled, data.confirms)
        }

        function test_keys_data() {
            const nothing = []
            const tool = type => ["toolRequested " + type]
            return [
                // Without a document only Ctrl+W, the zoom keys and the tool keys act.
                { tag: "no document: Ctrl+W closes", noDocument: true, keys: "ctrl+w", check: () => compare(window.closeRequests, 1) },
                { tag: "no document: Ctrl+= zooms in", noDocument: true, keys: "ctrl+equal", requests: ["zoomInRequested"] },
                { tag: "no document: Ctrl+- zooms out", noDocument: true, keys: "ctrl+minus", requests: ["zoomOutRequested"] },
                { tag: "no document: Ctrl+0 is actual size", noDocument: true, keys: "ctrl+0", requests: ["resetZoomRequested"] },
                { tag: "no document: Ctrl+9 fits", noDocument: true, keys: "ctrl+9", requests: ["fitToWindowRequested"] },
                { tag: "no document: R picks a tool", noDocument: true, keys: "r", requests: tool(EditorTypes.Rectangle) },
                { tag: "no document: Save", noDocument: true, keys: "ctrl+s", requests: nothing },
                { tag: "no document: Save As", noDocument: true, keys: "ctrl+shift+s", requests: nothing },
                { tag: "no document: Ctrl+E", noDocument: true, keys: "ctrl+e", requests: nothing },
                { tag: "no document: Ctrl+R", noDocument: true, keys: "ctrl+r", requests: nothing },
                { tag: "no document: Ctrl+Shift+R", noDocument: true, keys: "ctrl+shift+r", requests: nothing },
                { tag: "no document: Select All", noDocument: true, keys: "ctrl+a", requests: nothing },
                { tag: "no document: Paste", noDocument: true, keys: "ctrl+v", requests: nothing },
                { tag: "no document: I", noDocument: true, keys: "i", setup: () => window.toolbarContainer.isColorSelectorVisible = true,
                  check: () => verify(!EditorSession.eyedropperActive) },

                // Rows 1 to 11.
                { tag: "Save of a dirty document", keys: "ctrl+s", setup: () => { watchSaves(); add("rectangle") },
                  check: () => tryCompare(saves, "count", 1, 5000) },
                { tag: "Save of a clean document", keys: "ctrl+s", setup: () => watchSaves(), check: () => compare(saves.count, 0) },
                { tag: "Save As", keys: "ctrl+shift+s", requests: ["saveAsRequested"] },
                { tag: "Ctrl+W", keys: "ctrl+w", check: () => compare(window.closeRequests, 1) },
                { tag: "Ctrl+E", keys: "ctrl+e", requests: ["exportRequested"] },
                { tag: "Ctrl+R rotates", keys: "ctrl+r", requests: ["rotateFrameRequested true"],
                  check: () => compare(doc().frameRotation, 90) },
                { tag: "Ctrl+Shift+R rotates back", keys: "ctrl+shift+r", requests: ["rotateFrameRequested false"],
                  check: () => compare(doc().frameRotation, 270) },
                { tag: "Ctrl+=", keys: "ctrl+equal", requests: ["zoomInRequested"] },
                { tag: "Ctrl+-", keys: "ctrl+minus", requests: ["zoomOutRequested"] },
                { tag: "Ctrl+0", keys: "ctrl+0", requests: ["resetZoomRequested"] },
                { tag: "Ctrl+9", keys: "ctrl+9", requests: ["fitToWindowRequested"] },

                // Rows 12 and 13: one step each.
                { tag: "Undo", keys: "ctrl+z", setup: () => { add("rectangle"); add("ellipse") },
                  before: () => steps(), check: before => compare(steps(), before - 1) },
                { tag: "Undo with nothing to undo", keys: "ctrl+z", requests: nothing },
                { tag: "Redo", keys: "ctrl+shift+z", setup: () => { add("rectangle"); EditorEvents.undoRequested(); EditorEvents.undoRequested() },
                  before: () => steps(), check: before => compare(steps(), before + 1) },
                { tag: "Redo with Ctrl+Y", keys: "ctrl+y", setup: () => { add("rectangle"); EditorEvents.undoRequested() },
                  before: () => steps(), check: before => compare(steps(), before + 1) },

                // Rows 14 to 18.
                { tag: "Delete", keys: "Delete", setup: () => selectNew(1),
                  check: () => { compare(ids().length, 0); compare(EditorSession.selection.selectedIds.length, 0)
                                 compare(eventsNamed(AnalyticsEvents.annotationDeleted)[0].properties[AnalyticsEvents.keyCount], "1") } },
                { tag: "Backspace deletes two in one step", keys: "BackSpace", setup: () => selectNew(2),
                  before: () => steps(), check: before => { compare(ids().length, 0); compare(steps(), before + 1) } },
                { tag: "Delete with nothing selected", keys: "Delete", setup: () => { add("rectangle"); EditorSession.selection.clearDirectly() },
                  check: () => { compare(ids().length, 1); compare(eventsNamed(AnalyticsEvents.annotationDeleted).length, 0) } },
                { tag: "Select All", keys: "ctrl+a", setup: () => { add("rectangle"); add("ellipse") },
                  check: () => { compare(EditorSession.selection.selectedIds.length, 2)
                                 compare(eventsNamed(AnalyticsEvents.selectAll)[0].properties[AnalyticsEvents.keyType], "all") } },
                { tag: "Select All with nothing to select still records", keys: "ctrl+a",
                  check: () => compare(eventsNamed(AnalyticsEvents.selectAll).length, 1) },
                { tag: "Copy", keys: "ctrl+c", setup: () => selectNew(2),
                  check: () => { verify(doc().clipboardManager.hasClipboardAnnotations())
                                 const copy = eventsNamed(AnalyticsEvents.clipboardOperation)[0].properties
                                 compare(copy[AnalyticsEvents.keyAction], AnalyticsEvents.valCopy)
                                 compare(copy[AnalyticsEvents.keyAnnotationCount], "2") } },
                { tag: "Copy with nothing selected", keys: "ctrl+c",
                  check: () => { verify(!doc().clipboardManager.hasClipboardAnnotations())
                                 compare(eventsNamed(AnalyticsEvents.clipboardOperation).length, 0) } },
                { tag: "Paste prefers annotations to an image", keys: "ctrl+v",
                  setup: () => { const made = selectNew(1); doc().clipboardManager.copyAnnotations(made); fixture.addClipboardImage(30, 20) },
                  check: () => { compare(ids().length, 2); verify(requests.indexOf("mediaPasteRequested") < 0)
                                 const paste = eventsNamed(AnalyticsEvents.clipboardOperation)[0].properties
                                 compare(paste[AnalyticsEvents.keyAction], AnalyticsEvents.valPasteAnnotations)
                                 compare(paste[AnalyticsEvents.keyAnnotationCount], "1") } },
                { tag: "Paste of an image", keys: "ctrl+v", setup: () => fixture.setClipboardImage(30, 20),
                  requests: ["mediaPasteRequested"],
                  check: () => compare(eventsNamed(AnalyticsEvents.clipboardOperation)[0].properties[AnalyticsEvents.keyAction],
                                       AnalyticsEvents.valPasteImage) },
                { tag: "Paste of nothing", keys: "ctrl+v", requests: nothing,
                  check: () => compare(analytics.events.length, 0) },

                // Row 19: one letter per tool; the same letter with Ctrl is another key.
                { tag: "V", keys: "v", setup: () => EditorSession.tools.selectedToolType = EditorTypes.Arrow, requests: ["selectModeRequested"] },
                { tag: "A", keys: "a", requests: tool(EditorTypes.Arrow) },
                { tag: "L", keys: "l", requests: tool(EditorTypes.Line) },
                { tag: "P", keys: "p", requests: tool(EditorTypes.Pen) },
                { tag: "H", keys: "h", requests: tool(EditorTypes.Highlight) },
                { tag: "T", keys: "t", requests: tool(EditorTypes.Text) },
                { tag: "R", keys: "r", requests: tool(EditorTypes.Rectangle),
                  check: () => { compare(EditorSession.tools.selectedToolType, EditorTypes.Rectangle); compare(doc().frameRotation, 0) } },
                { tag: "O", keys: "o", requests: tool(EditorTypes.Ellipse) },
                { tag: "C", keys: "c", requests: tool(EditorTypes.Counter) },
                { tag: "S", keys: "s", requests: tool(EditorTypes.Spotlight) },
                { tag: "X", keys: "x", requests: tool(EditorTypes.Redact) },
                { tag: "B", keys: "b", requests: tool(EditorTypes.Artboard) },
                { tag: "N", keys: "n", requests: tool(EditorTypes.StickyNote) },
                { tag: "F on one frame", keys: "f", requests: tool(EditorTypes.Timeline) },

                // Row 20.
                { tag: "Return confirms the artboard", keys: "Return", setup: () => EditorSession.tools.selectedToolType = EditorTypes.Artboard,
                  requests: ["selectModeRequested"] },
                { tag: "Return goes to a dimension input", keys: "Return",
                  setup: () => { EditorSession.tools.selectedToolType = EditorTypes.Artboard; dimensionInput.accepts = 0
                                 dimensionInput.forceActiveFocus() },
                  requests: nothing, check: () => { verify(dimensionInput.accepts > 0, "the input took the key"); compare(EditorSession.tools.selectedToolType, EditorTypes.Artboard) } },
                { tag: "Return goes to a text input", keys: "Return",
                  setup: () => { EditorSession.tools.selectedToolType = EditorTypes.Artboard; plainInput.forceActiveFocus() },
                  requests: nothing },
                { tag: "Return with another tool", keys: "Return", requests: nothing },
                { tag: "keypad Enter is not bound", keys: "KP_Enter", setup: () => EditorSession.tools.selectedToolType = EditorTypes.Artboard,
                  requests: nothing },

                // Row 21: the Escape cascade, in its order.
                { tag: "Escape turns the eyedropper off first", keys: "Escape",
                  setup: () => { EditorSession.tools.selectedToolType = EditorTypes.Artboard; EditorSession.eyedropperActive = true },
                  requests: nothing, check: () => { verify(!EditorSession.eyedropperActive); compare(EditorSession.tools.selectedToolType, EditorTypes.Artboard) } },
                { tag: "Escape then leaves the artboard tool", keys: "Escape Escape",
                  setup: () => { EditorSession.tools.selectedToolType = EditorTypes.Artboard; EditorSession.eyedropperActive = true },
                  requests: ["selectModeRequested"], check: () => verify(!EditorSession.eyedropperActive) },
                { tag: "Escape cancels a creation", keys: "Escape", setup: () => startDrawing(),
                  requests: ["selectModeRequested"],
                  check: () => { compare(ids().length, 0); compare(steps(), 0)
                                 compare(eventsNamed(AnalyticsEvents.annotationCreationCancelled)[0].properties[AnalyticsEvents.keyTool], "rectangle") } },
                { tag: "Escape clears the selection", keys: "Escape", setup: () => selectNew(1),
                  requests: ["clearSelectionRequested"], check: () => compare(EditorSession.selection.selectedIds.length, 0) },
                { tag: "Escape with a creation tool and nothing going on", keys: "Escape",
                  setup: () => EditorSession.tools.selectedToolType = EditorTypes.Rectangle, requests: nothing,
                  check: () => compare(EditorSession.tools.selectedToolType, EditorTypes.Rectangle) },

                // Row 22.
                { tag: "I toggles the eyedropper", keys: "i", setup: () => window.toolbarContainer.isColorSelectorVisible = true,
                  check: () => verify(EditorSession.eyedropperActive) },
                { tag: "I twice turns it off again", keys: "i i", setup: () => window.toolbarContainer.isColorSelectorVisible = true,
                  check: () => verify(!EditorSession.eyedropperActive) },
                { tag: "I without a colour selector", keys: "i", check: () => verify(!EditorSession.eyedropperActive) },
                { tag: "I while a colour field has focus", keys: "i",
                  setup: () => { window.toolbarContainer.isColorSelectorVisible = true; window.toolbarContainer.colorInputFocused = true },
                  check: () => verify(!EditorSession.eyedropperActive) },

                // Typing into a text annotation keeps these keys for the text.
                { tag: "editing text: Delete", keys: "Delete", setup: () => editText(true), check: () => compare(ids().length, 1) },
                { tag: "editing text: Backspace", keys: "BackSpace", setup: () => editText(true), check: () => compare(ids().length, 1) },
                { tag: "editing text: Select All", keys: "ctrl+a", setup: () => { add("ellipse"); editText(true) },
                  check: () => compare(EditorSession.selection.selectedIds.length, 1) },
                { tag: "editing text: Copy", keys: "ctrl+c", setup: () => editText(true),
                  check: () => verify(!doc().clipboardManager.hasClipboardAnnotations()) },
                { tag: "editing text: Paste", keys: "ctrl+v", setup: () => { fixture.setClipboardImage(30, 20); editText(true) },
                  requests: nothing },
                { tag: "editing text: Escape", keys: "Escape", setup: () => editText(true), requests: nothing,
                  check: () => verify(EditorSession.editing.editingAnnotationId !== "") },
                { tag: "editing text: I", keys: "i", setup: () => { window.toolbarContainer.isColorSelectorVisible = true; editText(true) },
                  check: () => verify(!EditorSession.eyedropperActive) },
                { tag: "editing text: tool keys", keys: "r a v", setup: () => editText(true), requests: nothing },
                // A stroke's node edit keeps the tool keys; Escape is left to the canvas.
                { tag: "node edit: a tool key", keys: "r", setup: () => editText(false), requests: tool(EditorTypes.Rectangle),
                  check: () => compare(EditorSession.editing.editingAnnotationId, "") },
                { tag: "node edit: Escape", keys: "Escape", setup: () => editText(false), requests: nothing,
                  check: () => compare(EditorSession.selection.selectedIds.length, 1) },

                // A popup takes the window's keys, not Undo and Redo.
                { tag: "popup: tool key", keys: "r", setup: () => popup.open(), requests: nothing },
                { tag: "popup: zoom key", keys: "ctrl+equal", setup: () => popup.open(), requests: nothing },
                { tag: "popup: Delete", keys: "Delete", setup: () => { selectNew(1); popup.open() }, check: () => compare(ids().length, 1) },
                { tag: "popup: Ctrl+W", keys: "ctrl+w", setup: () => popup.open(), check: () => compare(window.closeRequests, 0) },
                { tag: "popup: Undo", keys: "ctrl+z", setup: () => { add("rectangle"); popup.open() },
                  before: () => steps(), check: before => compare(steps(), before - 1) },
                { tag: "popup: Redo", keys: "ctrl+shift+z", setup: () => { add("rectangle"); EditorEvents.undoRequested(); popup.open() },
                  before: () => steps(), check: before => compare(steps(), before + 1) },
                { tag: "popup: Save", keys: "ctrl+s", setup: () => { watchSaves(); add("rectangle"); popup.open() },
                  check: () => tryCompare(saves, "count", 1, 5000) }
            ]
        }

        function test_keys(data) {
            if (data.noDocument)
                window.showDocument(null)
            if (data.setup)
                data.setup()
            if (data.setup && popup.visible)
                tryCompare(popup, "opened", true)
            const before = data.before ? data.before() : undefined
            requests = []
            if (!data.check)
                analytics.clear()
            type(data.keys)
            if (data.requests)
                compare(requests, data.requests)
            if (data.check)
                data.check(before)
        }

        // Copies of counters 1, 2, 3 number 4, 5, 6 from left to right, as the originals do, in whatever
        // order the originals were selected.
        function test_pastedCountersKeepTheirOrder_data() {
            return [
                { tag: "selected left to right", order: [0, 1, 2] },
                { tag: "selected right to left", order: [2, 1, 0] },
                { tag: "selected out of order", order: [1, 2, 0] }
            ]
        }

        function test_pastedCountersKeepTheirOrder(data) {
            const made = []
            for (let i = 0; i < 3; ++i) {
                made.push(add("counter", { position: Qt.point(100 + 100 * i, 100) }))
            }
            verify(model().getGlobalBounds(made[0]).x + 150 < model().getGlobalBounds(made[2]).x, "the counters stand apart")
            compare(made.map(id => model().getCounterDisplayNumber(id)), [1, 2, 3])
            EditorSession.selection.updateSelection(data.order.map(i => made[i]))
            type("ctrl+c")
            type("ctrl+v")
            const pasted = ids().filter(id => made.indexOf(id) < 0)
            compare(pasted.length, 3)
            pasted.sort((a, b) => model().getGlobalBounds(a).x - model().getGlobalBounds(b).x)
            compare(pasted.map(id => model().getCounterDisplayNumber(id)), [4, 5, 6])
        }

        // While the close dialog waits for a running save, Escape drops the close and nothing else; the
        // wait is 300 ms, so the key goes straight into the window's queue.
        function test_escapeDuringTheCloseWaitOnlyDismissesIt() {
            selectNew(1)
            window.closeStatus = { busy: true, busyReason: "Saving", dirtyCount: 1, error: "", canCloseInBackground: false }
            dialogCancels.clear()
            dialogShows.clear()
            window.unsavedChangesDialog.requestExit()
            verify(window.unsavedChangesDialog.waitingForSave)
            requests = []
            keyboard.click(window, Qt.Key_Escape, Qt.NoModifier)
            verify(!window.unsavedChangesDialog.waitingForSave, "the wait is over")
            compare(dialogCancels.count, 1)
            compare(requests, [], "the cascade stayed out")
            compare(EditorSession.selection.selectedIds.length, 1)
            wait(400)
            compare(dialogShows.count, 0, "the dialog never opened")
            keyboard.click(window, Qt.Key_Escape, Qt.NoModifier)
            compare(requests, ["clearSelectionRequested"], "after the wait Escape is the window's again")
        }

        // Qt 6.4 matches application shortcuts of every window: the hidden settings window's undo keys and
        // the editor's must not cancel each other, and each press undoes one step.
        function test_undoInTheEditorOrTheSettingsWindowIsOneStep_data() {
            return [
                { tag: "editor, settings hidden", settings: false, active: "editor", keys: "ctrl+z", change: -1 },
                { tag: "editor, settings shown", settings: true, active: "editor", keys: "ctrl+z", change: -1 },
                { tag: "settings window", settings: true, active: "settings", keys: "ctrl+z", change: -1 },
                { tag: "settings window redo", settings: true, active: "settings", keys: "ctrl+shift+z", change: 1, undoFirst: true },
                { tag: "editor twice", settings: true, active: "editor", keys: "ctrl+z ctrl+z", change: -2 }
            ]
        }

        function test_undoInTheEditorOrTheSettingsWindowIsOneStep(data) {
            add("rectangle")
            add("ellipse")
            add("arrow", { startPoint: Qt.point(0, 0), endPoint: Qt.point(90, 90) })
            if (data.undoFirst)
                EditorEvents.undoRequested()
            if (data.settings)
                settingsWindow.show()
            const target = data.active === "settings" ? settingsWindow : window
            verify(keyboard.activate(target))
            tryVerify(() => target.active, 5000)
            const before = steps()
            type(data.keys)
            compare(steps(), before + data.change)
            settingsWindow.hide()
        }

        // The bare letter belongs to the editor: typed into another window it changes nothing.
        function test_iInAnotherWindowLeavesTheEyedropper() {
            window.toolbarContainer.isColorSelectorVisible = true
            settingsWindow.show()
            verify(keyboard.activate(settingsWindow))
            tryVerify(() => settingsWindow.active, 5000)
            type("i")
            verify(!EditorSession.eyedropperActive)
            settingsWindow.hide()
        }
    }
}
