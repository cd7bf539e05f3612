import QtQuick
import com.orvendale.components

// A yes-or-no option: a check box with a label. A click shows at once; the next value from outside
// sets the box again.
ToolOptionControlBase {
    id: root

    property bool value: false
    property string label: ""

    signal edited(bool newValue)
    signal toggled(bool newValue)

    implicitWidth: box.implicitWidth + 2 * Theme.spacing.sm

    // The box writes its own state on a click; this puts the value back on every change of it.
    onValueChanged: box.checked = value

    ThemedCheckbox {
        id: box
        objectName: "toolOptionCheckbox"
        anchors.centerIn: parent
        text: root.label
        font: Theme.typography.labelSmall
        checked: root.value
        onToggled: checked => {
            root.edited(checked)
            root.toggled(checked)
        }
    }
}
