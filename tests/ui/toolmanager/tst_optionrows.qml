import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components
import com.orvendale.platform
import "../editorsession"

// Which rows the options model holds for the tool, the selection and the artboard, in which order and
// with which values, and the small questions the tool bar asks about tools and selections.
UiTestCase {
    id: testCase
    name: "ToolOptionRows"

    EditorStandIn { id: editor }

    readonly property var manager: AnnotationToolManager
    readonly property var model: AnnotationToolManager.propertiesModel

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

    function rows() {
        const list = []
        for (let i = 0; i < model.count; ++i)
            list.push(model.get(i))
        return list
    }

    function iconUrl(type) {
        return "qrc:/qt/qml/com/orvendale/components/" + AnnotationFactory.getProperties(type).icon
    }

    function names() {
        return rows().map(row => row.name)
    }

    function row(name) {
        return model.get(manager.propertyIndex[name])
    }

    // The one field that the row's kind selects.
    function shown(row) {
        switch (row.type) {
        case "number":
        case "enum":
            return row.numberValue
        case "color":
            return row.colorValue
        case "bool":
            return row.boolValue
        default:
            return row.stringValue
        }
    }

    function test_creationToolShowsItsDefaults_data() {
        return [
            { tag: "arrow", tool: EditorTypes.Arrow,
              names: ["style", "rounded", "hasDoubleHead", "shadowEnabled", "color"],
              values: { style: 0, rounded: false, hasDoubleHead: false, shadowEnabled: true, color: "#a2eaeb" } },
            { tag: "line", tool: EditorTypes.Line, names: ["strokeWidth", "capStyle", "shadowEnabled", "color"],
              values: { strokeWidth: 12, capStyle: 0, color: "#a2eaeb" } },
            { tag: "rectangle", tool: EditorTypes.Rectangle,
              names: ["strokeWidth", "cornerStyle", "fillStyle", "shadowEnabled", "color"],
              values: { strokeWidth: 6, cornerStyle: 0, fillStyle: 0, shadowEnabled: true } },
            { tag: "ellipse", tool: EditorTypes.Ellipse, names: ["strokeWidth", "fillStyle", "shadowEnabled", "color"],
              values: { strokeWidth: 6 } },
            { tag: "text", tool: EditorTypes.Text,
              names: ["fontStyle", "fontSize", "textAlignment", "textFormatting", "shadowEnabled", "color"],
              values: { fontStyle: 0 } },
            { tag: "redact", tool: EditorTypes.Redact, names: ["effectType", "intensity"],
              values: { effectType: 0, intensity: 10 } },
            { tag: "media", tool: EditorTypes.Media, names: ["shadowEnabled"], values: { shadowEnabled: true } },
            { tag: "counter", tool: EditorTypes.Counter, names: ["size", "counterStyle", "shadowEnabled", "color"],
              values: { size: 60, counterStyle: 0, color: "#f88020" } },
            { tag: "sticky note", tool: EditorTypes.StickyNote,
              names: ["textAlignment", "textFormatting", "shadowEnabled", "color"],
              values: { textAlignment: "[1]", textFormatting: "[]", color: "#fce19c" } },
            { tag: "pen", tool: EditorTypes.Pen, names: ["strokeWidth", "thinning", "shadowEnabled", "color"],
              values: { strokeWidth: 15, thinning: 70, shadowEnabled: true, color: "#00bfff" } },
            { tag: "highlighter", tool: EditorTypes.Highlight, names: ["strokeWidth", "thinning", "shadowEnabled", "color"],
              values: { strokeWidth: 45, thinning: 25, shadowEnabled: false, color: "#66fff01f" } }
        ]
    }

    function test_creationToolShowsItsDefaults(data) {
        compare(Object.keys(EditorSession.tools.lastUsedProperties).length, 0)
        EditorSession.tools.selectedToolType = data.tool
        compare(names(), data.names)
        for (const name in data.values)
            compare(shown(row(name)), data.values[name], name)
        const definitions = manager.selectedProperties.configurableProperties
        for (const entry of rows()) {
            compare(entry.type, definitions[entry.name].type)
            verify(!entry.isDocumentProperty && !entry.isSettingsProperty, entry.name)
            compare(manager.propertyIndex[entry.name], names().indexOf(entry.name))
        }
    }

    // Every row carries every field; the kind's field holds the value, the others their neutral values.
    function test_rowFields() {
        EditorSession.tools.selectedToolType = EditorTypes.Rectangle
        const width = row("strokeWidth")
        compare([width.type, width.numberValue, width.colorValue, width.boolValue, width.stringValue],
                ["number", 6, "", false, ""])
        compare([width.displayName, width.min, width.max], ["Width", 0.1, 40])
        verify(width.icon.startsWith("icons/stroke_width"), width.icon)
        compare(width.def.uiOrder, 1)
        const color = row("color")
        compare([color.numberValue, color.colorValue, color.boolValue, color.stringValue, color.min, color.max],
                [0, "#a2eaeb", false, "", 0, 100])
        const corners = row("cornerStyle")
        compare(corners.def.options.map(option => option.label), ["Sharp", "Rounded"])
        EditorSession.tools.selectedToolType = EditorTypes.Text
        compare(row("fontSize").min, 8)
        compare(row("fontSize").max, 300)
        compare(row("textAlignment").stringValue, "[0]")
    }

    // Number values are clamped into the range, last-used ones too.
    function test_numbersAreClamped_data() {
        return [
            { tag: "above the range", stored: 80, expected: 40 },
            { tag: "below the range", stored: 0.01, expected: 0.1 },
            { tag: "inside", stored: 17, expected: 17 }
        ]
    }

    function test_numbersAreClamped(data) {
        const metadata = AnnotationFactory.getProperties("rectangle")
        const key = manager.getGlobalLastUsedKey("strokeWidth", metadata.configurableProperties.strokeWidth,
                                                 metadata.defaultsGroup)
        EditorSession.tools.updateGlobalLastUsed(key, data.stored)
        EditorSession.tools.selectedToolType = EditorTypes.Rectangle
        compare(row("strokeWidth").numberValue, data.expected)
        compare(manager.getDefaultProperties().strokeWidth, data.expected)
    }

    function test_spotlightShowsItsShapeThenTheDocumentsColour() {
        editor.document.spotlightColor = Qt.rgba(0, 0, 0.5, 0.25)
        EditorSession.tools.selectedToolType = EditorTypes.Spotlight
        compare(names(), ["shape", "spotlightColor"])
        verify(!row("shape").isDocumentProperty)
        const color = row("spotlightColor")
        verify(color.isDocumentProperty)
        compare(color.colorValue, String(editor.document.spotlightColor))
        compare(color.displayName, "Color")
        // The merged document row is among the defaults of a new spotlight.
        compare(manager.getDefaultProperties(), { shape: 0, spotlightColor: String(editor.document.spotlightColor) })
    }

    function test_artboardRows() {
        SettingsManager.snapToEdges = true
        EditorSession.tools.selectedToolType = EditorTypes.Artboard
        compare(names(), ["artboardRect", "backgroundFill", "windowChrome", "snapToEdges"])
        compare(rows().map(entry => entry.displayName), ["Size", "Background", "Chrome", "Snap"])
        compare(rows().map(entry => entry.isDocumentProperty), [true, true, true, false])
        compare(rows().map(entry => entry.isSettingsProperty), [false, false, false, true])
        compare(manager.selectedProperties, null)
        compare(row("artboardRect").def.handler, "artboardRectEditRequested")
        compare(JSON.parse(row("artboardRect").stringValue).width, editor.document.artboardRect.width)
        compare(JSON.parse(row("backgroundFill").stringValue).type, -1)
        compare(row("windowChrome").stringValue, "[]")
        const snap = row("snapToEdges")
        compare(snap.boolValue, true)
        compare(snap.tooltip, "Snap to edges when dragging")

        // Read at the rebuild, not followed afterwards.
        SettingsManager.snapToEdges = false
        compare(row("snapToEdges").boolValue, true)
        EditorSession.tools.selectedToolType = EditorTypes.Select
        compare(model.count, 0)
        EditorSession.tools.selectedToolType = EditorTypes.Artboard
        compare(row("snapToEdges").boolValue, false)
    }

    function test_noDocumentNoArtboardRows() {
        editor.close()
        wait(0)
        EditorSession.tools.selectedToolType = EditorTypes.Artboard
        compare(model.count, 0)
        compare(manager.propertyIndex, {})
    }

    function test_toolsWithoutOptionsClearTheModel_data() {
        return [
            { tag: "select", tool: EditorTypes.Select },
            { tag: "pan", tool: EditorTypes.Pan },
            { tag: "timeline", tool: EditorTypes.Timeline }
        ]
    }

    function test_toolsWithoutOptionsClearTheModel(data) {
        EditorSession.tools.selectedToolType = EditorTypes.Rectangle
        verify(model.count > 0)
        EditorSession.tools.selectedToolType = data.tool
        compare(model.count, 0)
        compare(manager.propertyIndex, {})
        compare(manager.selectedProperties, null)
        compare(manager.requiredPoints, 0)
        compare(manager.cursor, Qt.ArrowCursor)
    }

    function test_selectionShowsTheSharedOptionsWithTheFirstValues() {
        const arrow = editor.add("arrow", { color: "#123456", shadowEnabled: false })
        const rectangle = editor.add("rectangle", { color: "#abcdef", strokeWidth: 9 })
        editor.stack().changeSelection([], [arrow, rectangle])
        compare(names(), ["shadowEnabled", "color"])
        compare(row("color").colorValue, "#123456")
        compare(row("shadowEnabled").boolValue, false)
        // The full set of the first type is kept for later rebuilds.
        compare(Object.keys(manager.selectedProperties.configurableProperties).sort(),
                ["color", "hasDoubleHead", "rounded", "shadowEnabled", "style"])

        editor.stack().changeSelection([arrow, rectangle], [rectangle])
        compare(names(), ["strokeWidth", "cornerStyle", "fillStyle", "shadowEnabled", "color"])
        compare(row("strokeWidth").numberValue, 9)
        compare(row("color").colorValue, "#abcdef")
    }

    function test_nothingInCommonClearsTheModel() {
        const spotlight = editor.add("spotlight", {})
        const redact = editor.add("redact", {})
        editor.stack().changeSelection([], [spotlight])
        compare(names(), ["shape", "spotlightColor"])
        ignoreWarning(/\[WARN\] \[AnnotationToolManager\] No shared properties found, clearing model$/)
        editor.stack().changeSelection([spotlight], [spotlight, redact])
        compare(model.count, 0)
        compare(manager.propertyIndex, {})
        compare(manager.getSharedProperties([spotlight, redact]), null)
        compare(manager.getSharedProperties([]), null)
        compare(manager.getSharedProperties(["missing"]), null)
    }

    // Ending the selection with a creation tool shows that tool's rows once the deferred refresh ran.
    function test_endingASelectionReturnsToTheTool() {
        const arrow = editor.add("arrow", {})
        EditorSession.tools.selectedToolType = EditorTypes.Counter
        editor.stack().changeSelection([], [arrow])
        compare(names(), ["style", "rounded", "hasDoubleHead", "shadowEnabled", "color"])
        editor.stack().changeSelection([arrow], [])
        wait(0)
        compare(names(), ["size", "counterStyle", "shadowEnabled", "color"])
        compare(manager.requiredPoints, AnnotationFactory.getProperties("counter").requiredPoints)
        compare(manager.getRequiredPoints(), manager.requiredPoints)
        compare(manager.getCursor(), AnnotationFactory.getProperties("counter").cursor)
    }

    function test_selectedTypesInfo_data() {
        return [
            { tag: "nothing", types: [], expected: { isMixed: false, singleType: null, icon: null } },
            { tag: "one arrow", types: ["arrow"],
              expected: { isMixed: false, singleType: "arrow", icon: iconUrl("arrow") } },
            { tag: "two counters", types: ["counter", "counter"],
              expected: { isMixed: false, singleType: "counter", icon: iconUrl("counter") } },
            { tag: "mixed", types: ["arrow", "text"], expected: { isMixed: true, singleType: null, icon: null } }
        ]
    }

    function test_selectedTypesInfo(data) {
        const ids = data.types.map(type => editor.add(type, {}))
        editor.stack().changeSelection([], ids)
        compare(manager.getSelectedTypesInfo(), data.expected)
    }

    function test_toolQuestions() {
        const types = manager.getAvailableTools()
        compare(types.length, 12)
        verify(types.indexOf("sticky_note") >= 0)
        compare(manager.getToolIcon("sticky_note"), iconUrl("sticky_note"))
        verify(manager.getToolIcon("sticky_note").startsWith("qrc:/qt/qml/com/orvendale/components/icons/sticky_note"))
        compare(manager.getToolTooltip("counter"), "Place Counter")
        const id = editor.add("ellipse", {})
        compare(manager.getAnnotationType(id), "ellipse")
        compare(manager.getAnnotationType("missing"), null)
        compare(manager.getDocumentProperties("spotlight").spotlightColor.type, "color")
        ignoreWarning(/Cannot get properties for unregistered type/)
        compare(manager.getToolTooltip("nonsense"), "")
        editor.close()
        wait(0)
        compare(manager.getAnnotationType(id), null)
        compare(manager.getDocumentProperties("spotlight"), {})
        compare(manager.primaryAnnotation, null)
    }
}
