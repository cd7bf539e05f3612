import QtQuick
import com.orvendale.components

// Code-scan overlay of one screen: every way out asks the shell to end the scan.
Window {
    id: overlay

    property int screenIndex: -1
    property rect screenGeometry: Qt.rect(0, 0, 0, 0)

    title: "CodeScanOverlay"
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    visible: false
    color: "#33000000"

    onActiveChanged: {
        if (!active && visible)
            focusLossCheck.restart()
    }

    // Focus may only have moved to the overlay of another screen.
    Timer {
        id: focusLossCheck
        interval: 0
        onTriggered: {
            if (overlay.visible && !windowManager.isAnyCodeScanWindowActive())
                windowManager.requestCodeScanDismiss()
        }
    }

    Item {
        anchors.fill: parent
        focus: true
        Keys.onEscapePressed: windowManager.requestCodeScanDismiss()
    }

    MouseArea {
        anchors.fill: parent
        onClicked: windowManager.requestCodeScanDismiss()
    }
}
