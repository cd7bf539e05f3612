import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// A test case around one editor window made from the shell's editor file, removed after each test with
// the recorders cleared.
UiTestCase {
    id: editorCase

    property var editor: null

    function createEditor() {
        const component = Qt.createComponent("qrc:/qt/qml/com/orvendale/components/ui/Editor.qml")
        verify(component.status === Component.Ready, component.errorString())
        editor = component.createObject(null)
        verify(editor !== null)
        return editor
    }

    // A named item of the editor's content.
    function item(name) {
        const found = findChild(editor.contentItem, name)
        verify(found !== null, "no item " + name)
        return found
    }

    function eventNames() {
        return analytics.events.map(event => event.name)
    }

    function calls() {
        return windowManager.calls.map(entry => entry.call)
    }

    function cleanup() {
        if (editor) {
            editor.unsavedChangesDialog.dismiss()
            editor.visible = false
            editor.document = null
            editor.destroy()
            editor = null
            wait(0)
        }
        EditorSession.currentDocument = null
        EditorSession.eyedropperActive = false
        analytics.clear()
        windowManager.clear()
        captureInitializer.clear()
        fixture.release()
    }
}
