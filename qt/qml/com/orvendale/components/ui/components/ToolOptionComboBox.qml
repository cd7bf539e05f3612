import QtQuick
import com.orvendale.components

// A choice among named entries. Any click in the control opens or closes the list; a choice is
// reported and the shown entry then follows the caller's currentIndex.
ToolOptionControlBase {
    id: root

    property var model: []
    property int currentIndex: 0

    signal edited(int index)
    signal itemSelected(int index, string value)

    implicitWidth: Theme.s(90)

    // The flag hides every tool-option tooltip while a list is open. Each combo box writes it, as a
    // binding would, and leaves it as last written when it goes away.
    function _writePopupFlag() {
        EditorSession.toolOptionPopupOpen = combo.popup.visible
    }

    Component.onCompleted: _writePopupFlag()

    ThemedComboBox {
        id: combo
        objectName: "toolOptionCombo"
        anchors.fill: parent
        model: root.model
        currentIndex: root.currentIndex
        background: Item {}
        onActivated: index => {
            if (index < 0 || index >= count)
                return
            root.edited(index)
            root.itemSelected(index, textAt(index))
        }
    }

    // Over the combo box, so that it never sees the press itself.
    MouseArea {
        objectName: "toolOptionComboArea"
        anchors.fill: parent
        onClicked: combo.popup.visible ? combo.popup.close() : combo.popup.open()
    }

    Connections {
        target: combo.popup
        function onVisibleChanged() { root._writePopupFlag() }
    }
}
