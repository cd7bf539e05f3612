import QtQuick
import QtQuick.Layouts
import com.orvendale.platform
import com.orvendale.components

// The two system permissions the program uses and whether each is granted, read from the platform
// facade whenever it announces a change; it never asks for a refresh itself. Screen recording is
// required, accessibility (the global shortcuts) only optional.
ColumnLayout {
    id: panel

    required property CrossPlatformManager platform
    property bool _screenRecordingGranted: platform.hasScreenRecordingPermission()
    property bool _accessibilityGranted: platform.hasAccessibilityPermission()

    spacing: Theme.spacing.md

    Connections {
        target: panel.platform

        function onPermissionsChanged() {
            panel._screenRecordingGranted = panel.platform.hasScreenRecordingPermission()
            panel._accessibilityGranted = panel.platform.hasAccessibilityPermission()
        }
    }

    component PermissionRow: RowLayout {
        id: permissionRow

        required property string label
        required property bool granted
        // The colour of the dot and the pill while the permission is missing.
        required property color missingTone
        required property string missingText
        readonly property color tone: granted ? Theme.colors.success : missingTone

        Layout.fillWidth: true
        spacing: Theme.spacing.md

        // The dot keeps its size at every UI scale.
        Rectangle {
            objectName: "permissionDot"
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 10
            implicitHeight: 10
            radius: 5
            color: permissionRow.tone
        }

        Text {
            objectName: "permissionLabel"
            Layout.alignment: Qt.AlignVCenter
            text: permissionRow.label
            font: Theme.typography.bodyMedium
            color: Theme.colors.foregroundSubtle
        }

        Item {
            Layout.fillWidth: true
        }

        StatusPill {
            objectName: "permissionPill"
            Layout.alignment: Qt.AlignVCenter
            label: permissionRow.granted ? qsTr("Granted") : permissionRow.missingText
            tone: permissionRow.tone
        }
    }

    PermissionRow {
        objectName: "screenRecordingRow"
        label: qsTr("Screen Recording")
        granted: panel._screenRecordingGranted
        missingTone: Theme.colors.danger
        missingText: qsTr("Required")
    }

    PermissionRow {
        objectName: "accessibilityRow"
        label: qsTr("%1 (for global shortcuts)").arg(panel.platform.accessibilityPermissionName)
        granted: panel._accessibilityGranted
        missingTone: Theme.colors.foregroundMuted
        missingText: qsTr("Optional")
    }
}
