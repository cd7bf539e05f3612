import QtQuick
import com.orvendale.components

// The settings window's title strip and drag area: the wordmark in the centre and, where the system draws
// no window buttons, minimise, maximise and close at the right end.
Item {
    id: strip

    required property var windowAgent
    required property var targetWindow

    height: PlatformStyle.isMacOS ? 30 : 40

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.surface
    }

    // Sized once, when it loads: a later change of the UI scale leaves it as it is.
    Loader {
        objectName: "wordmark"
        anchors.centerIn: parent
        source: "qrc:/qt/qml/com/orvendale/components/icons/kestrelio_logo_wordmark.qml"
        onLoaded: {
            item.width = Theme.s(69)
            item.height = Theme.s(13)
            item.color = Qt.binding(() => Theme.colors.foreground)
            item.opacity = 0.25
        }
    }

    Loader {
        objectName: "captionButtonsLoader"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        active: !PlatformStyle.isMacOS

        sourceComponent: WindowsControls {
            windowAgent: strip.windowAgent
            targetWindow: strip.targetWindow
            showMenuButton: false
        }
    }

    NextTurnCall {
        id: titleBarSetup
    }

    Component.onCompleted: titleBarSetup.schedule(() => strip.windowAgent.setTitleBar(strip))
}
