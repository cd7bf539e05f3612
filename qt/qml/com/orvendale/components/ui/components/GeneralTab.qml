import QtQuick
import QtQuick.Layouts
import com.orvendale.analytics
import com.orvendale.platform
import com.orvendale.components

// The settings window's General page: start at login, the save folder, what deleting a capture does, the
// undo limit of new documents, performance mode, experimental features, the capture of the program's own
// overlays, and the reset of all settings behind a confirmation. Every control shows its setting through a
// binding that survives the user's own changes, so a reset or a change made elsewhere shows at once.
SettingsTab {
    id: generalTab

    readonly property alias resetDialog: resetDialog

    // The window owns the folder dialog; "Browse…" asks for it.
    signal browseSaveDirectoryRequested()

    function _resetAllSettings(): void {
        EditorSession.recordEvent(AnalyticsEvents.settingsReset, {})
        SettingsManager.resetToDefaults()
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
        label: qsTr("Autostart")

        SettingCheckbox {
            objectName: "startAtLoginBox"
            settingName: "startWithSystem"
            text: qsTr("Start at login")
        }
        Filler {}
    }

    Separator {}

    FormRow {
        Layout.fillWidth: true
        label: qsTr("Save directory")

        ThemedTextField {
            id: saveDirectoryField
            objectName: "saveDirectoryField"
            Layout.fillWidth: true
            readOnly: true
            // Out of use, a long path is elided from the left: it keeps its last folders and starts on a whole
            // glyph, where a scrolled field would cut one at its edge.
            text: activeFocus ? SettingsManager.saveDirectory : saveDirectoryShown.elidedText
            placeholderText: qsTr("Default")

            TextMetrics {
                id: saveDirectoryShown
                font: saveDirectoryField.font
                text: SettingsManager.saveDirectory
                elide: Text.ElideLeft
                // The caret at the end needs a pixel too, or the field scrolls.
                elideWidth: saveDirectoryField.width - saveDirectoryField.leftPadding - saveDirectoryField.rightPadding - 1
            }
        }

        ThemedButton {
            objectName: "browseSaveDirectoryButton"
            text: qsTr("Browse…")
            onClicked: generalTab.browseSaveDirectoryRequested()
        }
    }

    FormRow {
        Layout.fillWidth: true
        label: qsTr("Delete captures")
        infoTooltip: qsTr("What deleting a capture or all captures from the preview folder does. Ticking \"Don't ask again\" in the confirmation sets this too.")

        ThemedComboBox {
            objectName: "deleteBehaviorBox"
            model: [qsTr("Ask every time"), qsTr("Move to Trash"), qsTr("Delete permanently")]
            onActivated: index => SettingsManager.deleteBehavior = index

            Binding on currentIndex {
                value: SettingsManager.deleteBehavior
            }
        }
        Filler {}
    }

    FormRow {
        Layout.fillWidth: true
        label: qsTr("Undo stack limit")
        infoTooltip: qsTr("Applies to new documents only — windows already open keep their current undo limit until reopened.")

        ThemedNumberInput {
            objectName: "undoLimitInput"
            from: 1
            to: 2000
            onValueModified: value => SettingsManager.undoStackLimit = value

            Binding on value {
                value: SettingsManager.undoStackLimit
            }
        }
        Filler {}
    }

    FormRow {
        Layout.fillWidth: true
        label: qsTr("Performance")
        infoTooltip: qsTr("Faster open between captures. Uses more memory while the app is idle.")

        SettingCheckbox {
            objectName: "performanceModeBox"
            settingName: "performanceMode"
            text: qsTr("Enable performance mode (uses more RAM)")
        }
        Filler {}
    }

    FormRow {
        Layout.fillWidth: true
        label: qsTr("🧪 Enable experimental features")
        infoTooltip: qsTr("I understand that experimental features might contain bugs.")

        SettingCheckbox {
            objectName: "experimentalFeaturesBox"
            settingName: "experimentalFeatures"
            text: qsTr("I accept")
        }
        Filler {}
    }

    Separator {}

    FormRow {
        Layout.fillWidth: true
        label: qsTr("Capture UI")
        infoTooltip: qsTr("Diagnostic toggle. When on, the reticle, delayed-capture pip, and scrolling HUD will appear in captures. Useful for documenting bugs.")

        SettingCheckbox {
            objectName: "includeCaptureUiBox"
            settingName: "includeCaptureUi"
            text: qsTr("Include in captures")
        }
        Filler {}
    }

    Separator {}

    FormRow {
        Layout.fillWidth: true
        label: qsTr("Reset")

        TextButton {
            objectName: "resetAllSettingsButton"
            size: TextButton.Small
            sunken: true
            iconSource: "qrc:/qt/qml/com/orvendale/components/icons/history_arrow.qml"
            text: qsTr("Reset All Settings")
            onClicked: resetDialog.open()
        }
        Filler {}
    }

    ConfirmDialog {
        id: resetDialog
        objectName: "resetAllSettingsDialog"
        title: qsTr("Reset all settings?")
        message: qsTr("Onboarding will run again the next time the app starts.")
        confirmText: qsTr("Reset")
        cancelText: qsTr("Cancel")
        destructive: true
        onConfirmed: generalTab._resetAllSettings()
    }
}
