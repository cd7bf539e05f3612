import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The About and Help pages of a build that names no address: no control leads to an address it does not have,
// and what the program does on its own (the changelog, the diagnostics) remains.
Item {
    id: host
    width: 820
    height: 640

    AboutTab {
        id: about
        anchors.fill: parent
    }

    HelpTab {
        id: help
        anchors.fill: parent
    }

    UiTestCase {
        name: "SupportPagesWithoutAddresses"
        when: windowShown

        function test_controlsWithoutAnAddressAreLeftOut_data() {
            return [
                { tag: "Visit Website", page: about, name: "visitWebsiteButton" },
                { tag: "Report a problem", page: help, name: "reportRow" },
                { tag: "Contact", page: help, name: "contactRow" },
                { tag: "Resources", page: help, name: "resourcesRow" }
            ]
        }

        function test_controlsWithoutAnAddressAreLeftOut(data) {
            const control = findChild(data.page, data.name)
            verify(control !== null, data.name)
            verify(!control.visible, data.name)
        }

        function test_theProgramsOwnActionsRemain() {
            verify(findChild(about, "changelogButton").visible)
            verify(findChild(help, "copyDiagnosticsButton").visible)
            compare(AppUrls.homeUrl, "")
            compare(fixture.takeOpened(), [])
        }
    }
}
