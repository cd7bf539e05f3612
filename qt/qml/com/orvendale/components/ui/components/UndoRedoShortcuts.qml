import QtQuick
import com.orvendale.document
import com.orvendale.components

// Undo and redo keys for the window that holds this item. They reach through the window's popups and
// dialogs, but act only while that window is the active one: the editor and the settings window each hold
// one on the same keys, and two enabled application shortcuts on one key would cancel each other.
Item {
    id: root

    required property Document document

    readonly property bool _windowActive: Window.active

    Shortcut {
        objectName: "undoShortcut"
        sequences: ShortcutKeys.standardKeys(StandardKey.Undo)
        context: Qt.ApplicationShortcut
        enabled: root._windowActive && !!root.document && root.document.canUndo
        onActivated: EditorEvents.undoRequested()
    }

    Shortcut {
        objectName: "redoShortcut"
        sequences: ShortcutKeys.standardKeys(StandardKey.Redo, "Ctrl+Y")
        context: Qt.ApplicationShortcut
        enabled: root._windowActive && !!root.document && root.document.canRedo
        onActivated: EditorEvents.redoRequested()
    }
}
