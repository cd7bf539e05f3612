import QtQuick
import com.orvendale.components

// Settings window: shows which tab is selected.
Window {
    id: settingsWindow

    property string currentTabId: "general"

    title: "Settings"
    width: Theme.s(720)
    height: Theme.s(520)
    color: Theme.colors.background

    Text {
        anchors.centerIn: parent
        text: settingsWindow.currentTabId
    }

    UndoRedoShortcuts {
        document: EditorSession.currentDocument
    }
}
