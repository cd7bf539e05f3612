import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The legal step of a build that names no website: its three links and the acceptance notice open the texts
// the program carries, and nothing goes to the desktop's browser.
Item {
    id: root

    Component {
        id: onboardingComponent

        Onboarding {}
    }

    UiTestCase {
        name: "OnboardingWithoutAddresses"
        when: windowShown

        function init(): void {
            fixture.resetSettings()
            fixture.holdAnimationClock()
        }

        function cleanup(): void {
            fixture.releaseAnimationClock()
            fixture.forgetPointerGrabs()
        }

        function named(item: var, name: string): var {
            if (item.objectName === name)
                return item
            const children = item.children || []
            for (let i = 0; i < children.length; ++i) {
                const found = named(children[i], name)
                if (found)
                    return found
            }
            return null
        }

        function clickLink(text: var, expected: string): void {
            for (let y = 2; y < text.height; y += 4) {
                for (let x = 2; x < text.width; x += 4) {
                    if (text.linkAt(x, y) === expected) {
                        mouseClick(text, x, y)
                        return
                    }
                }
            }
            fail("no link to " + expected)
        }

        function test_legalLinksOpenTheTextsTheProgramCarries(): void {
            const win = createTemporaryObject(onboardingComponent, root)
            verify(win !== null)
            win.show()
            tryVerify(() => win.visible)
            fixture.stepAnimationClock(0)
            const documents = ["qrc:/legal/eula.txt", "qrc:/legal/terms.txt", "qrc:/legal/privacy.txt"]
            const links = ["eulaLink", "termsLink", "privacyLink"]
            for (let i = 0; i < links.length; ++i) {
                const link = named(win.contentItem.parent, links[i])
                verify(link !== null, links[i])
                clickLink(named(link, "hyperlinkText"), documents[i])
                compare(fixture.takeDocuments(), [documents[i]], links[i])
            }
            const notice = named(win.contentItem.parent, "legalAcceptanceNotice")
            for (const document of documents.slice(0, 2)) {
                clickLink(notice, document)
                compare(fixture.takeDocuments(), [document])
            }
            compare(fixture.takeOpened(), [])
        }
    }
}
