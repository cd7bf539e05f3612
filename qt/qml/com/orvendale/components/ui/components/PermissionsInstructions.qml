import QtQuick
import QtQuick.Layouts
import com.orvendale.analytics
import com.orvendale.platform
import com.orvendale.components

// The way to the screen-recording permission in the macOS System Settings, drawn from themed shapes and
// texts: four panes that trace the path from the Apple menu to the program's own row, four numbered steps
// that say the same in words, and a tip about restarting. Only the items on the path carry texts; the rest
// of the chrome is placeholder squares and bars. Apart from step 1's button nothing takes input.
ColumnLayout {
    id: instructions

    property string appName: "Kestrelio"

    // The platform facade that opens the System Settings.
    property CrossPlatformManager platform: null
    readonly property string _iconFolder: "qrc:/qt/qml/com/orvendale/components/icons/"

    function _openSystemSettings(): void {
        instructions.platform.openSystemPreferences()
        EditorSession.recordEvent(AnalyticsEvents.permissionsAction,
                                  { [AnalyticsEvents.keyAction]: AnalyticsEvents.valOpenSystemSettings })
    }

    spacing: Theme.spacing.lg

    component PaneFrame: Rectangle {
        width: Theme.s(180)
        height: Theme.s(280)
        radius: Theme.radius.md
        color: Theme.colors.surfaceRaised
        border.width: 1
        border.color: Theme.colors.borderSubtle
    }

    component IconBox: Rectangle {
        property bool small: false

        implicitWidth: Theme.s(small ? 14 : 18)
        implicitHeight: implicitWidth
        radius: Theme.radius.xs
        color: Theme.colors.foregroundMuted
    }

    component MenuRow: Rectangle {
        id: menuRow

        property string text: ""
        property bool selected: false
        property bool chevron: false

        Layout.fillWidth: true
        implicitHeight: Theme.s(20)
        radius: Theme.radius.xs
        color: selected ? Theme.colors.permissionsInstructionsRowSelected : "transparent"

        Text {
            anchors.left: parent.left
            anchors.leftMargin: Theme.spacing.sm
            anchors.verticalCenter: parent.verticalCenter
            text: menuRow.text
            font: Theme.typography.bodySmall
            color: Theme.colors.foreground
        }

        Text {
            anchors.right: parent.right
            anchors.rightMargin: Theme.spacing.sm
            anchors.verticalCenter: parent.verticalCenter
            visible: menuRow.chevron
            text: "›"
            font: Theme.typography.bodySmall
            color: Theme.colors.foregroundSubtle
        }
    }

    // The line stays 1 px at every UI scale.
    component MenuDivider: Rectangle {
        objectName: "menuDivider"
        Layout.fillWidth: true
        Layout.topMargin: Theme.spacing.xxs
        Layout.bottomMargin: Theme.spacing.xxs
        Layout.leftMargin: Theme.spacing.sm
        Layout.rightMargin: Theme.spacing.sm
        implicitHeight: 1
        color: Theme.colors.borderSubtle
    }

    component SidebarRow: Rectangle {
        id: sidebarRow

        property string text: ""
        property bool selected: false

        Layout.fillWidth: true
        implicitHeight: Theme.s(22)
        radius: Theme.radius.xs
        color: selected ? Theme.colors.permissionsInstructionsRowSelected : "transparent"

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Theme.spacing.xs
            anchors.rightMargin: Theme.spacing.xs
            spacing: Theme.spacing.xs

            IconBox {
                small: true
            }

            Text {
                Layout.fillWidth: true
                text: sidebarRow.text
                font: Theme.typography.bodySmall
                color: Theme.colors.foreground
                elide: Text.ElideRight
            }
        }
    }

    component SearchBox: Rectangle {
        Layout.fillWidth: true
        implicitHeight: Theme.s(22)
        radius: Theme.radius.xs
        color: Theme.colors.background
        border.width: 1
        border.color: Theme.colors.borderSubtle

        RowLayout {
            anchors.fill: parent
            anchors.margins: Theme.spacing.xs
            spacing: Theme.spacing.xs

            Rectangle {
                implicitWidth: Theme.s(12)
                implicitHeight: Theme.s(12)
                radius: Theme.radius.xxs
                color: Theme.colors.surfaceRaised
            }

            Text {
                Layout.fillWidth: true
                text: qsTr("Search")
                font: Theme.typography.bodySmall
                color: Theme.colors.foregroundMuted
            }
        }
    }

    component NavStrip: RowLayout {
        id: navStrip

        property string title: ""
        property bool titleSubtle: false

        Layout.fillWidth: true
        spacing: Theme.spacing.xs

        Text {
            text: "‹"
            font: Theme.typography.bodyMedium
            color: Theme.colors.foregroundSubtle
        }

        Text {
            text: "›"
            font: Theme.typography.bodyMedium
            color: Theme.colors.foregroundSubtle
        }

        Text {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacing.xs
            text: navStrip.title
            font: navStrip.titleSubtle ? Theme.typography.labelMedium : Theme.typography.bodyMedium
            color: navStrip.titleSubtle ? Theme.colors.foregroundSubtle : Theme.colors.foreground
            elide: Text.ElideRight
        }
    }

    // The switch always shows the off position, as the user sees it before granting.
    component AppRow: RowLayout {
        id: appRow

        property string appName: ""
        property bool placeholder: false

        Layout.fillWidth: true
        Layout.fillHeight: true
        spacing: Theme.spacing.sm

        IconBox {}

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Text {
                objectName: "appRowName"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                visible: !appRow.placeholder
                text: appRow.appName
                font: Theme.typography.bodySmall
                color: Theme.colors.foreground
            }

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: appRow.placeholder
                height: Theme.s(8)
                radius: height / 2
                color: Theme.colors.surface
            }
        }

        Rectangle {
            objectName: "appRowSwitch"
            implicitWidth: Theme.s(26)
            implicitHeight: Theme.s(14)
            radius: height / 2
            color: Theme.colors.surface
            border.width: 1
            border.color: Theme.colors.borderSubtle

            Rectangle {
                x: Theme.s(1)
                y: Theme.s(1)
                width: parent.height - Theme.s(2)
                height: width
                radius: width / 2
                color: Theme.colors.foreground
            }
        }
    }

    component StepCard: ColumnLayout {
        id: stepCard

        property int number: 0
        property string heading: ""
        property string body: ""
        property string actionText: ""

        signal actionClicked()

        width: Theme.s(180)
        spacing: Theme.spacing.xs

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: Theme.spacing.xs
            implicitWidth: Theme.s(32)
            implicitHeight: Theme.s(32)
            radius: width / 2
            color: Theme.colors.surfaceHover

            Text {
                anchors.centerIn: parent
                text: stepCard.number
                font: Theme.typography.bodyLarge
                color: Theme.colors.foreground
            }
        }

        Text {
            objectName: "stepHeading"
            Layout.fillWidth: true
            visible: stepCard.actionText === ""
            text: stepCard.heading
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font: Theme.typography.bodyMediumBold
            color: Theme.colors.foregroundSubtle
        }

        ThemedButton {
            id: actionButton
            objectName: "stepAction"
            Layout.alignment: Qt.AlignHCenter
            visible: stepCard.actionText !== ""
            onClicked: stepCard.actionClicked()
            contentItem: Row {
                spacing: Theme.spacing.xs

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: stepCard.actionText
                    font: actionButton.font
                    color: Theme.colors.foreground
                }

                ThemedIconLoader {
                    objectName: "stepActionArrow"
                    anchors.verticalCenter: parent.verticalCenter
                    source: "qrc:/qt/qml/com/orvendale/components/icons/up_right_arrow.qml"
                    width: Theme.s(9)
                    height: Theme.s(9)
                    iconColor: Theme.colors.foreground
                }
            }
        }

        Text {
            objectName: "stepBody"
            Layout.fillWidth: true
            text: stepCard.body
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font: Theme.typography.bodySmall
            color: Theme.colors.foregroundSubtle
        }
    }

    Row {
        objectName: "paneRow"
        Layout.alignment: Qt.AlignHCenter
        spacing: Theme.spacing.md

        // The Apple menu.
        PaneFrame {
            objectName: "menuPane"

            ThemedIconLoader {
                objectName: "appleLogo"
                x: Theme.spacing.md
                y: Theme.spacing.md
                source: instructions._iconFolder + "chrome_macos.qml"
                width: Theme.s(14)
                height: Theme.s(18)
                iconColor: Theme.colors.foreground
            }

            ColumnLayout {
                objectName: "menuEntries"
                anchors.fill: parent
                anchors.topMargin: Theme.s(40)
                anchors.leftMargin: Theme.spacing.sm
                anchors.rightMargin: Theme.spacing.sm
                anchors.bottomMargin: Theme.spacing.sm
                spacing: Theme.spacing.xs

                MenuRow { text: qsTr("About This Mac") }
                MenuRow { objectName: "selectedMenuRow"; text: qsTr("System Settings…"); selected: true }
                MenuRow { text: qsTr("App Store…") }
                MenuRow { text: qsTr("Recent Items"); chevron: true }
                MenuDivider {}
                MenuRow { text: qsTr("Force Quit…") }
                MenuDivider {}
                MenuRow { text: qsTr("Sleep") }
                MenuRow { text: qsTr("Restart…") }
                MenuRow { text: qsTr("Shut Down…") }
                Item { Layout.fillHeight: true }
            }
        }

        // The root of System Settings.
        PaneFrame {
            objectName: "settingsPane"

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: Theme.spacing.md
                spacing: Theme.spacing.sm

                Text {
                    text: qsTr("System Settings")
                    font: Theme.typography.bodyMedium
                    color: Theme.colors.foreground
                }
                SearchBox {}
                Item { implicitHeight: Theme.spacing.xs }
                SidebarRow { text: qsTr("General") }
                SidebarRow { text: qsTr("Appearance") }
                SidebarRow { text: qsTr("Accessibility"); selected: true }
                SidebarRow { text: qsTr("Control Center") }
                SidebarRow { text: qsTr("Siri & Spotlight") }
                SidebarRow { text: qsTr("Privacy & Security") }
                Item { Layout.fillHeight: true }
            }
        }

        // The Accessibility page.
        PaneFrame {
            objectName: "accessibilityPane"

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: Theme.spacing.md
                spacing: Theme.spacing.xs

                NavStrip { title: qsTr("Accessibility") }
                Item { implicitHeight: Theme.spacing.xs }
                SidebarRow { text: qsTr("Vision") }
                SidebarRow { text: qsTr("Motor") }
                SidebarRow { text: qsTr("Hearing") }
                SidebarRow { text: qsTr("Captions") }
                Text {
                    Layout.topMargin: Theme.spacing.xs
                    text: qsTr("General")
                    font: Theme.typography.labelSmall
                    color: Theme.colors.foregroundMuted
                }
                SidebarRow { text: qsTr("Siri") }
                SidebarRow { text: qsTr("Shortcut") }
                SidebarRow { text: qsTr("Screen & System Recording"); selected: true }
                SidebarRow { text: qsTr("Automation") }
                Item { Layout.fillHeight: true }
            }
        }

        // The Screen & System Recording page with the program's own row.
        PaneFrame {
            objectName: "recordingPane"

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: Theme.spacing.md
                spacing: Theme.spacing.sm

                NavStrip {
                    title: qsTr("Accessibility › Screen & System Recording")
                    titleSubtle: true
                }
                Text {
                    Layout.fillWidth: true
                    text: qsTr("Allow the apps below to record the content of your screen and system audio, even while using other apps.")
                    wrapMode: Text.WordWrap
                    font: Theme.typography.labelSmall
                    color: Theme.colors.foregroundSubtle
                }
                Rectangle {
                    objectName: "appListBox"
                    Layout.fillWidth: true
                    implicitHeight: Theme.s(120)
                    color: Theme.colors.background
                    radius: Theme.radius.sm
                    border.width: 1
                    border.color: Theme.colors.border

                    // No filler: the three rows share the box's height, each centred in its share.
                    ColumnLayout {
                        anchors.fill: parent
                        anchors.margins: Theme.spacing.sm
                        spacing: Theme.spacing.xs

                        AppRow { objectName: "ownAppRow"; appName: instructions.appName; enabled: false }
                        AppRow { placeholder: true; enabled: false }
                        AppRow { placeholder: true; enabled: false }
                    }
                }
                Item { Layout.fillHeight: true }
            }
        }
    }

    Row {
        objectName: "stepRow"
        Layout.alignment: Qt.AlignHCenter
        spacing: Theme.spacing.md

        StepCard {
            objectName: "step1"
            number: 1
            actionText: qsTr("Open System Settings")
            body: qsTr("Click the Apple menu and choose System Settings.")
            onActionClicked: instructions._openSystemSettings()
        }
        StepCard {
            objectName: "step2"
            number: 2
            heading: qsTr("Open Accessibility")
            body: qsTr("In System Settings, select Accessibility.")
        }
        StepCard {
            objectName: "step3"
            number: 3
            heading: qsTr("Select Screen & System Recording")
            body: qsTr("In Accessibility, choose Screen & System Recording.")
        }
        StepCard {
            objectName: "step4"
            number: 4
            heading: qsTr("Allow %1").arg(instructions.appName)
            body: qsTr("Turn on the toggle for %1 to allow screen and system recording.").arg(instructions.appName)
        }
    }

    ThemedHRule {
        Layout.fillWidth: true
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: Theme.spacing.sm

        Rectangle {
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: Theme.s(20)
            implicitHeight: Theme.s(20)
            radius: width / 2
            color: Theme.colors.surfaceRaised

            Text {
                anchors.centerIn: parent
                text: "💡"
                font: Theme.typography.labelSmall
            }
        }

        Text {
            objectName: "footerTip"
            Layout.alignment: Qt.AlignVCenter
            text: qsTr("You may need to quit and reopen %1 for the changes to take effect.").arg(instructions.appName)
            font: Theme.typography.bodySmall
            color: Theme.colors.foregroundSubtle
            wrapMode: Text.NoWrap
            elide: Text.ElideNone
        }

        Item {
            Layout.fillWidth: true
        }
    }
}
