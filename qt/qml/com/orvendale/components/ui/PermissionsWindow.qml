import QtQuick
import com.orvendale.components

// Permissions window: selects the permission it was asked to focus, else the first one not granted.
Window {
    id: permissionsWindow

    property string pendingFocusKey: ""
    property string selectedKey: ""

    readonly property var permissionKeys: ["screen-recording", "accessibility", "extension"]

    title: "PermissionsWindow"
    width: Theme.s(560)
    height: Theme.s(420)
    color: Theme.colors.background

    function _granted(key) {
        if (typeof platformManager === "undefined" || !platformManager)
            return false
        if (key === "screen-recording")
            return platformManager.screenRecordingGranted
        if (key === "accessibility")
            return platformManager.accessibilityGranted
        return false
    }

    function _applyFocusKey() {
        if (pendingFocusKey !== "" && permissionKeys.indexOf(pendingFocusKey) >= 0) {
            selectedKey = pendingFocusKey
            pendingFocusKey = ""
            return
        }
        const firstMissing = permissionKeys.find(key => !_granted(key))
        selectedKey = firstMissing !== undefined ? firstMissing : permissionKeys[0]
    }

    onVisibleChanged: {
        if (visible)
            _applyFocusKey()
    }
    onPendingFocusKeyChanged: {
        if (visible && pendingFocusKey !== "")
            _applyFocusKey()
    }
    onClosing: windowManager.notifyPermissionsDismissed()

    Text {
        anchors.centerIn: parent
        text: permissionsWindow.selectedKey
    }
}
