import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.platform
import com.orvendale.analytics
import com.orvendale.components

// The onboarding window without a scene: its step flow and closing rules, the window shell, the legal
// step with its links, preferences and survey, the layout components and the step script with the
// monitor selection. Time runs on the stepping clock.
Item {
    id: root

    Component {
        id: onboardingComponent

        Onboarding {}
    }

    Component {
        id: bandComponent

        SectionBand {}
    }

    Component {
        id: panelComponent

        Item {
            width: 200
            height: 100

            property alias panel: panel

            StepPanel {
                id: panel
                step: 2
                current: 0
            }
        }
    }

    Component {
        id: bulbComponent

        OnboardingLightbulb {}
    }

    UiTestCase {
        name: "Onboarding"
        when: windowShown

        function init(): void {
            fixture.resetSettings()
            fixture.holdAnimationClock()
        }

        function cleanup(): void {
            fixture.releaseAnimationClock()
            fixture.forgetPointerGrabs()
            Theme.setUiScale(1)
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

        // The window's own objects that are not items.
        function object(win: var, name: string): var {
            for (const list of [win.data, win.contentItem.resources]) {
                for (let i = 0; i < list.length; ++i) {
                    if (list[i].objectName === name)
                        return list[i]
                }
            }
            fail("no " + name)
            return null
        }

        function openWindow(): var {
            const win = createTemporaryObject(onboardingComponent, root)
            verify(win !== null)
            win.show()
            tryVerify(() => win.visible)
            fixture.stepAnimationClock(0)
            return win
        }

        function surveys(): var {
            return fixture.events().filter(e => e.name === AnalyticsEvents.onboardingSurvey)
        }

        function perform(win: var, action: string): void {
            const [verb, argument] = action.split(":")
            if (verb === "agree" || verb === "press")
                mouseClick(part(win, "advanceButton"))
            else if (verb === "close")
                win.close()
            else if (verb === "chip")
                mouseClick(part(win, "chip_" + argument))
            else if (verb === "back")
                mouseClick(part(win, "backButton"))
            else if (verb === "returning")
                mouseClick(part(win, "returningButton"))
            else if (verb === "goToStep")
                win.goToStep(Number(argument), false)
            else if (verb === "bead")
                mouseClick(part(win, "beadSlot" + (Number(argument) - 1)))
            else if (verb === "wait")
                fixture.stepAnimationClock(Number(argument))
            else if (verb === "forgetDate")
                fixture.forget("legal/acceptedDate")
            else if (verb === "minimise")
                win.showMinimized()
            else if (verb === "restore")
                win.showNormal()
            else
                fail("unknown action " + action)
            fixture.stepAnimationClock(0)
        }

        // step -1: the window closed. dontShow null: unchanged. surveys null: not checked.
        function test_stepFlow_data() {
            return [
                { tag: "close control before any acceptance", actions: ["close"],
                  step: -1, accepted: false, dontShow: false, surveys: 0, prompt: false },
                { tag: "I agree", actions: ["agree"],
                  step: 1, accepted: true, dontShow: false, surveys: 1, value: "unanswered", prompt: false },
                { tag: "chip Reddit, then I agree", actions: ["chip:Reddit", "agree"],
                  step: 1, accepted: true, dontShow: false, surveys: 1, value: "Reddit", prompt: false },
                { tag: "Back, then I agree again", actions: ["agree", "back", "forgetDate", "agree"],
                  step: 1, accepted: true, dontShow: false, surveys: 1, value: "unanswered", prompt: false },
                { tag: "I'm a returning user", actions: ["returning"],
                  step: -1, accepted: true, dontShow: true, surveys: 1, value: "unanswered", prompt: false },
                { tag: "legal-only I agree", legalOnly: true, actions: ["agree"],
                  step: -1, accepted: true, dontShow: true, surveys: 0, prompt: false },
                { tag: "goToStep and a bead tap on the legal step", actions: ["goToStep:3", "bead:4"],
                  step: 0, accepted: false, dontShow: false, surveys: 0, prompt: false },
                { tag: "bead 1 from step 3", actions: ["agree", "goToStep:3", "bead:1"],
                  step: 0, accepted: true, dontShow: false, surveys: 1, prompt: false },
                { tag: "close control on step 2", actions: ["agree", "goToStep:2", "close"],
                  step: -1, accepted: true, dontShow: true, surveys: 1, prompt: false },
                { tag: "presses within 600 ms of arriving at the final section",
                  actions: ["agree", "goToStep:5", "press", "wait:300", "press", "wait:250", "press"],
                  step: 5, accepted: true, dontShow: false, surveys: 1, prompt: false },
                { tag: "a press after 600 ms, counted while not minimised",
                  actions: ["agree", "goToStep:5", "minimise", "wait:1000", "restore", "press", "wait:650", "press"],
                  step: -1, accepted: true, dontShow: true, surveys: 1, prompt: true }
            ]
        }

        function test_stepFlow(data) {
            if (data.legalOnly)
                SettingsManager.onboardingDontShowAgain = true
            const initialDontShow = SettingsManager.onboardingDontShowAgain
            const win = openWindow()
            compare(win.currentStep, 0)
            for (const action of data.actions)
                perform(win, action)

            const calls = fixture.managerCalls()
            if (data.step < 0) {
                verify(!win.visible)
                compare(calls[calls.length - 1], "destroyOnboardingWindow")
            } else {
                verify(win.visible)
                compare(win.currentStep, data.step)
                compare(calls, [])
            }
            compare(calls.indexOf("showFirstCapturePrompt") >= 0, data.prompt)
            if (data.prompt)
                compare(calls, ["showFirstCapturePrompt", "destroyOnboardingWindow"])
            compare(SettingsManager.legalAccepted, data.accepted)
            compare(SettingsManager.onboardingDontShowAgain, data.dontShow === null ? initialDontShow : data.dontShow)
            if (data.accepted) {
                const date = fixture.stored("legal/acceptedDate")
                verify(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?Z$/.test(date), "acceptedDate " + date)
            }
            const reported = surveys()
            compare(reported.length, data.surveys)
            if (data.value)
                compare(reported[0].properties[AnalyticsEvents.keyValue], data.value)
        }

        function test_everyOpeningStartsOnTheLegalStep(): void {
            SettingsManager.acceptLegal()
            const win = openWindow()
            compare(win.currentStep, 0)
            compare(win.title, "Before you begin")
            perform(win, "agree")
            compare(win.currentStep, 1)
            win.hide()
            win.show()
            tryCompare(win, "currentStep", 0)
        }

        function test_pagerOnTheLegalStep(): void {
            const win = openWindow()
            const pager = part(win, "pagerRow")
            const clicked = signalSpy.createObject(root, { target: pager, signalName: "stepClicked" })
            verify(!pager.enabled)
            for (let i = 0; i < 6; ++i) {
                mouseClick(part(win, "beadSlot" + i))
                mouseMove(part(win, "beadSlot" + i))
            }
            compare(clicked.count, 0)
            compare(win.currentStep, 0)
            clicked.destroy()
        }

        property Component signalSpy: SignalSpy {}

        function test_windowSize_data() {
            return [
                { tag: "0.75", scale: 0.75, width: 768, height: 507 },
                { tag: "1", scale: 1, width: 1024, height: 676 },
                { tag: "1.5", scale: 1.5, width: 1536, height: 1014 }
            ]
        }

        function test_windowSize(data) {
            Theme.setUiScale(data.scale)
            const win = openWindow()
            compare(win.width, data.width)
            compare(win.height, data.height)
            compare(win.minimumWidth, data.width)
            compare(win.maximumWidth, data.width)
            compare(win.minimumHeight, data.height)
            compare(win.maximumHeight, data.height)
        }

        function test_titles(): void {
            const win = openWindow()
            const label = part(win, "titleLabel")
            compare(label.text, "Before you begin")
            perform(win, "agree")
            const titles = ["Shortcuts", "Capture History", "Screenshots", "The Editor", "Have fun!"]
            for (let step = 1; step <= 5; ++step) {
                win.goToStep(step, false)
                compare(win.title, titles[step - 1])
                compare(label.text, titles[step - 1])
            }
        }

        function test_titleStripHoldsOnlyTheCloseButton(): void {
            const win = openWindow()
            compare(part(win, "titleStrip").height, 40)
            const controls = part(win, "captionButtons")
            verify(controls.visible)
            for (const name of ["menuButton", "minimizeButton", "maximizeButton"])
                verify(!named(controls, name).visible, name)
            verify(named(controls, "closeButton").visible)
            mouseClick(named(controls, "closeButton"))
            verify(!win.visible)
            compare(fixture.managerCalls(), ["destroyOnboardingWindow"])
        }

        // The Browse button's opener starts the dialog in the save folder; the dialog itself is checked
        // under a window manager with Qt's widget dialog.
        function test_saveDirectoryDialog(): void {
            const win = openWindow()
            const opener = object(win, "saveDirDialog")
            compare(opener.folderProperty, "currentFolder")
            compare(opener.startFolder, SettingsManager.saveDirectoryBrowseUrl)
            compare(opener.parentWindow, win)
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

        function test_legalLinks(): void {
            const win = openWindow()
            const tags = "utm_source=kestrelio&utm_medium=app&utm_campaign=legal"
            const links = [["eulaLink", AppUrls.eulaUrl], ["termsLink", AppUrls.termsUrl],
                           ["privacyLink", AppUrls.privacyUrl]]
            for (const [name, url] of links) {
                clickLink(named(part(win, name), "hyperlinkText"), url)
                const opened = fixture.takeOpened()
                compare(opened.length, 1, name)
                verify(opened[0].startsWith(url + "?") && opened[0].endsWith(tags), opened[0])
            }
            const notice = part(win, "legalAcceptanceNotice")
            for (const url of [AppUrls.eulaUrl, AppUrls.termsUrl]) {
                clickLink(notice, url)
                const opened = fixture.takeOpened()
                compare(opened.length, 1)
                verify(opened[0].startsWith(url + "?") && opened[0].endsWith(tags), opened[0])
            }
        }

        function test_preferencesAreBoundLive(): void {
            SettingsManager.acceptLegal()
            const win = openWindow()
            const share = named(part(win, "shareUsageData"), "checkboxBox")
            verify(share.checked)
            mouseClick(share)
            compare(fixture.stored("analytics/enabled"), "false")
            mouseClick(share)
            compare(fixture.stored("analytics/enabled"), "true")

            const login = named(part(win, "startAtLogin"), "checkboxBox")
            tryVerify(() => fixture.autostartExists())
            verify(login.checked)
            mouseClick(login)
            verify(!SettingsManager.startWithSystem)
            tryVerify(() => !fixture.autostartExists())
            mouseClick(login)
            tryVerify(() => fixture.autostartExists())
        }

        function chipLabels(win: var): var {
            const chips = part(win, "chips")
            const labels = []
            for (let i = 0; i < chips.children.length; ++i) {
                const chip = chips.children[i]
                if (chip.objectName.startsWith("chip_"))
                    labels.push(chip.modelData)
            }
            return labels
        }

        function selectedChips(win: var): var {
            const chips = part(win, "chips")
            const selected = []
            for (let i = 0; i < chips.children.length; ++i) {
                if (chips.children[i].selected)
                    selected.push(chips.children[i].modelData)
            }
            return selected
        }

        function test_survey_data() {
            return [
                { tag: "nothing stored", stored: "", selected: [] },
                { tag: "a chip's label", stored: "Hacker News", selected: ["Hacker News"] },
                { tag: "a label no chip has", stored: "Newspaper", selected: [] }
            ]
        }

        function test_survey(data) {
            SettingsManager.onboardingReferralSource = data.stored
            const win = openWindow()
            compare(chipLabels(win), win.referralOptions)
            compare(win.referralOptions.length, 12)
            compare(win.referralOptions[0], "Twitter / X")
            compare(win.referralOptions[11], "Other")
            compare(selectedChips(win), data.selected)
            perform(win, "chip:TikTok")
            compare(selectedChips(win), ["TikTok"])
            compare(fixture.stored("onboarding/referralSource"), "TikTok")
            compare(fixture.events(), [])
        }

        function test_legalOnlyHidesTheSurveyAndTheReturningButton(): void {
            SettingsManager.onboardingDontShowAgain = true
            const win = openWindow()
            verify(win.legalOnly)
            verify(!part(win, "survey").visible)
            verify(!part(win, "returningButton").visible)
        }

        function test_legalColumnFadesAndLetsGoOfFocus(): void {
            const win = openWindow()
            const column = part(win, "legalColumn")
            compare(column.opacity, 1)
            const returning = part(win, "returningButton")
            returning.forceActiveFocus()
            perform(win, "agree")
            compare(column.opacity, 1 - win.stepProgress)
            verify(!column.visible)
            verify(!column.enabled)
            keyClick(Qt.Key_Space)
            compare(win.currentStep, 1)
            verify(win.visible)
            verify(!SettingsManager.onboardingDontShowAgain)
        }

        function test_sectionBand_data() {
            const faq = "https://orvendale.example/docs/kestrelio/faq"
            const docs = "https://orvendale.example/docs/kestrelio"
            return [
                { tag: "plain", props: { text: "Review" }, glyphs: 0, divider: false, clicks: [[0.5, null]] },
                { tag: "one link", props: { text: "FAQ", url: faq, source: "onboarding_faq" }, glyphs: 1,
                  divider: false, clicks: [[0.1, [faq, "onboarding_faq"]], [0.9, [faq, "onboarding_faq"]]] },
                { tag: "two links",
                  props: { text: "FAQ", url: faq, source: "onboarding_faq", text2: "Docs", url2: docs,
                           source2: "onboarding_docs" },
                  glyphs: 2, divider: true,
                  clicks: [[0.1, [faq, "onboarding_faq"]], ["divider", [docs, "onboarding_docs"]],
                           [0.95, [docs, "onboarding_docs"]]] },
                { tag: "text2 without url2", props: { text: "FAQ", url: faq, source: "s", text2: "Docs" },
                  glyphs: 1, divider: false, clicks: [[0.95, [faq, "s"]]] }
            ]
        }

        function test_sectionBand(data) {
            const opened = []
            const links = { open: (url, source) => { opened.push([url, source]); return true } }
            const holder = createTemporaryQmlObject("import QtQuick; Item { x: 56; width: 400; height: 60 }", root)
            const props = Object.assign({ links: links }, data.props)
            const band = createTemporaryObject(bandComponent, holder, props)
            verify(band !== null)
            const surface = named(band, "bandSurface")
            const divider = named(band, "bandDivider")
            compare((named(band, "bandGlyph").visible ? 1 : 0) + (named(band, "bandGlyph2").visible ? 1 : 0),
                    data.glyphs)
            compare(divider.visible, data.divider)
            compare(surface.x, -Theme.s(56))
            compare(surface.width, Theme.s(56) + band.implicitWidth + Theme.spacing.lg)
            compare(band.implicitHeight, named(band, "bandLabel").implicitHeight + 2 * Theme.spacing.xs)
            for (const [where, expected] of data.clicks) {
                const x = where === "divider" ? Theme.s(56) + divider.x + 1 : surface.width * where
                mouseMove(surface, x, surface.height / 2)
                mouseClick(surface, x, surface.height / 2)
                compare(opened.length, expected ? 1 : 0, "click at " + where)
                if (expected)
                    compare(opened.pop(), expected)
            }
        }

        function test_stepPanelPlacement_data() {
            return [
                { tag: "current 0", current: 0, x: 60, shown: false },
                { tag: "current 1", current: 1, x: 60, shown: false },
                { tag: "current 2", current: 2, x: 0, shown: true }
            ]
        }

        function test_stepPanelPlacement(data) {
            const holder = createTemporaryObject(panelComponent, root)
            holder.panel.current = data.current
            fixture.stepAnimationClock(300)
            compare(holder.panel.x, data.x)
            compare(holder.panel.visible, data.shown)
            compare(holder.panel.enabled, data.shown)
            compare(holder.panel.width, 200)
        }

        function test_lightbulbSize(): void {
            const bulb = createTemporaryObject(bulbComponent, root)
            compare(bulb.implicitHeight, Theme.s(13))
            fuzzyCompare(bulb.implicitWidth / bulb.implicitHeight, 0.894, 0.001)
        }

        function test_stepScript(): void {
            const win = openWindow()
            compare(win.onboardingStepCount, 5)
            compare(win.lastMonitorStep, 4)
            compare(win.stepScript.map(s => s.title),
                    ["Shortcuts", "Capture History", "Screenshots", "The Editor", "Have fun!"])
            compare(win.stepScript.map(s => s.lines.length), [2, 3, 3, 6, 2])
            compare(win.stepScript[0].lines[0].text,
                    "Thank you for using Kestrelio! To use Kestrelio, press the shortcut combo or select it from the system tray.")
            compare(win.stepScript[1].lines[0].text,
                    "Kestrelio gives you a folder of screenshot previews. We also render thumbnails in your file manager for easy management.")
            compare(win.stepScript[2].lines[0].text,
                    "Kestrelio saves a burst of frames during region capture. Watch the animation to see how it works. Learn more: <a href=\"" + AppUrls.faqUrl + "\">FAQ</a>.")
            compare(win.stepScript[3].lines[5].text,
                    "Make Kestrelio feel more “you” by selecting an accent color, theme, and UI scale. Onwards to the next step!")
            compare(win.stepScript[4].lines[1].face, "delighted")

            object(win, "storeCatalog")._otherProducts = [{ name: "Another app" }]
            compare(win.stepScript[4].lines.length, 3)
            compare(win.stepScript[4].lines[1].text, "Be sure to check out some of our other products, too.")
            compare(win.onboardingStepCount, 5)
        }

        function test_monitorMachineForStep_data() {
            return [
                { tag: "0", step: 0, machine: "" },
                { tag: "1", step: 1, machine: "shortcuts" },
                { tag: "2", step: 2, machine: "capture_history" },
                { tag: "4", step: 4, machine: "editor" },
                { tag: "5", step: 5, machine: "editor" }
            ]
        }

        function test_monitorMachineForStep(data) {
            const script = object(openWindow(), "stepScript")
            compare(script.monitorMachineForStep(data.step), data.machine)
        }

        function test_monitorVmForLine(): void {
            const script = object(openWindow(), "stepScript")
            const steps = [0, 1, 2, 3, 4, 5].map(line => script.monitorVmForLine(4, line).editorStep)
            compare(steps, [0, 1, 2, 3, 4, 4])
            compare(script.monitorVmForLine(1, 0), {})
            compare(script.monitorVmForLine(6, 0), {})
        }

        function test_monitorVmFollowsTheAccent(): void {
            const win = openWindow()
            const accent = SettingsManager.accentColor
            verify(Qt.colorEqual(win.monitorVm.accentColor, Theme.colors.accent))
            SettingsManager.accentColor = accent === "purple" ? "orange" : "purple"
            verify(Qt.colorEqual(win.monitorVm.accentColor, Theme.colors.accent))
            verify(!Qt.colorEqual(win.monitorVm.accentColor, "#1680A6"))
            SettingsManager.accentColor = accent
        }

        // The hold before a section's first line, and the machine handed to the monitor. Without a drawn
        // file nothing is measurable: a section counts as watched and leaving it shows no static.
        function test_monitorSelectionAndSkipCue(): void {
            const win = openWindow()
            const screen = part(win, "monitorScreen")
            const noise = named(screen, "monitorStatic")
            compare(win.monitorMachine, "")
            perform(win, "agree")
            compare(win.monitorMachine, "")
            win.goToStep(5, false)
            compare(win.monitorMachine, "editor")
            compare(screen.machine, "editor")
            verify(screen.watched)
            win.goToStep(4, false)
            compare(win.monitorMachine, "")
            compare(screen.machine, "")
            fixture.stepAnimationClock(100)
            compare(noise.amount, 0)
        }
    }
}
