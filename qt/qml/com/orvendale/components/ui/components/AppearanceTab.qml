import QtQuick
import QtQuick.Layouts
import com.orvendale.platform
import com.orvendale.components

// The settings window's Appearance page: the theme, the accent colour, the capture reticle, the corner of
// the preview folder, the scale of the whole interface and whether onboarding shows at start-up. The
// scale is applied only when the handle is let go: applied live, it would resize the slider under the
// pointer.
SettingsTab {
    id: appearanceTab

    readonly property var _themeModes: [
        { text: qsTr("Auto"), value: "auto" },
        { text: qsTr("Light"), value: "light" },
        { text: qsTr("Dark"), value: "dark" }
    ]

    function _commitScale(scale: real): void {
        Theme.uiScale = scale
        SettingsManager.uiScale = scale
    }

    component Separator: ThemedHRule {
        Layout.fillWidth: true
        Layout.topMargin: Theme.spacing.xs
        Layout.bottomMargin: Theme.spacing.xs
    }

    component Filler: Item {
        Layout.fillWidth: true
    }

    FormRow {
        Layout.fillWidth: true
        label: qsTr("Theme")

        ThemedComboBox {
            objectName: "themeModeBox"
            model: appearanceTab._themeModes
            textRole: "text"
            valueRole: "value"
            onActivated: index => SettingsManager.themeMode = appearanceTab._themeModes[index].value

            Binding on currentIndex {
                value: Math.max(0, appearanceTab._themeModes.findIndex(mode => mode.value === SettingsManager.themeMode))
            }
        }
        Filler {}
    }

    FormRow {
        Layout.fillWidth: true
        label: qsTr("Accent color")
        infoTooltip: qsTr("Choose an accent palette. Hover and pressed variants are hand-tuned per palette in the theme.")

        AccentColorPicker {
            objectName: "accentColorPicker"
        }
        Filler {}
    }

    FormRow {
        objectName: "reticleStyleRow"
        Layout.fillWidth: true
        label: qsTr("Reticle style")
        topAlignLabel: true
        infoTooltip: qsTr("The selection UI drawn while you drag out a capture. Hover a preview to see it in motion.")

        ReticleStylePicker {
            objectName: "reticleStylePicker"
            Layout.fillWidth: true
        }
    }

    FormRow {
        Layout.fillWidth: true
        label: qsTr("Preview capture position")

        ThemedComboBox {
            objectName: "previewCornerBox"
            model: [qsTr("Bottom Left"), qsTr("Bottom Right")]
            onActivated: index => SettingsManager.previewFolderCorner = index

            Binding on currentIndex {
                value: SettingsManager.previewFolderCorner
            }
        }
        Filler {}
    }

    Separator {}

    FormRow {
        Layout.fillWidth: true
        label: qsTr("UI scale")

        RowLayout {
            spacing: Theme.spacing.md

            ThemedSlider {
                id: scaleSlider
                objectName: "uiScaleSlider"
                Layout.preferredWidth: Theme.s(220)
                Layout.alignment: Qt.AlignVCenter
                leftPadding: 0
                large: true
                from: 0.75
                to: 1.5
                stepSize: 0.125
                showNotches: true
                value: SettingsManager.uiScale
                onCommitted: value => appearanceTab._commitScale(value)
            }

            Text {
                objectName: "uiScaleText"
                Layout.alignment: Qt.AlignVCenter
                text: qsTr("%1%").arg(Math.round(scaleSlider.value * 100))
                font: Theme.typography.bodySmall
                color: Theme.colors.foregroundSubtle
            }
        }
        Filler {}
    }

    Separator {}

    FormRow {
        Layout.fillWidth: true
        label: qsTr("Onboarding")

        ThemedCheckbox {
            objectName: "showOnboardingBox"
            text: qsTr("Show at startup")
            onToggled: checked => SettingsManager.onboardingDontShowAgain = !checked

            Binding on checked {
                value: !SettingsManager.onboardingDontShowAgain
            }
        }
        Filler {}
    }
}
