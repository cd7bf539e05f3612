import QtQuick
import Qt.labs.platform as Platform
import com.orvendale.annotations
import com.orvendale.components

// Tray menu: the requests it sends to the shell. Without a tray host the icon stays hidden.
Item {
    id: tray

    signal showWindow(int windowType)
    signal startCapture(int mode, string source)

    Platform.SystemTrayIcon {
        id: trayIcon

        visible: available
        icon.source: Qt.resolvedUrl("../icons/orvendale_wordmark.svg")
        tooltip: Qt.application.name

        menu: Platform.Menu {
            Platform.MenuItem {
                text: qsTr("Capture Screen")
                onTriggered: tray.startCapture(EditorTypes.CaptureMode.Screen, "tray")
            }
            Platform.MenuItem {
                text: qsTr("Open...")
                onTriggered: windowManager.openDocument(SettingsManager.saveDirectory)
            }
            Platform.MenuItem {
                text: qsTr("Settings")
                onTriggered: tray.showWindow(WindowManager.Settings)
            }
            Platform.MenuSeparator {}
            Platform.MenuItem {
                text: qsTr("Quit")
                onTriggered: windowManager.triggerEditorClose(true)
            }
        }
    }
}
