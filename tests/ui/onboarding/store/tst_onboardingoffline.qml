import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.platform
import com.orvendale.components

// The onboarding window as the default build makes it, with no address at all: its closing step shows no
// sign-up, no social row and no other products, the narration invites to none of them, and the engine makes
// no request at all. A new UI scale resizes it.
Item {
    id: root

    Component {
        id: onboardingComponent

        Onboarding {}
    }

    UiTestCase {
        name: "OnboardingOffline"
        when: windowShown

        function cleanup(): void {
            Theme.uiScale = 1
            SettingsManager.uiScale = 1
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

        function openWindow(): var {
            const win = createTemporaryObject(onboardingComponent, root)
            verify(win !== null)
            win.show()
            tryVerify(() => win.visible)
            waitForRendering(win.contentItem)
            return win
        }

        function builtPage(win: var, step: int): var {
            const panel = named(win.contentItem, "configPanel")
            tryVerify(() => panel.contentBuilt, 5000, "the panel's content")
            const loader = named(win.contentItem, "pageLoader" + step)
            verify(loader !== null, "loader of step " + step)
            tryVerify(() => loader.status === Loader.Ready, 5000, "page " + step + " built")
            return loader.item
        }

        function test_closingStepOffline(): void {
            compare(AppUrls.storeApiUrl, "")
            compare(AppUrls.newsletterSignupUrl, "")
            compare(AppUrls.xUrl, "")
            const before = probe.engineRequests()
            const win = openWindow()
            win.goToStep(1, true)
            win.goToStep(5, false)
            compare(win.currentStep, 5)
            const page = builtPage(win, 5)
            tryVerify(() => page.visible, 5000, "the closing page shows")
            compare(win.stepScript[4].lines.map(line => line.text),
                    ["Now you know the basics of Kestrelio. Click Start Capturing to take your first screenshot, and have fun! If you'd like, head over to settings in the system tray to further customize Kestrelio."])
            for (const name of ["closingHeading", "signupForm", "socialRow", "otherProducts"])
                verify(!named(page, name).visible, name)
            wait(50)
            compare(probe.engineRequests(), before)
        }

        function test_newScaleResizesTheWindow(): void {
            const win = openWindow()
            win.goToStep(1, true)
            win.goToStep(4, false)
            const page = builtPage(win, 4)
            page.commitScale(1.25)
            tryVerify(() => win.width === 1280 && win.height === 845, 5000, "1280 x 845: " + win.width + " x " + win.height)
            compare(SettingsManager.uiScale, 1.25)
        }
    }
}
