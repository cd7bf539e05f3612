import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components

// Choosing tools, starting and ending edits, the chrome height, the last-used values and the colours.
UiTestCase {
    id: testCase
    name: "EditorSessionToolsAndEditing"

    EditorStandIn { id: editor }

    function init() {
        editor.open()
    }

    function cleanup() {
        editor.close()
    }

    function test_choosingATool_data() {
        return [
            { tag: "Rectangle clears", raise: () => EditorEvents.toolRequested(String(EditorTypes.Rectangle)),
              tool: EditorTypes.Rectangle, keeps: false, value: "rectangle" },
            { tag: "Pen given as a number", raise: () => EditorEvents.toolRequested(EditorTypes.Pen),
              tool: EditorTypes.Pen, keeps: false, value: "pen" },
            { tag: "Artboard clears", raise: () => EditorEvents.toolRequested(String(EditorTypes.Artboard)),
              tool: EditorTypes.Artboard, keeps: false, value: "" },
            { tag: "Pan keeps", raise: () => EditorEvents.toolRequested(String(EditorTypes.Pan)),
              tool: EditorTypes.Pan, keeps: true, value: "pan" },
            { tag: "Timeline keeps", raise: () => EditorEvents.toolRequested(String(EditorTypes.Timeline)),
              tool: EditorTypes.Timeline, keeps: true, value: "" },
            { tag: "Select keeps", raise: () => EditorEvents.selectModeRequested(),
              tool: EditorTypes.Select, keeps: true, value: "select" }
        ]
    }

    function test_choosingATool(data) {
        const two = [editor.add("rectangle", {}), editor.add("ellipse", {})]
        editor.stack().changeSelection([], two)
        EditorSession.tools.selectedToolType = EditorTypes.Line
        analytics.clear()
        let selectedWhenToolChanged = null
        const watcher = () => { selectedWhenToolChanged = EditorSession.selection.selectedIds.length }
        EditorSession.tools.selectedToolTypeChanged.connect(watcher)
        data.raise()
        EditorSession.tools.selectedToolTypeChanged.disconnect(watcher)
        compare(EditorSession.tools.selectedToolType, data.tool)
        compare(selectedWhenToolChanged, data.keeps ? 2 : 0)
        compare(EditorSession.selection.selectedIds.length, data.keeps ? 2 : 0)
        const recorded = editor.eventsNamed("tool_selected")
        compare(recorded.length, 1)
        compare(recorded[0].properties.tool, data.value)
    }

    function test_aToolChoiceDuringAnEdit_data() {
        return [
            { tag: "tool requested", raise: () => EditorEvents.toolRequested(String(EditorTypes.Arrow)), ends: true },
            { tag: "select mode", raise: () => EditorEvents.selectModeRequested(), ends: true },
            { tag: "tool deselected", raise: () => EditorEvents.toolDeselected(), ends: false }
        ]
    }

    function test_aToolChoiceDuringAnEdit(data) {
        const text = editor.add("text", { text: "Hello" })
        EditorSession.tools.selectedToolType = EditorTypes.Text
        EditorEvents.editRequested(text)
        verify(EditorSession.editing.isEditing(text))
        verify(EditorSession.editing.needsKeyboardFocus)
        data.raise()
        compare(EditorSession.editing.isEditing(text), !data.ends)
        compare(editor.annotation(text).text, "Hello")
    }

    // Each row: the annotation's type and text, the end of the edit, whether it survives and is selected.
    function test_endingAnEdit_data() {
        return [
            { tag: "committed spaces in a text", type: "text", text: "", value: "   ", endType: "text",
              canceled: false, kept: false, selected: false },
            { tag: "committed words in a text", type: "text", text: "", value: "Hi", endType: "text",
              canceled: false, kept: true, selected: true },
            { tag: "empty sticky note", type: "sticky_note", text: "", value: "", endType: "sticky_note",
              canceled: false, kept: true, selected: true },
            { tag: "cancelled text that began empty", type: "text", text: "", value: "", endType: "text",
              canceled: true, kept: false, selected: false },
            { tag: "cancelled text that began with words", type: "text", text: "Hi", value: "Hi",
              endType: "text", canceled: true, kept: true, selected: true },
            { tag: "click commit of an empty text", type: "text", text: "", value: "", endType: "",
              canceled: false, kept: true, selected: true }
        ]
    }

    function test_endingAnEdit(data) {
        const id = editor.add(data.type, { text: data.text })
        EditorEvents.editRequested(id)
        compare(EditorSession.editing.editingAnnotationId, id)
        compare(EditorSession.editing.originalValue, data.text)
        // A commit must select the annotation again when the selection moved on meanwhile.
        editor.stack().changeSelection(EditorSession.selection.selectedIds, [])
        verify(!EditorSession.editing.isEditing(id))
        EditorSession.editing.startEditing(id, data.text, true)

        EditorEvents.editFinished(id, data.endType, data.value, data.canceled)
        compare(EditorSession.editing.editingAnnotationId, "")
        compare(EditorSession.editing.originalValue, null)
        verify(!EditorSession.editing.needsKeyboardFocus)
        compare(editor.model().hasAnnotation(id), data.kept)
        compare(EditorSession.selection.selectedIds.indexOf(id) >= 0, data.selected && !data.canceled)
        compare(editor.requestsNamed("annotationRemoveRequested").length, data.kept ? 0 : 1)
    }

    function test_editRequested_data() {
        return [
            { tag: "rectangle", type: "rectangle", edits: false },
            { tag: "pen", type: "pen", edits: true, value: true, keyboard: false },
            { tag: "sticky note", type: "sticky_note", edits: true, value: "Note", keyboard: true },
            { tag: "unknown id", type: "", edits: false }
        ]
    }

    function test_editRequested(data) {
        const other = editor.add("ellipse", {})
        const id = data.type === "" ? "missing" : editor.add(data.type, { text: "Note" })
        editor.stack().changeSelection([], [other])
        analytics.clear()
        EditorEvents.editRequested(id)
        if (!data.edits) {
            compare(EditorSession.editing.editingAnnotationId, "")
            compare(EditorSession.selection.selectedIds, [other])
            compare(analytics.events.length, 0)
            return
        }
        compare(EditorSession.editing.editingAnnotationId, id)
        compare(EditorSession.editing.originalValue, data.value)
        compare(EditorSession.editing.needsKeyboardFocus, data.keyboard)
        compare(EditorSession.selection.selectedIds, [id])
        const edited = editor.eventsNamed("annotation_edited")
        compare(edited.length, 1)
        compare(edited[0].properties.type, data.type)
    }

    function test_removingTheEditedAnnotationCancelsTheEdit() {
        const id = editor.add("text", { text: "Hi" })
        EditorEvents.editRequested(id)
        editor.stack().removeAnnotations([id])
        compare(EditorSession.editing.editingAnnotationId, "")
        compare(EditorSession.selection.selectedIds, [])
    }

    function test_chromeHeight_data() {
        return [
            { tag: "off", chrome: [], ratio: 2, expected: 0 },
            { tag: "macOS style at ratio 2", chrome: [0], ratio: 2, expected: 56 },
            { tag: "Windows style at ratio 1.5", chrome: [1], ratio: 1.5, expected: 48 },
            { tag: "macOS style at ratio 1.25", chrome: [0], ratio: 1.25, expected: 35 },
            { tag: "Windows style at ratio 0", chrome: [1], ratio: 0, expected: 32 }
        ]
    }

    function test_chromeHeight(data) {
        EditorSession.viewport.devicePixelRatio = data.ratio
        fixture.setWindowChrome(editor.document, data.chrome)
        compare(EditorSession.chromeHeight, data.expected)
        EditorSession.viewport.devicePixelRatio = 1
    }

    function test_chromeHeightWithoutDocument() {
        fixture.setWindowChrome(editor.document, [0])
        verify(EditorSession.chromeHeight > 0)
        editor.close()
        compare(EditorSession.chromeHeight, 0)
    }

    function test_updateGlobalLastUsedAssignsANewMap() {
        const tools = EditorSession.tools
        tools.updateGlobalLastUsed("strokeWidth", 6)
        const before = tools.lastUsedProperties
        let notified = 0
        const watcher = () => ++notified
        tools.lastUsedPropertiesChanged.connect(watcher)
        tools.updateGlobalLastUsed("color", "#ff0000")
        tools.lastUsedPropertiesChanged.disconnect(watcher)
        compare(notified, 1)
        verify(tools.lastUsedProperties !== before)
        compare(before.color, undefined)
        compare(tools.getGlobalLastUsed("strokeWidth"), 6)
        compare(String(tools.getGlobalLastUsed("color")), "#ff0000")
        compare(tools.getGlobalLastUsed("absent"), undefined)
    }

    function test_theToolManagerStoresLastUsedValuesThroughTheSession() {
        AnnotationToolManager.globalLastUsedUpdateRequested("fontSize#k3j", 30)
        compare(EditorSession.tools.getGlobalLastUsed("fontSize#k3j"), 30)
    }

    function test_colorsInTheStoredForm_data() {
        return [
            { tag: "opaque", color: Qt.rgba(1, 0.5, 0, 1), expected: "#FF8000" },
            { tag: "translucent", color: Qt.rgba(1, 0, 0, 0.5), expected: "#80FF0000" },
            { tag: "text in lower case", color: "#a0b1c2", expected: "#A0B1C2" }
        ]
    }

    function test_colorsInTheStoredForm(data) {
        const colors = EditorSession.colors
        editor.requests = []
        colors.addToHistory(data.color)
        compare(editor.requestsNamed("addToColorHistoryRequested").map(r => r.args[0]), [data.expected])

        verify(!colors.isFavorite(data.color))
        colors.toggleFavorite(data.color)
        verify(colors.isFavorite(data.color))
        verify(colors.favoriteColors.indexOf(data.expected) >= 0)
        colors.toggleFavorite(data.color)
        verify(!colors.isFavorite(data.color))
    }
}
