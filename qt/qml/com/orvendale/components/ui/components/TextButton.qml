import QtQuick
import com.orvendale.components

// A button with a text label and an optional icon before it, always on its own resting fill.
ButtonBase {
    id: root

    enum Size {
        Default,
        Small
    }

    property string text: ""
    // The space at both ends, and the gap between icon and text.
    property real padding: Theme.spacing.sm
    property int size: TextButton.Default
    property string iconSource: ""
    property real iconHeight: size === TextButton.Small ? Theme.s(12) : Theme.s(14)
    // A button whose action destroys something: its label in the danger colour.
    property bool danger: false
    readonly property color inkColor: {
        if (danger)
            return Theme.colors.danger
        return isHovered || isPressed ? Theme.colors.foreground : Theme.colors.foregroundSubtle
    }

    showBackground: true
    // From the parts' own widths: the row lays itself out only when shown, so its width can lag behind a
    // change of the UI scale made while the button was hidden.
    implicitWidth: label.implicitWidth + (iconSource !== "" ? icon.width + padding : 0) + 2 * padding
    implicitHeight: size === TextButton.Small ? Theme.s(20) : Theme.s(24)

    Row {
        id: content
        anchors.centerIn: parent
        spacing: root.padding

        ThemedIconLoader {
            id: icon
            objectName: "textButtonIcon"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.iconSource !== ""
            source: root.iconSource
            iconHeight: root.iconHeight
            iconColor: root.inkColor
        }

        Text {
            id: label
            objectName: "textButtonLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            color: root.inkColor
            font: root.size === TextButton.Small ? Theme.typography.labelSmallCondensed : Theme.typography.labelSmall
        }
    }
}
