import QtQuick
import com.orvendale.components

// A colour option: the chip shows the option's colour, and every colour that the colour selector above
// the tool bar posts becomes an edit of it. A tap on the chip opens that selector's colour controls.
ThemedColorSelector {
    id: root

    property color value: "#FF0000"

    signal edited(color newValue)

    color: value
    tooltip: qsTr("Select Color")

    onClicked: EditorEvents.colorControlsRequested()

    Connections {
        target: EditorEvents

        function onColorSelectorColorChanged(newColor: var): void { root.edited(newColor) }
    }
}
