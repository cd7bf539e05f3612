import QtQuick
import QtQuick.Layouts
import com.orvendale.capture
import com.orvendale.document
import com.orvendale.components

// The editor window's title strip and drag area: the wordmark in the centre with the unsaved-edits mark
// beside it, the zoom control (left on Windows and Linux, right on macOS) and, where the system draws no
// window buttons, the menu and caption buttons at the right end.
Item {
    id: strip

    required property var windowAgent
    required property var targetWindow
    required property Document document
    required property CaptureModel captureModel

    height: PlatformStyle.isMacOS ? 30 : 40

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    Loader {
        id: wordmark
        objectName: "wordmark"
        anchors.centerIn: parent
        width: Theme.s(69)
        height: Theme.s(13)
        source: "qrc:/qt/qml/com/orvendale/components/icons/kestrelio_logo_wordmark.qml"
        onLoaded: {
            item.color = Qt.binding(() => Theme.colors.foreground)
            item.opacity = 0.25
        }
    }

    // Placed against the centred wordmark, so showing it never moves the wordmark.
    Text {
        objectName: "unsavedMark"
        anchors.left: wordmark.right
        anchors.leftMargin: Theme.spacing.xxs
        anchors.verticalCenter: wordmark.verticalCenter
        text: "*"
        font: Theme.typography.labelSmall
        color: Theme.colors.foreground
        opacity: 0.25
        visible: !!strip.document && !!strip.document.commandStack && strip.document.commandStack.isDirty
    }

    ZoomControl {
        objectName: "leftZoomControl"
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        visible: PlatformStyle.isWindows
        captureModel: strip.captureModel
        windowAgent: strip.windowAgent
    }

    RowLayout {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.rightMargin: PlatformStyle.isMacOS ? 16 : 0
        spacing: 0

        ZoomControl {
            objectName: "rightZoomControl"
            Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
            visible: PlatformStyle.isMacOS
            captureModel: strip.captureModel
            windowAgent: strip.windowAgent
        }

        Loader {
            objectName: "captionButtonsLoader"
            Layout.alignment: Qt.AlignRight
            Layout.fillHeight: true
            active: PlatformStyle.isWindows
            visible: active

            sourceComponent: WindowsControls {
                windowAgent: strip.windowAgent
                targetWindow: strip.targetWindow
            }
        }
    }

    NextTurnCall {
        id: titleBarTurn
    }

    // After the window's own completion handler has set the agent up.
    Component.onCompleted: titleBarTurn.schedule(() => strip.windowAgent.setTitleBar(strip))
}
