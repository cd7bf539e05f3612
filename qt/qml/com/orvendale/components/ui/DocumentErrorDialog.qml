import QtQuick
import com.orvendale.components

// Placeholder of the dialog that says why a capture could not be opened.
Window {
    id: dialog

    property string message

    function showPrompt() {
        show()
        raise()
        requestActivate()
    }

    title: qsTr("Couldn't open capture")
    flags: Qt.Dialog | Qt.FramelessWindowHint
    modality: Qt.ApplicationModal
    width: Theme.s(420)
    height: Theme.s(150)
    color: Theme.colors.surface

    Column {
        anchors.centerIn: parent
        spacing: Theme.spacing.md

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: dialog.title
            font: Theme.typography.labelMedium
        }
        Text {
            objectName: "errorMessage"
            anchors.horizontalCenter: parent.horizontalCenter
            width: dialog.width - 2 * Theme.spacing.lg
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: dialog.message
            color: Theme.colors.foregroundSubtle
        }
        ThemedButton {
            objectName: "errorOk"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("OK")
            onClicked: dialog.hide()
        }
    }
}
