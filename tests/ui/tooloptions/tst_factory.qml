import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The control each property kind gets, the values it is handed, and what its user edits send.
Item {
    id: page
    width: 400
    height: 200

    Component {
        id: factoryComponent
        ToolOptionControlFactory { propertyName: "option" }
    }

    SignalSpy { id: valueSpy; signalName: "valueChanged" }
    SignalSpy { id: finishedSpy; signalName: "editingFinished" }

    UiTestCase {
        name: "ToolOptionControlFactory"
        when: windowShown

        function initTestCase() {
            logProbe.start()
        }

        function init() {
            logProbe.clear()
        }

        function create(definition, value) {
            const factory = createTemporaryObject(factoryComponent, page, { propertyDef: definition, controlValue: value })
            verify(factory)
            valueSpy.target = factory
            finishedSpy.target = factory
            valueSpy.clear()
            finishedSpy.clear()
            return factory
        }

        function kindOf(control) {
            return control ? String(control).split("_QML")[0].split("(")[0] : ""
        }

        function sent() {
            const values = []
            for (let i = 0; i < valueSpy.count; ++i) {
                compare(valueSpy.signalArguments[i][0], "option")
                values.push(valueSpy.signalArguments[i][1])
            }
            return values
        }

        function test_eachKindGetsItsControl_data() {
            return [
                { tag: "number", type: "number", control: "ToolOptionSlider", finishes: true },
                { tag: "color", type: "color", control: "ToolOptionColorButton", finishes: false },
                { tag: "bool", type: "bool", control: "ToolOptionCheckbox", finishes: false },
                { tag: "enum", type: "enum", control: "ToolOptionComboBox", finishes: false },
                { tag: "toggleGroup", type: "toggleGroup", control: "ToolOptionToggleGroup", finishes: false },
                { tag: "artboardRect", type: "artboardRect", control: "ToolOptionDimensionInput", finishes: true },
                { tag: "shadow", type: "shadow", control: "ToolOptionShadowControl", finishes: true },
                { tag: "backgroundFill", type: "backgroundFill", control: "ToolOptionBackgroundFillControl",
                  finishes: true }
            ]
        }

        function test_eachKindGetsItsControl(data) {
            const factory = create({ type: data.type, options: [{ label: "One", value: 1 }] }, null)
            compare(kindOf(factory.control), data.control)
            verify(factory.implicitWidth > 0 && factory.implicitHeight > 0)
            compare(factory.control.width, factory.width)
            compare(typeof factory.control.editingFinished === "function", data.finishes)
            if (data.finishes) {
                factory.control.editingFinished()
                compare(finishedSpy.count, 1)
            }
            compare(logProbe.linesOf("ToolOptionControlFactory"), [])
        }

        function test_numberRange_data() {
            return [
                { tag: "given", def: { type: "number", min: 2, max: 50 }, value: 7, from: 2, to: 50, shown: 7 },
                { tag: "absent", def: { type: "number" }, value: undefined, from: 0, to: 100, shown: 0 }
            ]
        }

        function test_numberRange(data) {
            const slider = create(data.def, data.value).control
            compare([slider.from, slider.to, slider.value, slider.stepSize], [data.from, data.to, data.shown, 1])
            slider.edited(12.5)
            compare(sent(), [12.5])
        }

        function test_iconIsLoadedAsAComponent() {
            const slider = create({ type: "number", icon: "icons/stroke_width.qml" }, 3).control
            verify(slider.iconComponent)
            compare(slider.iconComponent.status, Component.Ready)
            compare(create({ type: "number", icon: "" }, 3).control.iconComponent, null)
        }

        function test_colourValue_data() {
            return [
                { tag: "row colour", value: "#102030", def: "#00ff00", shown: "#102030" },
                { tag: "empty row, definition default", value: "", def: "#00ff00", shown: "#00ff00" },
                { tag: "neither", value: "", def: undefined, shown: "#ff0000" }
            ]
        }

        function test_colourValue(data) {
            const button = create({ type: "color", "default": data.def }, data.value).control
            compare(String(button.value), data.shown)
            compare(button.implicitHeight, Theme.s(22))
        }

        function test_tooltip_data() {
            return [
                { tag: "colour without tooltip", type: "color", tooltip: undefined, shown: "Select Color" },
                { tag: "colour with tooltip", type: "color", tooltip: "Stroke colour", shown: "Stroke colour" },
                { tag: "slider", type: "number", tooltip: "Width", shown: "Width" },
                { tag: "empty tooltip", type: "number", tooltip: "", shown: "" }
            ]
        }

        function test_tooltip(data) {
            compare(create({ type: data.type, tooltip: data.tooltip }, null).control.tooltip, data.shown)
        }

        function test_checkbox() {
            const box = create({ type: "bool", displayName: "Rounded" }, true).control
            compare([box.label, box.value], ["Rounded", true])
            box.edited(false)
            compare(sent(), [false])
            const bare = create({ type: "bool" }, undefined).control
            compare([bare.label, bare.value], ["", false])
        }

        function test_enumIndexAndValue_data() {
            const options = [{ label: "ArrowHead", value: 5 }, { label: "Plain", value: 7 }]
            return [
                { tag: "matching", options: options, value: 7, index: 1, edit: 0, sent: [5] },
                { tag: "unmatched shows the first", options: options, value: 9, index: 0, edit: 0, sent: [5] },
                { tag: "no value", options: options, value: null, index: 0, edit: 1, sent: [7] },
                { tag: "loose match does not count", options: options, value: "7", index: 0, edit: 1, sent: [7] },
                { tag: "index past the options", options: options, value: 5, index: 0, edit: 2, sent: [] },
                { tag: "negative index", options: options, value: 5, index: 0, edit: -1, sent: [] },
                { tag: "no options", options: undefined, value: 5, index: 0, edit: 0, sent: [] }
            ]
        }

        function test_enumIndexAndValue(data) {
            const combo = create({ type: "enum", options: data.options }, data.value).control
            compare(combo.currentIndex, data.index)
            combo.edited(data.edit)
            compare(sent(), data.sent)
        }

        function test_enumLabelsAreSpaced() {
            const combo = create({ type: "enum", options: [{ label: "ArrowHead", value: 1 }, { label: "URLField", value: 2 }] },
                                 1).control
            compare(Array.from(combo.model), ["Arrow Head", "URLField"])
        }

        function test_toggleGroupValue_data() {
            return [
                { tag: "JSON text", value: "[1,2]", indices: [1, 2] },
                { tag: "text that is not JSON", value: "[1,", indices: [] },
                { tag: "array", value: [0], indices: [0] },
                { tag: "object with indices", value: { indices: [2], options: [] }, indices: [2] },
                { tag: "empty text", value: "", indices: [] },
                { tag: "null", value: null, indices: [] },
                { tag: "zero", value: 0, indices: [] },
                { tag: "false", value: false, indices: [] },
                { tag: "a number", value: 3, indices: [] },
                { tag: "object without indices", value: { other: 1 }, indices: [] }
            ]
        }

        function test_toggleGroupValue(data) {
            const group = create({ type: "toggleGroup", options: [{ label: "A" }, { label: "B" }, { label: "C" }] },
                                 data.value).control
            compare(Array.from(group.currentValue), data.indices)
            compare(group.options.length, 3)
        }

        function test_toggleGroupSendsTheMap() {
            const group = create({ type: "toggleGroup", options: [{ label: "A", group: "g" }] }, "[]").control
            group.edited({ indices: [0], options: [{ label: "A", icon: "", group: "g" }] })
            compare(sent().length, 1)
            compare(Array.from(sent()[0].indices), [0])
        }

        function test_compoundValues_data() {
            return [
                { tag: "artboardRect empty", type: "artboardRect", value: null },
                { tag: "artboardRect text", type: "artboardRect", value: "{\"x\":0,\"y\":0,\"width\":10,\"height\":20}" },
                { tag: "shadow empty", type: "shadow", value: "" },
                { tag: "shadow text", type: "shadow", value: "{\"color\":\"#000000\"}" },
                { tag: "fill empty", type: "backgroundFill", value: null },
                { tag: "fill text", type: "backgroundFill", value: "{\"type\":0}" }
            ]
        }

        function test_compoundValues(data) {
            const control = create({ type: data.type }, data.value).control
            if (data.value)
                compare(control.value, data.value)
            else
                compare(JSON.stringify(control.value), "{}")
            control.edited({ x: 1 })
            compare(sent().length, 1)
            compare(sent()[0].x, 1)
        }

        function test_colourButtonSendsEveryPostedColour() {
            const factory = create({ type: "color" }, "#102030")
            EditorEvents.colorSelectorColorChanged("#102030")
            EditorEvents.colorSelectorColorChanged("#abcdef")
            compare(sent().map(String), ["#102030", "#abcdef"])
            // A tap on the chip itself sends nothing.
            mouseClick(factory.control)
            compare(valueSpy.count, 2)
        }

        function test_kindsWithoutAControl_data() {
            return [
                { tag: "string", type: "string" },
                { tag: "point", type: "point" },
                { tag: "variant", type: "variant" },
                { tag: "unknown", type: "gradientStops" }
            ]
        }

        function test_kindsWithoutAControl(data) {
            const factory = create({ type: data.type }, "text")
            compare(factory.control, null)
            compare([factory.implicitWidth, factory.implicitHeight], [0, 0])
            const lines = logProbe.linesOf("ToolOptionControlFactory")
            compare(lines.length, 1)
            verify(lines[0].endsWith("Unsupported property type: " + data.type), lines[0])
            create({ type: data.type }, "text")
            compare(logProbe.linesOf("ToolOptionControlFactory").length, 2)
        }

        function test_noDefinition() {
            const factory = create(null, 5)
            compare(factory.control, null)
            compare(logProbe.linesOf("ToolOptionControlFactory"), [])
        }

        // Another kind replaces the control; the same kind keeps it and takes the new values.
        function test_definitionChanges() {
            const factory = create({ type: "number", max: 10 }, 5)
            const slider = factory.control
            factory.propertyDef = { type: "number", max: 20 }
            compare(factory.control, slider)
            compare(slider.to, 20)
            factory.propertyDef = { type: "bool" }
            compare(kindOf(factory.control), "ToolOptionCheckbox")
        }

        function test_shownValuesAreNeverSent() {
            const factory = create({ type: "number" }, 5)
            factory.controlValue = 8
            compare(factory.control.value, 8)
            compare(valueSpy.count, 0)
        }

        function test_titleCaseToSpaced_data() {
            return [
                { tag: "two words", input: "ArrowHead", output: "Arrow Head" },
                { tag: "three words", input: "BigRedArrow", output: "Big Red Arrow" },
                { tag: "one word", input: "Plain", output: "Plain" },
                { tag: "already spaced", input: "Arrow Head", output: "Arrow Head" },
                { tag: "abbreviation", input: "URLField", output: "URLField" },
                { tag: "lower start", input: "fillColor", output: "fill Color" },
                { tag: "empty", input: "", output: "" },
                { tag: "null", input: null, output: null },
                { tag: "undefined", input: undefined, output: undefined },
                { tag: "number", input: 5, output: 5 }
            ]
        }

        function test_titleCaseToSpaced(data) {
            compare(create(null, null).titleCaseToSpaced(data.input), data.output)
        }
    }
}
