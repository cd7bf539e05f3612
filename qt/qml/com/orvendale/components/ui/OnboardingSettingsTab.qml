import QtQuick
import com.orvendale.components

// The tab that takes the settings panel's place while the user has hidden it on a monitor step; a tap
// brings the panel back. A sibling of the panel, at the top-left corner of its backing.
Rectangle {
    id: settingsTab

    required property OnboardingSettingsPanel panel
    readonly property bool shown: panel !== null && panel.due && panel.dismissedStep === panel.currentStep
                                  && !panel.closeup

    x: Theme.s(12)
    y: panel ? panel.y - Theme.s(16) : 0
    height: Theme.s(30)
    width: settingsTabRow.implicitWidth + Theme.s(24)
    radius: Theme.radius.md
    color: settingsTabHover.hovered ? "#f22a2a2e" : "#f218181b"
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.12)
    opacity: shown ? 1 : 0
    visible: opacity > 0
    enabled: shown
    Accessible.role: Accessible.Button
    Accessible.name: qsTr("Show settings")
    Accessible.onPressAction: panel.restore()

    Behavior on opacity {
        NumberAnimation {
            duration: 180
        }
    }

    Row {
        id: settingsTabRow
        anchors.centerIn: parent
        spacing: Theme.spacing.xs

        ThemedIconLoader {
            anchors.verticalCenter: parent.verticalCenter
            width: Theme.s(14)
            height: Theme.s(14)
            source: "qrc:/qt/qml/com/orvendale/components/icons/panel_settings.qml"
            iconColor: "#FFFFFF"
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Settings")
            font: Theme.typography.labelMedium
            color: "#FFFFFF"
        }
    }
    HoverHandler {
        id: settingsTabHover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        onTapped: settingsTab.panel.restore()
    }
}
