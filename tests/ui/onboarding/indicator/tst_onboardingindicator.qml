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

        // An open window whose scene load is held in "loading" as it is asked for, so the indicator stays.
        function openHeldWindow(): var {
            const win = createWindow()
            const startup = own(win, "onboardingStartup")
            startup.loadRequested.connect(() => {
                win.assetLoading = false
            })
            win.show()
            tryVerify(() => startup._started && fixture.mapped(own(win, "onboardingLoadingIndicator")), root.windowWait)
            compare(startup.phase, "loading")
            return win
        }

        // A named item's rectangle in its window, in window pixels.
        function rectOf(item: Item, scale: real): rect {
            const at = item.mapToItem(null, 0, 0)
            return Qt.rect(Math.round(at.x * scale), Math.round(at.y * scale), Math.round(item.width * scale),
                           Math.round(item.height * scale))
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
            // Window lists name it for what it is.
            compare(fixture.property(indicator, "_NET_WM_NAME"), "_NET_WM_NAME(UTF8_STRING) = \"Loading Kestrelio\"")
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

        // Minimised by the window manager the onboarding window stays minimised with its indicator gone, both
        // as the server has them; restored, the indicator comes back over the still covered stage.
        function test_minimiseHidesTheIndicatorUntilRestore(): void {
            const win = openHeldWindow()
            const indicator = own(win, "onboardingLoadingIndicator")
            win.requestActivate()
            tryVerify(() => win.active, root.windowWait)
            verify(fixture.xdotool(["windowminimize", fixture.windowId(win)]))
            tryVerify(() => !fixture.mapped(win) && !fixture.mapped(indicator) && !indicator.visible, root.windowWait)
            // A restore asked for by mistake comes within 100 ms: for 1.5 s nothing maps again.
            const since = Date.now()
            while (Date.now() - since < 1500) {
                verify(!fixture.mapped(win), "the onboarding window came back by itself")
                verify(!fixture.mapped(indicator), "the indicator came back by itself")
                wait(50)
            }
            compare(win.visibility, Window.Minimized)
            verify(fixture.xdotool(["windowactivate", fixture.windowId(win)]))
            tryVerify(() => fixture.mapped(win) && fixture.mapped(indicator), root.windowWait)
            verify(own(win, "onboardingStartup").covered)
            compare(idIn(fixture.property(indicator, "WM_TRANSIENT_FOR")), fixture.windowId(win))
        }

        // Read from the server four times a second for a cycle and a half, the quip strip shows one quip at a
        // time, told apart by its width, each for one 2000 ms turn, in list order.
        function test_quipsTakeTurnsOfTwoSeconds(): void {
            const win = openHeldWindow()
            const indicator = own(win, "onboardingLoadingIndicator")
            const strip = rectOf(named(indicator.contentItem, "quipStrip"), indicator.screen.devicePixelRatio)
            const widths = []
            for (let i = 0; i < 6; ++i)
                widths.push(named(indicator.contentItem, "quip" + i).contentWidth * indicator.screen.devicePixelRatio)
            // Turns: [quip, first time seen]. A quip takes its turn when two readings in a row show it. Quips cut
            // in and out, so a lit reading shows one whole quip, never part of one half lit: slow frames would
            // hold a fade on screen for seconds.
            const turns = []
            let lit = 0
            let partial = 0
            let dim = 0
            let previous = [-1, 0]
            const start = Date.now()
            while (Date.now() - start < 18000) {
                const width = fixture.shownLitWidth(indicator, strip)
                const quip = widths.findIndex(known => Math.abs(known - width) <= 3)
                const seen = [quip, Date.now()]
                lit += width > 0 ? 1 : 0
                partial += width > 0 && quip < 0 ? 1 : 0
                // White text on the dark card: a lit quip's stems are white.
                dim += width > 0 && fixture.shownBrightest(indicator, strip) < 224 ? 1 : 0
                if (quip >= 0 && quip === previous[0] && (turns.length === 0 || turns[turns.length - 1][0] !== quip))
                    turns.push(previous)
                previous = quip === previous[0] ? previous : seen
                wait(250)
            }
            verify(partial <= 1, partial + " of " + lit + " readings match no quip of " + widths.join(", "))
            verify(dim <= 1, dim + " of " + lit + " readings show a quip half lit")
            verify(turns.length >= 8, JSON.stringify(turns))
            for (let i = 1; i < turns.length; ++i) {
                compare(turns[i][0], (turns[i - 1][0] + 1) % 6, JSON.stringify(turns))
                // The first turn may have been seen late; every later one starts a turn after the one before.
                if (i >= 2) {
                    const gap = turns[i][1] - turns[i - 1][1]
                    verify(gap > 1500 && gap < 2600, "a turn of " + gap + " ms: " + JSON.stringify(turns))
                }
            }
        }
    }
}
