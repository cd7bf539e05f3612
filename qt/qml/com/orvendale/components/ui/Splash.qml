import QtQuick
import com.orvendale.components

// Start-up splash: the program's name and version until it is ready and has been seen long enough,
// or until it is clicked.
Window {
    id: splash

    property bool autoDismiss: true
    property bool ready: false

    signal dismissed()

    property bool _minimumTimePassed: false
    property bool _dismissing: false

    title: "Splash"
    flags: Qt.SplashScreen | Qt.FramelessWindowHint
    color: Theme.colors.background

    function showCentered() {
        const screen = Qt.application.screens[0]
        if (screen) {
            width = Math.round(Math.min(Theme.s(1024), screen.width * 0.45))
            height = Math.round(Math.min(Theme.s(680), screen.height * 0.45))
            x = screen.virtualX + Math.round((screen.width - width) / 2)
            y = screen.virtualY + Math.round((screen.height - height) / 2)
        }
        _minimumTimePassed = false
        _dismissing = false
        content.opacity = 1
        show()
        if (autoDismiss)
            minimumTimer.restart()
    }

    function _dismiss() {
        if (_dismissing)
            return
        _dismissing = true
        minimumTimer.stop()
        fadeOut.start()
    }

    function _dismissWhenDone() {
        if (autoDismiss && ready && _minimumTimePassed)
            _dismiss()
    }

    onReadyChanged: _dismissWhenDone()

    Timer {
        id: minimumTimer
        interval: 4000
        onTriggered: {
            splash._minimumTimePassed = true
            splash._dismissWhenDone()
        }
    }

    Item {
        id: content
        anchors.fill: parent

        Column {
            anchors.centerIn: parent
            spacing: Theme.s(8)

            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Kestrelio"
                font.pixelSize: Theme.s(40)
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: Qt.application.version
                color: Theme.colors.foregroundSubtle
            }
        }

        NumberAnimation on opacity {
            id: fadeOut
            running: false
            to: 0
            duration: 200
            onFinished: splash.dismissed()
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: splash._dismiss()
    }
}
