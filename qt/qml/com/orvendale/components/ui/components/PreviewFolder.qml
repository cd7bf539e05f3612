import QtQuick
import com.orvendale.components

// The folder of recent captures: shows the last capture at the bottom right of its screen.
Window {
    id: folder

    property var document: null
    property rect captureScreenGeometry: Qt.rect(0, 0, 0, 0)

    title: "PreviewFolder"
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    width: Theme.s(240)
    height: Theme.s(160)
    color: Theme.colors.surface

    function _showAtBottomRight(screenGeometry) {
        const margin = Theme.s(24)
        WindowGeometry.place(folder, Qt.rect(screenGeometry.x + screenGeometry.width - width - margin,
                                             screenGeometry.y + screenGeometry.height - height - margin,
                                             width, height))
        show()
    }

    function _reportRevealSettled() {
        windowManager.notifyCaptureRevealSettled()
    }

    Connections {
        target: windowManager

        function onCaptureCompleted(document, captureScreenGeometry, captureSource) {
            folder.document = document
            folder.captureScreenGeometry = captureScreenGeometry
            folder._showAtBottomRight(captureScreenGeometry)
            // Reported once shown, on the next turn: the post-capture step connects after this returns.
            Qt.callLater(folder._reportRevealSettled)
        }
        function onShowPreviewFolderRequested(cursorPos) {
            folder.show()
        }
        function onCaptureStarted() {
            folder.hide()
        }
        function onCaptureEscapePressed() {
            folder.hide()
        }
        function onHidePreviewFolderRequested(source) {
            folder.hide()
            windowManager.destroyPreviewFolderWindow()
        }
    }

    Text {
        anchors.centerIn: parent
        width: parent.width - Theme.s(16)
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        text: folder.document ? folder.document.title : ""
    }

    MouseArea {
        anchors.fill: parent
        onClicked: {
            if (folder.document && typeof windowManager.openDocumentOnScreen === "function")
                windowManager.openDocumentOnScreen(folder.document.filePath(), folder.captureScreenGeometry)
        }
    }
}
