import QtQuick
import com.orvendale.platform
import com.orvendale.components
import "utils/WindowShapes.js" as WindowShapes

// Asks at quit time what becomes of unsaved or still-saving captures, without needing an editor: the
// shared save-before-close dialog in its quitting form, in a window of its own that is shown only while
// the dialog is open. Its answers go to the window manager, which decides whether the program quits.
Window {
    id: host

    // Untyped: the shell's objects, or stand-ins that record what the dialog asks of them.
    // qmllint disable unqualified
    readonly property var platform: typeof platformManager !== "undefined" ? platformManager : null
    readonly property var manager: typeof windowManager !== "undefined" ? windowManager : null
    readonly property var documents: typeof documentManager !== "undefined" ? documentManager : null
    // qmllint enable unqualified
    // The gutter in which the dialog draws its own shadow.
    readonly property int shadowMargin: Theme.spacing.huge
    // True while a save may still land within the grace period; the window manager sends Escape here then.
    readonly property bool waitingForSave: quitDialog.waitingForSave
    // Without a compositing manager the gutter would show black: the window is cut to the dialog.
    property bool _cutToDialog: false

    function showPrompt(): void {
        quitDialog.requestExit()
    }

    function dismissPrompt(): void {
        quitDialog.dismiss()
    }

    // Once the native window exists: without a compositing manager the window is cut to the dialog, and
    // the dialog draws the only shadow.
    function _afterShow(): void {
        _cutToDialog = platform !== null && typeof platform.isCompositingActive === "function"
            && !platform.isCompositingActive()
        if (platform !== null && typeof platform.setWindowHasShadow === "function")
            platform.setWindowHasShadow(host, false)
    }

    title: qsTr("Quit Kestrelio")
    flags: Qt.Dialog | Qt.FramelessWindowHint
    modality: Qt.ApplicationModal
    color: "transparent"
    visible: false
    width: Math.ceil(quitDialog.width) + 2 * shadowMargin
    // The content's height, not the popup's: the popup clamps itself to the window.
    height: Math.ceil(quitDialog.implicitHeight) + 2 * shadowMargin

    // The window stays; the question is withdrawn as by "Keep working", and its closing hides the window.
    onClosing: event => {
        event.accepted = false
        quitDialog.dismiss()
    }

    WindowMask {
        window: host
        active: host._cutToDialog
        rects: WindowShapes.roundedRect(host.shadowMargin, host.shadowMargin, host.width - 2 * host.shadowMargin,
                                        host.height - 2 * host.shadowMargin, Theme.radius.sm)
    }

    SaveCloseDialog {
        id: quitDialog
        objectName: "quitSaveDialog"
        documents: host.documents
        quitting: true
        dim: false

        onAboutToShow: {
            host.show()
            host._afterShow()
            host.raise()
            host.requestActivate()
        }
        onSaveRequested: {
            if (host.manager !== null)
                host.manager.saveDocumentsForQuit()
        }
        onExitRequested: discard => {
            if (host.manager !== null)
                host.manager.confirmQuit(discard)
        }
        onCancelled: {
            if (host.manager !== null)
                host.manager.cancelQuit()
            host.hide()
        }
    }
}
