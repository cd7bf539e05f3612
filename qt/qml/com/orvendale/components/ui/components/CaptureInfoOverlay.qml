import QtQuick
import com.orvendale.components

// The capture flash: a pill at the bottom centre of the captured screen; a click opens the capture.
Window {
    id: overlay

    property var document: null
    property string message: ""

    title: "CaptureInfoOverlay"
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.WindowDoesNotAcceptFocus
    color: "transparent"
    width: label.implicitWidth + Theme.s(32)
    height: label.implicitHeight + Theme.s(20)

    Connections {
        target: windowManager

        function onCaptureFlashRequested(document, message, captureScreenGeometry) {
            overlay.document = document
            overlay.message = message
            overlay.x = captureScreenGeometry.x + Math.round((captureScreenGeometry.width - overlay.width) / 2)
            overlay.y = captureScreenGeometry.y + captureScreenGeometry.height - overlay.height - Theme.s(48)
            pill.opacity = 0
            overlay.show()
            flash.restart()
        }
    }

    Rectangle {
        id: pill
        anchors.fill: parent
        radius: height / 2
        color: Theme.colors.surface
        opacity: 0

        Text {
            id: label
            anchors.centerIn: parent
            text: overlay.message
        }

        MouseArea {
            anchors.fill: parent
            onClicked: {
                flash.stop()
                overlay.hide()
                if (typeof windowManager.openFlashDocumentInEditor === "function")
                    windowManager.openFlashDocumentInEditor(overlay.document)
            }
        }
    }

    SequentialAnimation {
        id: flash
        NumberAnimation { target: pill; property: "opacity"; to: 1; duration: 150 }
        PauseAnimation { duration: 3000 }
        NumberAnimation { target: pill; property: "opacity"; to: 0; duration: 200 }
        ScriptAction { script: overlay.hide() }
    }
}
