import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The close and quit prompts over time: a scripted document manager changes the status at set moments,
// and the test records what the dialog emits and shows. One flow runs against the real document manager.
Item {
    id: page
    width: 800
    height: 600

    property var events: []
    property real startedAt: 0
    // What the owner does on saveRequested: the status it reports at once, and later.
    property var onSave: null
    property var steps: []

    readonly property var clean: ({ busy: false, busyReason: "", dirtyCount: 0, error: "", canCloseInBackground: false })

    function record(name, argument) {
        events.push({ name: name, argument: argument, at: Date.now() - startedAt })
    }

    QtObject { id: firstDocument }
    QtObject { id: secondDocument }

    QtObject {
        id: scripted

        property var current: page.clean
        property int reads: 0
        property var lastDocument: undefined

        signal documentStateChanged()

        function closeStatus(document) {
            ++reads
            lastDocument = document
            return Object.assign({}, current)
        }

        // Changes the status; a change the manager does not announce has quiet set.
        function set(partial, quiet) {
            current = Object.assign({}, page.clean, partial)
            if (!quiet)
                documentStateChanged()
        }
    }

    Component {
        id: stepComponent
        Timer {
            property var status
            running: true
            onTriggered: scripted.set(status)
        }
    }

    Component {
        id: dialogComponent
        SaveCloseDialog {
            documents: scripted
            onExitRequested: discard => page.record("exit", discard)
            onSaveRequested: {
                page.record("save")
                if (page.onSave) {
                    scripted.set(page.onSave.atOnce)
                    if (page.onSave.later)
                        createSteps([page.onSave.later])
                }
            }
            onCancelled: page.record("cancelled")
            onAboutToShow: page.record("shown")

            function createSteps(steps) {
                for (const step of steps)
                    page.steps.push(stepComponent.createObject(page, { interval: step.at, status: step.status }))
            }
        }
    }

    Component {
        id: realDialogComponent
        SaveCloseDialog {
            onExitRequested: discard => page.record("exit", discard)
            onCancelled: page.record("cancelled")
            onAboutToShow: page.record("shown")
        }
    }

    UiTestCase {
        name: "SaveCloseDialog"
        when: windowShown

        readonly property var busySaving: ({ busy: true, busyReason: "Saving your changes\u2026" })

        function init() {
            for (const step of page.steps)
                step.destroy()
            page.steps = []
            page.events = []
            page.onSave = null
            scripted.current = page.clean
            scripted.reads = 0
        }

        function makeDialog(properties) {
            const dialog = createTemporaryObject(dialogComponent, page, properties || {})
            verify(dialog)
            page.startedAt = Date.now()
            return dialog
        }

        function names() {
            return page.events.map(event => event.name)
        }

        function eventAt(name) {
            const found = page.events.find(event => event.name === name)
            return found ? found.at : -1
        }

        function shown(dialog) {
            const child = name => findChild(dialog.contentItem, name)
            const save = child("confirmSaveButton")
            return {
                title: child("confirmTitle").text,
                message: child("confirmMessage").text,
                save: save.visible ? save.text : "",
                confirm: child("confirmButton").text,
                confirmEnabled: child("confirmButton").enabled,
                cancel: child("cancelButton").text,
                progress: child("confirmProgress").visible
            }
        }

        // A request against a status that does not change: the prompt it shows, or an exit at once.
        function test_prompts_data() {
            return [
                { tag: "clean and idle closes at once", status: {}, events: ["exit"] },
                { tag: "clean and idle quits at once", quitting: true, status: {}, events: ["exit"] },
                { tag: "dirty", status: { dirtyCount: 1 }, events: ["shown"],
                  shows: { title: "Close capture?", message: "You have unsaved changes.", save: "Save",
                           confirm: "Discard and close", confirmEnabled: true, cancel: "Keep working", progress: false } },
                { tag: "quitting with three dirty", quitting: true, status: { dirtyCount: 3 }, events: ["shown"],
                  shows: { title: "Quit Kestrelio?", message: "You have unsaved changes.", save: "Save all",
                           confirm: "Discard and quit", confirmEnabled: true, cancel: "Keep working", progress: false } },
                { tag: "quitting with one dirty", quitting: true, status: { dirtyCount: 1 }, events: ["shown"],
                  shows: { title: "Quit Kestrelio?", message: "You have unsaved changes.", save: "Save",
                           confirm: "Discard and quit", confirmEnabled: true, cancel: "Keep working", progress: false } },
                { tag: "a save error with nothing dirty", status: { error: "Capture 1: Failed to save document" },
                  events: ["shown"],
                  shows: { title: "Close capture?", message: "Couldn't save your changes. Capture 1: Failed to save document",
                           save: "", confirm: "Close", confirmEnabled: true, cancel: "Keep working", progress: false } },
                { tag: "a save error on a dirty document", status: { error: "C: Disk full", dirtyCount: 1 },
                  events: ["shown"],
                  shows: { title: "Close capture?", message: "Couldn't save your changes. C: Disk full",
                           save: "Retry", confirm: "Discard and close", confirmEnabled: true, cancel: "Keep working",
                           progress: false } },
            ]
        }

        function test_prompts(data) {
            scripted.set(data.status, true)
            const dialog = makeDialog({ quitting: data.quitting === true, document: firstDocument })
            dialog.requestExit()
            compare(names(), data.events)
            if (data.quitting)
                compare(scripted.lastDocument, null, "a quit covers every document")
            else
                verify(scripted.lastDocument === firstDocument, "a close covers the editor's document")
            if (data.shows) {
                tryVerify(() => dialog.opened)
                compare(shown(dialog), data.shows)
            } else {
                compare(page.events[0].argument, false)
                wait(400)
                verify(!dialog.visible)
            }
        }

        // Work running at the request: the status changes at set moments (ms after the request), and
        // the dialog opens or the exit comes within a window of time, or never.
        function test_hiddenWait_data() {
            return [
                { tag: "a save landing clean in 100 ms exits without a dialog",
                  steps: [{ at: 100, status: {} }], exitWithin: [70, 280], watch: 500 },
                { tag: "a 2 s save shows the busy dialog at 300 ms, then the saved state",
                  steps: [{ at: 2000, status: {} }], shownWithin: [250, 700], watch: 2500,
                  shows: { message: "Your changes are saved.", confirm: "Close", confirmEnabled: true, save: "" } },
                { tag: "edits before the save lands show the prompt",
                  steps: [{ at: 100, status: { dirtyCount: 1 } }], shownWithin: [70, 280], watch: 500,
                  shows: { message: "You have unsaved changes.", confirm: "Discard and close", confirmEnabled: true,
                           save: "Save" } },
                { tag: "a failed save shows the prompt",
                  steps: [{ at: 100, status: { error: "C: Failed to save document" } }], shownWithin: [70, 280],
                  watch: 500,
                  shows: { message: "Couldn't save your changes. C: Failed to save document", confirm: "Close",
                           confirmEnabled: true, save: "" } },
                { tag: "a capture still finishing after the grace period",
                  initial: { busy: true, busyReason: "Finishing capture\u2026" }, steps: [], shownWithin: [250, 700],
                  watch: 800,
                  shows: { message: "Finishing capture\u2026", confirm: "Close", confirmEnabled: false, save: "" } },
                { tag: "a second request during the wait is ignored",
                  steps: [{ at: 2000, status: {} }], secondRequestAt: 150, shownWithin: [250, 420], watch: 600 },
            ]
        }

        function test_hiddenWait(data) {
            scripted.set(data.initial || busySaving, true)
            const dialog = makeDialog()
            dialog.createSteps(data.steps)
            dialog.requestExit()
            verify(dialog.waitingForSave)
            verify(!dialog.visible, "the wait is hidden")
            if (data.secondRequestAt) {
                wait(data.secondRequestAt)
                const deadline = dialog.requestDeadline
                dialog.requestExit()
                compare(dialog.requestDeadline, deadline, "the grace period is not stretched")
            }
            if (data.shownWithin) {
                tryVerify(() => dialog.opened, 3000)
                const at = eventAt("shown")
                verify(at >= data.shownWithin[0] && at <= data.shownWithin[1], "shown at " + at + " ms")
            }
            wait(Math.max(0, data.watch - (Date.now() - page.startedAt)))
            if (data.exitWithin) {
                compare(names(), ["exit"])
                compare(page.events[0].argument, false)
                const at = eventAt("exit")
                verify(at >= data.exitWithin[0] && at <= data.exitWithin[1], "exit at " + at + " ms")
                verify(!dialog.visible)
            } else {
                compare(names(), ["shown"], "no exit without a click")
                verify(dialog.opened, "the dialog stays")
            }
            if (data.shows) {
                const now = shown(dialog)
                for (const field in data.shows)
                    compare(now[field], data.shows[field], field)
            }
        }

        function test_busyDialogShowsTheReasonAndTheBar() {
            scripted.set(busySaving, true)
            const dialog = makeDialog()
            dialog.createSteps([{ at: 1000, status: {} }])
            dialog.requestExit()
            tryVerify(() => dialog.opened)
            compare(shown(dialog), { title: "Close capture?", message: "Saving your changes\u2026", save: "",
                                     confirm: "Close", confirmEnabled: false, cancel: "Keep working", progress: true })
            tryCompare(findChild(dialog.contentItem, "confirmMessage"), "text", "Your changes are saved.", 2000)
            verify(!findChild(dialog.contentItem, "confirmProgress").visible)
        }

        // The Save button: a save the owner starts, landing in time or not.
        function test_saveButton_data() {
            return [
                { tag: "landing clean in 100 ms exits and closes",
                  onSave: { atOnce: { busy: true, busyReason: "Saving your changes\u2026" }, later: { at: 100, status: {} } },
                  events: ["shown", "save", "exit", "cancelled"] },
                { tag: "landing clean after 600 ms stays for a click",
                  onSave: { atOnce: { busy: true, busyReason: "Saving your changes\u2026" }, later: { at: 600, status: {} } },
                  events: ["shown", "save"], message: "Your changes are saved." },
                { tag: "landing dirty stays with Save",
                  onSave: { atOnce: { busy: true, busyReason: "Saving your changes\u2026" },
                            later: { at: 100, status: { dirtyCount: 1 } } },
                  events: ["shown", "save"], message: "You have unsaved changes." },
                { tag: "an owner that starts no save leaves the dialog up", onSave: null,
                  events: ["shown", "save"], message: "You have unsaved changes." },
            ]
        }

        function test_saveButton(data) {
            scripted.set({ dirtyCount: 1 }, true)
            const dialog = makeDialog()
            dialog.requestExit()
            tryVerify(() => dialog.opened)
            page.onSave = data.onSave
            mouseClick(findChild(dialog.contentItem, "confirmSaveButton"))
            if (data.onSave)
                tryCompare(findChild(dialog.contentItem, "confirmMessage"), "text", "Saving your changes\u2026", 90)
            wait(1000)
            compare(names(), data.events)
            if (data.message) {
                verify(dialog.opened)
                verify(!dialog.waitingForSave)
                compare(findChild(dialog.contentItem, "confirmMessage").text, data.message)
            } else {
                compare(page.events[2].argument, false)
                verify(!dialog.visible)
            }
        }

        function test_confirm_data() {
            return [
                { tag: "discard", status: { dirtyCount: 2 }, events: ["shown", "exit", "cancelled"], discard: true },
                { tag: "close after the save landed", status: { error: "C: failed" }, turn: {},
                  events: ["shown", "exit", "cancelled"], discard: false },
                { tag: "turned busy since it was drawn", status: { dirtyCount: 1 }, turn: { busy: true, dirtyCount: 1 },
                  quiet: true, events: ["shown", "cancelled"] },
            ]
        }

        function test_confirm(data) {
            scripted.set(data.status, true)
            const dialog = makeDialog()
            dialog.requestExit()
            tryVerify(() => dialog.opened)
            if (data.turn)
                scripted.set(data.turn, data.quiet === true)
            const confirm = findChild(dialog.contentItem, "confirmButton")
            tryVerify(() => confirm.enabled)
            mouseClick(confirm)
            tryVerify(() => !dialog.visible)
            wait(150)
            compare(names(), data.events)
            if (data.discard !== undefined)
                compare(page.events[1].argument, data.discard)
        }

        function test_keepWorking() {
            scripted.set({ dirtyCount: 1 }, true)
            const dialog = makeDialog()
            dialog.requestExit()
            tryVerify(() => dialog.opened)
            mouseClick(findChild(dialog.contentItem, "cancelButton"))
            tryVerify(() => !dialog.visible)
            wait(150)
            verify(names().indexOf("exit") < 0)
            verify(names().indexOf("cancelled") > 0)
        }

        function test_dismissDuringTheHiddenWait() {
            scripted.set(busySaving, true)
            const dialog = makeDialog()
            dialog.createSteps([{ at: 200, status: {} }])
            dialog.requestExit()
            wait(100)
            dialog.dismiss()
            compare(names(), ["cancelled"])
            verify(!dialog.waitingForSave)
            compare(dialog.requestDeadline, 0)
            wait(500)
            compare(names(), ["cancelled"], "no dialog and no exit")
            verify(!dialog.visible)
        }

        // Switching the editor's document while the prompt stands, shown or still hidden.
        function test_switchingDocuments_data() {
            return [
                { tag: "while shown", status: { dirtyCount: 1 }, events: ["shown", "cancelled"] },
                { tag: "during the hidden wait", status: { busy: true, busyReason: "Saving your changes\u2026" },
                  events: ["cancelled"] },
            ]
        }

        function test_switchingDocuments(data) {
            scripted.set(data.status, true)
            const dialog = makeDialog({ document: firstDocument })
            dialog.requestExit()
            if (!data.status.busy)
                tryVerify(() => dialog.opened)
            dialog.document = secondDocument
            scripted.set({})
            wait(500)
            compare(names(), data.events)
            verify(!dialog.visible)
            verify(!dialog.waitingForSave)
        }

        function test_quitPromptIgnoresTheDocument() {
            scripted.set({ dirtyCount: 1 }, true)
            const dialog = makeDialog({ quitting: true, document: firstDocument })
            dialog.requestExit()
            tryVerify(() => dialog.opened)
            dialog.document = secondDocument
            wait(200)
            verify(dialog.opened)
            compare(names(), ["shown"])
        }

        // The grace period runs out while the GUI thread is blocked, and the save lands meanwhile: the
        // late callback still needs a click.
        function test_aChangeAfterTheDeadlineNeverExits() {
            scripted.set(busySaving, true)
            const dialog = makeDialog()
            dialog.requestExit()
            const end = Date.now() + 400
            while (Date.now() < end) {}
            scripted.set({})
            wait(400)
            compare(names(), ["shown"])
            verify(dialog.opened)
            compare(findChild(dialog.contentItem, "confirmMessage").text, "Your changes are saved.")
        }

        // The same, with the late decision made before the grace timer has had its turn.
        function test_aLateDecisionOpensTheDialog() {
            scripted.set(busySaving, true)
            const dialog = makeDialog()
            dialog.requestExit()
            const end = Date.now() + 400
            while (Date.now() < end) {}
            scripted.set({}, true)
            dialog.refreshPendingRequest()
            compare(names(), ["shown"])
            verify(!dialog.waitingForSave)
            wait(400)
            compare(names(), ["shown"])
        }

        function test_aBurstOfChangesIsJudgedOnce() {
            scripted.set(busySaving, true)
            const dialog = makeDialog()
            dialog.requestExit()
            wait(50)
            const before = scripted.reads
            scripted.set({})
            scripted.set({ dirtyCount: 1 })
            compare(names(), [])
            tryVerify(() => dialog.opened)
            compare(names(), ["shown"], "the landed state is judged, not the idle step on the way")
            compare(findChild(dialog.contentItem, "confirmMessage").text, "You have unsaved changes.")
            verify(scripted.reads - before <= 3, "one refresh for the burst, one on show")
        }

        function test_visibleDialogFollowsTheDocuments() {
            scripted.set({ dirtyCount: 1 }, true)
            const dialog = makeDialog()
            dialog.requestExit()
            tryVerify(() => dialog.opened)
            scripted.set({ dirtyCount: 0, busy: true, busyReason: "Saving your changes\u2026" })
            compare(findChild(dialog.contentItem, "confirmMessage").text, "Saving your changes\u2026")
            scripted.set({})
            compare(findChild(dialog.contentItem, "confirmMessage").text, "Your changes are saved.")
            verify(dialog.opened)
            compare(names(), ["shown"])
        }

        function test_realManagerWithASlowSave() {
            const manager = fixture.documentManager()
            const document = fixture.startSlowSave(1200)
            const dialog = createTemporaryObject(realDialogComponent, page, { documents: manager, document: document })
            page.startedAt = Date.now()
            dialog.requestExit()
            verify(dialog.waitingForSave)
            tryVerify(() => dialog.opened)
            const at = eventAt("shown")
            verify(at >= 250 && at < 1000, "shown at " + at + " ms")
            compare(shown(dialog), { title: "Close capture?", message: "Saving your changes\u2026", save: "",
                                     confirm: "Close", confirmEnabled: false, cancel: "Keep working", progress: true })
            tryCompare(findChild(dialog.contentItem, "confirmMessage"), "text", "Your changes are saved.", 10000)
            const confirm = findChild(dialog.contentItem, "confirmButton")
            verify(confirm.enabled)
            compare(confirm.text, "Close")
            wait(300)
            verify(dialog.opened)
            compare(names(), ["shown"])
            mouseClick(confirm)
            compare(names(), ["shown", "exit"])
            compare(page.events[1].argument, false)
        }

        // Each label's text inside its button, and each button inside the dialog.
        function verifyButtonsFit(dialog, when) {
            for (const name of ["confirmSaveButton", "confirmButton", "cancelButton"]) {
                const button = findChild(dialog.contentItem, name)
                const label = findChild(button, "textButtonLabel")
                verify(label.implicitWidth <= button.width - 2 * button.padding,
                       when + ": \"" + label.text + "\" is " + label.implicitWidth + " px wide in a " + button.width
                       + " px button")
                const left = label.mapToItem(button, 0, 0).x
                verify(left >= button.padding - 0.5 && left + label.implicitWidth <= button.width - button.padding + 0.5,
                       when + ": \"" + label.text + "\" runs from " + left + " to " + (left + label.implicitWidth)
                       + " in a " + button.width + " px button")
                const right = button.mapToItem(dialog.contentItem, button.width, 0).x
                verify(right <= dialog.contentItem.width + 0.5,
                       when + ": " + name + " ends at " + right + " of " + dialog.contentItem.width)
            }
        }

        // The scales the appearance slider offers, each set while the prompt is open and then undone.
        function test_buttonsFitAfterAScaleChange_data() {
            return [0.75, 0.875, 1.0, 1.125, 1.25, 1.375, 1.5].map(scale => ({ tag: scale * 100 + " %", scale: scale }))
        }

        function test_buttonsFitAfterAScaleChange(data) {
            scripted.set({ dirtyCount: 1 }, true)
            const dialog = makeDialog({ document: firstDocument })
            dialog.requestExit()
            tryVerify(() => dialog.opened)
            verifyButtonsFit(dialog, "at 100 %")
            Theme.setUiScale(data.scale)
            waitForRendering(page)
            verifyButtonsFit(dialog, "at " + data.tag)
            Theme.setUiScale(1.0)
            waitForRendering(page)
            verifyButtonsFit(dialog, "back at 100 %")
        }

        // The scale changed in the settings while the prompt was closed, as it is until the editor closes.
        function test_buttonsFitAfterAScaleChangeWhileClosed_data() {
            return test_buttonsFitAfterAScaleChange_data()
        }

        function test_buttonsFitAfterAScaleChangeWhileClosed(data) {
            scripted.set({ dirtyCount: 1 }, true)
            const dialog = makeDialog({ document: firstDocument })
            dialog.requestExit()
            tryVerify(() => dialog.opened)
            dialog.close()
            tryVerify(() => !dialog.visible)
            Theme.setUiScale(data.scale)
            waitForRendering(page)
            Theme.setUiScale(1.0)
            waitForRendering(page)
            dialog.requestExit()
            tryVerify(() => dialog.opened)
            verifyButtonsFit(dialog, "back at 100 %")
            dialog.close()
            tryVerify(() => !dialog.visible)
            Theme.setUiScale(data.scale)
            waitForRendering(page)
            dialog.requestExit()
            tryVerify(() => dialog.opened)
            verifyButtonsFit(dialog, "at " + data.tag)
        }

        function cleanup() {
            Theme.setUiScale(1.0)
        }
    }
}
