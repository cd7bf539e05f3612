import QtQuick
import QtQuick.Layouts
import com.orvendale.platform
import com.orvendale.components

// The settings window's Permissions page: a heading, the permission status panel and, below a rule, the
// way to grant the permissions. That way is the drawn path through the macOS System Settings on macOS;
// elsewhere no settings pane grants them, and the platform's own instructions stand in its place. The
// column is capped at the drawing's width and centred.
SettingsTab {
    id: permissionsTab

    required property CrossPlatformManager platform
    // Elsewhere than on macOS the platform's own answer, which the line below the rule gives as well.
    readonly property string _tooltip: {
        if (!PlatformStyle.isMacOS)
            return platform.permissionInstructions
        return qsTr("Kestrelio needs Screen Recording to capture your screen, and %1 to register global shortcuts.")
            .arg(platform.accessibilityPermissionName)
            + " " + qsTr("Use the steps below to grant access in macOS System Settings.")
    }

    spacing: Theme.spacing.lg
    contentMaxWidth: Theme.s(780)

    RowLayout {
        Layout.fillWidth: true
        spacing: Theme.spacing.sm

        Text {
            objectName: "permissionsHeading"
            text: qsTr("Permissions for Kestrelio")
            font: Theme.typography.headlineMedium
            color: Theme.colors.foregroundSubtle
        }

        InfoButton {
            objectName: "permissionsInfo"
            Layout.alignment: Qt.AlignVCenter
            tooltipText: permissionsTab._tooltip
        }

        Item {
            Layout.fillWidth: true
        }
    }

    PermissionsPanel {
        objectName: "permissionsPanel"
        Layout.fillWidth: true
        platform: permissionsTab.platform
    }

    ThemedHRule {
        Layout.fillWidth: true
    }

    Loader {
        objectName: "permissionsGuide"
        Layout.fillWidth: true
        sourceComponent: PlatformStyle.isMacOS ? instructionsComponent : platformInstructionsComponent
    }

    Component {
        id: instructionsComponent

        PermissionsInstructions {
            platform: permissionsTab.platform
        }
    }

    Component {
        id: platformInstructionsComponent

        Text {
            objectName: "platformInstructions"
            text: permissionsTab.platform.permissionInstructions
            wrapMode: Text.WordWrap
            font: Theme.typography.bodySmall
            color: Theme.colors.foregroundSubtle
        }
    }
}
