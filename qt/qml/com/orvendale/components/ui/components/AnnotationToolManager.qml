pragma Singleton
import QtQml
import com.orvendale.annotations
// By folder, not by module: importing its own module makes a singleton wait on every other one.
import "../state"

// The tool manager's least form until the tool options panel exists: it holds the document and the
// selection the editor session hands it and gives a new annotation the selected tool's defaults,
// with the last-used values stored under plain property names over them.
QtObject {
    property var currentDocument: null
    property var currentSelection: null
    readonly property bool hasSelectedTool: EditorSession.tools.hasSelectedTool

    signal globalLastUsedUpdateRequested(string propertyName, var value)

    function getDefaultProperties() {
        const result = {}
        const type = EditorTypes.toolTypeToString(EditorSession.tools.selectedToolType)
        if (type === "")
            return result
        const metadata = AnnotationFactory.getProperties(type)
        const definitions = metadata && metadata.configurableProperties ? metadata.configurableProperties : {}
        const lastUsed = EditorSession.tools.lastUsedProperties
        for (const name in definitions) {
            const definition = definitions[name]
            if (lastUsed[name] !== undefined)
                result[name] = lastUsed[name]
            else if (definition && definition["default"] !== undefined)
                result[name] = definition["default"]
        }
        return result
    }

    function reset() {
        currentDocument = null
        currentSelection = null
    }
}
