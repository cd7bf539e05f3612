import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The onboarding settings drawer and the window's settings panel on it, offscreen on the stepping clock:
// when the panel is due and shown, what it keeps displaying while it leaves, the hide button and the tab,
// the closeup width, and when its pages are built.
Item {
    id: host

    width: 1024
    height: 676

    // The robot controller as the panel reads it.
    QtObject {
        id: robot

        property bool onLastLine: false
    }

    // The link opener and the store catalogue, as far as the panel uses them.
    QtObject {
        id: linkOpener

        property var opened: []

        function open(url: string, source: string): bool {
            opened = opened.concat([[url, source]])
            return true
        }
    }

    StoreCatalog {
        id: storeCatalog
        url: ""
        autoLoad: false
    }

    Component {
        id: drawerComponent

        OnboardingConfigPanel {
            x: 28
            y: 24
            width: 306
            height: 500
        }
    }

    Component {
        id: panelComponent

        OnboardingSettingsPanel {
            x: Theme.s(28)
            y: Theme.s(24)
            height: 560
            narratingLastLine: robot.onLastLine
            closeup: currentStep > lastMonitorStep
            lastMonitorStep: 4
            stepCount: 5
            manager: fixture.windowManager
            links: linkOpener
            faqUrl: "https://site.example/docs/kestrelio/faq"
            docsUrl: "https://site.example/docs/kestrelio"
            catalog: storeCatalog
        }
    }

    Component {
        id: tabComponent

        OnboardingSettingsTab {}
    }

    UiTestCase {
        name: "OnboardingPanel"
        when: windowShown

        function init(): void {
            robot.onLastLine = false
            linkOpener.opened = []
            storeCatalog._status = "idle"
            fixture.holdAnimationClock()
        }

        function cleanup(): void {
            fixture.releaseAnimationClock()
        }

        function makeDrawer(properties: var): var {
            const drawer = createTemporaryObject(drawerComponent, host, properties)
            verify(drawer !== null)
            fixture.stepAnimationClock(0)
            return drawer
        }

        function makePanel(step: int): var {
            const panel = createTemporaryObject(panelComponent, host, { currentStep: step })
            verify(panel !== null)
            const tab = createTemporaryObject(tabComponent, host, { panel: panel })
            verify(tab !== null)
            fixture.stepAnimationClock(0)
            return { panel: panel, tab: tab }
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

        // The page loader of a step once its page has been built.
        function builtPage(panel: var, step: int): var {
            tryVerify(() => panel.contentBuilt, 5000, "content column built")
            const loader = named(panel, "pageLoader" + step)
            verify(loader !== null, "loader of step " + step)
            tryVerify(() => loader.status === Loader.Ready, 5000, "page " + step + " built")
            return loader.item
        }

        // The drawer's left edge in the host, translation included.
        function leftEdge(drawer: var): real {
            return drawer.mapToItem(host, 0, 0).x
        }

        function test_creation_data(): var {
            return [
                { tag: "collapsed", expanded: false },
                { tag: "expanded", expanded: true }
            ]
        }

        function test_creation(data: var): void {
            const drawer = makeDrawer({ currentStep: 3, expanded: data.expanded })
            compare(drawer.displayedStep, 3)
            compare(drawer.reveal, 0)
            fixture.stepAnimationClock(112)
            if (data.expanded) {
                verify(drawer.reveal > 0.5 && drawer.reveal < 1, "halfway in: " + drawer.reveal)
                verify(drawer.visible && drawer.enabled)
                compare(drawer.opacity, drawer.reveal)
            }
            fixture.stepAnimationClock(160)
            compare(drawer.reveal, data.expanded ? 1 : 0)
            compare(drawer.visible, data.expanded)
            compare(drawer.enabled, data.expanded)
            compare(drawer.displayedStep, 3)
            fuzzyCompare(leftEdge(drawer), data.expanded ? 28 : -Theme.s(16) - 306, 0.5)
        }

        function test_collapseKeepsTheOutgoingStep(): void {
            const drawer = makeDrawer({ currentStep: 2, expanded: true })
            fixture.stepAnimationClock(256)
            compare(drawer.reveal, 1)
            drawer.expanded = false
            drawer.currentStep = 3
            verify(!drawer.enabled, "input stops at once")
            fixture.stepAnimationClock(160)
            verify(drawer.visible && drawer.reveal > 0, "still leaving")
            compare(drawer.displayedStep, 2)
            fixture.stepAnimationClock(32)
            compare(drawer.reveal, 0)
            verify(!drawer.visible)
            compare(drawer.displayedStep, 3)
            // Gone: a step change follows on the next turn.
            drawer.currentStep = 4
            fixture.stepAnimationClock(0)
            compare(drawer.displayedStep, 4)
        }

        function test_changesInOneTurnRunOnce(): void {
            const drawer = makeDrawer({ currentStep: 1, expanded: true })
            fixture.stepAnimationClock(256)
            const spy = createTemporaryObject(signalSpyComponent, host, { target: drawer, signalName: "revealChanged" })
            drawer.expanded = false
            drawer.expanded = true
            drawer.currentStep = 2
            drawer.currentStep = 3
            fixture.stepAnimationClock(256)
            compare(drawer.reveal, 1)
            compare(spy.count, 0)
            compare(drawer.displayedStep, 3)
        }

        function test_reversalRunsTheFullEntry(): void {
            const drawer = makeDrawer({ currentStep: 1, expanded: true })
            fixture.stepAnimationClock(256)
            drawer.expanded = false
            fixture.stepAnimationClock(48)
            const from = drawer.reveal
            verify(from > 0.3 && from < 0.5, "near 0.4: " + from)
            drawer.currentStep = 2
            drawer.expanded = true
            fixture.stepAnimationClock(0)
            fuzzyCompare(drawer.reveal, from, 0.05)
            compare(drawer.displayedStep, 2)
            fixture.stepAnimationClock(208)
            verify(drawer.reveal < 1, "240 ms for the way in, however short: " + drawer.reveal)
            fixture.stepAnimationClock(48)
            compare(drawer.reveal, 1)
        }

        function test_inactiveSceneHoldsTheSlide(): void {
            const drawer = makeDrawer({ currentStep: 1, expanded: true })
            fixture.stepAnimationClock(80)
            drawer.sceneActive = false
            fixture.stepAnimationClock(0)
            const held = drawer.reveal
            verify(held > 0 && held < 1)
            fixture.stepAnimationClock(1000)
            compare(drawer.reveal, held)
            drawer.sceneActive = true
            fixture.stepAnimationClock(100)
            verify(drawer.reveal > held && drawer.reveal < 1, "continues where it stood: " + drawer.reveal)
            fixture.stepAnimationClock(100)
            compare(drawer.reveal, 1)
        }

        function test_reducedMotionOnlyFades_data(): var {
            return [
                { tag: "sliding", reduced: false },
                { tag: "reduced motion", reduced: true }
            ]
        }

        function test_reducedMotionOnlyFades(data: var): void {
            const drawer = makeDrawer({ currentStep: 1, expanded: true, reducedMotion: data.reduced })
            fixture.stepAnimationClock(64)
            const reveal = drawer.reveal
            verify(reveal > 0 && reveal < 1)
            compare(drawer.opacity, reveal)
            const expected = data.reduced ? 28 : 28 + (reveal - 1) * (28 + 306 + Theme.s(16))
            fuzzyCompare(leftEdge(drawer), expected, 0.5)
        }

        // State by state: whether the panel is expanded and on screen, its displayed step and the tab.
        function test_dueAndShown_data(): var {
            return [
                { tag: "legal step", step: 0, lastLine: true, expanded: false, displayed: 0 },
                { tag: "first line", step: 1, lastLine: false, expanded: false, displayed: 1 },
                { tag: "last line", step: 1, lastLine: true, expanded: true, displayed: 1 },
                { tag: "closing step without narration", step: 5, lastLine: false, expanded: true, displayed: 5 }
            ]
        }

        function test_dueAndShown(data: var): void {
            robot.onLastLine = data.lastLine
            const made = makePanel(data.step)
            const panel = made.panel
            compare(panel.expanded, data.expanded)
            fixture.stepAnimationClock(112)
            if (data.expanded)
                verify(panel.reveal > 0 && panel.reveal < 1, "flying in: " + panel.reveal)
            fixture.stepAnimationClock(160)
            compare(panel.visible, data.expanded)
            compare(panel.displayedStep, data.displayed)
            verify(!made.tab.visible)
            if (data.step === 0) {
                fixture.stepAnimationClock(200)
                verify(!panel.contentBuilt, "no content on the legal step")
            }
        }

        function test_hideAndRestore(): void {
            robot.onLastLine = true
            const made = makePanel(2)
            const panel = made.panel
            fixture.stepAnimationClock(256)
            verify(panel.enabled)
            const close = named(panel, "panelClose")
            verify(close.visible)
            mouseClick(close)
            compare(panel.dismissedStep, 2)
            verify(!panel.enabled)
            verify(made.tab.shown)
            fixture.stepAnimationClock(96)
            verify(made.tab.opacity > 0 && made.tab.opacity < 1, "the tab fades in: " + made.tab.opacity)
            fixture.stepAnimationClock(96)
            compare(made.tab.opacity, 1)
            compare(panel.reveal, 0)
            mouseClick(made.tab)
            compare(panel.dismissedStep, -1)
            verify(!made.tab.enabled, "no input while it fades out")
            fixture.stepAnimationClock(256)
            compare(panel.reveal, 1)
            compare(made.tab.opacity, 0)
            verify(!made.tab.visible)

            // Hidden on step 2, then on to step 3: its last line brings its page without the tab.
            panel.dismiss()
            fixture.stepAnimationClock(200)
            robot.onLastLine = false
            panel.currentStep = 3
            compare(panel.dismissedStep, -1)
            fixture.stepAnimationClock(200)
            verify(!made.tab.visible && !panel.visible)
            compare(panel.displayedStep, 3)
            robot.onLastLine = true
            fixture.stepAnimationClock(256)
            compare(panel.reveal, 1)
            verify(!made.tab.visible)
        }

        function test_closeupWidensWithoutHideButton_data(): var {
            return [
                { tag: "monitor framing", progress: 0, width: 306 },
                { tag: "halfway", progress: 0.5, width: 433 },
                { tag: "closeup", progress: 1, width: 560 }
            ]
        }

        function test_closeupWidensWithoutHideButton(data: var): void {
            const made = makePanel(5)
            const panel = made.panel
            panel.closeupProgress = data.progress
            fuzzyCompare(panel.width, Theme.s(data.width), 1)
            fuzzyCompare(named(panel, "panelBacking").opacity, 1 - data.progress, 1e-6)
            verify(!named(panel, "panelClose").visible)
            panel.dismiss()
            verify(!made.tab.shown, "no tab on a closeup step")
        }

        function test_outgoingPageStaysUntilGone(): void {
            robot.onLastLine = true
            const made = makePanel(1)
            const panel = made.panel
            const first = builtPage(panel, 1)
            fixture.stepAnimationClock(256)
            robot.onLastLine = false
            panel.currentStep = 2
            const second = builtPage(panel, 2)
            fixture.stepAnimationClock(96)
            verify(panel.reveal > 0)
            compare(panel.displayedStep, 1)
            verify(first.visible && !second.visible, "the page that leaves is the page that was shown")
            fixture.stepAnimationClock(256)
            compare(panel.reveal, 0)
            compare(panel.displayedStep, 2)
        }

        function test_faqBandPastTheMonitorSteps(): void {
            robot.onLastLine = true
            const panel = makePanel(4).panel
            builtPage(panel, 4)
            fixture.stepAnimationClock(256)
            const band = named(panel, "faqBand")
            verify(!band.visible)
            panel.currentStep = 5
            builtPage(panel, 5)
            fixture.stepAnimationClock(0)
            compare(panel.displayedStep, 5)
            verify(band.visible)
            waitForRendering(panel)
            const second = named(band, "bandLabel2")
            const at = second.mapToItem(band, second.width / 2, second.height / 2)
            mouseMove(band, at.x, at.y)
            mouseClick(band, at.x, at.y)
            compare(linkOpener.opened, [["https://site.example/docs/kestrelio", "onboarding_docs"]])
        }

        function test_closingPageBuiltEarlyAndKept(): void {
            const panel = makePanel(1).panel
            builtPage(panel, 1)
            const closing = named(panel, "pageLoader5")
            compare(closing.status, Loader.Null)
            storeCatalog._status = "ok"
            const page = builtPage(panel, 5)
            verify(!page.visible, "hidden until its step")
            page.signupState = "error"
            panel.currentStep = 5
            fixture.stepAnimationClock(256)
            panel.currentStep = 2
            fixture.stepAnimationClock(256)
            storeCatalog._status = "error"
            panel.currentStep = 5
            compare(builtPage(panel, 5), page)
            compare(page.signupState, "error")
        }

        function test_pagesBuiltOnceOnFirstEntry(): void {
            const made = makePanel(1)
            const panel = made.panel
            const first = builtPage(panel, 1)
            const loader2 = named(panel, "pageLoader2")
            compare(loader2.status, Loader.Null)
            panel.currentStep = 2
            const second = builtPage(panel, 2)
            panel.currentStep = 0
            fixture.stepAnimationClock(0)
            verify(panel.contentBuilt, "the content column stays")
            panel.currentStep = 1
            compare(builtPage(panel, 1), first)
            compare(builtPage(panel, 2), second)
        }
    }

    Component {
        id: signalSpyComponent

        SignalSpy {}
    }
}
