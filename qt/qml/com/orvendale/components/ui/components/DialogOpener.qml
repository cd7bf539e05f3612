import QtQuick
import Qt.labs.platform as Platform

// Opens a new dialog of its component over a window. Qt's widget dialog takes its starting folder only once
// it shows, so the folder is set after open(). The dialog is no child of the window, which may be destroyed
// while it is open; the component's dialog destroys itself when it closes.
QtObject {
    id: opener

    required property Component dialog
    required property string folderProperty
    required property url startFolder
    required property Window parentWindow
    property Platform.Dialog _shown: null

    function open(): void {
        opener._shown = opener.dialog.createObject(null, { parentWindow: opener.parentWindow }) as Platform.Dialog
        opener._shown.open()
        opener._shown[opener.folderProperty] = opener.startFolder
    }
}
