import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components
import "../editorsession"

// Last-used option values: what an edit, a selection and a box resize store, which tools see them
// again, what a new annotation gets, and that a new document starts without them.
UiTestCase {
    id: testCase
    name: "ToolLastUsedValues"

    EditorStandIn { id: editor }

    readonly property var manager: AnnotationToolManager
    readonly property var model: AnnotationToolManager.propertiesModel
    readonly property var tools: EditorSession.tools

    // The count after every change, to tell rebuilds (each starts from an empty model) from edits.
    property var counts: []

    Connections {
        target: AnnotationToolManager.propertiesModel
        function onCountChanged() { testCase.counts = testCase.counts.concat([testCase.model.count]) }
    }

    function init() {
        editor.open()
        wait(0)
    }

    function cleanup() {
        tools.selectedToolType = EditorTypes.Select
        EditorSession.selection.clearDirectly()
        editor.close()
        wait(0)
    }

    function row(name) {
        const position = manager.propertyIndex[name]
        return position === undefined ? null : model.get(position)
    }

    function keyOf(type, name) {
        const metadata = AnnotationFactory.getProperties(type)
        return manager.getGlobalLastUsedKey(name, metadata.configurableProperties[name], metadata.defaultsGroup)
    }

    function chooseTool(tool) {
        EditorEvents.toolRequested(String(tool))
        wait(0)
    }

    function test_aWidthEditReachesTheToolsThatShareIt_data() {
        return [
            { tag: "ellipse", tool: EditorTypes.Ellipse, expected: 20 },
            { tag: "line", tool: EditorTypes.Line, expected: 20 },
            { tag: "rectangle again", tool: EditorTypes.Rectangle, expected: 20 },
            { tag: "pen keeps its own", tool: EditorTypes.Pen, expected: 15 },
            { tag: "highlighter keeps its own", tool: EditorTypes.Highlight, expected: 45 }
        ]
    }

    function test_aWidthEditReachesTheToolsThatShareIt(data) {
        chooseTool(EditorTypes.Rectangle)
        const before = model.count
        counts = []
        EditorEvents.toolPropertyDefaultRequested("strokeWidth", 20)
        // In place: no rebuild, the one field changed.
        compare(counts, [])
        compare(model.count, before)
        compare(row("strokeWidth").numberValue, 20)
        compare(tools.lastUsedProperties[keyOf("rectangle", "strokeWidth")], 20)

        chooseTool(EditorTypes.Arrow)
        chooseTool(data.tool)
        compare(row("strokeWidth").numberValue, data.expected)
        compare(manager.getDefaultProperties().strokeWidth, data.expected)
    }

    function test_penAndHighlighterWidthsStaySeparate() {
        chooseTool(EditorTypes.Pen)
        EditorEvents.toolPropertyDefaultRequested("strokeWidth", 30)
        chooseTool(EditorTypes.Highlight)
        compare(row("strokeWidth").numberValue, 45)
        EditorEvents.toolPropertyDefaultRequested("strokeWidth", 100)
        chooseTool(EditorTypes.Pen)
        compare(row("strokeWidth").numberValue, 30)
        chooseTool(EditorTypes.Rectangle)
        compare(row("strokeWidth").numberValue, 6)
    }

    function test_anEditWithoutARowIsStoredUnderTheBareName() {
        chooseTool(EditorTypes.Rectangle)
        EditorEvents.toolPropertyDefaultRequested("fontSize", 30)
        compare(tools.lastUsedProperties.fontSize, 30)
        verify(!(keyOf("text", "fontSize") in tools.lastUsedProperties))
        chooseTool(EditorTypes.Text)
        compare(row("fontSize").numberValue, 30)
    }

    function test_aSelectedArrowGivesTheShapesItsValues() {
        const arrow = editor.add("arrow", { color: "#123456", shadowEnabled: false })
        editor.stack().changeSelection([], [arrow])
        compare(tools.lastUsedProperties[keyOf("arrow", "color")], editor.annotation(arrow).color)
        compare(tools.lastUsedProperties[keyOf("arrow", "style")], editor.annotation(arrow).style)

        chooseTool(EditorTypes.Rectangle)
        compare(EditorSession.selection.selectedIds, [])
        compare(row("color").colorValue, "#123456")
        compare(row("shadowEnabled").boolValue, false)
        compare(row("strokeWidth").numberValue, 6)

        const rectangle = editor.add("rectangle", manager.getDefaultProperties())
        compare(String(editor.annotation(rectangle).color), "#123456")
        compare(editor.annotation(rectangle).shadowEnabled, false)
        // A text is in a group of its own.
        chooseTool(EditorTypes.Text)
        compare(row("color").colorValue, "#a2eaeb")
    }

    // The resized value shows at once and becomes the size of the next counters; other drags store nothing.
    function test_onlyABoxResizeStoresTheCountersSize_data() {
        return [
            { tag: "box handle", mode: EditorTypes.BoundingBoxHandle, target: "counter", expected: 120 },
            { tag: "move", mode: EditorTypes.Annotation, target: "counter", expected: 60 },
            { tag: "control point", mode: EditorTypes.ControlPoint, target: "counter", expected: 60 },
            { tag: "box handle of an unselected annotation", mode: EditorTypes.BoundingBoxHandle, target: "other",
              expected: 60 }
        ]
    }

    function test_onlyABoxResizeStoresTheCountersSize(data) {
        const counter = editor.add("counter", {})
        const other = editor.add("counter", {})
        editor.stack().changeSelection([], [counter])
        compare(tools.lastUsedProperties[keyOf("counter", "size")], 60)

        const target = data.target === "counter" ? counter : other
        editor.stack().updateAnnotationBounds(target, Qt.rect(0, 0, 120, 120))
        compare(editor.annotation(target).size, 120)
        EditorSession.startDrag(data.mode, target, "")
        EditorSession.endDrag()
        compare(tools.lastUsedProperties[keyOf("counter", "size")], data.expected)
        if (data.mode === EditorTypes.BoundingBoxHandle && data.target === "counter")
            compare(row("size").numberValue, 120)

        chooseTool(EditorTypes.Counter)
        compare(row("size").numberValue, data.expected)
    }

    function test_newAnnotationDefaultsAreWhatThePanelShows() {
        chooseTool(EditorTypes.Text)
        const defaults = manager.getDefaultProperties()
        compare(Object.keys(defaults).sort(),
                ["color", "fontSize", "fontStyle", "shadowEnabled", "textAlignment", "textFormatting"])
        compare(defaults.fontSize, row("fontSize").numberValue)
        compare(defaults.color, row("color").colorValue)
        compare(defaults.textAlignment.indices, [0])
        compare(defaults.textAlignment.options.map(option => option.label), ["Left", "Center", "Right"])
        compare(defaults.textFormatting.indices, [])

        // Stored without passing through the panel: the row keeps its value, the defaults take the stored one.
        tools.updateGlobalLastUsed(keyOf("text", "fontSize"), 500)
        tools.updateGlobalLastUsed(keyOf("text", "color"), "#010203")
        compare(row("fontSize").numberValue, 24)
        compare(manager.getDefaultProperties().fontSize, 300)
        compare(manager.getDefaultProperties().color, "#010203")

        const text = editor.add("text", Object.assign(manager.getDefaultProperties(), { text: "a" }))
        compare(editor.annotation(text).fontSize, 300)
        compare(editor.annotation(text).textAlignment.indices, [0])
    }

    // Options of the tool without a row (another type is selected) still bring their last-used values.
    function test_defaultsOfTheToolBeyondTheRows() {
        const arrow = editor.add("arrow", {})
        tools.selectedToolType = EditorTypes.Counter
        editor.stack().changeSelection([], [arrow])
        compare(row("size"), null)
        verify(!("size" in manager.getDefaultProperties()))
        tools.updateGlobalLastUsed(keyOf("counter", "size"), 2000)
        compare(manager.getDefaultProperties().size, 999)
    }

    // The window's order on a new document: the session's reset, the manager's, then the new binding.
    function test_aDocumentSwitchRebuildsOnceWithAnEmptyStore() {
        chooseTool(EditorTypes.Rectangle)
        EditorEvents.toolPropertyDefaultRequested("strokeWidth", 20)
        const next = fixture.newDocument(640, 480)
        EditorSession.reset()
        AnnotationToolManager.reset()
        EditorSession.currentDocument = next
        compare(manager.currentDocument, next)
        compare(manager.currentSelection, EditorSession.selection)
        compare(Object.keys(tools.lastUsedProperties).length, 0)
        // A tool is chosen before the deferred refresh runs; then the refresh runs exactly once.
        tools.selectedToolType = EditorTypes.Rectangle
        compare(row("strokeWidth").numberValue, 6)
        counts = []
        wait(0)
        compare(counts.filter(count => count === 0).length, 1)
        compare(row("strokeWidth").numberValue, 6)
        wait(0)
        compare(counts.filter(count => count === 0).length, 1)
    }
}
