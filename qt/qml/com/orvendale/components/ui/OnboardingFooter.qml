import QtQuick
import QtQuick.Controls.Basic
import com.orvendale.platform
import com.orvendale.annotations
import com.orvendale.components

// The onboarding's navigation footer: the lockup with the version, the step pager, "Back" and the advance
// button. On the legal step the advance button is "I agree" and stands in the legal step's agree slot; it
// moves down into the footer as the walkthrough begins.
Rectangle {
    id: footer

    // 0 is the legal step, 1 to stepCount the sections.
    required property int currentStep
    required property int stepCount
    required property bool framingTransition
    required property bool sceneActive
    required property string advanceLabel
    // The advance button shows its steady halo: the press it invites now moves on.
    required property bool advanceReady
    // The advance button's move runs only while the window shows.
    required property bool animated
    // The agree slot's top-left corner, in the coordinates of this footer's parent.
    required property point agreePosition
    readonly property size advanceSize: Qt.size(advanceButton.width, advanceButton.height)
    readonly property real advanceRadius: advanceButton.radius

    signal advanceRequested()
    signal backRequested()
    signal stepRequested(int step)

    function focusAdvance(): void {
        advanceButton.forceActiveFocus()
    }

    readonly property color ink: ColorUtil.darken(Theme.colors.accent, 15)

    height: Theme.s(48)
    color: Theme.colors.accent

    Column {
        objectName: "lockup"
        anchors.left: parent.left
        anchors.leftMargin: Theme.s(24)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.s(1)

        Row {
            spacing: Theme.s(7)

            ThemedIconLoader {
                objectName: "footerLogo"
                anchors.verticalCenter: parent.verticalCenter
                width: Theme.s(19)
                iconHeight: Theme.s(19)
                source: "qrc:/qt/qml/com/orvendale/components/icons/keslogo.qml"
                iconColor: "#FFFFFF"
            }
            ThemedIconLoader {
                objectName: "footerWordmark"
                anchors.verticalCenter: parent.verticalCenter
                width: Theme.s(96)
                iconHeight: Theme.s(18)
                source: "qrc:/qt/qml/com/orvendale/components/icons/kestrelio_wordmark.qml"
                iconColor: "#FFFFFF"
            }
        }
        Text {
            objectName: "versionLine"
            leftPadding: Theme.s(26)
            text: qsTr("Version %1").arg(SettingsManager.displayVersion)
            font: Theme.typography.labelSmall
            color: Qt.rgba(1, 1, 1, 0.85)
        }
    }

    OnboardingProgressBar {
        id: pagerRow
        objectName: "pagerRow"
        anchors.centerIn: parent
        width: implicitWidth
        height: implicitHeight
        totalSteps: footer.stepCount + 1
        currentStep: footer.currentStep + 1
        enabled: footer.currentStep > 0
        dark: footer.ink
        light: "#FFFFFF"
        numberColor: footer.ink
        onStepClicked: step => footer.stepRequested(step - 1)
    }

    Button {
        id: backButton
        objectName: "backButton"
        anchors.right: advanceButton.left
        anchors.rightMargin: Theme.s(12)
        anchors.verticalCenter: parent.verticalCenter
        height: advanceButton.height
        width: implicitContentWidth + Theme.s(24)
        visible: footer.currentStep > 0
        enabled: visible && !footer.framingTransition
        opacity: enabled ? 1 : 0.5
        focusPolicy: Qt.StrongFocus
        padding: 0
        contentItem: Text {
            text: qsTr("Back")
            font: Theme.typography.labelMedium
            color: "#FFFFFF"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: Theme.s(6)
            color: backButton.pressed ? Qt.rgba(1, 1, 1, 0.18)
                 : backButton.hovered ? Qt.rgba(1, 1, 1, 0.10) : "transparent"
            border.width: 1
            border.color: backButton.visualFocus ? "#FFFFFF" : "transparent"
        }
        Accessible.name: qsTr("Back")
        Keys.onPressed: event => {
            if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
                return
            event.accepted = true
            if (!event.isAutoRepeat)
                backButton.clicked()
        }
        onClicked: footer.backRequested()

        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }

    Item {
        id: advanceButton
        objectName: "advanceButton"

        readonly property color restFill: ColorUtil.darken(Theme.colors.accent, 14)
        readonly property real radius: Theme.s(9)
        property real away: footer.currentStep === 0 ? 1 : 0
        readonly property string label: footer.advanceLabel

        anchors.right: parent.right
        anchors.rightMargin: Theme.s(24)
        anchors.verticalCenter: parent.verticalCenter
        height: Theme.s(32)
        width: advanceLabel.implicitWidth + Theme.s(32)
        activeFocusOnTab: true

        Behavior on away {
            enabled: footer.animated

            NumberAnimation {
                duration: 450
                easing.type: Easing.InOutQuad
            }
        }

        transform: Translate {
            x: advanceButton.away * (footer.agreePosition.x - footer.x - advanceButton.x)
            y: advanceButton.away * (footer.agreePosition.y - footer.y - advanceButton.y)
        }

        Accessible.role: Accessible.Button
        Accessible.name: label
        Accessible.onPressAction: footer.advanceRequested()

        Keys.onPressed: event => {
            if (event.key !== Qt.Key_Space && event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
                return
            event.accepted = true
            if (!event.isAutoRepeat)
                footer.advanceRequested()
        }

        OnboardingButtonMaterial {
            objectName: "advanceSurface"
            anchors.fill: parent
            cornerRadius: advanceButton.radius
            baseColor: advanceButton.restFill
            hovered: advanceHover.hovered
            pressed: advanceTap.pressed
            section: footer.currentStep
            sceneActive: footer.sceneActive
            ready: footer.advanceReady
            reducedMotion: SystemColorScheme.reducedMotion
        }
        Text {
            id: advanceLabel
            objectName: "advanceLabel"
            anchors.centerIn: parent
            text: advanceButton.label
            font: Theme.typography.labelMedium
            color: "#FFFFFF"
        }
        Rectangle {
            objectName: "advanceFocusRing"
            anchors.fill: parent
            anchors.margins: -Theme.s(3)
            radius: advanceButton.radius + Theme.s(3)
            color: "transparent"
            border.width: 1
            border.color: "#FFFFFF"
            visible: advanceButton.activeFocus
        }
        HoverHandler {
            id: advanceHover
            cursorShape: Qt.PointingHandCursor
        }
        TapHandler {
            id: advanceTap
            onTapped: footer.advanceRequested()
        }
    }
}
