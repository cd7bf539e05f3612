import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations

// The annotation model as the UI sees it: enumerations, constants and the factory singleton.
UiTestCase {
    name: "AnnotationTypes"

    function test_editorTypes() {
        compare(EditorTypes.ToolType.Text, 3)
        compare(EditorTypes.OnSelect, 1)
        compare(EditorTypes.stickyNoteType, "sticky_note")
        compare(EditorTypes.toolTypeToString(EditorTypes.ToolType.Highlight), "highlight")
        compare(EditorTypes.stringToToolType("media"), EditorTypes.ToolType.Media)
    }

    function test_factoryProperties() {
        const properties = AnnotationFactory.getProperties("rectangle")
        compare(properties.tooltip, "Draw Rectangle")
        compare(properties.configurableProperties.strokeWidth.max, 40)
        verify(AnnotationFactory.getRegisteredTypes().indexOf("spotlight") >= 0)
    }
}
