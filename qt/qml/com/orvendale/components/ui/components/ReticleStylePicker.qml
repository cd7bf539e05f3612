pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import com.orvendale.platform
import com.orvendale.components

// The reticle-style setting as a grid of live preview tiles, one a style in the setting's value order.
GridLayout {
    id: root

    property color labelColor: Theme.colors.foreground
    property color labelMutedColor: Theme.colors.foregroundSubtle

    columns: 2
    columnSpacing: Theme.spacing.sm
    rowSpacing: Theme.spacing.sm

    Repeater {
        model: SettingsManager.reticleStyleNames()

        ReticlePreview {
            required property int index
            required property string modelData

            Layout.fillWidth: true
            Layout.preferredWidth: implicitWidth
            Layout.minimumWidth: Theme.s(64)
            Layout.alignment: Qt.AlignTop
            style: index
            label: modelData
            selected: SettingsManager.reticleStyle === index
            labelColor: root.labelColor
            labelMutedColor: root.labelMutedColor
            warningText: index === SettingsManager.Glass ? qsTr("Glass may impact capture performance") : ""
            onClicked: SettingsManager.reticleStyle = index
        }
    }
}
