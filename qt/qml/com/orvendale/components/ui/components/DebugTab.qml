import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import com.orvendale.platform
import com.orvendale.components

// The settings window's developer page: one-click returns to first-run states, windows shown on demand,
// the tray's fake update badge, a reset of all settings without asking, and a live probe of whether another
// X client holds a key combination. Its texts are for developers and not translated.
Item {
    id: debugTab

    readonly property CrossPlatformManager _platform: platformManager
    readonly property var _windowManager: windowManager
    // Asked once per evaluation: the answer does not change while the program runs.
    readonly property bool _showPermissionsButton: _platform.needsPermissions()
    readonly property bool _probeEmpty: comboField.text.length === 0
    // A test grab on every edit of the field, so re-typing checks again.
    readonly property bool _comboHeld: !_probeEmpty && _platform.conflictsWithSystemShortcut(comboField.text)

    implicitHeight: column.implicitHeight

    component DebugButton: AbstractButton {
        id: button

        property color borderColor: Theme.colors.border
        property color textColor: Theme.colors.foreground

        Layout.fillWidth: true
        Layout.preferredWidth: 1
        hoverEnabled: true
        topPadding: Theme.spacing.sm
        bottomPadding: Theme.spacing.sm

        background: Rectangle {
            objectName: "debugButtonBackground"
            radius: Theme.radius.sm
            color: button.hovered ? Theme.colors.surfaceHover : Theme.colors.surface
            border.width: 1
            border.color: button.borderColor
        }

        contentItem: Text {
            objectName: "debugButtonText"
            text: button.text
            font: Theme.typography.bodyMedium
            color: button.textColor
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
    }

    ThemedScrollView {
        anchors.fill: parent

        ColumnLayout {
            id: column
            width: parent.width
            spacing: Theme.spacing.md

            Item {
                Layout.preferredHeight: 1
            }

            GridLayout {
                id: buttonGrid
                objectName: "debugButtonGrid"
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                columns: 2
                columnSpacing: Theme.spacing.sm
                rowSpacing: Theme.spacing.sm

                DebugButton {
                    objectName: "resetLegalButton"
                    text: "Reset Legal Acceptance"
                    onClicked: SettingsManager.legalAccepted = false
                }
                DebugButton {
                    objectName: "showPermissionsButton"
                    visible: debugTab._showPermissionsButton
                    text: "Show Permissions Window"
                    onClicked: debugTab._windowManager.showPermissionsWindow()
                }
                DebugButton {
                    objectName: "showSplashButton"
                    Layout.columnSpan: 2
                    text: "Show Splash Screen"
                    borderColor: Theme.colors.accent
                    textColor: Theme.colors.accent
                    onClicked: debugTab._windowManager.showSplashScreen()
                }
                DebugButton {
                    objectName: "resetToastsButton"
                    Layout.columnSpan: 2
                    text: "Reset Suppressed Toasts"
                    onClicked: SettingsManager.resetSuppressedToasts()
                }
                DebugButton {
                    objectName: "fakeUpdateButton"
                    Layout.columnSpan: 2
                    text: SettingsManager.debugFakeUpdate ? "Hide Fake Update Badge" : "Show Fake Update Badge"
                    borderColor: SettingsManager.debugFakeUpdate ? Theme.colors.accent : Theme.colors.border
                    textColor: SettingsManager.debugFakeUpdate ? Theme.colors.accent : Theme.colors.foreground
                    onClicked: SettingsManager.debugFakeUpdate = !SettingsManager.debugFakeUpdate
                }
                // No confirmation and no analytics event, unlike the General page's reset.
                DebugButton {
                    objectName: "resetAllButton"
                    Layout.columnSpan: 2
                    text: "Reset All Settings"
                    borderColor: Theme.colors.danger
                    onClicked: SettingsManager.resetToDefaults()
                }
            }

            Text {
                Layout.leftMargin: 20
                Layout.topMargin: Theme.spacing.md
                text: "Shortcut Conflict Detection"
                font: Theme.typography.headlineMedium
                color: Theme.colors.foreground
            }

            Text {
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                text: "Type a combo in the app's string format — Meta = Super (e.g. \"Meta+Shift+4\" for "
                      + "Super+Shift+4). Result is live from a test grab on the X server; re-type to re-check "
                      + "after another application takes or releases it."
                font: Theme.typography.labelSmall
                color: Theme.colors.foregroundSubtle
                wrapMode: Text.WordWrap
            }

            ThemedTextField {
                id: comboField
                objectName: "comboField"
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                placeholderText: "Meta+Shift+4"
                text: "Meta+Shift+4"
            }

            Text {
                objectName: "comboResult"
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                wrapMode: Text.WordWrap
                font: Theme.typography.bodyMedium
                text: debugTab._probeEmpty ? "—"
                                           : debugTab._comboHeld ? "⚠ Held by another X client"
                                                                 : "✓ No other X client holds it"
                color: debugTab._probeEmpty ? Theme.colors.foregroundSubtle
                                            : debugTab._comboHeld ? Theme.colors.danger : Theme.colors.success
            }

            Item {
                Layout.preferredHeight: 1
            }
        }
    }
}
