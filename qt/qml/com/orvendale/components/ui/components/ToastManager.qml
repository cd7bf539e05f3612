pragma ComponentBehavior: Bound
import QtQuick
import com.orvendale.annotations
import com.orvendale.components
import com.orvendale.platform

// The editor's toasts, stacked in its upper-right corner, oldest at the top. At most five show, at most
// one per key, and none for a key the user has silenced. Requests arrive through EditorEvents.showToast.
Item {
    id: root

    readonly property int maxToasts: 5
    readonly property ListModel toastModel: ListModel {}

    function _text(value: var): var {
        return value === undefined || value === null ? "" : String(value)
    }

    function _hasKey(key: var): var {
        for (let i = 0; i < toastModel.count; ++i) {
            if (toastModel.get(i).dismissKey === key)
                return true
        }
        return false
    }

    function addToast(title: var, message: var, state: var, duration: var, dismissKey: var): void {
        const key = _text(dismissKey)
        if (key !== "" && (SettingsManager.isToastSuppressed(key) || _hasKey(key)))
            return
        if (toastModel.count >= maxToasts)
            toastModel.remove(0)
        toastModel.append({
            toastTitle: _text(title),
            toastMessage: _text(message),
            toastState: state === undefined || state === null ? EditorTypes.ToastState.Info : state,
            toastDuration: duration > 0 ? duration : 5000,
            dismissKey: key
        })
    }

    function removeToast(index: var): void {
        if (index >= 0 && index < toastModel.count)
            toastModel.remove(index)
    }

    Connections {
        target: EditorEvents
        function onToastRequested(title: var, message: var, state: var, duration: var, dismissKey: var): void {
            root.addToast(title, message, state, duration, dismissKey)
        }
    }

    Column {
        objectName: "toastColumn"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: Theme.spacing.lg
        anchors.rightMargin: Theme.spacing.lg
        spacing: Theme.spacing.sm

        add: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.animation.fast }
            NumberAnimation { property: "y"; from: -20; duration: Theme.animation.fast; easing.type: Easing.OutQuad }
        }
        move: Transition {
            NumberAnimation { property: "y"; duration: Theme.animation.fast; easing.type: Easing.OutQuad }
        }

        Repeater {
            model: root.toastModel

            delegate: ToastItem {
                required property int index
                required property var model

                objectName: "toast"
                title: model.toastTitle
                message: model.toastMessage
                notificationType: model.toastState
                duration: model.toastDuration
                dismissKey: model.dismissKey
                onDismissed: root.removeToast(index)
            }
        }
    }
}
