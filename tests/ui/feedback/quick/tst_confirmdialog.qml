import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The confirmation dialog's signals for each way out, its modality, the checkbox's reset and keyboard
// reach, and its lines.
Item {
    id: page
    width: 800
    height: 600

    property int clicksBeneath: 0
    property var events: []

    MouseArea {
        anchors.fill: parent
        onClicked: page.clicksBeneath++
    }

    Component {
        id: dialogComponent
        ConfirmDialog {
            onConfirmed: page.events.push({ name: "confirmed", at: Date.now() })
            onSaved: page.events.push({ name: "saved", at: Date.now() })
            onCancelled: page.events.push({ name: "cancelled", at: Date.now() })
        }
    }

    UiTestCase {
        name: "ConfirmDialog"
        when: windowShown

        function init() {
            page.events = []
            page.clicksBeneath = 0
        }

        function openDialog(properties) {
            const dialog = createTemporaryObject(dialogComponent, page, properties || {})
            verify(dialog)
            dialog.open()
            tryVerify(() => dialog.opened)
            return dialog
        }

        function names() {
            return page.events.map(event => event.name)
        }

        function button(dialog, name) {
            return findChild(dialog.contentItem, name)
        }

        // Each way out of the dialog: what arrives at once, and what has arrived once it is closed.
        function test_waysOut_data() {
            return [
                { tag: "Cancel", press: "cancelButton", atOnce: ["cancelled"], after: ["cancelled", "cancelled"] },
                { tag: "Confirm", press: "confirmButton", atOnce: ["confirmed"], after: ["confirmed", "cancelled"] },
                { tag: "Escape", key: Qt.Key_Escape, atOnce: [], after: ["cancelled"] },
                { tag: "Escape without a cancel button", key: Qt.Key_Escape, properties: { cancelText: "" },
                  atOnce: [], after: ["cancelled"] },
            ]
        }

        function test_waysOut(data) {
            const dialog = openDialog(data.properties)
            if (data.press)
                mouseClick(button(dialog, data.press))
            else
                keyClick(data.key)
            compare(names(), data.atOnce)
            const pressed = Date.now()
            tryVerify(() => !dialog.visible)
            wait(200)
            compare(names(), data.after)
            if (data.after.length === 2) {
                const gap = page.events[1].at - page.events[0].at
                verify(gap >= 80 && gap < 1000, "the closing took " + gap + " ms")
            }
        }

        function test_withoutCancelTextOnlyConfirmRemains() {
            const dialog = openDialog({ cancelText: "" })
            verify(!button(dialog, "cancelButton").visible)
            verify(!button(dialog, "confirmSaveButton").visible)
            const confirm = button(dialog, "confirmButton")
            verify(confirm.visible)
            const right = confirm.mapToItem(dialog.contentItem, confirm.width, 0).x
            compare(right, dialog.contentItem.width, "at the right edge")
        }

        function test_leftButtonSavesAndStays() {
            const dialog = openDialog({ saveText: "Save" })
            mouseClick(button(dialog, "confirmSaveButton"))
            wait(300)
            compare(names(), ["saved"])
            verify(dialog.opened)
        }

        function test_disabledButtonsIgnoreClicks() {
            const dialog = openDialog({ saveText: "Save", saveEnabled: false, confirmEnabled: false })
            mouseClick(button(dialog, "confirmSaveButton"))
            mouseClick(button(dialog, "confirmButton"))
            wait(200)
            compare(names(), [])
            verify(dialog.opened)
        }

        function test_clickOutsideDoesNothingWhileModal() {
            const dialog = openDialog()
            mouseClick(page, 20, 20)
            mouseClick(page, 780, 580)
            wait(200)
            verify(dialog.opened)
            compare(names(), [])
            compare(page.clicksBeneath, 0)
        }

        function test_tickIsGoneAtTheNextOpening() {
            const dialog = openDialog({ showDontAskAgain: true })
            const checkbox = findChild(dialog.contentItem, "confirmDontAskAgain")
            mouseClick(findChild(checkbox, "checkboxBox"))
            verify(dialog.dontAskAgain)
            mouseClick(button(dialog, "cancelButton"))
            tryVerify(() => !dialog.visible)
            dialog.open()
            tryVerify(() => dialog.opened)
            verify(!dialog.dontAskAgain)
            verify(!checkbox.checked)
        }

        function test_tabReachesTheCheckboxAndSpaceTogglesIt() {
            const dialog = openDialog({ showDontAskAgain: true, saveText: "Save" })
            const box = findChild(findChild(dialog.contentItem, "confirmDontAskAgain"), "checkboxBox")
            keyClick(Qt.Key_Tab)
            verify(box.activeFocus)
            keyClick(Qt.Key_Space)
            verify(dialog.dontAskAgain)
            keyClick(Qt.Key_Space)
            verify(!dialog.dontAskAgain)
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Enter)
            compare(names(), [], "Return and Enter do nothing")
        }

        function test_longDetailIsOneLineElidedAtTheStart() {
            const path = "/home/someone/Pictures/Kestrelio/captures/2026/December/a very long folder name/" +
                         "Capture 2026-12-27 at 09.15.04.kescapture"
            const dialog = openDialog({ detailText: path })
            const detail = findChild(dialog.contentItem, "confirmDetail")
            compare(detail.lineCount, 1)
            verify(detail.truncated)
            metrics.font = detail.font
            metrics.text = path
            metrics.elideWidth = detail.width
            verify(metrics.elidedText.startsWith("\u2026"), metrics.elidedText)
            verify(metrics.elidedText.endsWith("09.15.04.kescapture"))
        }

        function test_longTextsWrapAndTheDialogGrows() {
            const dialog = openDialog()
            const shortHeight = dialog.height
            const longText = "Every capture in this folder will be moved to the trash, and the history will forget them"
            dialog.title = longText
            dialog.message = longText + " " + longText
            const title = findChild(dialog.contentItem, "confirmTitle")
            const message = findChild(dialog.contentItem, "confirmMessage")
            verify(title.lineCount > 1)
            verify(message.lineCount > 2)
            verify(!title.truncated && !message.truncated)
            tryVerify(() => dialog.height > shortHeight)
            compare(dialog.height, dialog.contentItem.implicitHeight + 2 * Theme.spacing.lg)
        }

        function test_progressBarRunsOnlyWhileShownAndVisible() {
            const dialog = openDialog({ progressVisible: true })
            const bar = findChild(dialog.contentItem, "confirmProgress")
            const sweep = findChild(bar, "progressSweep")
            verify(sweep.running)
            compare(bar.width, dialog.contentItem.width)
            dialog.progressVisible = false
            verify(!sweep.running)
            dialog.progressVisible = true
            verify(sweep.running)
            dialog.close()
            tryVerify(() => !dialog.visible)
            verify(!sweep.running)
        }
    }

    TextMetrics {
        id: metrics
        elide: Text.ElideLeft
    }
}
