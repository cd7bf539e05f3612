import QtQuick
import com.orvendale.platform
import com.orvendale.components
import "utils/WindowShapes.js" as WindowShapes

// Says why a capture could not be opened or saved, wherever the request came from: a prompt in a window
// of its own that needs no editor. The window manager sets the title, the message and an optional
// action, places the window and calls showPrompt(); closing the prompt hides the window, which is kept
// for the next message.
Window {
    id: dialog

    // Untyped: the facade, or a stand-in that records what the dialog asks of it.
    // qmllint disable unqualified
    readonly property var platform: typeof platformManager !== "undefined" ? platformManager : null
    // qmllint enable unqualified
    property string message
    // Offered beside "Later" when set; otherwise the prompt has only "OK".
    property string actionText

    signal actionChosen()
    // The gutter in which the prompt draws its own shadow.
    readonly property int shadowMargin: Theme.spacing.huge
    // Without a compositing manager the gutter would show black: the window is cut to the prompt.
    property bool _cutToPrompt: false

    function showPrompt(): void {
        show()
        _afterShow()
        raise()
        requestActivate()
        prompt.open()
    }

    // Once the native window exists: without a compositing manager the window is cut to the dialog, and
    // the dialog draws the only shadow.
    function _afterShow(): void {
        _cutToPrompt = platform !== null && typeof platform.isCompositingActive === "function"
            && !platform.isCompositingActive()
        if (platform !== null && typeof platform.setWindowHasShadow === "function")
            platform.setWindowHasShadow(dialog, false)
    }

    title: qsTr("Couldn't open capture")
    flags: Qt.Dialog | Qt.FramelessWindowHint
    modality: Qt.ApplicationModal
    color: "transparent"
    visible: false
    width: Math.ceil(prompt.width) + 2 * shadowMargin
    // The content's height, not the popup's: the popup clamps itself to the window.
    height: Math.ceil(prompt.implicitHeight) + 2 * shadowMargin

    // The window stays; closing the prompt hides it.
    onClosing: event => {
        event.accepted = false
        prompt.close()
    }

    WindowMask {
        window: dialog
        active: dialog._cutToPrompt
        rects: WindowShapes.roundedRect(dialog.shadowMargin, dialog.shadowMargin, dialog.width - 2 * dialog.shadowMargin,
                                        dialog.height - 2 * dialog.shadowMargin, Theme.radius.sm)
    }

    ConfirmDialog {
        id: prompt
        objectName: "documentErrorPrompt"
        width: Theme.s(400)
        title: dialog.title
        message: dialog.message
        confirmText: dialog.actionText !== "" ? dialog.actionText : qsTr("OK")
        cancelText: dialog.actionText !== "" ? qsTr("Later") : ""
        destructive: false
        dim: false

        onConfirmed: {
            if (dialog.actionText !== "")
                dialog.actionChosen()
        }
        onClosed: dialog.hide()
    }
}
