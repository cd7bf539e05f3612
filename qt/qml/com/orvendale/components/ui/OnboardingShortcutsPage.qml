import QtQuick
import QtQuick.Layouts
import com.orvendale.platform
import com.orvendale.components

// The settings page of the shortcuts step: the four most-used capture shortcuts, and a link to the rest.
StepPanel {
    id: page

    // The window manager, which opens the settings window.
    property var manager: null
    readonly property var rows: [
        { label: qsTr("Region"), id: HotkeyIds.regionCapture },
        { label: qsTr("Window"), id: HotkeyIds.windowCapture },
        { label: qsTr("Screen"), id: HotkeyIds.screenCapture },
        { label: qsTr("OCR"), id: HotkeyIds.ocrCapture }
    ]

    spacing: Theme.spacing.sm

    Text {
        text: qsTr("Capture Shortcuts")
        font: Theme.typography.bodyLarge
        color: "#FFFFFF"
    }
    Repeater {
        model: page.rows

        OnboardingConfigRow {
            id: hkRow

            required property var modelData
            required property int index

            objectName: "hkRow_" + modelData.id
            Layout.topMargin: index === 0 ? Theme.spacing.sm : 0
            label: modelData.label
            labelWidth: Theme.s(56)

            GlobalHotkeyField {
                objectName: "hotkeyField_" + hkRow.modelData.id
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                shortcutId: hkRow.modelData.id
                reserveWarningSpace: true
            }
        }
    }
    Row {
        Layout.topMargin: Theme.spacing.sm
        spacing: Theme.spacing.xs

        OnboardingLightbulb {
            anchors.verticalCenter: parent.verticalCenter
            px: Theme.s(13)
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Find more shortcuts in")
            font: page.hintFont(false)
            color: Qt.rgba(1, 1, 1, 0.7)
        }
        Text {
            objectName: "settingsLink"
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Settings")
            font: page.hintFont(true)
            color: settingsLinkHover.hovered ? "#FFFFFF" : Qt.rgba(1, 1, 1, 0.7)

            HoverHandler {
                id: settingsLinkHover
                cursorShape: Qt.PointingHandCursor
            }
            TapHandler {
                onTapped: page.openShortcutSettings()
            }
        }
    }
    Item {
        Layout.fillHeight: true
    }

    function hintFont(underline: bool): font {
        return Qt.font({ family: Theme.typography.bodySmall.family, pixelSize: Theme.typography.bodySmall.pixelSize,
                         italic: true, underline: underline })
    }

    function openShortcutSettings(): void {
        if (manager)
            manager.showSettingsAtTab(manager.tabShortcuts)
    }
}
