import QtQuick
import com.orvendale.components

// The pill under a text whose bounds cut it off: a warning icon and "Overflow", sized by the width of
// the bounds and centred under them.
Rectangle {
    id: root

    property real boundsX: 0
    property real boundsY: 0
    property real boundsWidth: 0
    property real boundsHeight: 0

    readonly property real unit: Math.min(Math.max(12, boundsWidth * 0.02), 24)
    readonly property real padding: Math.max(Theme.spacing.md, unit * 0.8)

    width: unit + Theme.spacing.xs + label.implicitWidth + 2 * padding
    height: label.implicitHeight + 2 * Theme.spacing.xs
    x: boundsX + (boundsWidth - width) / 2
    y: boundsY + boundsHeight + Theme.spacing.lg
    radius: height / 2
    color: Theme.colors.accent

    Row {
        anchors.centerIn: parent
        spacing: Theme.spacing.xs

        ThemedIconLoader {
            objectName: "overflowIcon"
            anchors.verticalCenter: parent.verticalCenter
            width: root.unit
            height: root.unit
            iconHeight: root.unit
            iconColor: Theme.colors.accentForeground
            source: "qrc:/qt/qml/com/orvendale/components/icons/warning.qml"
        }

        Text {
            id: label
            objectName: "overflowLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Overflow")
            font.family: Theme.typography.labelSmall.family
            font.pixelSize: root.unit
            font.weight: Font.DemiBold
            color: Theme.colors.accentForeground
        }
    }
}
