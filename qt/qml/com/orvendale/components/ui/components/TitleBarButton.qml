import QtQuick
import QtQuick.Controls.Basic
import com.orvendale.components

// The small text button of the title bar's zoom control.
Button {
    id: button

    property string iconText: ""

    implicitWidth: 12
    implicitHeight: 12
    padding: 0
    hoverEnabled: true

    background: Rectangle {
        objectName: "titleBarButtonBackground"
        radius: 2
        border.width: 1
        border.color: Theme.colors.surface
        color: button.pressed ? Theme.colors.surfaceActive
             : button.hovered ? Theme.colors.foregroundMuted : "transparent"

        Behavior on color {
            ColorAnimation { duration: Theme.animation.hover }
        }
    }

    contentItem: Text {
        text: button.iconText
        font: Theme.typography.labelSmall
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: button.hovered || button.pressed ? Theme.colors.background
             : button.enabled ? Theme.colors.foregroundSubtle : Theme.colors.foregroundMuted
    }
}
