import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import com.orvendale.components

// The one modal question box: a title, a message, an optional detail line, "Don't ask again" and progress
// bar, and up to three buttons. It reports the choice and leaves the consequences to its owner.
// cancelled follows every closing, whatever closed the dialog, so an owner's handler must be repeatable.
Popup {
    id: root

    property string title: qsTr("Confirm")
    property string message: qsTr("Are you sure?")
    property string detailText: ""
    property string confirmText: qsTr("Confirm")
    property string cancelText: qsTr("Cancel")
    property string saveText: ""
    property bool destructive: true
    property bool confirmEnabled: true
    property bool saveEnabled: true
    property bool progressVisible: false
    property bool showDontAskAgain: false
    property string dontAskAgainText: qsTr("Don't ask again")
    property bool dontAskAgain: false

    signal confirmed()
    signal saved()
    signal cancelled()

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    width: Theme.s(320)
    height: content.implicitHeight + topPadding + bottomPadding
    padding: Theme.spacing.lg

    onAboutToShow: dontAskAgain = false
    onClosed: cancelled()

    T.Overlay.modal: Rectangle {
        objectName: "confirmDim"
        color: Qt.rgba(Theme.colors.background.r, Theme.colors.background.g, Theme.colors.background.b, 0.7)
    }

    enter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 0.0; to: 1.0; duration: Theme.animation.fast; easing.type: Easing.OutQuad }
            NumberAnimation { property: "scale"; from: 0.95; to: 1.0; duration: Theme.animation.fast; easing.type: Easing.OutQuad }
        }
    }

    exit: Transition {
        NumberAnimation { property: "opacity"; to: 0.0; duration: Theme.animation.hover; easing.type: Easing.OutQuad }
    }

    background: PanelSurface {
        radius: Theme.radius.sm
        layer.enabled: true
        layer.effect: Theme.colors.shadowStrong
    }

    contentItem: ColumnLayout {
        id: content
        spacing: Theme.spacing.xs

        Text {
            objectName: "confirmTitle"
            Layout.fillWidth: true
            text: root.title
            font: Theme.typography.labelMedium
            color: Theme.colors.foreground
            wrapMode: Text.Wrap
        }

        Text {
            objectName: "confirmMessage"
            Layout.fillWidth: true
            text: root.message
            font: Theme.typography.bodySmall
            color: Theme.colors.foregroundSubtle
            wrapMode: Text.Wrap
        }

        // Elided from the left, so a long path keeps its last folders.
        Text {
            objectName: "confirmDetail"
            Layout.fillWidth: true
            Layout.topMargin: Theme.spacing.xs
            visible: root.detailText !== ""
            text: root.detailText
            font: Theme.typography.bodySmall
            color: Theme.colors.foregroundSubtle
            wrapMode: Text.NoWrap
            maximumLineCount: 1
            elide: Text.ElideLeft
        }

        ThemedCheckbox {
            id: dontAskAgainBox
            objectName: "confirmDontAskAgain"
            Layout.topMargin: Theme.spacing.xs
            visible: root.showDontAskAgain
            text: root.dontAskAgainText
            onToggled: checked => root.dontAskAgain = checked

            // Kept through the box's own writes, so the reset on opening reaches it.
            Binding on checked {
                value: root.dontAskAgain
            }
        }

        Item {
            Layout.preferredHeight: Theme.spacing.sm
        }

        IndeterminateProgressBar {
            objectName: "confirmProgress"
            Layout.fillWidth: true
            Layout.bottomMargin: Theme.spacing.sm
            visible: root.progressVisible
            running: root.visible && root.progressVisible
        }

        // Anchored rather than laid out: a layout keeps the sizes its buttons had when a change of the UI
        // scale reached them in steps while the dialog was closed.
        Item {
            Layout.fillWidth: true
            implicitHeight: confirmButton.implicitHeight

            TextButton {
                objectName: "confirmSaveButton"
                anchors.left: parent.left
                visible: root.saveText !== ""
                enabled: root.saveEnabled
                style: ButtonBase.Emphasized
                text: root.saveText
                onClicked: root.saved()
            }

            Row {
                id: actions
                anchors.right: parent.right
                spacing: Theme.spacing.sm

                TextButton {
                    id: confirmButton
                    objectName: "confirmButton"
                    enabled: root.confirmEnabled
                    danger: root.destructive
                    text: root.confirmText
                    onClicked: {
                        root.confirmed()
                        root.close()
                    }
                }

                TextButton {
                    objectName: "cancelButton"
                    visible: root.cancelText !== ""
                    text: root.cancelText
                    onClicked: {
                        root.cancelled()
                        root.close()
                    }
                }
            }
        }
    }
}
