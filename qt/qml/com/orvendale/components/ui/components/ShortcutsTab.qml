pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import com.orvendale.platform
import com.orvendale.components

// The settings window's Shortcuts page: one row per global hotkey with its editor, below a notice that
// only macOS shows while the accessibility permission is missing, as overriding its system shortcuts needs
// that permission. The page holds no hotkey of its own; every row reads and writes the settings store.
SettingsTab {
    id: shortcutsTab

    // qmllint disable unqualified
    readonly property CrossPlatformManager _platform: platformManager
    readonly property WindowManager _windowManager: windowManager
    // A call, not a property: asked once, when the page is built.
    readonly property bool _ocrAvailable: typeof ocrService !== "undefined" && ocrService !== null
                                          && ocrService.isAvailable()
    // qmllint enable unqualified

    function _rowShown(definition: var): bool {
        if (definition.experimentalOnly && !SettingsManager.experimentalFeatures)
            return false
        if (definition.id === HotkeyIds.ocrCapture)
            return _ocrAvailable
        return true
    }

    Banner {
        objectName: "accessibilityBanner"
        Layout.fillWidth: true
        visible: PlatformStyle.isMacOS && !shortcutsTab._platform.accessibilityGranted
        tone: "warning"
        text: qsTr("%1 isn't enabled. Turn it on to use macOS system shortcuts (like ⌘⇧4) as your capture shortcut.")
            .arg(shortcutsTab._platform.accessibilityPermissionName)

        ThemedButton {
            objectName: "accessibilitySetUpButton"
            Layout.alignment: Qt.AlignVCenter
            variant: ThemedButton.Variant.Accent
            text: qsTr("Set up")
            onClicked: shortcutsTab._windowManager.showPermissionsWindow("accessibility")
        }

        ThemedButton {
            objectName: "accessibilityRequestButton"
            Layout.alignment: Qt.AlignVCenter
            text: qsTr("Request permission")
            onClicked: shortcutsTab._platform.requestAccessibility()
        }
    }

    Repeater {
        model: SettingsManager.hotkeyDefinitions

        delegate: FormRow {
            id: hotkeyRow

            required property var modelData

            objectName: "hotkeyRow_" + modelData.id
            Layout.fillWidth: true
            visible: shortcutsTab._rowShown(modelData)
            label: qsTr(modelData.label)

            GlobalHotkeyField {
                shortcutId: hotkeyRow.modelData.id
            }
        }
    }
}
