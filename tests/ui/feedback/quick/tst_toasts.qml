import QtQuick
import QtQuick.Templates as T
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components
import com.orvendale.platform

// The toast queue and its rules, silenced keys in this process and the next, the countdown under the
// pointer, clicks through a toast's body, and a toast's lines.
Item {
    id: page
    width: 800
    height: 600

    property int clicksBeneath: 0

    MouseArea {
        anchors.fill: parent
        onClicked: page.clicksBeneath++
    }

    // As the editor holds it: in the window's popup layer, above everything.
    ToastManager {
        id: manager
        parent: page.T.Overlay.overlay
        anchors.fill: parent
        z: 10000
    }

    UiTestCase {
        name: "Toasts"
        when: windowShown

        function init() {
            mouseMove(page, 10, 590)
        }

        function cleanup() {
            while (manager.toastModel.count > 0)
                manager.removeToast(0)
            SettingsManager.resetSuppressedToasts()
            page.clicksBeneath = 0
        }

        function entries() {
            const list = []
            for (let i = 0; i < manager.toastModel.count; ++i) {
                const entry = manager.toastModel.get(i)
                list.push({ title: entry.toastTitle, message: entry.toastMessage, state: entry.toastState,
                            duration: entry.toastDuration, key: entry.dismissKey })
            }
            return list
        }

        function titles() {
            return entries().map(entry => entry.title)
        }

        function toasts() {
            const column = findChild(manager, "toastColumn")
            const items = []
            for (let i = 0; i < column.children.length; ++i) {
                if (column.children[i].objectName === "toast")
                    items.push(column.children[i])
            }
            return items.sort((a, b) => a.index - b.index)
        }

        // Lets the add transitions finish, during which a new toast passes over the older ones.
        function settle() {
            const items = toasts()
            tryVerify(() => items.every(toast => toast.opacity === 1))
            wait(200)
        }

        function numbered(count) {
            const steps = []
            for (let i = 1; i <= count; ++i)
                steps.push(["add", "T" + i])
            return steps
        }

        // Each step is ["add", title, message, state, duration, key], ["remove", index] or
        // ["silence", key]; the list is then compared title by title.
        function test_queue_data() {
            return [
                { tag: "a sixth toast removes the oldest", steps: numbered(6),
                  titles: ["T2", "T3", "T4", "T5", "T6"] },
                { tag: "unkeyed toasts are never merged", steps: [["add", "Same"], ["add", "Same"]],
                  titles: ["Same", "Same"] },
                { tag: "a key on screen drops a second request whatever its text",
                  steps: [["add", "First", "one", 1, 0, "k"], ["add", "Second", "two", 3, 3000, "k"]],
                  titles: ["First"] },
                { tag: "once gone the key shows again",
                  steps: [["add", "First", "", 1, 0, "k"], ["remove", 0], ["add", "Second", "", 1, 0, "k"]],
                  titles: ["Second"] },
                { tag: "a silenced key is dropped",
                  steps: [["silence", "quiet"], ["add", "Quiet", "", 1, 0, "quiet"], ["add", "Loud"]],
                  titles: ["Loud"] },
                { tag: "a silenced request while five show changes nothing",
                  steps: numbered(5).concat([["silence", "quiet"], ["add", "Quiet", "", 1, 0, "quiet"]]),
                  titles: ["T1", "T2", "T3", "T4", "T5"] },
                { tag: "a keyed duplicate while five show keeps the oldest",
                  steps: [["add", "K", "", 1, 0, "k"]].concat(numbered(4), [["add", "K again", "", 1, 0, "k"]]),
                  titles: ["K", "T1", "T2", "T3", "T4"] },
                { tag: "out of range removals do nothing",
                  steps: numbered(2).concat([["remove", -1], ["remove", 2], ["remove", 7]]), titles: ["T1", "T2"] },
                { tag: "a removal in the middle", steps: numbered(3).concat([["remove", 1]]), titles: ["T1", "T3"] },
            ]
        }

        function test_queue(data) {
            for (const step of data.steps) {
                if (step[0] === "add")
                    manager.addToast(step[1], step[2], step[3], step[4], step[5])
                else if (step[0] === "remove")
                    manager.removeToast(step[1])
                else
                    SettingsManager.suppressToast(step[1])
            }
            compare(titles(), data.titles)
            compare(toasts().length, data.titles.length)
        }

        // What a request's arguments become on the entry and on the toast drawn for it.
        function test_requestDefaults_data() {
            return [
                { tag: "showToast() without arguments", args: [],
                  entry: { title: "", message: "", state: EditorTypes.ToastState.Info, duration: 5000, key: "" },
                  shownTitle: "Info" },
                { tag: "a duration of 0", args: ["Copied", "", EditorTypes.ToastState.Success, 0],
                  entry: { title: "Copied", message: "", state: EditorTypes.ToastState.Success, duration: 5000, key: "" },
                  shownTitle: "Copied" },
                { tag: "a negative duration", args: ["", "Too big", EditorTypes.ToastState.Warning, -200],
                  entry: { title: "", message: "Too big", state: EditorTypes.ToastState.Warning, duration: 5000, key: "" },
                  shownTitle: "Warning" },
                { tag: "state 7 shows as Info", args: ["", "", 7, 3000],
                  entry: { title: "", message: "", state: 7, duration: 3000, key: "" }, shownTitle: "Info" },
                { tag: "an error with a key", args: ["", "Disk full", EditorTypes.ToastState.Error, 4000, "disk"],
                  entry: { title: "", message: "Disk full", state: EditorTypes.ToastState.Error, duration: 4000, key: "disk" },
                  shownTitle: "Error" },
            ]
        }

        function test_requestDefaults(data) {
            EditorEvents.showToast.apply(EditorEvents, data.args)
            compare(entries(), [data.entry])
            const toast = toasts()[0]
            compare(findChild(toast, "toastTitle").text, data.shownTitle)
            compare(findChild(toast, "toastMessage").visible, data.entry.message !== "")
            compare(findChild(toast, "toastDontShowAgain").visible, data.entry.key !== "")
        }

        function test_nullTextsBecomeEmpty() {
            manager.addToast(null, undefined, undefined, undefined, null)
            compare(entries(), [{ title: "", message: "", state: EditorTypes.ToastState.Info, duration: 5000, key: "" }])
        }

        function test_othersSlideUpWhenTheOldestGoes() {
            for (let i = 1; i <= 5; ++i)
                manager.addToast("T" + i, "", 1, 0, "")
            settle()
            const slots = toasts().map(toast => toast.y)
            const started = Date.now()
            manager.addToast("T6", "", 1, 0, "")
            const now = toasts()
            compare(now.map(toast => toast.title), ["T2", "T3", "T4", "T5", "T6"], "the oldest went at once")
            verify(now[0].y > slots[0], "T2 starts from its old place")
            tryCompare(now[0], "y", slots[0], 1000)
            const took = Date.now() - started
            verify(took >= 100 && took < 800, "slid up in " + took + " ms")
            compare(now[3].y, slots[3])
        }

        function test_dontShowAgainSilencesTheKeyHereAndInTheNextProcess() {
            manager.addToast("Too big", "The artboard is at its largest.", EditorTypes.ToastState.Warning, 0,
                             "maxArtboardSize")
            settle()
            mouseClick(findChild(toasts()[0], "toastDontShowAgain"))
            compare(manager.toastModel.count, 0, "the toast goes")
            compare(fixture.setting("toasts/suppressed/maxArtboardSize"), true)
            manager.addToast("Again", "", EditorTypes.ToastState.Warning, 0, "maxArtboardSize")
            compare(manager.toastModel.count, 0, "dropped in this process")
            compare(fixture.toastsInSecondProcess(["maxArtboardSize", "other"]), 1, "and in the next")

            SettingsManager.resetSuppressedToasts()
            manager.addToast("Again", "", EditorTypes.ToastState.Warning, 0, "maxArtboardSize")
            compare(titles(), ["Again"])
            compare(fixture.toastsInSecondProcess(["maxArtboardSize", "other"]), 2)
        }

        function test_dismissButton() {
            manager.addToast("One", "", 1, 0, "")
            manager.addToast("Two", "", 1, 0, "")
            settle()
            mouseClick(findChild(toasts()[0], "toastDismiss"))
            compare(titles(), ["Two"])
        }

        function test_pointerHoldsTheCountdown() {
            manager.addToast("Held", "", 1, 2000, "")
            settle()
            const toast = toasts()[0]
            mouseMove(toast, 20, toast.height / 2)
            const held = toast.progress
            wait(10000)
            compare(manager.toastModel.count, 1, "stays under the pointer")
            compare(toast.progress, held, "the countdown stood still")
            const left = Date.now()
            mouseMove(page, 10, 590)
            tryCompare(manager.toastModel, "count", 0, 5000)
            const rest = Date.now() - left
            const expected = held * 2000
            verify(rest >= expected - 150 && rest <= expected + 1500,
                   "ran out its remaining " + Math.round(expected) + " ms in " + rest + " ms")
        }

        function test_clickOnTheBodyReachesTheItemBeneath() {
            manager.addToast("Body", "A message to click on", 1, 0, "")
            settle()
            const toast = toasts()[0]
            const message = findChild(toast, "toastMessage")
            const at = message.mapToItem(page, message.width / 2, message.height / 2)
            mouseClick(page, at.x, at.y)
            compare(page.clicksBeneath, 1)
            compare(manager.toastModel.count, 1, "the toast stays")
        }

        function test_lines() {
            const longText = "A title that goes on and on well past the width of any toast that this editor could show"
            manager.addToast("Short", "", 1, 0, "")
            manager.addToast(longText, longText + " " + longText + " " + longText + " " + longText, 1, 0, "")
            const items = toasts()
            compare(items[0].height, Theme.s(36), "no message: the smallest toast")
            const title = findChild(items[1], "toastTitle")
            compare(title.lineCount, 1)
            verify(title.truncated)
            const message = findChild(items[1], "toastMessage")
            compare(message.lineCount, 3)
            verify(message.truncated)
            verify(items[1].height > Theme.s(36))
            compare(items[1].width, Theme.s(320))
        }
    }
}
