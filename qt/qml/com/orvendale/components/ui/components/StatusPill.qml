import QtQuick
import com.orvendale.components

// A small rounded label tinted in a tone colour; the text keeps the foreground colour.
Rectangle {
    id: root

    property string label: ""
    property color tone: Theme.colors.foregroundMuted

    implicitWidth: labelText.implicitWidth + 2 * Theme.spacing.md
    implicitHeight: Theme.s(20)
    radius: height / 2
    color: Qt.rgba(tone.r, tone.g, tone.b, 0.18)
    border.width: 1
    border.color: tone

    Text {
        id: labelText
        anchors.centerIn: parent
        text: root.label
        font: Theme.typography.labelMedium
        color: Theme.colors.foreground
    }
}
