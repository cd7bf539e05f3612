import QtQuick
import com.orvendale.components

// Capture overlay: covers the screen; a click cancels the capture.
Window {
    id: capture

    property var document: null
    property int captureMode: 0

    signal scrollRegionSelected(int globalX, int globalY, int width, int height, int screenIndex)

    title: "Capture"
    flags: Qt.FramelessWindowHint
    color: "#33000000"

    // The screen that holds the window's top-left corner, else the first.
    function _screenIndex() {
        const screens = Qt.application.screens
        for (let i = 0; i < screens.length; ++i) {
            const s = screens[i]
            if (x >= s.virtualX && x < s.virtualX + s.width && y >= s.virtualY && y < s.virtualY + s.height)
                return i
        }
        return 0
    }

    onVisibleChanged: {
        if (visible)
            WindowGeometry.coverScreen(capture, _screenIndex())
    }

    MouseArea {
        anchors.fill: parent
        onClicked: windowManager.requestCaptureCancel()
    }
}
