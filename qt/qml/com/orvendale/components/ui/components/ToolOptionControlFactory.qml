import QtQuick
import com.orvendale.components

// Picks the control for a property's kind, hands it the row's value in the form it expects, and turns the
// control's user edits into valueChanged. Values set from outside are shown and never reported back.
Item {
    id: root

    property string propertyName: ""
    property var propertyDef: null
    property var controlValue: null
    readonly property alias control: loader.item

    signal valueChanged(string propertyName, var newValue)
    signal editingFinished()

    readonly property var _definition: propertyDef || ({})
    readonly property string _resourceBase: "qrc:/qt/qml/com/orvendale/components/"
    readonly property string _icon: propertyDef && typeof propertyDef.icon === "string" ? propertyDef.icon : ""
    readonly property Component _iconComponent: _icon !== "" ? Qt.createComponent(_resourceBase + _icon) : null
    readonly property var _options: propertyDef && propertyDef.options ? Array.from(propertyDef.options) : []
    readonly property bool _isEmpty: controlValue === undefined || controlValue === null || controlValue === ""

    implicitWidth: loader.implicitWidth
    implicitHeight: loader.implicitHeight

    // "ArrowHead" reads "Arrow Head"; runs of capitals stay together.
    function titleCaseToSpaced(str: var): var {
        if (typeof str !== "string" || str === "")
            return str
        return str.replace(/([a-z])(?=[A-Z])/g, "$1 ")
    }

    function _numberOr(value: var, fallback: var): var {
        return value === undefined || value === null ? fallback : value
    }

    function _enumIndex() {
        if (controlValue === undefined || controlValue === null)
            return 0
        const index = _options.findIndex(option => option.value === controlValue)
        return index >= 0 ? index : 0
    }

    function _toggleIndices() {
        const value = controlValue
        if (!value)
            return []
        if (typeof value === "string") {
            try {
                return JSON.parse(value)
            } catch (error) {
                return []
            }
        }
        if (Array.isArray(value))
            return value
        if (typeof value === "object" && value.indices !== undefined)
            return value.indices
        return []
    }

    function _componentFor(definition: var): var {
        if (!definition)
            return null
        switch (definition.type) {
        case PropertyTypes.numberType: return sliderComponent
        case PropertyTypes.colorType: return colorComponent
        case PropertyTypes.boolType: return checkboxComponent
        case PropertyTypes.enumType: return comboComponent
        case PropertyTypes.toggleGroupType: return toggleComponent
        case PropertyTypes.artboardRectType: return dimensionComponent
        case PropertyTypes.shadowType: return shadowComponent
        case PropertyTypes.backgroundFillType: return fillComponent
        }
        Logger.warn("ToolOptionControlFactory", "Unsupported property type: " + definition.type)
        return null
    }

    function _enumEdited(index: var): void {
        if (index < 0 || index >= _options.length)
            return
        valueChanged(propertyName, _options[index].value)
    }

    // Tooltip, gesture end and edits of a new control, in that order; the combo box's index goes through
    // _enumEdited instead.
    function _setUp(item: var): void {
        const tooltip = propertyDef && propertyDef.tooltip ? propertyDef.tooltip : ""
        if (tooltip !== "" && item.tooltip !== undefined)
            item.tooltip = tooltip
        if (typeof item.editingFinished === "function")
            item.editingFinished.connect(root.editingFinished)
        if (propertyDef.type === PropertyTypes.enumType)
            item.edited.connect(root._enumEdited)
        else if (typeof item.edited === "function")
            item.edited.connect(newValue => root.valueChanged(root.propertyName, newValue))
    }

    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: root._componentFor(root.propertyDef)
        onLoaded: root._setUp(item)
    }

    Component {
        id: sliderComponent
        ToolOptionSlider {
            iconComponent: root._iconComponent
            from: root._numberOr(root._definition.min, 0)
            to: root._numberOr(root._definition.max, 100)
            value: root.controlValue === undefined || root.controlValue === null ? 0 : root.controlValue
            stepSize: 1
        }
    }

    Component {
        id: colorComponent
        ToolOptionColorButton {
            implicitHeight: Theme.s(22)
            value: PropertyValueUtil.getColorDefault(root.controlValue, root.propertyDef)
        }
    }

    Component {
        id: checkboxComponent
        ToolOptionCheckbox {
            label: root._definition.displayName ? root._definition.displayName : ""
            value: root.controlValue === undefined || root.controlValue === null ? false : root.controlValue
        }
    }

    Component {
        id: comboComponent
        ToolOptionComboBox {
            iconComponent: root._iconComponent
            model: root._options.map(option => root.titleCaseToSpaced(option.label))
            currentIndex: root._enumIndex()
        }
    }

    Component {
        id: toggleComponent
        ToolOptionToggleGroup {
            iconComponent: root._iconComponent
            options: root._options
            currentValue: root._toggleIndices()
        }
    }

    Component {
        id: dimensionComponent
        ToolOptionDimensionInput {
            value: root._isEmpty ? {} : root.controlValue
        }
    }

    Component {
        id: shadowComponent
        ToolOptionShadowControl {
            value: root._isEmpty ? {} : root.controlValue
        }
    }

    Component {
        id: fillComponent
        ToolOptionBackgroundFillControl {
            value: root._isEmpty ? {} : root.controlValue
        }
    }
}
