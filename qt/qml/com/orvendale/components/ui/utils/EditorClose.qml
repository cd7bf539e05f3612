pragma Singleton
import QtQml

// The last step of closing an editor: the document goes back to the document manager first (a
// background save may delete it at any later turn of the event loop), then the window goes back to
// the window manager. Nothing here touches the document after handing it over.
QtObject {
    function finish(editor: var, document: var, documents: var, windows: var, backgroundSave: var) {
        if (document && documents) {
            if (backgroundSave)
                documents.detachEditorDocument(document)
            else
                documents.closeDocument(document)
        }
        if (windows)
            windows.prepareEditorForHide()
        editor.visible = false
        if (windows)
            windows.destroyEditorWindow()
    }
}
