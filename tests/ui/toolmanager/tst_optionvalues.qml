import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components
import "../editorsession"

// How an option's value is written into a row and read back, and the keys under which last-used
// values are stored and found: on plain values, on a real document's values and on the real
// annotation metadata.
UiTestCase {
    id: testCase
    name: "ToolOptionValues"

    EditorStandIn { id: editor }

    readonly property var manager: AnnotationToolManager

    function initTestCase() {
        logProbe.start()
    }

    function init() {
        logProbe.clear()
    }

    function cleanup() {
        editor.close()
    }

    function definitionOf(type, name) {
        return AnnotationFactory.getProperties(type).configurableProperties[name]
    }

    function groupOf(type) {
        return AnnotationFactory.getProperties(type).defaultsGroup
    }

    function test_encodings_data() {
        const toggle = { indices: [2, 0], options: [] }
        return [
            { tag: "number", kind: "number", value: 12.5, field: "numberValue", expected: 12.5 },
            { tag: "enum keeps the value, not an index", kind: "enum", value: 10, field: "numberValue", expected: 10 },
            { tag: "colour text", kind: "color", value: "#A2EAEB", field: "colorValue", expected: "#A2EAEB" },
            { tag: "opaque colour", kind: "color", value: Qt.rgba(1, 0.5, 0, 1), field: "colorValue",
              expected: "#ff8000" },
            { tag: "translucent colour", kind: "color", value: Qt.rgba(1, 0, 0, 0.5), field: "colorValue",
              expected: "#80ff0000" },
            { tag: "no colour", kind: "color", value: null, field: "colorValue", expected: "" },
            { tag: "bool", kind: "bool", value: true, field: "boolValue", expected: true },
            { tag: "string", kind: "string", value: "Inter", field: "stringValue", expected: "Inter" },
            { tag: "toggle object", kind: "toggleGroup", value: toggle, field: "stringValue", expected: "[2,0]" },
            { tag: "toggle array", kind: "toggleGroup", value: [1], field: "stringValue", expected: "[1]" },
            { tag: "toggle text", kind: "toggleGroup", value: "[3,1]", field: "stringValue", expected: "[3,1]" },
            { tag: "toggle text that is no list", kind: "toggleGroup", value: "{\"a\":1}", field: "stringValue",
              expected: "[]" },
            { tag: "toggle of anything else", kind: "toggleGroup", value: 7, field: "stringValue", expected: "[]" },
            { tag: "artboard rect without fields", kind: "artboardRect", value: {}, field: "stringValue",
              expected: "{\"x\":0,\"y\":0,\"width\":0,\"height\":0,\"locked\":false,\"maxValue\":8192}" },
            { tag: "artboard rect", kind: "artboardRect",
              value: { maxValue: 4000, height: 20, width: 30, y: -4, x: 5, locked: true }, field: "stringValue",
              expected: "{\"x\":5,\"y\":-4,\"width\":30,\"height\":20,\"locked\":true,\"maxValue\":4000}" },
            { tag: "shadow without fields", kind: "shadow", value: {}, field: "stringValue",
              expected: "{\"opacity\":20,\"angle\":90,\"blur\":20,\"distance\":4,\"color\":\"#000000\"}" },
            { tag: "shadow with a colour", kind: "shadow", value: { color: Qt.rgba(0, 0, 1, 0.5), blur: 7 },
              field: "stringValue",
              expected: "{\"opacity\":20,\"angle\":90,\"blur\":7,\"distance\":4,\"color\":\"#800000ff\"}" },
            { tag: "fill without fields", kind: "backgroundFill", value: {}, field: "stringValue",
              expected: "{\"type\":-1,\"solidColor\":\"#ffffff\"}" },
            { tag: "fill copies only the fields it has", kind: "backgroundFill",
              value: { type: 1, solidColor: Qt.rgba(0, 1, 0, 1), presetIndex: 3, noiseScale: 0.5, imageAssetId: "" },
              field: "stringValue",
              expected: "{\"type\":1,\"solidColor\":\"#00ff00\",\"noiseScale\":0.5,\"presetIndex\":3}" },
            { tag: "fill with every optional field", kind: "backgroundFill",
              value: { imageAssetId: "a1", imageMode: 1, presetIndex: 0, noiseIntensity: 2, noiseScale: 1,
                       gradientColors: ["#112233", Qt.rgba(1, 1, 1, 1)], solidColor: "#abcdef", type: 2 },
              field: "stringValue",
              expected: "{\"type\":2,\"solidColor\":\"#abcdef\",\"gradientColors\":[\"#112233\",\"#ffffff\"],"
                        + "\"noiseScale\":1,\"noiseIntensity\":2,\"presetIndex\":0,\"imageMode\":1,"
                        + "\"imageAssetId\":\"a1\"}" }
        ]
    }

    // Each encoding accepts its own output again unchanged.
    function test_encodings(data) {
        const first = manager.convertValueForUI(data.kind, data.value, {})
        compare(first.fieldName, data.field)
        compare(first.displayValue, data.expected)
        const second = manager.convertValueForUI(data.kind, first.displayValue, {})
        compare(second.fieldName, data.field)
        compare(second.displayValue, data.expected)
    }

    function test_kindsWithoutAnEncoding_data() {
        return [
            { tag: "point", kind: "point", value: Qt.point(1, 2) },
            { tag: "variant", kind: "variant", value: 3 },
            { tag: "unknown kind", kind: "matrix", value: 3 },
            { tag: "missing toggle value", kind: "toggleGroup", value: undefined },
            { tag: "null toggle value", kind: "toggleGroup", value: null }
        ]
    }

    function test_kindsWithoutAnEncoding(data) {
        compare(manager.convertValueForUI(data.kind, data.value, {}), null)
    }

    function test_anUnparsableToggleTextIsLoggedAndEmpty() {
        const result = manager.convertValueForUI("toggleGroup", "[1,", {})
        compare(result.displayValue, "[]")
        const lines = logProbe.linesOf("AnnotationToolManager")
        compare(lines.length, 1)
        verify(lines[0].startsWith("[ERROR] [AnnotationToolManager] "
                                   + "convertValueForUI toggleGroup: failed to parse JSON string: "), lines[0])
        verify(lines[0].length > "[ERROR] [AnnotationToolManager] convertValueForUI toggleGroup: failed to parse JSON string: ".length)
    }

    // The values a document and its annotations really hold: gadgets, colours, lists.
    function test_encodingsOfRealValues() {
        const document = editor.open()
        const rect = JSON.parse(manager.convertValueForUI("artboardRect", document.artboardRect, {}).displayValue)
        compare(Object.keys(rect), ["x", "y", "width", "height", "locked", "maxValue"])
        compare(rect.width, document.artboardRect.width)
        compare(rect.maxValue, document.artboardRect.maxValue)

        const shadow = JSON.parse(manager.convertValueForUI("shadow", document.artboardShadow, {}).displayValue)
        compare(shadow, { opacity: document.artboardShadow.opacity, angle: document.artboardShadow.angle,
                          blur: document.artboardShadow.blur, distance: document.artboardShadow.distance,
                          color: "#000000" })

        const fill = JSON.parse(manager.convertValueForUI("backgroundFill", document.backgroundFill, {}).displayValue)
        compare(fill.type, -1)
        compare(fill.solidColor, String(document.backgroundFill.solidColor))
        verify(!("imageAssetId" in fill))

        fixture.setWindowChrome(document, [1])
        compare(manager.convertValueForUI("toggleGroup", document.windowChrome, {}).displayValue, "[1]")

        const highlighter = definitionOf("highlight", "color")
        compare(manager.convertValueForUI("color", highlighter["default"], highlighter).displayValue, "#66fff01f")
    }

    function test_readingARowBack_data() {
        const row = { numberValue: 3, colorValue: "#112233", boolValue: true, stringValue: "[0,2]",
                      def: { options: [{ label: "Bold" }] } }
        return [
            { tag: "number", kind: "number", row: row, expected: 3 },
            { tag: "enum", kind: "enum", row: row, expected: 3 },
            { tag: "color", kind: "color", row: row, expected: "#112233" },
            { tag: "bool", kind: "bool", row: row, expected: true },
            { tag: "string", kind: "string", row: row, expected: "[0,2]" },
            { tag: "toggle", kind: "toggleGroup", row: row, expected: { indices: [0, 2], options: [{ label: "Bold" }] } },
            { tag: "toggle without text or options", kind: "toggleGroup", row: { stringValue: "" },
              expected: { indices: [], options: [] } },
            { tag: "unparsable toggle", kind: "toggleGroup", row: { stringValue: "[", def: {} },
              expected: { indices: [], options: [] } },
            { tag: "other kinds read the number", kind: "shadow", row: row, expected: 3 }
        ]
    }

    function test_readingARowBack(data) {
        compare(manager.convertValueFromUI(data.kind, data.row), data.expected)
        compare(logProbe.linesOf("AnnotationToolManager"), [])
    }

    function test_simpleHash_data() {
        return [
            { tag: "abc", text: "abc", expected: "3772q3" },
            { tag: "empty", text: "", expected: "45h" },
            { tag: "one letter", text: "a", expected: "3t3a" },
            // Long enough to wrap past 32 bits many times over.
            { tag: "long text", text: "strokeWidth:number:{\"min\":0.1,\"max\":40}:shape", expected: "urhloe" },
            // UTF-16 code units, a surrogate pair counting twice.
            { tag: "beyond ASCII", text: "\u00e9\u20ac\ud83d\ude00", expected: "ytrfpz" }
        ]
    }

    function test_simpleHash(data) {
        const hash = manager.simpleHash(data.text)
        compare(hash, data.expected)
        verify(/^[0-9a-z]+$/.test(hash))
    }

    function test_hashInputs_data() {
        return [
            { tag: "enum values sort as texts", name: "style", group: "shape",
              def: { type: "enum", options: [{ label: "A", value: 2 }, { label: "B", value: 10 }] },
              input: "style:enum:[10,2]:shape" },
            { tag: "enum without options", name: "style", group: "shape", def: { type: "enum", options: [] },
              input: "style:enum::shape" },
            { tag: "toggle labels and groups", name: "textFormatting", group: "text",
              def: { type: "toggleGroup", options: [{ label: "Italic" }, { label: "Bold", group: "g" }] },
              input: "textFormatting:toggleGroup:[\"Bold:g\",\"Italic:\"]:text" },
            { tag: "number range", name: "strokeWidth", group: "shape", def: { type: "number", min: 0.1, max: 40.0 },
              input: "strokeWidth:number:{\"min\":0.1,\"max\":40}:shape" },
            { tag: "number without a range", name: "size", group: undefined, def: { type: "number" },
              input: "size:number:{\"min\":\"\",\"max\":\"\"}:" },
            { tag: "colour", name: "color", group: "shape", def: { type: "color", options: [1] },
              input: "color:color::shape" }
        ]
    }

    function test_hashInputs(data) {
        const key = manager.getGlobalLastUsedKey(data.name, data.def, data.group)
        compare(key, data.name + "#" + manager.simpleHash(data.input))
        // Memoised under its input.
        compare(manager.hashCache[data.input], manager.simpleHash(data.input))
    }

    function test_keyWithoutADefinitionIsTheBareName() {
        compare(manager.getPropertyHash("color", undefined, "shape"), "color")
        compare(manager.getGlobalLastUsedKey("color", null, "shape"), "color")
    }

    function test_lastUsedLookup_data() {
        const def = { type: "number", min: 0, max: 10 }
        const hashed = manager.getGlobalLastUsedKey("size", def, "shape")
        return [
            { tag: "no map", map: undefined, def: def, expected: undefined },
            { tag: "hashed key", map: { [hashed]: 4, size: 9 }, def: def, expected: 4 },
            { tag: "null under the hashed key beats the bare name", map: { [hashed]: null, size: 9 }, def: def,
              expected: null },
            { tag: "bare name when the hashed key is missing", map: { size: 9 }, def: def, expected: 9 },
            { tag: "bare name without a definition", map: { [hashed]: 4, size: 9 }, def: undefined, expected: 9 },
            { tag: "nothing stored", map: { other: 1 }, def: def, expected: undefined }
        ]
    }

    function test_lastUsedLookup(data) {
        compare(manager.getGlobalLastUsedValue("size", data.def, data.map, "shape"), data.expected)
    }

    // Two tools share a value when name, kind, options or range and defaults group agree.
    function test_keysSharedBetweenTools_data() {
        return [
            { tag: "colour of the shapes", property: "color",
              types: ["arrow", "line", "rectangle", "ellipse", "counter"], shared: true },
            { tag: "colour of a shape and a text", property: "color", types: ["arrow", "text"], shared: false },
            { tag: "width of line, rectangle and ellipse", property: "strokeWidth",
              types: ["line", "rectangle", "ellipse"], shared: true },
            { tag: "width of a shape and the pen", property: "strokeWidth", types: ["rectangle", "pen"], shared: false },
            { tag: "width of pen and highlighter", property: "strokeWidth", types: ["pen", "highlight"], shared: false },
            { tag: "fill of rectangle and ellipse", property: "fillStyle", types: ["rectangle", "ellipse"], shared: true },
            { tag: "shadow of the shapes", property: "shadowEnabled", types: ["arrow", "counter"], shared: true },
            { tag: "alignment of text and note", property: "textAlignment", types: ["text", "sticky_note"],
              shared: false }
        ]
    }

    function test_keysSharedBetweenTools(data) {
        const keys = data.types.map(type => manager.getGlobalLastUsedKey(data.property, definitionOf(type, data.property),
                                                                         groupOf(type)))
        for (const key of keys)
            verify(key.startsWith(data.property + "#"), key)
        const distinct = keys.filter((key, index) => keys.indexOf(key) === index)
        compare(distinct.length, data.shared ? 1 : keys.length)
    }
}
