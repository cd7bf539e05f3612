import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components

// The selection as the command stack answers it: what is pushed, what undo and redo restore, and what
// reaches analytics.
UiTestCase {
    id: testCase
    name: "EditorSessionSelection"

    EditorStandIn { id: editor }

    property var ids: []

    function init() {
        editor.open()
        ids = [editor.add("rectangle", {}), editor.add("arrow", {}), editor.add("rectangle", {})]
        EditorSession.selection.clearDirectly()
        editor.requests = []
        analytics.clear()
    }

    function cleanup() {
        editor.close()
    }

    function stepCount() {
        return fixture.undoTexts(editor.document).length
    }

    // Each row: the selection to start from (by index), the tool, the action, and the expected
    // selection (by index), whether a step was pushed and the tool afterwards.
    function test_requests_data() {
        return [
            { tag: "select replaces", start: [0], tool: EditorTypes.Select,
              act: s => s.select(ids[1], false), expected: [1], pushes: true },
            { tag: "select adds with multi-select", start: [0], tool: EditorTypes.Select,
              act: s => s.select(ids[1], true), expected: [0, 1], pushes: true },
            { tag: "select of a selected id with multi-select", start: [0, 1], tool: EditorTypes.Select,
              act: s => s.select(ids[0], true), expected: [0, 1], pushes: false },
            { tag: "clear on an empty selection", start: [], tool: EditorTypes.Select,
              act: s => s.clear(), expected: [], pushes: false },
            { tag: "clear", start: [0, 2], tool: EditorTypes.Select,
              act: s => s.clear(), expected: [], pushes: true },
            { tag: "toggle off", start: [0, 1], tool: EditorTypes.Select,
              act: s => s.toggle(ids[0], true), expected: [1], pushes: true },
            { tag: "deselect of an unselected id", start: [1], tool: EditorTypes.Select,
              act: s => s.deselect(ids[0]), expected: [1], pushes: false },
            { tag: "select all with Artboard", start: [], tool: EditorTypes.Artboard,
              act: s => s.selectAll(), expected: [0, 1, 2], pushes: true, toolAfter: EditorTypes.Select },
            { tag: "select all of a type with Artboard", start: [], tool: EditorTypes.Artboard,
              act: s => s.selectAllOfType("rectangle"), expected: [0, 2], pushes: true,
              toolAfter: EditorTypes.Artboard },
            { tag: "select all of an absent type", start: [1], tool: EditorTypes.Select,
              act: s => s.selectAllOfType("counter"), expected: [1], pushes: false },
            { tag: "select leaves Timeline", start: [], tool: EditorTypes.Timeline,
              act: s => s.select(ids[2], false), expected: [2], pushes: true, toolAfter: EditorTypes.Select },
            { tag: "clicked with multi-select toggles", start: [0, 1], tool: EditorTypes.Rectangle,
              act: s => EditorEvents.annotationClicked(ids[1], true), expected: [0], pushes: true,
              toolAfter: EditorTypes.Rectangle },
            { tag: "background click clears and leaves Artboard", start: [0], tool: EditorTypes.Artboard,
              act: s => EditorEvents.backgroundClicked(), expected: [], pushes: true, toolAfter: EditorTypes.Select },
            { tag: "select all by type from the bus", start: [], tool: EditorTypes.Select,
              act: s => EditorEvents.selectAllByTypeRequested("arrow"), expected: [1], pushes: true }
        ]
    }

    function test_requests(data) {
        const selection = EditorSession.selection
        if (data.start.length > 0)
            editor.stack().changeSelection([], data.start.map(i => ids[i]))
        EditorSession.tools.selectedToolType = data.tool
        const before = stepCount()
        data.act(selection)
        compare(selection.selectedIds.slice().sort(), data.expected.map(i => ids[i]).sort())
        compare(stepCount() > before, data.pushes)
        compare(EditorSession.tools.selectedToolType, data.toolAfter === undefined ? data.tool : data.toolAfter)
    }

    function test_undoAndRedoRestoreTheSelection() {
        const selection = EditorSession.selection
        selection.select(ids[0], false)
        selection.select(ids[2], true)
        compare(selection.selectedIds, [ids[0], ids[2]])
        editor.stack().undo()
        compare(selection.selectedIds, [ids[0]])
        editor.stack().undo()
        compare(selection.selectedIds, [])
        editor.stack().redo()
        editor.stack().redo()
        compare(selection.selectedIds, [ids[0], ids[2]])
    }

    function test_updateSelection_data() {
        return [
            { tag: "one comma-joined element", ids: ["a,b"], expected: ["a", "b"], count: "2" },
            { tag: "mixed elements", ids: ["a", "b,c"], expected: ["a", "b", "c"], count: "3" },
            { tag: "comma-joined text", ids: "a,b", expected: ["a", "b"], count: "2" },
            { tag: "one id as text", ids: "a", expected: ["a"], count: "1" },
            { tag: "empty text", ids: "", expected: [], count: "" },
            { tag: "empty list", ids: [], expected: [], count: "" }
        ]
    }

    function test_updateSelection(data) {
        changed.clear()
        EditorSession.selection.updateSelection(data.ids)
        compare(EditorSession.selection.selectedIds, data.expected)
        compare(changed.count, 1)
        const recorded = editor.eventsNamed("selection_changed")
        compare(recorded.length, data.count === "" ? 0 : 1)
        if (data.count !== "")
            compare(recorded[0].properties.count, data.count)
    }

    function test_isSelectedAsksTheModel() {
        const selection = EditorSession.selection
        selection.updateSelection([ids[0], "gone"])
        verify(selection.isSelected(ids[0]))
        verify(!selection.isSelected("gone"))
        verify(!selection.isSelected(ids[1]))
    }

    // The model reports a removal after the annotation is gone; the session drops the id at once.
    function test_removedIdsLeaveTheSelection_data() {
        return [
            { tag: "undo of a creation", remove: () => {
                const id = editor.add("ellipse", {})
                compare(EditorSession.selection.selectedIds, [id])
                editor.stack().undo()
                return id
            } },
            { tag: "removal of a selected annotation", remove: () => {
                EditorSession.selection.select(ids[1], false)
                EditorSession.selection.select(ids[0], true)
                editor.stack().removeAnnotations([ids[1]])
                return ids[1]
            } }
        ]
    }

    function test_removedIdsLeaveTheSelection(data) {
        changed.clear()
        const removed = data.remove()
        verify(EditorSession.selection.selectedIds.indexOf(removed) < 0, EditorSession.selection.selectedIds)
        verify(changed.count > 0)
    }

    SignalSpy {
        id: changed
        target: EditorSession.selection
        signalName: "selectionChanged"
    }
}
