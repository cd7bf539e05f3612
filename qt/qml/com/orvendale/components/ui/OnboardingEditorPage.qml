import QtQuick
import QtQuick.Layouts
import com.orvendale.platform
import com.orvendale.components

// The settings page of the editor step: the accent colour, the UI scale and the theme.
StepPanel {
    id: page

    readonly property var themeModes: ["auto", "light", "dark"]
    readonly property var themeLabels: [qsTr("Auto"), qsTr("Light"), qsTr("Dark")]
    // A stored mode that is none of the three shows as the first.
    readonly property string shownThemeLabel: themeLabels[Math.max(0, themeModes.indexOf(SettingsManager.themeMode))]

    // The scale applies on release: applied while dragging it would resize the slider under the pointer.
    function commitScale(scale: real): void {
        Theme.uiScale = scale
        SettingsManager.uiScale = scale
    }

    function chooseTheme(label: string): void {
        if (label !== shownThemeLabel)
            SettingsManager.themeMode = themeModes[themeLabels.indexOf(label)]
    }

    spacing: Theme.spacing.md

    Text {
        text: qsTr("Editor")
        font: Theme.typography.bodyLarge
        color: "#FFFFFF"
    }
    OnboardingConfigRow {
        label: qsTr("Accent")

        AccentColorPicker {
            objectName: "onboardingAccentPicker"
            swatchBorderColor: "#FFFFFF"
        }
        Item {
            Layout.fillWidth: true
        }
    }
    OnboardingConfigRow {
        label: qsTr("UI scale")

        ThemedSlider {
            id: scaleSlider
            objectName: "onboardingUiScale"
            Layout.fillWidth: true
            large: true
            from: 0.75
            to: 1.5
            stepSize: 0.125
            showNotches: true
            value: SettingsManager.uiScale
            onPressedChanged: {
                if (!pressed)
                    page.commitScale(value)
            }
        }
        Text {
            objectName: "uiScaleReadout"
            Layout.preferredWidth: Theme.s(34)
            horizontalAlignment: Text.AlignRight
            text: qsTr("%1%").arg(Math.round(scaleSlider.value * 100))
            font: Theme.typography.bodySmall
            color: Qt.rgba(1, 1, 1, 0.8)
        }
    }
    OnboardingConfigRow {
        label: qsTr("Theme")

        ThemedSegmentedControl {
            objectName: "onboardingThemeControl"
            Layout.fillWidth: true
            options: page.themeLabels
            currentValue: page.shownThemeLabel
            onValueChanged: label => page.chooseTheme(label)
        }
    }
    Item {
        Layout.fillHeight: true
    }
}
