import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components
import com.orvendale.platform
import "../editorsession"

// Where an option control's user edits go, on a real document's command stack with the real tool manager:
// the property's own event, the settings, the document, the tool's last-used values, the selection.
Item {
    id: page
    width: 400
    height: 200

    EditorStandIn { id: editor }

    // What the editor window does with the edits.
    Connections {
        target: EditorEvents

        function onDocumentPropertyUpdateRequested(propertyName, value) {
            editor.record("documentPropertyUpdateRequested", [propertyName, value])
            editor.stack().updateDocumentProperty(propertyName, value)
        }
        function onAnnotationBatchUpdateRequested(annotationIds, properties) {
            editor.record("annotationBatchUpdateRequested", [Array.from(annotationIds), properties])
            for (const name in properties)
                editor.stack().batchUpdateAnnotationProperty(annotationIds, name, properties[name])
        }
        function onToolPropertyDefaultRequested(propertyName, value) {
            editor.record("toolPropertyDefaultRequested", [propertyName, value])
        }
        function onArtboardRectEditRequested(newValue) {
            editor.record("artboardRectEditRequested", [newValue])
        }
        function onColorPropertyValueChanged(propertyName, newColor) {
            editor.record("colorPropertyValueChanged", [propertyName, String(newColor)])
        }
    }

    Component {
        id: controlComponent
        ToolOptionControl {}
    }

    UiTestCase {
        name: "ToolOptionControlRouting"
        when: windowShown

        property bool snapBefore: true

        function init() {
            snapBefore = SettingsManager.snapToEdges
            editor.open()
            wait(0)
        }

        function cleanup() {
            SettingsManager.snapToEdges = snapBefore
            EditorSession.tools.selectedToolType = EditorTypes.Select
            EditorSession.selection.clearDirectly()
            editor.close()
            wait(0)
        }

        function rowOf(name) {
            const model = AnnotationToolManager.propertiesModel
            return model.get(AnnotationToolManager.propertyIndex[name])
        }

        // A control as the panel makes it for a row of the real model.
        function controlFor(name, value) {
            const row = rowOf(name)
            verify(row, name)
            return create(name, row.def, value, row.isDocumentProperty, row.isSettingsProperty)
        }

        function create(name, definition, value, isDocument, isSettings) {
            const control = createTemporaryObject(controlComponent, page, {
                propertyName: name, propertyDef: definition, controlValue: value,
                isDocumentProperty: isDocument === true, isSettingsProperty: isSettings === true
            })
            verify(control && control.control, name)
            editor.requests = []
            return control
        }

        function selectNew(type, properties) {
            const id = editor.add(type, properties)
            editor.stack().changeSelection(EditorSession.selection.selectedIds, [id])
            wait(0)
            return id
        }

        function test_selectToolWithoutSelectionSendsNothing() {
            const control = create("strokeWidth", { type: "number" }, 5)
            control.control.edited(9)
            control.control.editingFinished()
            compare(editor.requestNames(), [])
            compare(editor.document.canUndo, false)
        }

        function test_artboardRectLeavesOnlyAsItsEvent() {
            EditorSession.tools.selectedToolType = EditorTypes.Artboard
            wait(0)
            const control = controlFor("artboardRect", rowOf("artboardRect").stringValue)
            const record = { x: 0, y: 0, width: 320, height: 200, locked: false, maxValue: 8192, fromArrow: false,
                             lockToggle: false }
            control.control.edited(record)
            compare(editor.requestNames(), ["artboardRectEditRequested"])
            compare(editor.requests[0].args[0].width, 320)
            compare(editor.document.canUndo, false)
        }

        function test_snapWritesTheSetting() {
            EditorSession.tools.selectedToolType = EditorTypes.Artboard
            wait(0)
            SettingsManager.snapToEdges = true
            const control = controlFor("snapToEdges", true)
            compare(control.control.label, "Snap")
            control.control.edited(false)
            compare(SettingsManager.snapToEdges, false)
            compare(editor.requestNames(), [])
            compare(editor.document.canUndo, false)
        }

        // Two clicks are two steps: each ends the drag session before it asks.
        function test_documentCheckboxIsAStepOfItsOwn() {
            EditorSession.tools.selectedToolType = EditorTypes.Artboard
            wait(0)
            const control = create("frameFlipX", { type: "bool", displayName: "Flip" }, false, true)
            control.control.edited(true)
            control.control.edited(false)
            compare(editor.requestNames(), ["documentPropertyUpdateRequested", "documentPropertyUpdateRequested"])
            compare(fixture.undoTexts(editor.document), ["Change Horizontal Flip", "Change Horizontal Flip"])
        }

        function test_documentSliderDragIsOneStep() {
            EditorSession.tools.selectedToolType = EditorTypes.Artboard
            wait(0)
            const control = create("cornerRadius", { type: "number", min: 0, max: 100 }, 0, true)
            for (const radius of [3, 5, 8])
                control.control.edited(radius)
            compare(editor.requestsNamed("documentPropertyUpdateRequested").map(request => request.args[1]), [3, 5, 8])
            control.control.editingFinished()
            control.control.edited(12)
            control.control.editingFinished()
            compare(fixture.undoTexts(editor.document), ["Change Corner Radius", "Change Corner Radius"])
            compare(editor.document.cornerRadius, 12)
            editor.stack().undo()
            compare(editor.document.cornerRadius, 8)
            editor.stack().undo()
            compare(editor.document.cornerRadius, 0)
        }

        function test_toolWithoutSelectionSetsOnlyTheDefault() {
            EditorSession.tools.selectedToolType = EditorTypes.Rectangle
            wait(0)
            const control = controlFor("strokeWidth", rowOf("strokeWidth").numberValue)
            control.control.edited(9)
            compare(editor.requestNames(), ["toolPropertyDefaultRequested"])
            compare(editor.requests[0].args, ["strokeWidth", 9])
            compare(rowOf("strokeWidth").numberValue, 9)
        }

        function test_toolWithSelectionChangesBoth() {
            const id = selectNew("rectangle", { x: 10, y: 10, width: 100, height: 80 })
            EditorSession.tools.selectedToolType = EditorTypes.Rectangle
            wait(0)
            const control = controlFor("strokeWidth", rowOf("strokeWidth").numberValue)
            control.control.edited(14)
            compare(editor.requestNames(), ["toolPropertyDefaultRequested", "annotationBatchUpdateRequested"])
            compare(editor.requests[1].args[0], [id])
            compare(editor.requests[1].args[1].strokeWidth, 14)
            compare(editor.annotation(id).strokeWidth, 14)
        }

        // With the select tool the selection alone changes; each discrete edit is an undo step of its own.
        function test_selectionAloneAndDiscreteSteps() {
            const id = selectNew("rectangle", { x: 10, y: 10, width: 100, height: 80 })
            const before = fixture.undoTexts(editor.document).length
            const control = controlFor("cornerStyle", rowOf("cornerStyle").numberValue)
            const options = rowOf("cornerStyle").def.options
            control.control.edited(1)
            control.control.edited(0)
            compare(editor.requestNames(), ["annotationBatchUpdateRequested", "annotationBatchUpdateRequested"])
            compare(editor.requests[0].args[1].cornerStyle, options[1].value)
            compare(fixture.undoTexts(editor.document).length, before + 2)
            compare(editor.annotation(id).cornerStyle, options[0].value)
        }

        function test_handlerNamingNothingRoutesNormally() {
            EditorSession.tools.selectedToolType = EditorTypes.Rectangle
            wait(0)
            const control = create("strokeWidth", { type: "number", handler: "noSuchEvent" }, 6)
            control.control.edited(7)
            compare(editor.requestNames(), ["toolPropertyDefaultRequested"])
        }

        function test_colourRowReportsItsValue_data() {
            return [
                { tag: "colour", type: "color", value: "#123456", reported: [["color", "#123456"]] },
                { tag: "empty colour", type: "color", value: "", reported: [] },
                { tag: "other kind", type: "number", value: 4, reported: [] }
            ]
        }

        function test_colourRowReportsItsValue(data) {
            const control = create("color", { type: data.type }, null)
            control.controlValue = data.value
            compare(editor.requestsNamed("colorPropertyValueChanged").map(request => request.args), data.reported)
        }
    }
}
