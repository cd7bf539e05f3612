pragma ComponentBehavior: Bound
import QtQuick
import com.orvendale.components

// The strip of option controls under the tool bar: one control per row of the tool manager's options
// model, in model order, on one line over the panel background. Clicks on its empty space take the focus
// (a pending typed value commits) and go no further.
Item {
    id: root

    property real minimumWidth: 0

    implicitWidth: Math.max(content.implicitWidth + 2 * (Theme.radius.sm + Theme.spacing.xs + 1), minimumWidth)
    implicitHeight: content.implicitHeight + 2 * Theme.spacing.xs

    // The value a control is handed for its row's kind.
    function controlValueFor(type: var, numberValue: var, colorValue: var, boolValue: var, stringValue: var): var {
        switch (type) {
        case PropertyTypes.numberType:
        case PropertyTypes.enumType:
            return numberValue
        case PropertyTypes.toggleGroupType:
            return stringValue !== "" ? stringValue : "[]"
        case PropertyTypes.colorType:
            return colorValue
        case PropertyTypes.boolType:
            return boolValue
        case PropertyTypes.artboardRectType:
        case PropertyTypes.shadowType:
        case PropertyTypes.backgroundFillType:
            return stringValue !== "" ? stringValue : null
        case PropertyTypes.stringType:
            return stringValue
        default:
            return null
        }
    }

    MouseArea {
        objectName: "toolOptionsPanelBackdrop"
        anchors.fill: parent
        z: -1
        acceptedButtons: Qt.AllButtons
        hoverEnabled: false
        onPressed: root.forceActiveFocus()
    }

    PanelBackground {
        anchors.fill: parent
    }

    // Without a width of its own the flow never wraps.
    Flow {
        id: content
        objectName: "toolOptionsContent"
        x: (root.width - implicitWidth) / 2
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.spacing.xs

        Repeater {
            model: AnnotationToolManager.propertiesModel

            delegate: ToolOptionControl {
                required property var model

                propertyName: model.name
                propertyDef: model.def
                isDocumentProperty: model.isDocumentProperty === true
                isSettingsProperty: model.isSettingsProperty === true
                controlValue: root.controlValueFor(model.type, model.numberValue, model.colorValue,
                                                   model.boolValue, model.stringValue)
            }
        }
    }
}
