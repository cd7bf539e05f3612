import QtQuick
import com.orvendale.components
import com.orvendale.platform

// One option of the tool options panel: its control, and the routing of the user's edits to the
// property's own event, the settings, the document, the tool's last-used values and the selected
// annotations, with the undo merging cut at the end of each gesture and before each discrete edit.
Item {
    id: root

    property string propertyName: ""
    property var propertyDef: null
    property var controlValue: null
    property bool isDocumentProperty: false
    property bool isSettingsProperty: false
    readonly property alias control: factory.control

    readonly property string _type: propertyDef && propertyDef.type ? propertyDef.type : ""
    readonly property bool _isDiscrete: _type === PropertyTypes.toggleGroupType || _type === PropertyTypes.boolType
                                        || _type === PropertyTypes.enumType

    implicitWidth: factory.implicitWidth
    implicitHeight: factory.implicitHeight

    function _endDragSession() {
        const document = EditorSession.currentDocument
        if (document && document.commandStack)
            document.commandStack.endDragSession()
    }

    function _route(name: var, newValue: var): void {
        const selection = EditorSession.selection
        const selectedIds = selection && selection.selectedIds ? Array.from(selection.selectedIds) : []
        if (!AnnotationToolManager.hasSelectedTool && selectedIds.length === 0)
            return
        const handler = propertyDef && typeof propertyDef.handler === "string" ? propertyDef.handler : ""
        if (handler !== "" && typeof EditorEvents[handler] === "function") {
            EditorEvents[handler](newValue)
            return
        }
        if (isSettingsProperty) {
            SettingsManager[name] = newValue
            return
        }
        if (_isDiscrete)
            _endDragSession()
        if (isDocumentProperty) {
            EditorEvents.documentPropertyUpdateRequested(name, newValue)
            return
        }
        if (AnnotationToolManager.hasSelectedTool)
            EditorEvents.toolPropertyDefaultRequested(name, newValue)
        if (selectedIds.length > 0)
            EditorEvents.annotationBatchUpdateRequested(selectedIds, { [name]: newValue })
    }

    onControlValueChanged: {
        if (_type === PropertyTypes.colorType && controlValue !== undefined && controlValue !== null
                && controlValue !== "")
            EditorEvents.colorPropertyValueChanged(propertyName, controlValue)
    }

    ToolOptionControlFactory {
        id: factory
        anchors.fill: parent
        propertyName: root.propertyName
        propertyDef: root.propertyDef
        controlValue: root.controlValue
        onValueChanged: (name, newValue) => root._route(name, newValue)
        onEditingFinished: root._endDragSession()
    }
}
