import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components
import "../editorsession"

// Rows follow undo, redo and other outside changes field by field, without a rebuild, so that the
// controls bound to them stay the same objects.
UiTestCase {
    id: testCase
    name: "ToolOptionLiveSync"

    EditorStandIn { id: editor }

    readonly property var manager: AnnotationToolManager
    readonly property var model: AnnotationToolManager.propertiesModel

    // Stand-ins for the option controls, one per row.
    Repeater {
        id: controls
        model: AnnotationToolManager.propertiesModel
        delegate: Item {
            required property string name
            required property real numberValue
            required property string stringValue
            required property string colorValue
        }
    }

    SignalSpy { id: rowChanges; target: AnnotationToolManager.propertiesModel; signalName: "dataChanged" }
    SignalSpy { id: countChanges; target: AnnotationToolManager.propertiesModel; signalName: "countChanged" }

    function init() {
        editor.open()
        wait(0)
    }

    function cleanup() {
        EditorSession.tools.selectedToolType = EditorTypes.Select
        EditorSession.selection.clearDirectly()
        editor.close()
        wait(0)
    }

    function row(name) {
        return model.get(manager.propertyIndex[name])
    }

    function control(name) {
        return controls.itemAt(manager.propertyIndex[name])
    }

    function startWatching() {
        rowChanges.clear()
        countChanges.clear()
    }

    function changedRows() {
        const changed = []
        for (let i = 0; i < rowChanges.count; ++i)
            changed.push(rowChanges.signalArguments[i][0].row)
        return changed
    }

    function selectNew(type, properties) {
        const id = editor.add(type, properties)
        editor.stack().changeSelection(EditorSession.selection.selectedIds, [id])
        wait(0)
        return id
    }

    function test_undoOfAnOptionChangeUpdatesItsFieldAfterTheCommand_data() {
        return [
            { tag: "width", type: "rectangle", name: "strokeWidth", value: 12, field: "numberValue", before: 6,
              after: 12 },
            { tag: "colour", type: "ellipse", name: "color", value: "#102030", field: "colorValue", before: "#a2eaeb",
              after: "#102030" },
            { tag: "enum", type: "arrow", name: "style", value: 2, field: "numberValue", before: 0, after: 2 },
            { tag: "toggle", type: "text", name: "textAlignment", value: { indices: [2] }, field: "stringValue",
              before: "[0]", after: "[2]" }
        ]
    }

    function test_undoOfAnOptionChangeUpdatesItsFieldAfterTheCommand(data) {
        const id = selectNew(data.type, {})
        const stand = control(data.name)
        const position = manager.propertyIndex[data.name]
        const count = model.count
        compare(row(data.name)[data.field], data.before)
        startWatching()

        editor.stack().updateAnnotationProperty(id, data.name, data.value)
        compare(row(data.name)[data.field], data.before)
        wait(0)
        compare(row(data.name)[data.field], data.after)

        editor.stack().undo()
        // Read once the command and its follow-ups have finished.
        compare(row(data.name)[data.field], data.after)
        wait(0)
        compare(row(data.name)[data.field], data.before)
        compare(stand[data.field], data.before)
        editor.stack().redo()
        wait(0)
        compare(row(data.name)[data.field], data.after)

        compare(countChanges.count, 0)
        compare(model.count, count)
        verify(control(data.name) === stand)
        compare(changedRows(), [position, position, position])
    }

    function test_aBatchOverSeveralAnnotationsShowsThePrimaryValue() {
        const first = editor.add("rectangle", {})
        const second = editor.add("ellipse", {})
        editor.stack().changeSelection([], [first, second])
        wait(0)
        startWatching()
        editor.stack().batchUpdateAnnotationProperty([first, second], "strokeWidth", 14)
        wait(0)
        compare(row("strokeWidth").numberValue, 14)
        editor.stack().updateAnnotationProperty(second, "strokeWidth", 3)
        wait(0)
        compare(row("strokeWidth").numberValue, 14)
        compare(countChanges.count, 0)
        compare(rowChanges.count, 1)
    }

    function test_undoOfAChromeChangeUpdatesItsRow() {
        EditorSession.tools.selectedToolType = EditorTypes.Artboard
        const stand = control("windowChrome")
        compare(row("windowChrome").stringValue, "[]")
        startWatching()
        editor.stack().updateDocumentProperty("windowChrome", { indices: [1] })
        compare(row("windowChrome").stringValue, "[1]")
        editor.stack().undo()
        compare(row("windowChrome").stringValue, "[]")
        compare(stand.stringValue, "[]")
        verify(control("windowChrome") === stand)
        compare(countChanges.count, 0)
        compare(changedRows(), [manager.propertyIndex.windowChrome, manager.propertyIndex.windowChrome])
    }

    function test_aSpotlightColourChangeOfTheDocumentUpdatesItsRow() {
        EditorSession.tools.selectedToolType = EditorTypes.Spotlight
        editor.stack().updateDocumentProperty("spotlightColor", "#80102030")
        compare(row("spotlightColor").colorValue, "#80102030")
        // Also without a command.
        editor.document.spotlightColor = "#ff0000"
        compare(row("spotlightColor").colorValue, "#ff0000")
    }

    function test_aBackgroundFillChangeNeverTouchesItsRow() {
        EditorSession.tools.selectedToolType = EditorTypes.Artboard
        const text = row("backgroundFill").stringValue
        startWatching()
        editor.stack().updateDocumentProperty("backgroundFill", { type: 0, solidColor: "#ff0000" })
        compare(editor.document.backgroundFill.type, 0)
        editor.stack().undo()
        editor.stack().redo()
        wait(0)
        compare(row("backgroundFill").stringValue, text)
        verify(changedRows().indexOf(manager.propertyIndex.backgroundFill) < 0, JSON.stringify(changedRows()))
    }

    // A value arriving after the selection moved on is never written into the new selection's rows.
    function test_aFormerPrimaryAnnotationIsNotFollowed() {
        const first = selectNew("rectangle", {})
        const second = selectNew("rectangle", { strokeWidth: 9 })
        compare(row("strokeWidth").numberValue, 9)
        startWatching()
        editor.stack().updateAnnotationProperty(first, "strokeWidth", 30)
        wait(0)
        compare(row("strokeWidth").numberValue, 9)
        compare(rowChanges.count, 0)
    }

    // Undo puts a new object behind the same id; the rows follow the new one.
    function test_aRestoredAnnotationIsRewired() {
        const id = selectNew("rectangle", {})
        const original = manager.primaryAnnotation
        compare(original, editor.annotation(id))
        editor.stack().removeAnnotations([id])
        editor.stack().undo()
        if (EditorSession.selection.selectedIds.indexOf(id) < 0)
            editor.stack().changeSelection([], [id])
        wait(0)
        const restored = editor.annotation(id)
        verify(restored !== null)
        verify(restored !== original)
        compare(manager.primaryAnnotation, restored)

        startWatching()
        editor.stack().updateAnnotationProperty(id, "strokeWidth", 25)
        wait(0)
        compare(row("strokeWidth").numberValue, 25)
        compare(countChanges.count, 0)
    }

    // The object behind a selected id appears later: the lookup is redone on the membership change.
    function test_theLookupFollowsMembershipUnderASteadySelection() {
        const id = selectNew("rectangle", {})
        const original = manager.primaryAnnotation
        editor.stack().removeAnnotations([id])
        compare(manager.primaryAnnotation, null)
        ignoreWarning(/No shared properties found, clearing model$/)
        EditorSession.selection.selectedIds = [id]
        compare(manager.primaryAnnotation, null)
        editor.stack().undo()
        const restored = editor.annotation(id)
        verify(restored !== null && restored !== original)
        compare(manager.primaryAnnotation, restored)
    }
}
