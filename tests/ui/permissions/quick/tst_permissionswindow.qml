import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The permissions window made from the shell's file and shown through the window manager.
UiTestCase {
    id: testCase
    name: "PermissionsWindow"
    when: windowShown

    property var permissionsWindow: null
    readonly property var keys: ["screen-recording", "accessibility", "extension"]
    // Changes of the window's visibility that have reached it: it is told a turn of the event loop later.
    property int visibilityChanges: 0

    function createWindow(): var {
        const component = Qt.createComponent("qrc:/qt/qml/com/orvendale/components/ui/PermissionsWindow.qml")
        verify(component.status === Component.Ready, component.errorString())
        permissionsWindow = component.createObject(null)
        verify(permissionsWindow !== null)
        visibilityChanges = 0
        permissionsWindow.visibleChanged.connect(() => ++testCase.visibilityChanges)
        return permissionsWindow
    }

    // Shown as the window manager shows it, once the window's own show step has run.
    function show(focusKey: string): void {
        const before = visibilityChanges
        fixture.showPermissions(permissionsWindow, focusKey)
        tryVerify(() => visibilityChanges > before && permissionsWindow.visible)
        waitForItemPolished(permissionsWindow.contentItem)
    }

    function hide(): void {
        const before = visibilityChanges
        permissionsWindow.visible = false
        tryVerify(() => visibilityChanges > before)
    }

    function item(name: string): var {
        const found = findChild(permissionsWindow.contentItem.parent, name)
        verify(found !== null, "no item " + name)
        return found
    }

    function row(index: int): var {
        return item("stepRow_" + keys[index])
    }

    function rowPart(index: int, name: string): var {
        return findChild(row(index), name)
    }

    // The rows shown selected: their own state and their rings.
    function selectedRows(): var {
        return [0, 1, 2].filter(index => {
            compare(rowPart(index, "selectionRing").visible, row(index).selected)
            return row(index).selected
        })
    }

    function sameColor(actual: color, expected: color): bool {
        return Qt.colorEqual(actual, expected)
    }

    // What a row shows granted, or shows missing: card, circle, ring and checkmark.
    function verifyRowState(index: int, granted: bool): void {
        const tag = keys[index] + (granted ? " granted" : " missing")
        compare(row(index).granted, granted, tag)
        const card = rowPart(index, "card")
        const checkmark = rowPart(index, "checkmark")
        if (granted) {
            verify(sameColor(card.color, Theme.colors.success), tag + ": card " + card.color)
            verify(sameColor(card.border.color, Theme.colors.success), tag)
            verify(sameColor(rowPart(index, "stepCircle").border.color, Theme.colors.success), tag)
            verify(checkmark !== null && checkmark.visible, tag + ": no checkmark")
            verify(sameColor(rowPart(index, "rowTitle").color, Theme.colors.accentForeground), tag)
        } else {
            const selectedFill = row(index).selected ? permissionsWindow.accentTint : Qt.rgba(0, 0, 0, 0)
            verify(sameColor(card.color, selectedFill), tag + ": card " + card.color)
            verify(sameColor(card.border.color, Theme.colors.foregroundMuted), tag)
            const circle = row(index).selected ? Theme.colors.accent : Theme.colors.foregroundMuted
            verify(sameColor(rowPart(index, "stepCircle").border.color, circle), tag)
            compare(checkmark, null, tag + ": a checkmark")
        }
    }

    function init(): void {
        PlatformStyle.os = "windows"
        Theme.uiScale = 1.0
        fixture.useX11Backend(false)
        fixture.scriptPermissions(false, false)
        fixture.resetCounts()
    }

    function cleanup(): void {
        if (permissionsWindow) {
            permissionsWindow.visible = false
            fixture.forgetWindow()
            permissionsWindow.destroy()
            permissionsWindow = null
            wait(0)
        }
        fixture.releaseAnimationClock()
        PlatformStyle.os = "windows"
        Theme.uiScale = 1.0
    }

    function test_firstShow_data() {
        return [
            { tag: "nothing granted", x11: false, screenRecording: false, accessibility: false, selected: 0,
              requests: 1 },
            { tag: "only screen recording granted", x11: false, screenRecording: true, accessibility: false,
              selected: 1, requests: 0 },
            { tag: "both granted on X11", x11: true, screenRecording: true, accessibility: true, selected: 2,
              requests: 0 }
        ]
    }

    // The first row not granted is selected, its clip paused at its start; screen recording is asked for on
    // every show while it is missing.
    function test_firstShow(data) {
        fixture.useX11Backend(data.x11)
        fixture.scriptPermissions(data.screenRecording, data.accessibility)
        createWindow()
        show("")
        compare(permissionsWindow.selectedIndex, data.selected)
        compare(selectedRows(), [data.selected])
        verifyRowState(0, data.screenRecording)
        verifyRowState(1, data.accessibility)
        verifyRowState(2, false)
        const view = item("clipView")
        compare(view.playing, false)
        compare(view.currentFrame, 0)
        compare(view.animationName, ["Recording", "Accessibility", "Extension"][data.selected])
        compare(fixture.screenRecordingRequests(), data.requests)

        hide()
        show("")
        compare(fixture.screenRecordingRequests(), 2 * data.requests)
        compare(fixture.dismissals(), 0)
    }

    function test_focusKey_data() {
        return [
            { tag: "a key", granted: false, key: "accessibility", selected: 1 },
            { tag: "the extension", granted: false, key: "extension", selected: 2 },
            { tag: "a key of no row", granted: false, key: "nope", selected: 0 },
            { tag: "a key of no row, both granted", granted: true, key: "nope", selected: 2 },
            { tag: "a granted row's key", granted: true, key: "screen-recording", selected: 0 }
        ]
    }

    function test_focusKey(data) {
        fixture.scriptPermissions(data.granted, data.granted)
        createWindow()
        show(data.key)
        compare(permissionsWindow.selectedIndex, data.selected)
        compare(permissionsWindow.pendingFocusKey, "")
        compare(selectedRows(), [data.selected])
    }

    // A request to focus while the window is up changes nothing; a tap on a card selects its row alone.
    function test_selection() {
        createWindow()
        show("")
        fixture.showPermissions(permissionsWindow, "extension")
        compare(permissionsWindow.selectedIndex, 0)
        for (const index of [2, 1, 1, 0]) {
            mouseClick(rowPart(index, "card"))
            compare(permissionsWindow.selectedIndex, index)
            compare(selectedRows(), [index])
        }
    }

    // The rows follow the facade's polling while the window is up, and only then; no change of granted
    // state moves the selection.
    function test_rowsFollowThePolling() {
        createWindow()
        show("accessibility")
        verifyRowState(0, false)
        fixture.scriptPermissions(true, false)
        tryVerify(() => row(0).granted, 5000)
        verifyRowState(0, true)
        verifyRowState(1, false)
        compare(permissionsWindow.selectedIndex, 1)

        fixture.scriptPermissions(false, false)
        tryVerify(() => !row(0).granted, 5000)
        verifyRowState(0, false)
        compare(selectedRows(), [1])

        hide()
        fixture.scriptPermissions(true, true)
        wait(1500)
        compare(row(0).granted, false, "announced while hidden")
        compare(row(1).granted, false, "announced while hidden")
        show("")
        verifyRowState(0, true)
        verifyRowState(1, true)
        verifyRowState(2, false)
        compare(selectedRows(), [2])
    }

    // The close button hides the window and tells the window manager; the selection and the play state
    // stay for the next show that picks the same row.
    function test_close() {
        createWindow()
        show("")
        const view = item("clipView")
        mouseClick(item("playerClickArea"))
        compare(view.playing, true)
        const closeButton = item("closeButton")
        tryVerify(() => closeButton.visible)
        const before = visibilityChanges
        mouseClick(closeButton)
        compare(permissionsWindow.visible, false)
        compare(fixture.dismissals(), 1)
        tryVerify(() => visibilityChanges > before)
        show("")
        compare(permissionsWindow.selectedIndex, 0)
        compare(view.playing, true)
    }

    // A click on the player outside the bar toggles playback; one on the bar's toggle toggles it once and
    // one elsewhere on the bar not at all. Another row stops playback and keeps the bar up.
    function test_playerClicks() {
        createWindow()
        show("")
        const view = item("clipView")
        const bar = item("timelineBar")
        mouseClick(item("playerClickArea"), 240, 100)
        compare(view.playing, true)
        mouseClick(findChild(bar, "playToggle"))
        compare(view.playing, false)
        mouseClick(findChild(bar, "elapsedLabel"))
        compare(view.playing, false)
        mouseClick(item("playerClickArea"), 240, 100)
        compare(view.playing, true)

        mouseClick(rowPart(1, "card"))
        compare(view.playing, false)
        compare(view.animationName, "Accessibility")
        compare(permissionsWindow._controlsShown, true)
        compare(bar.opacity, 1)
    }

    // While the clip plays and the pointer is elsewhere, the bar waits 700 ms, then fades over 150 ms;
    // the pointer's return shows it at once, and a pause keeps it up.
    function test_barFades() {
        fixture.holdAnimationClock()
        createWindow()
        show("")
        const view = item("clipView")
        const bar = item("timelineBar")
        const player = item("player")
        mouseMove(permissionsWindow.contentItem, 5, 5)
        view.playing = true
        fixture.stepAnimationClock(690)
        compare(bar.opacity, 1)
        fixture.stepAnimationClock(20)
        compare(permissionsWindow._controlsShown, false)
        fixture.stepAnimationClock(70)
        verify(bar.opacity > 0.2 && bar.opacity < 0.8, "opacity " + bar.opacity)
        verify(bar.visible)
        fixture.stepAnimationClock(90)
        compare(bar.opacity, 0)
        compare(bar.visible, false)

        mouseMove(player, 240, 100)
        compare(permissionsWindow._controlsShown, true)
        fixture.stepAnimationClock(160)
        compare(bar.opacity, 1)
        fixture.stepAnimationClock(2000)
        compare(bar.opacity, 1)

        mouseMove(permissionsWindow.contentItem, 5, 5)
        fixture.stepAnimationClock(300)
        view.playing = false
        fixture.stepAnimationClock(2000)
        compare(permissionsWindow._controlsShown, true)
        compare(bar.opacity, 1)
    }

    function test_sizes_data() {
        return [{ tag: "scale 1", scale: 1.0 }, { tag: "scale 1.5", scale: 1.5 }]
    }

    // The window, its title strip and the player keep their sizes at every scale; the rest follows it.
    function test_sizes(data) {
        Theme.uiScale = data.scale
        createWindow()
        show("")
        compare(permissionsWindow.width, 960)
        compare(permissionsWindow.height, 530)
        for (const limit of ["minimumWidth", "maximumWidth"])
            compare(permissionsWindow[limit], 960)
        for (const limit of ["minimumHeight", "maximumHeight"])
            compare(permissionsWindow[limit], 530)
        compare(item("titleStrip").height, 40)
        const player = item("player")
        compare(player.width, 480)
        compare(player.height, 480)
        compare(item("checklist").mapToItem(permissionsWindow.contentItem, 0, 0).x, Theme.s(20))
        compare(item("wordmark").width, Theme.s(188))
        compare(item("wordmark").height, Theme.s(36))
        compare(rowPart(0, "card").radius, Theme.s(8))
        compare(rowPart(0, "rowTitle").font.pixelSize, Theme.s(12))
        compare(item("timelineBar").height, Theme.s(34))
        const bar = item("timelineBar")
        compare(bar.x, Theme.s(12))
        compare(bar.y + bar.height, 480 - Theme.s(12))
        compare(rowPart(0, "stepCircle").width, 24)
        compare(rowPart(0, "permissionIcon").width, 26)
        // The checklist takes what the player leaves.
        compare(item("checklist").width, 960 - 2 * Theme.s(20) - Theme.s(20) - 480)
    }

    // Linux: the instructions of the facade, the thumbnailer's row, no buttons, caption buttons without a
    // menu button in a 40-high strip.
    function test_linuxForm() {
        createWindow()
        show("")
        compare(item("intro").text, "Open the privacy settings")
        compare(rowPart(2, "rowTitle").text, "File Browser Thumbnails")
        compare(rowPart(2, "rowSubtitle").text, "Preview captures in your file browser.")
        compare(rowPart(0, "rowTitle").text, "Screen Recording")
        compare(rowPart(1, "rowTitle").text, "Accessibility")
        for (const index of [0, 1, 2])
            compare(rowPart(index, "actionButton").visible, false, keys[index])
        compare([0, 1, 2].map(index => rowPart(index, "sectionPill").visible), [false, false, true])
        compare(rowPart(2, "sectionPill").label, "Optional")
        compare(item("titleStrip").height, 40)
        const buttons = item("captionButtons").item
        verify(buttons !== null)
        compare(findChild(buttons, "menuButton").visible, false)
        verify(findChild(buttons, "closeButton").visible)
    }

    // macOS: its texts, one button width for every row taken from "Open Settings", and the calls they make.
    function test_macOSForm() {
        PlatformStyle.os = "osx"
        logs.start()
        logs.clear()
        createWindow()
        show("")
        compare(item("intro").text,
                "Kestrelio needs a few macOS permissions to capture and work with your screen.")
        compare(rowPart(2, "rowTitle").text, "Quick Look Extension")
        compare(rowPart(2, "rowSubtitle").text, "Preview captures in Finder — verify it's enabled.")
        compare(item("titleStrip").height, 30)
        compare(item("captionButtons").item, null)
        const width = permissionsWindow.settingsButtonWidth
        verify(width > Theme.s(11) + Theme.spacing.lg)
        for (const index of [0, 1, 2]) {
            const button = rowPart(index, "actionButton")
            verify(button.visible, keys[index])
            compare(button.width, width, keys[index])
            fuzzyCompare(button.implicitWidth, width, 1, keys[index])
        }

        mouseClick(rowPart(2, "actionButton"))
        compare(fixture.extensionsOpenings(), 1)
        compare(logs.linesOf("PermissionCard").length, 0)
        mouseClick(rowPart(0, "actionButton"))
        mouseClick(rowPart(1, "actionButton"))
        compare(fixture.extensionsOpenings(), 1)
        // Each asks for its permission's card, from the button's rectangle on the screen.
        const asked = logs.linesOf("PermissionCard").filter(line => line.indexOf("asked from") >= 0)
        compare(asked.length, 2)
        for (const index of [0, 1]) {
            const button = rowPart(index, "actionButton")
            const origin = button.mapToGlobal(0, 0)
            const expected = "Permission card for " + keys[index] + " asked from " + origin.x.toFixed(1) + ","
                + origin.y.toFixed(1) + " " + button.width.toFixed(1) + "x" + button.height.toFixed(1)
            verify(asked[index].endsWith(expected), asked[index] + " is not " + expected)
        }

        // A granted row gives way to its checkmark.
        fixture.scriptPermissions(true, false)
        tryVerify(() => row(0).granted, 5000)
        compare(rowPart(0, "actionButton").visible, false)
        verify(rowPart(1, "actionButton").visible)
    }
}
