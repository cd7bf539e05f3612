import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.platform
import com.orvendale.components

// The Shortcuts page against the real settings store, with a scripted record of registrations: which rows
// it lists, the accessibility notice of the macOS branch, what each row's badge says, and how often the
// badges re-check. The notice strip itself stands alone below.
SettingsCase {
    id: shortcutsCase
    name: "ShortcutsTab"
    when: windowShown

    readonly property var allRows: ["regionCapture", "frozenRegionCapture", "windowCapture", "screenCapture",
        "compositeScreen", "ocrCapture", "scanCodes", "delayedCapture", "delayedScreenCapture",
        "delayedWindowCapture", "scrollCapture", "showHistory", "quickAccessPanel"]
    readonly property string longMessage: "A notice long enough to wrap over several lines of the strip, so that "
        + "the strip grows in height and the glyph has to keep to the top while the rest stays centred."

    // The permissions window as far as the page reaches it: the step it is asked to focus.
    QtObject {
        id: permissionsStandIn
        property string pendingFocusKey: ""
    }

    Item {
        width: 600
        height: 400

        Banner {
            id: bareBanner
            width: 500
            text: "Notice"
        }

        Banner {
            id: actionBanner
            y: 100
            width: 500

            ThemedButton {
                id: bannerButton
                text: "Act"
            }
        }
    }

    SignalSpy {
        id: hotkeyChanges
        target: SettingsManager
        signalName: "hotkeysChanged"
    }

    SignalSpy {
        id: retries
        target: hotkeyStatus
        signalName: "retryRequested"
    }

    function setUp() {
        fixture.setOcrAvailable(true)
        SettingsManager.experimentalFeatures = false
        permissionsStandIn.pendingFocusKey = ""
        fixture.registerPermissions(permissionsStandIn)
        bareBanner.tone = "warning"
        bareBanner.iconName = "warning"
        bareBanner.text = "Notice"
        actionBanner.text = ""
        retries.clear()
    }

    function tearDown() {
        fixture.registerPermissions(null)
    }

    function openShortcuts() {
        createSettings({ currentTabId: "shortcuts" })
        settings.visible = true
        settings.requestActivate()
        tryVerify(() => settings.active)
        const tab = page("shortcuts").item
        verify(tab !== null)
        waitForRendering(settings.contentItem)
        return tab
    }

    function row(tab, id) {
        const found = findChild(tab, "hotkeyRow_" + id)
        verify(found !== null, "no row " + id)
        return found
    }

    function badge(tab, id) {
        return findChild(row(tab, id), "hotkeyConflictBadge")
    }

    function shownRows(tab) {
        return allRows.filter(id => row(tab, id).visible)
                      .sort((a, b) => row(tab, a).mapToItem(tab, 0, 0).y - row(tab, b).mapToItem(tab, 0, 0).y)
    }

    // Where an item of the banner sits, in the banner's coordinates.
    function boxIn(banner, name) {
        const part = findChild(banner, name)
        const corner = part.mapToItem(banner, 0, 0)
        return { x: corner.x, y: corner.y, width: part.width, height: part.height,
                 centre: corner.y + part.height / 2 }
    }

    function test_rows_data() {
        const without = ids => allRows.filter(id => !ids.includes(id))
        return [
            { tag: "experimental features off", ocr: true, experimental: false, rows: without(["compositeScreen"]) },
            { tag: "experimental features on", ocr: true, experimental: true, rows: allRows },
            { tag: "without OCR", ocr: false, experimental: false, rows: without(["compositeScreen", "ocrCapture"]) }
        ]
    }

    function test_rows(data) {
        fixture.setOcrAvailable(data.ocr)
        SettingsManager.experimentalFeatures = data.experimental
        const tab = openShortcuts()
        compare(shownRows(tab), data.rows)
        for (const id of data.rows) {
            const label = findChild(row(tab, id), "formRowLabel").text
            const definition = SettingsManager.hotkeyDefinitions.find(entry => entry.id === id)
            compare(label, definition.label + ":")
        }
    }

    function test_experimentalBoxAddsTheRowAtOnce() {
        const tab = openShortcuts()
        verify(!row(tab, "compositeScreen").visible)
        settings.currentTabId = "general"
        mouseClick(findChild(findChild(page("general").item, "experimentalFeaturesBox"), "checkboxBox"))
        verify(SettingsManager.experimentalFeatures)
        settings.currentTabId = "shortcuts"
        tryVerify(() => shownRows(tab).slice(3, 6).join() === "screenCapture,compositeScreen,ocrCapture",
                  5000, shownRows(tab).join())
    }

    function test_withoutOcrTheStoredHotkeyStays() {
        SettingsManager.setHotkey("ocrCapture", "Meta+Shift+F3")
        fixture.setOcrAvailable(false)
        const tab = openShortcuts()
        verify(!row(tab, "ocrCapture").visible)
        compare(SettingsManager.hotkeys["ocrCapture"], "Meta+Shift+F3")
        compare(fixture.storedText("ocr/captureHotkey"), "Meta+Shift+F3")
    }

    function test_accessibilityBanner_data() {
        return [
            { tag: "linux branch, not granted", os: "windows", granted: false, shown: false },
            { tag: "linux branch, granted", os: "windows", granted: true, shown: false },
            { tag: "macOS, granted", os: "osx", granted: true, shown: false },
            { tag: "macOS, not granted", os: "osx", granted: false, shown: true }
        ]
    }

    function test_accessibilityBanner(data) {
        PlatformStyle.os = data.os
        fixture.scriptPermissions(true, data.granted)
        const tab = openShortcuts()
        const banner = findChild(tab, "accessibilityBanner")
        compare(banner.visible, data.shown)
        if (!data.shown)
            return
        compare(banner.tone, "warning")
        compare(findChild(banner, "bannerMessage").text,
                "Accessibility isn't enabled. Turn it on to use macOS system shortcuts (like ⌘⇧4) as your capture shortcut.")
        mouseClick(findChild(banner, "accessibilitySetUpButton"))
        compare(permissionsStandIn.pendingFocusKey, "accessibility")
        const requests = fixture.accessibilityRequests()
        mouseClick(findChild(banner, "accessibilityRequestButton"))
        compare(fixture.accessibilityRequests(), requests + 1)

        // Granted in the system, and the window refreshes on its next activation.
        fixture.scriptPermissions(true, true)
        fixture.platform().refreshPermissions()
        verify(!banner.visible)
        fixture.scriptPermissions(true, false)
        fixture.platform().refreshPermissions()
        verify(banner.visible)
    }

    // Each row's state on the page, then what its badge shows: the icon's colour, the tooltip on hover,
    // what assistive tools read, and the slot with and without reserved space.
    function test_badgeRules_data() {
        const duplicate = "Already used by “Screen capture”. Choose another combination."
        return [
            { tag: "unbound", region: "", failed: false, text: "", tone: "" },
            { tag: "registered, no conflict", region: "Meta+Shift+2", failed: false, text: "", tone: "" },
            { tag: "same text as another row", region: "Meta+Shift+1", failed: false, text: duplicate, tone: "danger",
              other: "Already used by “Region capture”. Choose another combination." },
            { tag: "differing only in letter case", region: "meta+shift+1", failed: false, text: duplicate,
              tone: "danger", other: "Already used by “Region capture”. Choose another combination." },
            { tag: "duplicate whose registration failed", region: "Meta+Shift+1", failed: true, text: duplicate,
              tone: "danger", other: "Already used by “Region capture”. Choose another combination." },
            { tag: "registration failed", region: "Meta+Shift+F5", failed: true, tone: "danger",
              text: "This shortcut couldn’t be registered. It may be used by the system or another app. Choose another combination." }
        ]
    }

    function test_badgeRules(data) {
        SettingsManager.setHotkey("regionCapture", data.region)
        fixture.scriptRegistration("regionCapture", !data.failed)
        const tab = openShortcuts()
        const shown = badge(tab, "regionCapture")
        tryCompare(shown, "warning", data.text)
        if (data.other)
            tryCompare(badge(tab, "screenCapture"), "warning", data.other)
        const trigger = findChild(shown, "conflictBadgeTrigger")
        const tip = findChild(shown, "conflictBadgeToolTip")
        compare(shown.visible, data.text !== "")
        compare(trigger.visible, data.text !== "")
        shown.reserveSpace = true
        verify(shown.visible)
        compare(shown.width, Theme.s(16))
        shown.reserveSpace = false
        if (data.text === "") {
            verify(!shown.visible)
            verify(!tip.visible)
            return
        }
        compare(shown.warningTone, data.tone)
        compare(findChild(shown, "conflictBadgeIcon").iconColor, Theme.colors.danger)
        compare(trigger.Accessible.name, data.text)
        compare(trigger.Accessible.description, "")
        verify(!tip.visible)
        mouseMove(trigger, trigger.width / 2, trigger.height / 2)
        tryVerify(() => tip.visible)
        compare(tip.text, data.text)
        compare(tip.backgroundColor, Theme.colors.surfaceRaised)
        mouseMove(trigger, -40, trigger.height / 2)
        tryVerify(() => !tip.visible)
    }

    // A burst of changes in one turn, as a reset of all settings and an activation give, re-checks each
    // badge once and asks for one retry.
    function test_aBurstGivesOneRecheckPerBadgeAndOneRetry() {
        SettingsManager.experimentalFeatures = true
        const tab = openShortcuts()
        wait(0)
        const spies = allRows.map(id => createSpy(badge(tab, id), "warningChecked"))
        retries.clear()
        SettingsManager.setHotkey("regionCapture", "Meta+Shift+F5")
        SettingsManager.resetToDefaults()
        fixture.scriptPermissions(true, false)
        fixture.platform().refreshPermissions()
        tryCompare(retries, "count", 1)
        for (const spy of spies)
            tryCompare(spy, "count", 1)
        wait(50)
        compare(retries.count, 1)
        compare(spies.map(spy => spy.count), allRows.map(() => 1))
    }

    // A badge without a warning re-checks and asks for a retry when its row comes back into view.
    function test_aHiddenBadgeRechecksWhenItsPageReturns() {
        const tab = openShortcuts()
        const shown = badge(tab, "regionCapture")
        tryCompare(shown, "warning", "")
        settings.currentTabId = "general"
        wait(0)
        const checks = createSpy(shown, "warningChecked")
        retries.clear()
        settings.currentTabId = "shortcuts"
        tryCompare(retries, "count", 1)
        tryCompare(checks, "count", 1)
        verify(!shown.visible)
    }

    function test_storingTheSameTextChangesNothing() {
        const tab = openShortcuts()
        const field = findChild(row(tab, "regionCapture"), "hotkeyRecorder").parent
        hotkeyChanges.clear()
        field.applyHotkey("Meta+Shift+2")
        compare(hotkeyChanges.count, 0)
        field.applyHotkey("Meta+Foo")
        compare(hotkeyChanges.count, 0)
        compare(SettingsManager.hotkeys["regionCapture"], "Meta+Shift+2")
        compare(field.currentHotkey, "Meta+Shift+2")
    }

    function test_bannerTones_data() {
        return [
            { tag: "warning", tone: "warning", tint: Theme.colors.warning, line: Theme.colors.warningText },
            { tag: "info", tone: "info", tint: Theme.colors.accent, line: Theme.colors.accent },
            { tag: "danger", tone: "danger", tint: Theme.colors.danger, line: Theme.colors.danger }
        ]
    }

    function test_bannerTones(data) {
        bareBanner.tone = data.tone
        compare(bareBanner.color, Qt.rgba(data.tint.r, data.tint.g, data.tint.b, 0.12))
        compare(bareBanner.border.color, data.line)
        compare(findChild(bareBanner, "bannerGlyph").item.color, data.line)
    }

    function test_bannerLayout() {
        const margin = Theme.spacing.md
        // Without actions the message runs to the right margin, less one gap.
        const message = boxIn(bareBanner, "bannerMessage")
        compare(message.x + message.width, bareBanner.width - margin - Theme.spacing.sm)
        compare(findChild(bareBanner, "bannerActions").width, 0)

        actionBanner.text = "Short"
        const oneLine = actionBanner.height
        actionBanner.text = shortcutsCase.longMessage
        tryVerify(() => actionBanner.height > oneLine)
        const glyph = boxIn(actionBanner, "bannerGlyphCell")
        const wrapped = boxIn(actionBanner, "bannerMessage")
        const actions = boxIn(actionBanner, "bannerActions")
        compare(glyph.y, margin)
        compare(wrapped.centre, actionBanner.height / 2)
        compare(actions.centre, actionBanner.height / 2)
        verify(wrapped.x + wrapped.width <= actions.x - Theme.spacing.sm)
        compare(actions.x + actions.width, actionBanner.width - margin)
    }

    function test_unknownIconLeavesAnEmptyCell() {
        bareBanner.iconName = "no_such_icon"
        const cell = findChild(bareBanner, "bannerGlyphCell")
        compare(cell.width, Theme.s(16))
        compare(cell.height, Theme.s(16))
        compare(findChild(bareBanner, "bannerGlyph").item, null)
    }
}
