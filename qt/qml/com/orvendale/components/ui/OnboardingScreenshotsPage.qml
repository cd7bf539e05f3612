import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import com.orvendale.platform
import com.orvendale.components

// The settings page of the screenshots step: the capture window, the after-capture action and the
// reticle style.
StepPanel {
    id: page

    spacing: Theme.spacing.lg

    Text {
        text: qsTr("Screenshots")
        font: Theme.typography.bodyLarge
        color: "#FFFFFF"
    }
    OnboardingConfigRow {
        label: qsTr("Capture window")
        labelWidth: Theme.s(112)
        infoTooltip: qsTr("Kestrelio will store a burst of images for as long as the capture window's length when you hold down the mouse while taking a region capture. Longer windows use more disk space. Set to 0 to capture a single frame.")

        ThemedSlider {
            id: captureWindowSlider
            objectName: "onboardingCaptureWindow"
            Layout.fillWidth: true
            large: true
            from: SettingsManager.minRollingWindowDuration
            to: SettingsManager.maxRollingWindowDuration
            stepSize: 1
            snapMode: Slider.SnapAlways
            value: SettingsManager.rollingWindowDuration
            onPressedChanged: {
                if (!pressed)
                    SettingsManager.rollingWindowDuration = value
            }
        }
        Text {
            objectName: "captureWindowReadout"
            Layout.preferredWidth: Theme.s(24)
            Layout.leftMargin: -Theme.spacing.xs
            horizontalAlignment: Text.AlignLeft
            text: captureWindowSlider.value < 0.01 ? qsTr("Off") : qsTr("%1s").arg(Math.round(captureWindowSlider.value))
            font: Theme.typography.bodySmall
            color: Qt.rgba(1, 1, 1, 0.8)
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: Theme.spacing.xs

        Text {
            text: qsTr("After capture")
            font: Theme.typography.bodySmall
            color: Qt.rgba(1, 1, 1, 0.8)
        }
        AfterCaptureControl {
            objectName: "onboardingAfterCapture"
            Layout.fillWidth: true
            stacked: true
            labelColor: Qt.rgba(1, 1, 1, 0.8)
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: Theme.spacing.sm

        Text {
            text: qsTr("Reticle Style (hover to preview)")
            font: Theme.typography.bodySmall
            color: Qt.rgba(1, 1, 1, 0.8)
        }
        ReticleStylePicker {
            objectName: "onboardingReticlePicker"
            Layout.fillWidth: true
            labelColor: "#FFFFFF"
            labelMutedColor: Qt.rgba(1, 1, 1, 0.7)
        }
    }
    Item {
        Layout.fillHeight: true
    }
}
