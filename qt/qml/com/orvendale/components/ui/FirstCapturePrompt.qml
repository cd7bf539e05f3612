import QtQuick
import com.orvendale.platform
import com.orvendale.components

// Placeholder of the invitation to take a first capture with the region-capture shortcut.
Window {
    id: prompt

    property string _shortcut

    function showPrompt() {
        _shortcut = SettingsManager.hotkey(HotkeyIds.regionCapture)
        if (_shortcut === "")
            return
        show()
        raise()
        requestActivate()
    }

    title: qsTr("Take your first screenshot")
    flags: Qt.Dialog | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    width: Theme.s(380)
    height: Theme.s(120)
    color: Theme.colors.surface

    Connections {
        target: windowManager

        function onCaptureStarted() {
            prompt.close()
        }
    }

    Shortcut {
        sequence: "Escape"
        onActivated: prompt.close()
    }

    Column {
        anchors.centerIn: parent
        spacing: Theme.spacing.sm

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: prompt.title
            font: Theme.typography.labelMedium
        }
        Text {
            objectName: "promptShortcut"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Press %1 to capture a region").arg(SettingsManager.hotkeyDisplayShortcut(prompt._shortcut))
            color: Theme.colors.foregroundSubtle
        }
    }
}
