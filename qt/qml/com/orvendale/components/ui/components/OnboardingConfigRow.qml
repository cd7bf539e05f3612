import QtQuick
import QtQuick.Layouts
import com.orvendale.components

// One labelled row of a settings page; the caller nests its controls after the label.
RowLayout {
    id: configRow

    property string label: ""
    property real labelWidth: Theme.s(96)
    property string infoTooltip: ""

    Layout.fillWidth: true
    spacing: Theme.spacing.md

    Row {
        Layout.preferredWidth: configRow.labelWidth
        Layout.minimumWidth: configRow.labelWidth
        Layout.alignment: Qt.AlignVCenter
        spacing: Theme.spacing.sm

        InfoButton {
            anchors.verticalCenter: parent.verticalCenter
            visible: configRow.infoTooltip !== ""
            tooltipText: configRow.infoTooltip
            ink: Qt.rgba(1, 1, 1, 0.8)
            hoverFill: Qt.rgba(1, 1, 1, 0.12)
        }
        Text {
            objectName: "rowLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: configRow.label
            font: Theme.typography.bodySmall
            color: Qt.rgba(1, 1, 1, 0.8)
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.NoWrap
        }
    }
}
