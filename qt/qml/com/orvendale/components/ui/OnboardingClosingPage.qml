import QtQuick
import QtQuick.Layouts
import com.orvendale.components

// The settings page of the closing step: the newsletter sign-up with double opt-in, the maker's social
// channels and the maker's other products. The sign-up state lives only here, so it survives leaving
// the step and coming back, and every new window starts idle.
StepPanel {
    id: page

    property StoreCatalog catalog: null
    // The sign-up endpoint, empty when the build has none, and the source the sign-up carries.
    property string signupUrl: ""
    property string signupSource: ""
    property var socialLinks: []
    property int signupTimeoutMs: 10000
    property string signupState: "idle"
    readonly property bool emailLooksValid: /^[^\s@]+@[^\s@]+\.[^\s@]+$/.test(emailField.text.trim())
    property var _request: null

    function submit(): void {
        if (!emailLooksValid || signupState === "busy")
            return
        signupState = "busy"
        if (signupUrl === "") {
            Logger.warn("Onboarding", "newsletter signup failed: no address configured")
            signupState = "error"
            return
        }
        // qmllint disable unqualified
        const request = new XMLHttpRequest()
        // qmllint enable unqualified
        _request = request
        request.open("POST", signupUrl)
        request.setRequestHeader("Content-Type", "application/x-www-form-urlencoded")
        request.setRequestHeader("Accept", "application/json")
        request.onreadystatechange = () => {
            if (request.readyState === XMLHttpRequest.DONE && request === page._request)
                page._finish(request.status)
        }
        request.send("email=" + encodeURIComponent(emailField.text.trim()) + "&source="
                     + encodeURIComponent(signupSource) + "&newsletter-confirm=")
        signupDeadline.restart()
    }

    function addAnotherEmail(): void {
        emailField.clear()
        signupState = "idle"
    }

    function _finish(status: int): void {
        _request = null
        signupDeadline.stop()
        const succeeded = status >= 200 && status <= 299
        if (!succeeded)
            Logger.warn("Onboarding", "newsletter signup failed: HTTP " + status)
        signupState = succeeded ? "ok" : "error"
    }

    function _abandon(): void {
        const request = _request
        if (!request)
            return
        _request = null
        request.abort()
        _finish(0)
    }

    spacing: Theme.spacing.md

    Timer {
        id: signupDeadline
        interval: page.signupTimeoutMs
        onTriggered: page._abandon()
    }

    // The sign-up shows only where the build names an endpoint, the heading where anything follows it.
    Text {
        objectName: "closingHeading"
        visible: page.signupUrl !== "" || socialRepeater.count > 0
        text: qsTr("Stay in the loop")
        font: Theme.typography.bodyLarge
        color: "#FFFFFF"
    }
    Text {
        Layout.fillWidth: true
        visible: page.signupUrl !== ""
        wrapMode: Text.WordWrap
        text: qsTr("Get close to the action and hear about what we're building next")
        font: Theme.typography.bodySmall
        color: Qt.rgba(1, 1, 1, 0.75)
    }
    // A wider address field would read as a search box.
    RowLayout {
        objectName: "signupForm"
        Layout.fillWidth: true
        Layout.maximumWidth: Theme.s(360)
        visible: page.signupUrl !== "" && page.signupState !== "ok"
        spacing: Theme.spacing.sm

        ThemedTextField {
            id: emailField
            objectName: "emailField"
            Layout.fillWidth: true
            placeholderText: qsTr("email")
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
            enabled: page.signupState !== "busy"
            onAccepted: page.submit()
            onTextEdited: {
                if (page.signupState === "error")
                    page.signupState = "idle"
            }
        }
        ThemedButton {
            objectName: "subscribeButton"
            variant: ThemedButton.Variant.Accent
            text: page.signupState === "busy" ? qsTr("Sending…") : qsTr("Subscribe")
            enabled: page.emailLooksValid && page.signupState !== "busy"
            onClicked: page.submit()
        }
    }
    Text {
        objectName: "signupStatus"
        Layout.fillWidth: true
        visible: page.signupState === "ok" || page.signupState === "error"
        wrapMode: Text.WordWrap
        text: page.signupState === "ok" ? qsTr("Check your email. We've sent you a link to confirm your address.")
                                        : qsTr("Something went wrong. Please try again or contact us.")
        font: Theme.typography.bodySmall
        color: page.signupState === "ok" ? Theme.colors.success : Theme.colors.danger
    }
    TextButton {
        objectName: "addAnotherEmail"
        visible: page.signupState === "ok"
        text: qsTr("Add another email")
        onClicked: page.addAnotherEmail()
    }
    Row {
        objectName: "socialRow"
        visible: socialRepeater.count > 0
        Layout.topMargin: Theme.spacing.xs
        spacing: Theme.spacing.sm

        Repeater {
            id: socialRepeater
            model: page.socialLinks

            Item {
                id: cell

                required property var modelData

                objectName: "social_" + modelData.name
                width: Theme.s(28)
                height: Theme.s(28)
                opacity: cellHover.hovered ? 1 : 0.7

                Behavior on opacity {
                    NumberAnimation {
                        duration: Theme.animation.fast
                    }
                }

                ThemedIconLoader {
                    anchors.centerIn: parent
                    source: "qrc:/qt/qml/com/orvendale/components/icons/" + cell.modelData.icon + ".qml"
                    iconHeight: Theme.s(20)
                    iconColor: "#FFFFFF"
                }
                HoverHandler {
                    id: cellHover
                    cursorShape: Qt.PointingHandCursor
                }
                TapHandler {
                    onTapped: Qt.openUrlExternally(cell.modelData.url)
                }
            }
        }
    }
    StoreOtherProducts {
        objectName: "otherProducts"
        Layout.fillWidth: true
        Layout.topMargin: Theme.spacing.md
        catalog: page.catalog
        source: page.signupSource
    }
    Item {
        Layout.fillHeight: true
    }
}
