import QtQuick
import com.orvendale.components

// Hold-to-quit notice: installs the gesture once, shows while the gesture runs and starts the quit
// sequence when it is confirmed.
Window {
    id: prompt

    title: "QuitPrompt"
    visible: false
    flags: Qt.ToolTip | Qt.FramelessWindowHint | Qt.WindowDoesNotAcceptFocus
    width: label.implicitWidth + Theme.s(32)
    height: label.implicitHeight + Theme.s(20)
    color: Theme.colors.background

    function _showCentered() {
        const screen = Qt.application.screens[0]
        if (screen) {
            x = screen.virtualX + Math.round((screen.width - width) / 2)
            y = screen.virtualY + Math.round((screen.height - height) / 2)
        }
        show()
    }

    Component.onCompleted: platformManager.installHoldToQuit()

    Connections {
        target: platformManager

        function onQuitGestureStarted() { prompt._showCentered() }
        function onQuitGestureCanceled() { prompt.hide() }
        function onQuitGestureConfirmed() {
            prompt.hide()
            windowManager.triggerEditorClose(true)
        }
    }

    Text {
        id: label
        anchors.centerIn: parent
        text: qsTr("Hold to quit")
    }
}
