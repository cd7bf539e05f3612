import QtQuick
import com.orvendale.components

// Placeholder until the colour controls are built: the colour selector above the tool bar, showing its
// colour as one swatch. Its colour wheel, sliders and colour popover are not there yet.
Item {
    id: root

    property color selectedColor: "#FF0000"
    property bool popupOpen: false
    readonly property bool colorInputFocused: false

    implicitWidth: Theme.s(240)
    implicitHeight: Theme.s(20) + Theme.spacing.xs + Theme.s(90)

    // An explicit edit; a discrete one is an undo step of its own.
    function editColor(newColor, discrete) {
        const document = EditorSession.currentDocument
        const stack = discrete === true && document ? document.commandStack : null
        if (stack)
            stack.endDragSession()
        selectedColor = newColor
        EditorEvents.colorSelectorColorChanged(newColor)
        if (stack)
            stack.endDragSession()
    }

    Rectangle {
        objectName: "colorSelectorSwatch"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.spacing.xs
        width: Theme.s(90)
        height: Theme.s(90)
        radius: width / 2
        color: root.selectedColor
    }
}
