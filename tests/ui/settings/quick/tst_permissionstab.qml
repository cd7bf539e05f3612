import QtQuick
import QtTest
import com.orvendale.platform
import com.orvendale.components

// The Permissions page on a facade with scripted permissions and a scripted capture engine: the status
// rows follow only the facade's announcements, the drawn path is laid out at the drawing's size in every
// UI scale, its one button opens the system settings, and the page shows the drawing on macOS only.
SettingsCase {
    name: "PermissionsTab"

    function openPage() {
        createSettings()
        settings.currentTabId = "permissions"
        settings.visible = true
        settings.requestActivate()
        tryVerify(() => settings.active && settings._heightAnimEnabled)
        tryVerify(() => page("permissions").item !== null)
        waitForRendering(settings.contentItem)
        return page("permissions").item
    }

    function panelRow(name) {
        return findChild(findChild(page("permissions").item, "permissionsPanel"), name)
    }

    // What a row shows: its dot's colour, its label, its pill's text and tone.
    function rowState(name) {
        const row = panelRow(name)
        return { dot: String(findChild(row, "permissionDot").color), label: findChild(row, "permissionLabel").text,
                 pill: findChild(row, "permissionPill").label, tone: String(findChild(row, "permissionPill").tone) }
    }

    function expectedRow(label, text, tone) {
        return { dot: String(tone), label: label, pill: text, tone: String(tone) }
    }

    function expectRows(screenRecording, accessibility) {
        const granted = [qsTr("Granted"), Theme.colors.success]
        compare(rowState("screenRecordingRow"), expectedRow("Screen Recording",
                ...(screenRecording ? granted : ["Required", Theme.colors.danger])))
        compare(rowState("accessibilityRow"), expectedRow("Accessibility (for global shortcuts)",
                ...(accessibility ? granted : ["Optional", Theme.colors.foregroundMuted])))
    }

    function instructions() {
        PlatformStyle.os = "osx"
        openPage()
        const drawing = findChild(page("permissions").item, "permissionsGuide").item
        verify(drawing instanceof PermissionsInstructions)
        return drawing
    }

    function test_theRowsShowEachPermission_data() {
        return [
            { tag: "both granted", screenRecording: true, accessibility: true },
            { tag: "recording denied, accessibility granted", screenRecording: false, accessibility: true },
            { tag: "recording granted, accessibility denied", screenRecording: true, accessibility: false },
            { tag: "both denied: only recording is required", screenRecording: false, accessibility: false }
        ]
    }

    function test_theRowsShowEachPermission(data) {
        fixture.scriptPermissions(data.screenRecording, data.accessibility)
        openPage()
        expectRows(data.screenRecording, data.accessibility)
    }

    function test_theNullBackendsGrantNeither() {
        fixture.useNullBackends(true)
        openPage()
        expectRows(false, false)
        const text = findChild(page("permissions").item, "platformInstructions")
        compare(text.text, platformManager.permissionInstructions)
        verify(text.text !== "")
    }

    // The engine's loss stands while the permission manager still answers granted, and across activations.
    function test_theEnginesReportsTurnRecordingRequiredAndBack() {
        openPage()
        expectRows(true, true)
        fixture.reportScreenRecordingRevoked()
        tryVerify(() => rowState("screenRecordingRow").pill === "Required")
        expectRows(false, true)
        settings.requestActivate()
        tryVerify(() => settings.active)
        settings._refreshPermissions()
        expectRows(false, true)
        fixture.reportScreenRecordingRestored()
        tryVerify(() => rowState("screenRecordingRow").pill === "Granted")
        expectRows(true, true)
    }

    function test_theRowsChangeOnlyWhenTheFacadeAnnounces() {
        openPage()
        fixture.scriptPermissions(false, false)
        wait(50)
        expectRows(true, true)
        fixture.platform().refreshPermissions()
        expectRows(false, false)
        fixture.scriptPermissions(true, false)
        wait(50)
        expectRows(false, false)
    }

    function test_theDotsKeepTheirSizeWhileTheRestScales() {
        openPage()
        const dot = findChild(panelRow("screenRecordingRow"), "permissionDot")
        const pill = findChild(panelRow("screenRecordingRow"), "permissionPill")
        const label = findChild(panelRow("screenRecordingRow"), "permissionLabel")
        const before = { pill: pill.height, label: label.font.pixelSize, spacing: panelRow("screenRecordingRow").spacing }
        Theme.uiScale = 1.5
        tryCompare(pill, "height", before.pill * 1.5)
        compare([dot.width, dot.height], [10, 10])
        compare(label.font.pixelSize, before.label * 1.5)
        compare(panelRow("screenRecordingRow").spacing, before.spacing * 1.5)
    }

    function test_theHeadingNamesTheProgramAndTheTooltipFitsThePlatform_data() {
        const first = "Kestrelio needs Screen Recording to capture your screen, and Accessibility to register global shortcuts."
        // Elsewhere than on macOS the tooltip says what the line below the rule says.
        return [
            { tag: "Linux", os: "windows", tooltip: platformManager.permissionInstructions, drawing: false },
            { tag: "macOS", os: "osx", tooltip: first + " Use the steps below to grant access in macOS System Settings.", drawing: true }
        ]
    }

    function test_theHeadingNamesTheProgramAndTheTooltipFitsThePlatform(data) {
        PlatformStyle.os = data.os
        const tab = openPage()
        const heading = findChild(tab, "permissionsHeading")
        compare(heading.text, "Permissions for Kestrelio")
        compare(heading.font, Theme.typography.headlineMedium)
        compare(findChild(tab, "permissionsInfo").tooltipText, data.tooltip)
        const guide = findChild(tab, "permissionsGuide").item
        compare(guide instanceof PermissionsInstructions, data.drawing)
        if (!data.drawing) {
            compare(guide.text, platformManager.permissionInstructions)
            compare(guide.wrapMode, Text.WordWrap)
            compare(guide.font, Theme.typography.bodySmall)
            compare(guide.color, Theme.colors.foregroundSubtle)
        }
    }

    function test_aWideWindowCentresTheColumn() {
        const tab = openPage()
        settings.width = 1400
        const column = findChild(tab, "settingsTabColumn")
        tryCompare(column, "width", Theme.s(780))
        const viewport = column.parent.width
        compare(column.x, (viewport - column.width) / 2)
        verify(column.x > 0)
    }

    function test_theDrawingKeepsItsSizeInEveryScale_data() {
        return [ { tag: "scale 1", scale: 1.0 }, { tag: "scale 1.5", scale: 1.5 } ]
    }

    function test_theDrawingKeepsItsSizeInEveryScale(data) {
        Theme.uiScale = data.scale
        const drawing = instructions()
        const panes = findChild(drawing, "paneRow")
        compare(panes.width, 756 * data.scale)
        const centre = panes.mapToItem(drawing, panes.width / 2, 0).x
        compare(centre, drawing.width / 2)
        for (const name of ["menuPane", "settingsPane", "accessibilityPane", "recordingPane"]) {
            const pane = findChild(drawing, name)
            compare([pane.width, pane.height], [180 * data.scale, 280 * data.scale], name)
            compare(pane.border.width, 1)
        }
        for (let i = 1; i <= 4; ++i) {
            const card = findChild(drawing, "step" + i)
            compare(card.width, 180 * data.scale)
            const pane = findChild(panes, ["menuPane", "settingsPane", "accessibilityPane", "recordingPane"][i - 1])
            compare(card.mapToItem(drawing, 0, 0).x, pane.mapToItem(drawing, 0, 0).x)
        }
        compare(findChild(drawing, "menuDivider").height, 1)
    }

    function test_theEntriesStayAtTheTopAndTheAppRowsSpread() {
        const drawing = instructions()
        const selected = findChild(drawing, "selectedMenuRow")
        // The second of ten entries: right under the first, far above the pane's middle.
        compare(selected.y, selected.height + Theme.spacing.xs)
        const box = findChild(drawing, "appListBox")
        compare(box.height, 120)
        const rows = findChild(box, "ownAppRow").parent.children
        compare(rows.length, 3)
        compare(rows[0].y, 0)
        compare(rows[2].y + rows[2].height, box.height - 2 * Theme.spacing.sm)
        compare(rows[1].height, rows[0].height)
        compare(rows[2].height, rows[0].height)
    }

    function test_stepFourNamesTheProgramAndLongNamesWrap() {
        const drawing = instructions()
        const step = findChild(drawing, "step4")
        compare(findChild(step, "stepHeading").text, "Allow Kestrelio")
        compare(findChild(step, "stepBody").text, "Turn on the toggle for Kestrelio to allow screen and system recording.")
        const oneLine = findChild(step, "stepHeading").height
        drawing.appName = "A".repeat(20) + " " + "B".repeat(19) + " " + "C".repeat(19)
        compare(drawing.appName.length, 60)
        tryVerify(() => findChild(step, "stepHeading").lineCount > 1)
        tryVerify(() => findChild(step, "stepHeading").height > oneLine)
        verify(findChild(step, "stepBody").lineCount > 2)
        const name = findChild(findChild(drawing, "ownAppRow"), "appRowName")
        compare(name.text, drawing.appName)
        compare(name.elide, Text.ElideNone)
        const footer = findChild(drawing, "footerTip")
        compare(footer.lineCount, 1)
        compare(footer.truncated, false)
    }

    // Two clicks: two openings, two events; clicks elsewhere in the drawing do nothing.
    function test_onlyTheButtonTakesInput() {
        const drawing = instructions()
        settings.width = 1400
        mouseClick(findChild(drawing, "ownAppRow"))
        mouseClick(findChild(findChild(drawing, "ownAppRow"), "appRowSwitch"))
        mouseClick(findChild(drawing, "selectedMenuRow"))
        compare(fixture.settingsOpenings(), 0)
        compare(analytics.events.length, 0)
        const button = findChild(drawing, "stepAction")
        mouseClick(button)
        mouseClick(button)
        compare(fixture.settingsOpenings(), 2)
        compare(analytics.events, [
            { name: "permissions_action", properties: { action: "open_system_settings" } },
            { name: "permissions_action", properties: { action: "open_system_settings" } }
        ])
    }
}
