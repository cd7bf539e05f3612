import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The onboarding window on a desktop whose portal states the motion preference only through GNOME's
// animations setting: the advance button and the settings drawer follow it, live.
Item {
    id: root

    Component {
        id: onboardingComponent

        Onboarding {}
    }

    UiTestCase {
        name: "OnboardingMotion"
        when: windowShown

        function init(): void {
            fixture.resetSettings()
            fixture.holdAnimationClock()
        }

        function cleanup(): void {
            fixture.releaseAnimationClock()
            fixture.setDesktopAnimations(false)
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

        function part(win: var, name: string): var {
            const found = named(win.contentItem.parent, name)
            verify(found !== null, "no " + name)
            return found
        }

        function test_desktopAnimationsReachTheButtonAndTheDrawer(): void {
            const win = createTemporaryObject(onboardingComponent, root)
            verify(win !== null)
            win.show()
            tryVerify(() => win.visible)
            fixture.stepAnimationClock(0)
            const surface = part(win, "advanceSurface")
            const drawer = part(win, "configPanel")
            verify(surface.reducedMotion)
            verify(drawer.reducedMotion)

            fixture.setDesktopAnimations(true)
            tryCompare(surface, "reducedMotion", false)
            compare(drawer.reducedMotion, false)
            fixture.setDesktopAnimations(false)
            tryCompare(surface, "reducedMotion", true)
            compare(drawer.reducedMotion, true)
        }
    }
}
