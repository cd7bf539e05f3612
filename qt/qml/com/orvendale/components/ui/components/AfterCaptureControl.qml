import QtQuick
import QtQuick.Layouts
import com.orvendale.platform
import com.orvendale.components

// What happens after a capture: the mode as a segmented choice and the extra clipboard copy as a checkbox.
// "Only Copy" copies anyway, so while it is chosen the box shows the copy as implied and cannot be changed;
// the stored choice of the box stays as it was. Everything is bound to the store, so every host shows a
// change made in another at once.
GridLayout {
    id: root

    // The box below the choice, in one column, for narrow hosts.
    property bool stacked: false
    // The choice's width; 0 or less lets it fill the cell.
    property real controlWidth: 0
    // Transparent keeps the box's own hover colours.
    property color labelColor: "transparent"

    // Index-aligned: a mode and its label always correspond.
    readonly property var _modes: [SettingsManager.afterCapturePreview, SettingsManager.afterCaptureEdit,
        SettingsManager.afterCaptureCopyMode]
    readonly property var _labels: [qsTr("Preview"), qsTr("Edit"), qsTr("Only Copy")]
    readonly property bool _copyImplied: SettingsManager.afterCaptureMode === SettingsManager.afterCaptureCopyMode

    columns: stacked ? 1 : 2
    columnSpacing: Theme.spacing.md
    rowSpacing: Theme.spacing.xs

    ThemedSegmentedControl {
        id: modeChoice
        objectName: "afterCaptureModeChoice"
        Layout.fillWidth: root.controlWidth <= 0
        Layout.preferredWidth: root.controlWidth > 0 ? root.controlWidth : -1
        options: root._labels
        currentValue: root._labels[root._modes.indexOf(SettingsManager.afterCaptureMode)] ?? ""
        onValueChanged: newValue => SettingsManager.afterCaptureMode = root._modes[modeChoice.options.indexOf(newValue)]
    }

    ThemedCheckbox {
        id: copyBox
        objectName: "afterCaptureCopyBox"
        text: qsTr("Copy to Clipboard")
        textColor: root.labelColor
        enabled: !root._copyImplied
        opacity: enabled ? 1.0 : 0.5
        onToggled: checked => SettingsManager.afterCaptureCopy = checked

        // Survives the box's own change on a click, so a later "Only Copy" still shows the implied copy.
        Binding on checked {
            value: SettingsManager.afterCaptureCopy || root._copyImplied
        }

        Behavior on opacity {
            NumberAnimation { duration: Theme.animation.fast; easing.type: Easing.OutCubic }
        }
    }
}
