import QtQuick
import QtQuick.Layouts
import com.orvendale.platform
import com.orvendale.components

// The settings page of the capture history step: the save folder, chosen through the window's folder
// dialog. Thumbnails in the file manager need no permission here, so the previews section stays hidden.
StepPanel {
    id: page

    // The window's folder dialog and window manager.
    property var folderDialog: null
    property var manager: null
    readonly property bool offersFinderPreviews: PlatformStyle.isMacOS

    spacing: Theme.spacing.md

    Text {
        text: qsTr("Save Directory")
        font: Theme.typography.bodyLarge
        color: "#FFFFFF"
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: Theme.spacing.sm

        Rectangle {
            objectName: "pathBox"
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.size.inputHeightSm
            radius: Theme.radius.sm
            color: Theme.colors.background
            border.width: 1
            border.color: Theme.colors.border

            Text {
                objectName: "pathText"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: Theme.s(10)
                anchors.rightMargin: Theme.s(10)
                anchors.verticalCenter: parent.verticalCenter
                text: SettingsManager.saveDirectory
                elide: Text.ElideMiddle
                font: Theme.typography.bodySmall
                color: Theme.colors.foreground
            }
        }
        ThemedButton {
            objectName: "browseButton"
            text: qsTr("Browse")
            onClicked: {
                if (page.folderDialog)
                    page.folderDialog.open()
            }
        }
    }
    Text {
        objectName: "finderPreviewsHeading"
        Layout.topMargin: Theme.spacing.lg
        visible: page.offersFinderPreviews
        text: qsTr("Finder Previews")
        font: Theme.typography.bodyLarge
        color: "#FFFFFF"
    }
    Text {
        Layout.fillWidth: true
        visible: page.offersFinderPreviews
        wrapMode: Text.WordWrap
        text: qsTr("Thumbnail previews in Finder need permission.")
        font: Theme.typography.bodySmall
        color: Qt.rgba(1, 1, 1, 0.75)
    }
    ThemedButton {
        visible: page.offersFinderPreviews
        text: qsTr("Grant permission")
        onClicked: {
            if (page.manager)
                page.manager.showPermissionsWindow("extension")
        }
    }
    Item {
        Layout.fillHeight: true
    }
}
