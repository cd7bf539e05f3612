import QtQuick
import QtQuick.Window
import com.orvendale.platform
import com.orvendale.components

// The onboarding window's frameless title strip: the window's title, centred, and its close button.
Item {
    id: titleStrip

    required property string title
    required property Window window
    // Named apart from the controls' own windowAgent property, which a bare name inside them would be.
    required property WindowAgent agent

    height: PlatformStyle.isMacOS ? 30 : 40

    Text {
        id: titleLabel
        objectName: "titleLabel"
        anchors.centerIn: parent
        width: titleStrip.width - Theme.s(192)
        text: titleStrip.title
        font: Theme.typography.labelMedium
        color: Theme.colors.foregroundMuted
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
    }

    // A fixed-size window offers close only; on macOS the system draws the window buttons.
    WindowsControls {
        objectName: "captionButtons"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        visible: !PlatformStyle.isMacOS
        windowAgent: titleStrip.agent
        targetWindow: titleStrip.window
        showMenuButton: false
        showMinButton: false
        showMaxButton: false
    }
}
