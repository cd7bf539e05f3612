import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The onboarding window's loading indicator as the X server and openbox see it, on the threaded render loop
// the program runs: a utility window of its own for the onboarding window that never takes the focus, shown
// before the scene loads.
Item {
    id: root

    readonly property int windowWait: 30000

    Component {
        id: onboardingComponent

        Onboarding {}
    }

    UiTestCase {
        name: "OnboardingIndicator"
        when: windowShown

        // The window's own objects that are not items.
        function own(win: var, name: string): var {
            for (const list of [win.data, win.contentItem.resources]) {
                for (let i = 0; i < list.length; ++i) {
                    if (list[i].objectName === name)
                        return list[i]
                }
            }
            fail("no " + name)
            return null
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

        function createWindow(): var {
            const win = createTemporaryObject(onboardingComponent, root)
            verify(win !== null)
            return win
        }

        function openWindow(): var {
            const win = createWindow()
            win.show()
            tryVerify(() => fixture.mapped(own(win, "onboardingLoadingIndicator")), root.windowWait)
            return win
        }

        // The window id an xprop line names ("... # 0x1a00003"), in decimal.
        function idIn(text: string): string {
            const match = /#\s*0x([0-9a-fA-F]+)/.exec(text)
            return match ? String(parseInt(match[1], 16)) : ""
        }

        function test_utilityWindowOfTheOnboardingWindow(): void {
            const win = openWindow()
            const indicator = own(win, "onboardingLoadingIndicator")
            compare(idIn(fixture.property(indicator, "WM_TRANSIENT_FOR")), fixture.windowId(win))
            verify(fixture.property(indicator, "_NET_WM_WINDOW_TYPE").indexOf("_NET_WM_WINDOW_TYPE_UTILITY") >= 0,
                   fixture.property(indicator, "_NET_WM_WINDOW_TYPE"))
            win.requestActivate()
            tryVerify(() => win.active, root.windowWait)
            compare(fixture.activeWindow(), fixture.windowId(win))
            // A click on it leaves the focus where it was.
            const centre = indicator.contentItem.mapToGlobal(indicator.width / 2, indicator.height - 2)
            verify(fixture.xdotool(["mousemove", String(Math.round(centre.x)), String(Math.round(centre.y)), "click", "1"]))
            wait(0)
            verify(fixture.activeWindow() !== fixture.windowId(indicator))
            compare(fixture.activeWindow(), fixture.windowId(win))
        }

        // The load is requested only once the indicator has shown a frame.
        function test_loadWaitsForTheIndicator(): void {
            const win = createWindow()
            const startup = own(win, "onboardingStartup")
            const indicator = own(win, "onboardingLoadingIndicator")
            let seen = null
            startup.loadRequested.connect(() => {
                seen = { presented: startup.indicatorPresented, mapped: fixture.mapped(indicator) }
            })
            win.show()
            tryVerify(() => seen !== null, root.windowWait)
            verify(seen.presented)
            verify(seen.mapped)
        }
    }
}
