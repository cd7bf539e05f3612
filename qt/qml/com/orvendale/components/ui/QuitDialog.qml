import QtQuick
import com.orvendale.components

// Placeholder of the quit dialog: what still holds the quit (unsaved captures, running work, a failed
// save) and the choice to save all, discard and quit, or keep working.
Window {
    id: dialog

    readonly property bool waitingForSave: _waiting

    property bool _waiting: false
    property var _status: ({})

    function showPrompt() {
        _refresh()
        show()
        raise()
        requestActivate()
    }

    function dismissPrompt() {
        _waiting = false
        hide()
    }

    function _refresh() {
        _status = documentManager ? documentManager.closeStatus(null) : {}
    }

    // Once the saves have ended: quit when every one ended clean, else show what is left.
    function _checkSaves() {
        _refresh()
        if (!_waiting || _status.busy)
            return
        _waiting = false
        if (_status.dirtyCount === 0 && !_status.error)
            windowManager.confirmQuit(false)
    }

    function _statusText() {
        if (_status.busy)
            return _status.busyReason
        if (_status.error)
            return _status.error
        return qsTr("%n capture(s) with unsaved changes.", "", _status.dirtyCount || 0)
    }

    title: qsTr("Quit Kestrelio")
    flags: Qt.Dialog | Qt.FramelessWindowHint
    modality: Qt.ApplicationModal
    width: Theme.s(460)
    height: Theme.s(150)
    color: Theme.colors.surface

    onClosing: windowManager.cancelQuit()

    Connections {
        target: documentManager
        ignoreUnknownSignals: true

        function onDocumentStateChanged() {
            if (dialog._waiting)
                dialog._checkSaves()
            else if (dialog.visible)
                dialog._refresh()
        }
    }

    Column {
        anchors.centerIn: parent
        spacing: Theme.spacing.md

        Text {
            objectName: "quitStatus"
            anchors.horizontalCenter: parent.horizontalCenter
            text: dialog._statusText()
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Theme.spacing.sm

            ThemedButton {
                objectName: "quitSave"
                text: qsTr("Save")
                variant: ThemedButton.Variant.Accent
                enabled: !dialog._status.busy && !dialog._waiting
                onClicked: {
                    dialog._waiting = true
                    windowManager.saveDocumentsForQuit()
                    dialog._checkSaves()
                }
            }
            ThemedButton {
                objectName: "quitDiscard"
                text: qsTr("Discard and quit")
                variant: ThemedButton.Variant.Warning
                enabled: !dialog._status.busy
                onClicked: windowManager.confirmQuit(true)
            }
            ThemedButton {
                objectName: "quitKeepWorking"
                text: qsTr("Keep working")
                onClicked: {
                    windowManager.cancelQuit()
                    dialog.dismissPrompt()
                }
            }
        }
    }
}
