import QtQuick
import com.orvendale.components

// An action button in the tool-option frame.
ToolOptionControlBase {
    id: root

    property string text: "Action"

    signal clicked()

    implicitWidth: Theme.s(67)

    ThemedButton {
        objectName: "toolOptionButton"
        anchors.fill: parent
        text: root.text
        font: Theme.typography.labelSmall
        onClicked: root.clicked()
    }
}
