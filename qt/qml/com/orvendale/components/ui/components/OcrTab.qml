import QtQuick
import QtQuick.Layouts
import com.orvendale.platform
import com.orvendale.components

// The settings window's OCR page: the application that opens recognised text (chosen only through the
// window's file dialog, or reset to the system's default), whether it opens after an OCR capture, and
// whether line breaks are removed.
SettingsTab {
    id: ocrTab

    // The window owns the application dialog; "Browse…" asks for it.
    signal browseTextEditorRequested()

    component Filler: Item {
        Layout.fillWidth: true
    }

    FormRow {
        Layout.fillWidth: true
        label: qsTr("OCR text editor")

        ThemedTextField {
            objectName: "ocrEditorField"
            Layout.fillWidth: true
            readOnly: true
            text: SettingsManager.ocrTextEditorPath
            placeholderText: qsTr("System default")
        }

        ThemedButton {
            objectName: "browseOcrEditorButton"
            text: qsTr("Browse…")
            onClicked: ocrTab.browseTextEditorRequested()
        }

        ThemedButton {
            objectName: "resetOcrEditorButton"
            text: qsTr("Reset")
            enabled: SettingsManager.ocrTextEditorPath !== ""
            onClicked: SettingsManager.ocrTextEditorPath = ""
        }
    }

    FormRow {
        Layout.fillWidth: true
        label: qsTr("OCR capture")

        SettingCheckbox {
            objectName: "openEditorAfterCopyBox"
            settingName: "ocrOpenEditorAfterCopy"
            text: qsTr("Open text editor on capture")
        }
        Filler {}
    }

    FormRow {
        Layout.fillWidth: true
        label: qsTr("OCR line breaks")

        SettingCheckbox {
            objectName: "removeLineBreaksBox"
            settingName: "ocrRemoveLineBreaks"
            text: qsTr("Remove line breaks")
        }
        Filler {}
    }
}
