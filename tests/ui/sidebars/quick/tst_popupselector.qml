import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The popup selector: its label and width, its trigger and the popup beside it, its look while hovered or
// open, and its tooltip.
Item {
    id: page
    width: 500
    height: 300

    readonly property var scaleRows: [{ value: 0.25, text: "25%" }, { value: 0.5, text: "50%" }, { value: 1.0, text: "100%" }]

    Component {
        id: selectorComponent

        PopupSelector {
            x: 100
            y: 120
            options: page.scaleRows
            currentValue: 0.5
        }
    }

    SignalSpy {
        id: selectedSpy
        signalName: "selected"
    }

    UiTestCase {
        name: "PopupSelector"
        when: windowShown

        function init() {
            mouseMove(page, 5, 5)
            selectedSpy.clear()
        }

        function cleanup() {
            Theme.setUiScale(1.0)
        }

        function create(properties) {
            const selector = createTemporaryObject(selectorComponent, page, properties)
            verify(selector)
            selectedSpy.target = selector
            return selector
        }

        function popupOf(selector) {
            return findChild(selector, "popup")
        }

        function clickTrigger(selector) {
            mouseClick(selector, selector.width / 2, selector.height / 2)
        }

        // Qt's coarse timers may fire up to 5 % early.
        function earliest(ms) {
            return ms * 0.95 - 5
        }

        function msUntil(condition, timeout) {
            const start = Date.now()
            while (!condition()) {
                if (Date.now() - start > timeout)
                    return -1
                wait(5)
            }
            return Date.now() - start
        }

        function test_label_data() {
            return [
                { tag: "a format", properties: { options: [{ value: "PNG", text: "PNG" }], currentValue: "PNG" }, label: "PNG" },
                { tag: "a number", properties: { currentValue: 0.5 }, label: "0.5" },
                { tag: "its own display text", properties: { currentValue: 0.5, displayText: "50%" }, label: "50%" },
                { tag: "a value no option matches", properties: { currentValue: 0.333, displayText: "33%" }, label: "33%" }
            ]
        }

        function test_label(data) {
            const selector = create(data.properties)
            compare(findChild(selector, "triggerText").text, data.label)
        }

        function test_width_data() {
            return [
                { tag: "the first option's text", properties: {}, measured: "25%" },
                { tag: "its own text", properties: { maxWidthText: "WEBP" }, measured: "WEBP" },
                { tag: "no options", properties: { options: [] }, measured: "" }
            ]
        }

        // Only the measured text sets the width: the label is neither the measure nor clipped by it.
        function test_width(data) {
            const selector = create(data.properties)
            const label = findChild(selector, "triggerText")
            const measure = Qt.createQmlObject('import com.orvendale.components; Text { font: Theme.typography.labelXxsCondensed }', selector)
            measure.text = data.measured
            compare(selector.implicitWidth, measure.implicitWidth + 8)
            compare(selector.implicitHeight, 16)
            if (data.measured === "")
                compare(selector.width, 8)
            selector.displayText = "A label far wider than the selector"
            compare(selector.implicitWidth, measure.implicitWidth + 8)
            verify(label.x < 0 && label.x + label.width > selector.width, "runs past both edges")
            // Centring snaps to whole pixels.
            fuzzyCompare(label.x + label.width / 2, selector.width / 2, 0.5)
            measure.destroy()
        }

        function test_stretchedTriggerFillsTheWidth() {
            const selector = create({})
            selector.width = 80
            const trigger = findChild(selector, "triggerButton")
            compare(trigger.width, 80)
            compare(findChild(selector, "triggerMouseArea").width, 80)
            const label = findChild(selector, "triggerText")
            fuzzyCompare(label.x + label.width / 2, 40, 0.5)
            clickTrigger(selector)
            tryCompare(popupOf(selector), "opened", true)
            compare(popupOf(selector).x, 80 + 2)
        }

        function test_triggerToggles() {
            const selector = create({})
            const popup = popupOf(selector)
            clickTrigger(selector)
            tryCompare(popup, "opened", true)
            compare(popup.openToLeft, false)
            compare(popup.anchorHeight, 16)
            clickTrigger(selector)
            tryCompare(popup, "visible", false)
            clickTrigger(selector)
            tryCompare(popup, "opened", true)
        }

        // Held past the closing slide, a press that closed the popup by itself let the release open it again.
        function test_heldPressOnTheTriggerCloses() {
            const selector = create({})
            const popup = popupOf(selector)
            clickTrigger(selector)
            tryCompare(popup, "opened", true)
            mousePress(selector, selector.width / 2, selector.height / 2)
            wait(200)
            mouseRelease(selector, selector.width / 2, selector.height / 2)
            tryCompare(popup, "visible", false)
            wait(200)
            compare(popup.visible, false)
        }

        function test_pickReportsWithoutChangingTheChoice_data() {
            return [
                { tag: "another chip", chip: 2, value: 1.0 },
                { tag: "the marked chip", chip: 1, value: 0.5 }
            ]
        }

        function test_pickReportsWithoutChangingTheChoice(data) {
            const selector = create({ displayText: "50%" })
            const popup = popupOf(selector)
            clickTrigger(selector)
            tryCompare(popup, "opened", true)
            const row = findChild(popup.contentItem, "popupRow")
            const chips = []
            for (let i = 0; i < row.children.length; ++i) {
                if (row.children[i].objectName === "optionButton")
                    chips.push(row.children[i])
            }
            chips.sort((a, b) => a.x - b.x)
            compare(chips.filter(chip => chip.marked).length, 1)
            verify(chips[1].marked)
            mouseClick(chips[data.chip], 3, 3)
            compare(selectedSpy.count, 1)
            compare(selectedSpy.signalArguments[0][0], data.value)
            tryCompare(popup, "visible", false)
            compare(selector.currentValue, 0.5)
            compare(findChild(selector, "triggerText").text, "50%")
        }

        function test_look_data() {
            return [
                { tag: "at rest", hover: false, open: false, lit: false },
                { tag: "hovered", hover: true, open: false, lit: true },
                { tag: "open, pointer elsewhere", hover: false, open: true, lit: true }
            ]
        }

        function test_look(data) {
            const selector = create({})
            const trigger = findChild(selector, "triggerButton")
            const label = findChild(selector, "triggerText")
            if (data.open) {
                clickTrigger(selector)
                tryCompare(popupOf(selector), "opened", true)
                mouseMove(page, 5, 290)
            } else if (data.hover) {
                mouseMove(selector, 4, 4)
            }
            tryVerify(() => Qt.colorEqual(trigger.border.color, data.lit ? Theme.colors.surfaceHover : "transparent"))
            tryVerify(() => Qt.colorEqual(label.color, data.lit ? Theme.colors.foreground : Theme.colors.foregroundSubtle))
            compare(trigger.border.width, 1)
            verify(Qt.colorEqual(trigger.color, "transparent"))
        }

        function test_tooltipTimingAndPlace() {
            const selector = create({ tooltip: "Export scale" })
            const tip = findChild(selector, "selectorToolTip")
            mouseMove(selector, 4, 4)
            const shownAfter = msUntil(() => tip.visible, 3000)
            verify(shownAfter >= earliest(1000), "shown after " + shownAfter + " ms")
            tryCompare(tip, "opened", true)
            const box = tip.background.mapToItem(selector, 0, 0)
            compare(box.x, selector.width + 8)
            compare(box.y, (selector.height - tip.height) / 2)
        }

        function test_noTooltipWhileOpen() {
            const selector = create({ tooltip: "Export scale" })
            const tip = findChild(selector, "selectorToolTip")
            const popup = popupOf(selector)
            mouseMove(selector, 4, 4)
            tryVerify(() => tip.visible, 3000)
            clickTrigger(selector)
            verify(!tip.visible, "goes when the popup opens")
            wait(1300)
            verify(!tip.visible, "stays away while the popup is open")
            clickTrigger(selector)
            tryCompare(popup, "visible", false)
            const shownAfter = msUntil(() => tip.visible, 3000)
            verify(shownAfter >= earliest(1000) - 100, "back after " + shownAfter + " ms")
        }

        function test_noTooltipWithoutText() {
            const selector = create({ tooltip: "" })
            mouseMove(selector, 4, 4)
            wait(1300)
            verify(!findChild(selector, "selectorToolTip").visible)
        }
    }
}
