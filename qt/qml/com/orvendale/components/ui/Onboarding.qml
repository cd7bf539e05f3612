import QtQuick
import com.orvendale.platform
import com.orvendale.components

// First-run window: accepting the legal terms, and closing.
Window {
    id: onboarding

    title: "Onboarding"
    width: Theme.s(640)
    height: Theme.s(420)
    color: Theme.colors.background

    onClosing: {
        if (SettingsManager.legalAccepted) {
            SettingsManager.onboardingDontShowAgain = true
            windowManager.showFirstCapturePrompt()
        }
        windowManager.destroyOnboardingWindow()
    }

    Column {
        anchors.centerIn: parent
        spacing: Theme.s(12)

        Rectangle {
            objectName: "agreeButton"
            width: Theme.s(160)
            height: Theme.s(36)
            radius: Theme.s(6)
            color: Theme.colors.accent

            Text {
                anchors.centerIn: parent
                text: qsTr("I agree")
                color: Theme.colors.accentForeground
            }
            TapHandler {
                onTapped: SettingsManager.acceptLegal()
            }
        }
        Rectangle {
            objectName: "closeButton"
            width: Theme.s(160)
            height: Theme.s(36)
            radius: Theme.s(6)
            color: Theme.colors.surface

            Text {
                anchors.centerIn: parent
                text: qsTr("Close")
            }
            TapHandler {
                onTapped: onboarding.close()
            }
        }
    }
}
