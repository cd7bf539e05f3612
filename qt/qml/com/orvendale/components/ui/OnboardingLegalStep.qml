import QtQuick
import QtQuick.Layouts
import com.orvendale.platform
import com.orvendale.components

// The onboarding's legal step: the links to the legal texts, the optional preferences, the referral survey
// and the acceptance notice, over the slots where the window sets "I agree" and "I'm a returning user".
// It fades out as the framing leaves the legal step.
ColumnLayout {
    id: legalStep

    // 0 on the legal step, 1 once the framing has left it.
    required property real stepProgress
    // Only the terms are asked for: no survey, no way to skip as a returning user.
    required property bool legalOnly
    required property var referralOptions
    // The size of "I agree" and the width of "I'm a returning user", which the slots keep free.
    required property size agreeSize
    required property real returningWidth
    // Untyped: the shell's link opener, or whatever stands in for it.
    required property var links
    // Where the two actions stand, in this column's coordinates.
    readonly property point agreePosition: Qt.point(legalActions.x + agreeSlot.x, legalActions.y + agreeSlot.y)
    readonly property point returningPosition: Qt.point(legalActions.x + returningSlot.x,
                                                        legalActions.y + returningSlot.y)

    signal advanceRequested()
    signal referralPicked(string label)

    spacing: Theme.spacing.sm
    opacity: 1 - legalStep.stepProgress
    visible: opacity > 0
    enabled: visible
    // Return on any of its controls that takes no Return itself is the default button's.
    Keys.onReturnPressed: legalStep.advanceRequested()
    Keys.onEnterPressed: legalStep.advanceRequested()

    SectionBand {
        text: qsTr("Review")
    }
    Hyperlink {
        id: eulaLink
        objectName: "eulaLink"
        prefix: qsTr("Our")
        label: qsTr("End User License Agreement")
        url: AppUrls.eulaUrl
        source: "legal"
        textColor: Qt.rgba(1, 1, 1, 0.75)
    }
    Hyperlink {
        id: termsLink
        objectName: "termsLink"
        prefix: qsTr("Our")
        label: qsTr("Terms of Service")
        url: AppUrls.termsUrl
        source: "legal"
        textColor: Qt.rgba(1, 1, 1, 0.75)
    }
    Hyperlink {
        objectName: "privacyLink"
        prefix: qsTr("Our")
        label: qsTr("Privacy Policy")
        url: AppUrls.privacyUrl
        source: "legal"
        textColor: Qt.rgba(1, 1, 1, 0.75)
    }
    Item {
        implicitHeight: Theme.spacing.xs
    }
    SectionBand {
        text: qsTr("Optional")
    }
    Row {
        spacing: Theme.spacing.xs

        ThemedCheckbox {
            objectName: "shareUsageData"
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Share usage data 🙏")
            textColor: Qt.rgba(1, 1, 1, 0.75)
            checked: SettingsManager.analyticsEnabled
            onToggled: checked => SettingsManager.analyticsEnabled = checked
        }
        InfoButton {
            anchors.verticalCenter: parent.verticalCenter
            ink: Qt.rgba(1, 1, 1, 0.75)
            hoverFill: Qt.rgba(1, 1, 1, 0.12)
            tooltipText: qsTr("Usage data tells us which features get used and where Kestrelio crashes. It is tied to a random identifier of this computer, never to your name or account. No screenshots or image content is ever collected. Sharing is enabled by default; you can turn it off here or anytime in Settings. Thank you for helping us fix the right bugs and build what you actually need!")
        }
    }
    ThemedCheckbox {
        objectName: "startAtLogin"
        text: qsTr("Start at login")
        textColor: Qt.rgba(1, 1, 1, 0.75)
        checked: SettingsManager.startWithSystem
        onToggled: checked => SettingsManager.startWithSystem = checked
    }
    ColumnLayout {
        objectName: "survey"
        Layout.topMargin: Theme.spacing.md
        visible: !legalStep.legalOnly
        spacing: Theme.spacing.sm

        SectionBand {
            text: qsTr("Where did you hear about us?")
        }
        Flow {
            objectName: "chips"
            Layout.preferredWidth: Theme.s(340)
            spacing: Theme.s(6)

            Repeater {
                model: legalStep.referralOptions

                SurveyChip {
                    onPicked: label => legalStep.referralPicked(label)
                }
            }
        }
    }
    Text {
        id: legalAcceptanceNotice
        objectName: "legalAcceptanceNotice"
        Layout.topMargin: Theme.spacing.xxl
        Layout.preferredWidth: Theme.s(340)
        wrapMode: Text.WordWrap
        textFormat: Text.StyledText
        font: Theme.typography.bodySmall
        color: Qt.rgba(1, 1, 1, 0.85)
        linkColor: Theme.colors.accent
        text: qsTr("By continuing, you accept our <a href=\"%1\">EULA</a> and <a href=\"%2\">Terms of Service</a>.")
                  .arg(eulaLink.url).arg(termsLink.url)
        onLinkActivated: link => {
            if (legalStep.links)
                legalStep.links.open(link, "legal")
        }

        HoverHandler {
            cursorShape: legalAcceptanceNotice.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
        }
    }
    RowLayout {
        id: legalActions
        objectName: "legalActions"
        Layout.topMargin: Theme.spacing.sm
        spacing: Theme.spacing.md

        Item {
            id: agreeSlot
            objectName: "agreeSlot"
            Layout.preferredWidth: legalStep.agreeSize.width
            Layout.preferredHeight: legalStep.agreeSize.height
        }
        Item {
            id: returningSlot
            objectName: "returningSlot"
            visible: !legalStep.legalOnly
            Layout.preferredWidth: legalStep.returningWidth
            Layout.preferredHeight: legalStep.agreeSize.height
        }
    }
    Item {
        Layout.fillHeight: true
    }

    // A chip of the referral survey: a pill, filled with the accent while it is the stored answer.
    component SurveyChip: Rectangle {
        id: chip

        required property string modelData
        readonly property bool selected: SettingsManager.onboardingReferralSource === modelData

        signal picked(string label)

        objectName: "chip_" + modelData
        implicitHeight: Theme.s(24)
        implicitWidth: chipLabel.implicitWidth + Theme.s(20)
        radius: height / 2
        color: selected ? Theme.colors.accent : Qt.rgba(1, 1, 1, chipHover.hovered ? 0.16 : 0.08)
        border.width: selected ? 0 : 1
        border.color: Qt.rgba(1, 1, 1, 0.2)

        Behavior on color {
            ColorAnimation {
                duration: Theme.animation.fast
            }
        }

        Text {
            id: chipLabel
            anchors.centerIn: parent
            text: chip.modelData
            font: Theme.typography.bodySmall
            color: chip.selected ? Theme.colors.accentForeground : Qt.rgba(1, 1, 1, 0.85)
        }
        HoverHandler {
            id: chipHover
            cursorShape: Qt.PointingHandCursor
        }
        TapHandler {
            onTapped: chip.picked(chip.modelData)
        }
    }
}
