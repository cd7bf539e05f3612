import QtQml
import com.orvendale.annotations

// The selected tool and the last-used tool values that every tool shares.
QtObject {
    property int selectedToolType: EditorTypes.Select
    readonly property bool hasSelectedTool: selectedToolType !== EditorTypes.Select
    property var lastUsedProperties: ({})

    // Assigns a new map, so that readers of the map see every change.
    function updateGlobalLastUsed(propertyName: var, value: var) {
        const copy = Object.assign({}, lastUsedProperties)
        copy[propertyName] = value
        lastUsedProperties = copy
    }

    function getGlobalLastUsed(propertyName: var): var {
        return lastUsedProperties[propertyName]
    }
}
