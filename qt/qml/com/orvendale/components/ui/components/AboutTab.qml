import QtQuick
import QtQuick.Layouts
import com.orvendale.analytics
import com.orvendale.platform
import com.orvendale.components

// The settings window's About page: the program's name and version, the usage-data and update
// preferences, the update channel with a restart prompt while the chosen channel is not the running one,
// and the website, change log and manual update check. The updater is optional: without one, nothing on
// the page speaks of channels or checks.
SettingsTab {
    id: aboutTab

    // The updater is no QML type (tests stand in for it); it may be absent.
    readonly property var _updater: typeof appUpdater !== "undefined" ? appUpdater : null
    readonly property bool _hasUpdater: _updater !== null
    readonly property bool _canCheck: _hasUpdater && _updater.canCheckForUpdates === true
    readonly property string _runningChannel: typeof runningUpdateChannel !== "undefined"
                                              ? runningUpdateChannel : ""
    // The shell's window manager, read once.
    readonly property var _windowManager: windowManager
    readonly property bool _betaChosen: SettingsManager.updateChannel === SettingsManager.channelBeta

    function _iconUrl(name: string): string {
        return "qrc:/qt/qml/com/orvendale/components/icons/" + name + ".qml"
    }

    function _checkForUpdates(): void {
        EditorSession.recordEvent(AnalyticsEvents.updateCheckManual, {})
        _updater.checkForUpdates()
    }

    spacing: Theme.spacing.lg
    contentMaxWidth: Theme.s(720)

    component Filler: Item {
        Layout.fillWidth: true
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop
        spacing: Theme.spacing.sm

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacing.md

            ThemedIconLoader {
                Layout.preferredWidth: Theme.s(56)
                Layout.preferredHeight: Theme.s(56)
                Layout.alignment: Qt.AlignVCenter
                source: aboutTab._iconUrl("keslogo")
                iconHeight: Theme.s(56)
                iconColor: Theme.colors.foregroundSubtle
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                spacing: Theme.spacing.xxs

                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacing.sm

                    ThemedIconLoader {
                        objectName: "productWordmark"
                        Layout.preferredWidth: Theme.s(140)
                        Layout.preferredHeight: Theme.s(29)
                        Layout.alignment: Qt.AlignBottom
                        source: aboutTab._iconUrl("kestrelio_wordmark")
                        iconHeight: Theme.s(29)
                        iconColor: Theme.colors.foregroundSubtle
                    }

                    // Its lower edge on the wordmark's.
                    Text {
                        objectName: "versionText"
                        Layout.alignment: Qt.AlignBottom
                        Layout.bottomMargin: Theme.s(2)
                        text: SettingsManager.displayVersion
                        font: Theme.typography.bodyMedium
                        color: Theme.colors.foregroundMuted
                    }

                    Filler {}
                }
            }
        }

        Item {
            implicitHeight: Theme.spacing.xs
        }
    }

    ThemedHRule {
        Layout.fillWidth: true
    }

    SettingCheckbox {
        objectName: "analyticsBox"
        settingName: "analyticsEnabled"
        text: qsTr("Help improve the app by sharing usage data")
    }

    SettingCheckbox {
        objectName: "autoCheckUpdatesBox"
        settingName: "autoCheckUpdates"
        text: qsTr("Automatically check for updates")
    }

    ColumnLayout {
        objectName: "updateChannelBlock"
        Layout.fillWidth: true
        visible: aboutTab._hasUpdater
        spacing: Theme.spacing.xs

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacing.md

            Text {
                text: qsTr("Update channel")
                font: Theme.typography.bodyMedium
                color: Theme.colors.foreground
            }

            ThemedSegmentedControl {
                id: channelControl
                objectName: "updateChannelControl"
                Layout.preferredWidth: Theme.s(180)
                options: [qsTr("Stable"), qsTr("Beta")]
                currentValue: aboutTab._betaChosen ? channelControl.options[1] : channelControl.options[0]
                onValueChanged: newValue => SettingsManager.updateChannel = newValue === channelControl.options[1]
                                ? SettingsManager.channelBeta : SettingsManager.channelStable
            }

            RestartButton {
                objectName: "restartButton"
                visible: aboutTab._runningChannel !== ""
                         && SettingsManager.updateChannel !== aboutTab._runningChannel
                onClicked: aboutTab._windowManager.restartApplication()
            }

            Filler {}
        }

        Text {
            objectName: "betaExplanation"
            Layout.fillWidth: true
            visible: aboutTab._betaChosen
            wrapMode: Text.WordWrap
            text: qsTr("Beta builds may be unstable and are independent from Stable — switching back to Stable won't downgrade your current install.")
            font: Theme.typography.bodySmall
            color: Theme.colors.foregroundMuted
        }
    }

    ThemedHRule {
        Layout.fillWidth: true
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: Theme.spacing.md

        ColumnLayout {
            Layout.alignment: Qt.AlignVCenter
            spacing: Theme.spacing.xs

            ThemedIconLoader {
                Layout.preferredWidth: Theme.s(97)
                Layout.preferredHeight: Theme.s(38)
                Layout.alignment: Qt.AlignHCenter
                source: aboutTab._iconUrl("orvendale_wordmark")
                iconHeight: Theme.s(38)
                iconColor: Theme.colors.foregroundSubtle
            }
        }

        Filler {}

        ThemedButton {
            objectName: "visitWebsiteButton"
            Layout.alignment: Qt.AlignVCenter
            visible: AppUrls.homeUrl !== ""
            text: qsTr("Visit Website")
            onClicked: websiteLinks.open(AppUrls.homeUrl, "settings_about")
        }

        ThemedButton {
            objectName: "changelogButton"
            Layout.alignment: Qt.AlignVCenter
            text: qsTr("Changelog")
            onClicked: aboutTab._windowManager.showWindow(WindowManager.Changelog)
        }

        ThemedButton {
            objectName: "checkForUpdatesButton"
            Layout.alignment: Qt.AlignVCenter
            visible: aboutTab._hasUpdater
            enabled: aboutTab._canCheck
            text: qsTr("Check for Updates…")
            onClicked: aboutTab._checkForUpdates()
        }
    }

    // A small warning pill whose hit area is exactly its drawn pill: its height is the content's natural
    // height rounded up plus the padding, at every scale.
    component RestartButton: ThemedButton {
        id: restart

        variant: ThemedButton.Variant.Warning
        font: Theme.typography.bodySmall
        horizontalPadding: Theme.spacing.sm
        verticalPadding: Theme.spacing.xxs
        implicitHeight: Math.ceil(restart.contentItem.implicitHeight) + 2 * restart.verticalPadding
        text: qsTr("Restart to apply")

        contentItem: RowLayout {
            spacing: Theme.spacing.xxs

            ThemedIconLoader {
                objectName: "restartIcon"
                Layout.preferredWidth: Theme.s(11)
                Layout.preferredHeight: Theme.s(11)
                Layout.alignment: Qt.AlignVCenter
                source: "qrc:/qt/qml/com/orvendale/components/icons/warning_fill.qml"
                iconHeight: Theme.s(11)
                iconColor: Theme.colors.warningForeground
            }

            Text {
                Layout.alignment: Qt.AlignVCenter
                text: restart.text
                font: restart.font
                color: Theme.colors.warningForeground
                renderType: Text.NativeRendering
            }
        }
    }
}
