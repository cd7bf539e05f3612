import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.export
import com.orvendale.components

// The card's action bar in a plain window, on a rotated stand-in card: its button sets, the analytics
// each tap records, the share anchor in screen coordinates, hover from the global cursor and tooltips.
Item {
    id: page
    width: 640
    height: 420

    // Plays the host's full-window stage: the bar's map root.
    Item {
        id: stage
        anchors.fill: parent

        Item {
            id: cardStandIn
            x: 120
            y: 150
            width: 300
            height: 200
            rotation: 6
        }
    }

    Component {
        id: barComponent

        PreviewFolderActionBar {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 12
            mapRoot: stage
        }
    }

    UiTestCase {
        name: "PreviewFolderActionBar"
        when: windowShown

        readonly property string longError: "This capture cannot be opened because its archive is damaged beyond"
            + " repair; the file may have been cut short while it was copied from another computer."

        function makeBar(properties) {
            return createTemporaryObject(barComponent, cardStandIn, properties)
        }

        // The buttons in the order they are laid out.
        function buttons(bar) {
            const found = []
            const walk = item => {
                for (let i = 0; i < item.children.length; ++i) {
                    const child = item.children[i]
                    if (child.objectName.startsWith("action_"))
                        found.push(child)
                    else
                        walk(child)
                }
            }
            walk(bar)
            return found.sort((a, b) => a.x - b.x)
        }

        function button(bar, kind) {
            return buttons(bar).find(b => b.kind === kind)
        }

        function toolTipOf(button) {
            return findChild(button, "toolTip")
        }

        // The global cursor over a point of the button, given in its own coordinates.
        function pointAt(bar, button, x, y) {
            const local = button.mapToItem(stage, x, y)
            bar.globalCursor = Qt.point(local.x + bar.windowOriginX, local.y + bar.windowOriginY)
            bar.hasGlobalCursor = true
        }

        function initTestCase() {
            failOnWarning(/Binding loop|TypeError|ReferenceError|Unable to assign/)
        }

        function cleanup() {
            analytics.clear()
        }

        function test_buttonSets_data() {
            const full = [["edit", "Edit"], ["copy", "Copy"], ["save", "Save As…"], ["share", "Share"], ["trash", "Delete"]]
            return [
                { tag: "usable capture", error: "", preview: true,
                    entries: full.filter(e => e[0] !== "share" || ShareManager.isShareAvailable) },
                { tag: "thumbnail failed", error: "", preview: false,
                    entries: [["edit", "Edit"], ["panel_folder", "Show in folder"], ["trash", "Delete"]] },
                { tag: "load error", error: "The file is damaged.", preview: true,
                    entries: [["info", "The file is damaged."], ["panel_folder", "Show in folder"], ["trash", "Delete"]] },
                { tag: "load error, thumbnail failed", error: "The file is damaged.", preview: false,
                    entries: [["info", "The file is damaged."], ["panel_folder", "Show in folder"], ["trash", "Delete"]] }
            ]
        }

        function test_buttonSets(data) {
            const bar = makeBar({ captureError: data.error, previewAvailable: data.preview })
            const shown = buttons(bar)
            compare(shown.map(b => b.kind), data.entries.map(e => e[0]))
            compare(shown.map(b => toolTipOf(b).text), data.entries.map(e => e[1]))
            compare(bar.implicitWidth, shown.length * 24 + (shown.length - 1) * 4 + 28)
            compare(bar.implicitHeight, 34)
        }

        // A change of the capture's condition builds the buttons anew.
        function test_setFollowsTheCapture() {
            const bar = makeBar({ captureError: "The file is damaged." })
            const info = button(bar, "info")
            info.showReason = true
            bar.captureError = ""
            bar.previewAvailable = false
            compare(buttons(bar).map(b => b.kind), ["edit", "panel_folder", "trash"])
            bar.captureError = "Another reason."
            verify(!button(bar, "info").showReason)
        }

        function test_taps_data() {
            return [
                { tag: "edit", kind: "edit", signal: "editRequested",
                    events: [{ name: "ui_action", properties: { action: "edit", source: "preview_folder" } }] },
                { tag: "copy", kind: "copy", signal: "copyRequested",
                    events: [{ name: "copy_to_clipboard", properties: { source: "preview_folder" } }] },
                { tag: "share", kind: "share", signal: "shareRequested", shareOnly: true,
                    events: [{ name: "shared_via_os", properties: { source: "preview_folder" } }] },
                { tag: "save", kind: "save", signal: "saveRequested", events: [] },
                { tag: "delete", kind: "trash", signal: "deleteRequested", events: [] },
                { tag: "reveal", kind: "panel_folder", signal: "revealRequested", preview: false, events: [] },
                { tag: "edit from the reduced set", kind: "edit", signal: "editRequested", preview: false,
                    events: [{ name: "ui_action", properties: { action: "edit", source: "preview_folder" } }] },
                { tag: "info", kind: "info", signal: "", error: "The file is damaged.", events: [] }
            ]
        }

        function test_taps(data) {
            if (data.shareOnly && !ShareManager.isShareAvailable)
                skip("nothing on this system shares files")
            const bar = makeBar({ captureError: data.error || "", previewAvailable: data.preview !== false })
            const names = ["editRequested", "copyRequested", "saveRequested", "shareRequested", "deleteRequested",
                           "revealRequested"]
            const counts = {}
            for (const name of names) {
                counts[name] = 0
                bar[name].connect(() => counts[name]++)
            }
            mouseClick(button(bar, data.kind))
            for (const name of names)
                compare(counts[name], name === data.signal ? 1 : 0, name)
            compare(analytics.events, data.events)
        }

        // The share button's bottom centre in screen coordinates, through the stand-in card's rotation.
        function test_shareAnchor_data() {
            return [
                { tag: "window at the origin", originX: 0, originY: 0 },
                { tag: "window left of the primary screen", originX: -1920, originY: 0 },
                { tag: "window below a screen", originX: 200, originY: 1080 },
                { tag: "no map root", originX: -1920, originY: 40, noRoot: true }
            ]
        }

        function test_shareAnchor(data) {
            if (!ShareManager.isShareAvailable)
                skip("nothing on this system shares files")
            const bar = makeBar({ windowOriginX: data.originX, windowOriginY: data.originY })
            if (data.noRoot)
                bar.mapRoot = null
            const share = button(bar, "share")
            let anchor = null
            bar.shareRequested.connect(pos => anchor = pos)
            mouseClick(share)
            const local = data.noRoot ? Qt.point(0, 0) : share.mapToItem(stage, share.width / 2, share.height)
            compare(anchor, Qt.point(local.x + data.originX, local.y + data.originY))
            if (data.originX < 0)
                verify(anchor.x < 0)
        }

        function test_hover_data() {
            return [
                { tag: "centre", x: 12, y: 12, hovered: true },
                { tag: "just inside the top-left corner", x: 0.5, y: 0.5, hovered: true },
                { tag: "just inside the bottom-right corner", x: 23.5, y: 23.5, hovered: true },
                { tag: "past the right edge", x: 25, y: 12, hovered: false },
                { tag: "window left of the primary screen", originX: -1920, x: 12, y: 12, hovered: true },
                { tag: "no cursor sample yet", noCursor: true, x: 12, y: 12, hovered: false },
                { tag: "no map root", noRoot: true, x: 12, y: 12, hovered: false }
            ]
        }

        function test_hover(data) {
            const bar = makeBar({ windowOriginX: data.originX || 0 })
            const copy = button(bar, "copy")
            pointAt(bar, copy, data.x, data.y)
            if (data.noCursor)
                bar.hasGlobalCursor = false
            if (data.noRoot)
                bar.mapRoot = null
            compare(copy._hovered, data.hovered)
            // Only the button under the cursor.
            compare(buttons(bar).filter(b => b._hovered).length, data.hovered ? 1 : 0)
        }

        function test_infoToolTip() {
            const bar = makeBar({ captureError: "The file is damaged." })
            const info = button(bar, "info")
            const tip = toolTipOf(info)
            const delay = msUntilOpened(tip, () => pointAt(bar, info, 12, 12), 3000)
            // A coarse timer may fire up to 5 % early, and each end of the measure rounds to the millisecond.
            verify(delay >= 568, "not before 600 ms: " + delay)
            // No timeout: still up after the others' five seconds.
            wait(5300)
            verify(tip.opened, "still shown")
            bar.globalCursor = Qt.point(0, 0)
            tryVerify(() => !tip.visible, 500)
        }

        function test_infoTap() {
            const bar = makeBar({ captureError: "The file is damaged." })
            const info = button(bar, "info")
            const tip = toolTipOf(info)
            pointAt(bar, info, 12, 12)
            mouseClick(info)
            verify(info.showReason)
            verify(tip.visible, "shown at once, not after the hover's delay")
            tryVerify(() => tip.opened, 1000)
            // Leaving the button hides the text and clears the tap.
            bar.globalCursor = Qt.point(0, 0)
            verify(!info.showReason)
            tryVerify(() => !tip.visible, 500)
            const delay = msUntilOpened(tip, () => pointAt(bar, info, 12, 12), 3000)
            verify(delay >= 570, "back to the hover delay: " + delay)
        }

        function test_otherToolTipsTimeOut() {
            const bar = makeBar({})
            const edit = button(bar, "edit")
            const tip = toolTipOf(edit)
            pointAt(bar, edit, 12, 12)
            tryVerify(() => tip.opened, 1000)
            tryVerify(() => !tip.opened, 6000)
        }

        function test_hiddenBarShowsNoToolTip_data() {
            return [
                { tag: "hovered", tap: false },
                { tag: "info tapped, then hidden", tap: true }
            ]
        }

        function test_hiddenBarShowsNoToolTip(data) {
            const bar = makeBar({ captureError: "The file is damaged." })
            const info = button(bar, "info")
            const tip = toolTipOf(info)
            pointAt(bar, info, 12, 12)
            if (data.tap)
                mouseClick(info)
            bar.visible = false
            verify(!info.showReason)
            wait(900)
            verify(!tip.opened)
        }

        function test_longErrorWraps() {
            const bar = makeBar({ captureError: longError })
            const info = button(bar, "info")
            const tip = toolTipOf(info)
            pointAt(bar, info, 12, 12)
            mouseClick(info)
            tryVerify(() => tip.opened, 1000)
            compare(tip.width, 320)
            verify(tip.contentItem.lineCount > 1, "wrapped: " + tip.contentItem.lineCount)
            // Above the button, centred on it.
            verify(tip.y + tip.height <= -8)
            compare(tip.x, (info.width - tip.width) / 2)
        }
    }
}
