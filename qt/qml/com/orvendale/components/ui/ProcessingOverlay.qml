import QtQuick
import QtQuick.Controls.Basic
import com.orvendale.components

// Shown while long work runs; Escape cancels it when it is cancellable.
Window {
    id: overlay

    property string message: "Processing capture..."
    property bool cancellable: false

    signal cancelled()

    title: "ProcessingOverlay"
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    visible: true
    width: Theme.s(280)
    height: Theme.s(90) + (cancellable ? hint.implicitHeight + Theme.s(8) : 0)
    color: Theme.colors.surface

    Shortcut {
        sequence: "Escape"
        context: Qt.ApplicationShortcut
        enabled: overlay.cancellable
        onActivated: overlay.cancelled()
    }

    Column {
        anchors.centerIn: parent
        spacing: Theme.s(8)

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Theme.s(12)

            BusyIndicator {
                objectName: "busyIndicator"
                running: true
                width: Theme.s(32)
                height: Theme.s(32)
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: overlay.message
            }
        }
        Text {
            id: hint
            anchors.horizontalCenter: parent.horizontalCenter
            visible: overlay.cancellable
            text: qsTr("Press Esc to cancel")
            color: Theme.colors.foregroundSubtle
        }
    }
}
