import QtQuick
import QtQuick.Controls.Basic
import com.orvendale.components

// The single-line input of forms, with the theme's input look and a themed Cut, Copy, Paste and
// Select All menu on the right button.
TextField {
    id: control

    readonly property ThemedMenu contextMenu: menu

    implicitHeight: Theme.size.inputHeightSm
    leftPadding: Theme.spacing.sm
    rightPadding: Theme.spacing.sm
    topPadding: Theme.spacing.xs
    bottomPadding: Theme.spacing.xs
    color: enabled ? Theme.controls.inputText : Theme.controls.inputTextDisabled
    placeholderTextColor: Theme.colors.foregroundMuted
    selectionColor: Theme.colors.accent
    selectedTextColor: Theme.colors.accentForeground
    font: Theme.typography.bodyMedium
    renderType: Text.NativeRendering
    selectByMouse: true

    background: Rectangle {
        objectName: "textFieldBackground"
        radius: Theme.controls.inputRadius
        color: control.enabled ? Theme.controls.inputBg : Theme.controls.inputBgDisabled
        border.width: Theme.controls.inputBorderWidth
        border.color: control.activeFocus ? Theme.controls.inputBorderFocus : Theme.controls.inputBorder

        Behavior on border.color {
            ColorAnimation { duration: Theme.controls.inputAnimationDuration }
        }
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: eventPoint => menu.popup(control, eventPoint.position)
    }

    ThemedMenu {
        id: menu
        objectName: "textFieldMenu"

        ThemedMenuItem {
            objectName: "cutItem"
            text: qsTr("Cut")
            enabled: !control.readOnly && control.selectedText.length > 0
            onTriggered: control.cut()
        }
        ThemedMenuItem {
            objectName: "copyItem"
            text: qsTr("Copy")
            enabled: control.selectedText.length > 0
            onTriggered: control.copy()
        }
        ThemedMenuItem {
            objectName: "pasteItem"
            text: qsTr("Paste")
            enabled: !control.readOnly
            onTriggered: control.paste()
        }
        MenuSeparator {
            contentItem: Rectangle {
                implicitHeight: 1
                color: Theme.colors.border
            }
        }
        ThemedMenuItem {
            objectName: "selectAllItem"
            text: qsTr("Select All")
            enabled: control.length > 0
            onTriggered: control.selectAll()
        }
    }
}
