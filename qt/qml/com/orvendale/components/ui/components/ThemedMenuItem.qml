import QtQuick
import QtQuick.Controls.Basic
import com.orvendale.components

// A plain text row of a themed menu. Only the pointer's hover fills it: an item made current with the
// arrow keys shows no fill, and a disabled item never does (Qt still reports hover over it).
MenuItem {
    id: control

    implicitWidth: Theme.s(152)
    implicitHeight: Theme.s(28)

    background: Rectangle {
        objectName: "menuItemBackground"
        radius: Theme.radius.xs
        color: control.hovered && control.enabled ? Theme.colors.accent : "transparent"

        Behavior on color {
            ColorAnimation { duration: Theme.animation.menu }
        }
    }

    contentItem: Text {
        text: control.text
        font: Theme.typography.labelSmall
        color: Theme.colors.foreground
        verticalAlignment: Text.AlignVCenter
        leftPadding: Theme.spacing.sm
    }
}
