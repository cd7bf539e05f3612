import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The options popup beside a trigger: where the box and its chrome sit, the slide on a clock the test
// moves, which chips are marked, and what a chip's click reports.
Item {
    id: page
    width: 500
    height: 300

    readonly property var threeRows: [{ value: 5, text: "Region" }, { value: 6, text: "Screen" }, { value: 7, text: "Window" }]

    Component {
        id: triggerComponent

        Rectangle {
            property alias popup: popup
            property var rows: page.threeRows
            property var current: 5
            property var comparator: function(a, b) { return a === b }
            property bool toLeft: false
            x: 200
            y: 120
            width: 29
            height: 29
            color: "grey"

            OptionsPopup {
                id: popup
                options: parent.rows
                currentValue: parent.current
                compareValues: parent.comparator
                openToLeft: parent.toLeft
            }
        }
    }

    SignalSpy {
        id: selectedSpy
        signalName: "selected"
    }

    UiTestCase {
        name: "OptionsPopup"
        when: windowShown

        function init() {
            mouseMove(page, 5, 5)
            selectedSpy.clear()
        }

        function cleanup() {
            probe.releaseAnimationClock()
            Theme.setUiScale(1.0)
        }

        function create(properties) {
            const trigger = createTemporaryObject(triggerComponent, page, properties)
            verify(trigger)
            selectedSpy.target = trigger.popup
            return trigger
        }

        function openFully(popup) {
            popup.open()
            tryCompare(popup, "opened", true)
            tryCompare(popup, "slideX", popup.restX)
        }

        function chips(popup) {
            const row = findChild(popup.contentItem, "popupRow")
            const found = []
            for (let i = 0; i < row.children.length; ++i) {
                if (row.children[i].objectName === "optionButton")
                    found.push(row.children[i])
            }
            return found.sort((a, b) => a.x - b.x)
        }

        function labels(popup) {
            return chips(popup).map(chip => findChild(chip, "optionText").text)
        }

        function markedLabels(popup) {
            return chips(popup).filter(chip => chip.marked).map(chip => findChild(chip, "optionText").text)
        }

        function chrome(popup) {
            return findChild(popup.contentItem, "chrome")
        }

        function test_placement_data() {
            return [
                { tag: "to the right", toLeft: false },
                { tag: "to the left", toLeft: true }
            ]
        }

        function test_placement(data) {
            const trigger = create({ toLeft: data.toLeft })
            const popup = trigger.popup
            openFully(popup)
            const chromeItem = chrome(popup)
            compare(chromeItem.height, 24)
            compare(popup.height, 40)
            compare(popup.y, -5.5)
            // The chrome's trigger-side edge, in the trigger's coordinates, at rest.
            if (data.toLeft) {
                compare(popup.x, -(chromeItem.width + 10))
                compare(popup.x + chromeItem.x + chromeItem.width, -2)
            } else {
                compare(popup.x, 29 + 2)
                compare(popup.x + chromeItem.x, 29 + 2)
            }
            // The chrome is centred on the trigger.
            compare(popup.y + chromeItem.y + chromeItem.height / 2, 29 / 2)
        }

        function test_slide_data() {
            return [
                { tag: "to the right", toLeft: false },
                { tag: "to the left", toLeft: true }
            ]
        }

        // At halfway through the opening an out-cubic slide has covered 87.5 % of the way, and an in-cubic
        // closing 12.5 %; both start and end with the chrome wholly behind the trigger-side edge.
        function test_slide(data) {
            const trigger = create({ toLeft: data.toLeft })
            const popup = trigger.popup
            const clipper = popup.contentItem
            const chromeItem = chrome(popup)
            verify(clipper.clip)
            probe.holdAnimationClock()
            popup.open()
            wait(0)
            probe.advanceAnimationClock(0)
            const travel = popup.restX - popup.tuckedX
            compare(Math.abs(travel), chromeItem.width)
            compare(popup.slideX, popup.tuckedX)
            if (data.toLeft)
                verify(popup.slideX >= clipper.width, "tucked behind the right edge")
            else
                verify(popup.slideX + chromeItem.width <= 0, "tucked behind the left edge")

            probe.advanceAnimationClock(75)
            fuzzyCompare(popup.slideX, popup.tuckedX + travel * 0.875, 0.6)
            probe.advanceAnimationClock(74)
            verify(popup.slideX !== popup.restX, "still moving at 149 ms")
            probe.advanceAnimationClock(20)
            compare(popup.slideX, popup.restX)
            tryCompare(popup, "opened", true)

            popup.close()
            wait(0)
            probe.advanceAnimationClock(0)
            probe.advanceAnimationClock(50)
            fuzzyCompare(popup.slideX, popup.restX - travel * 0.125, 0.6)
            verify(popup.visible, "visible during the closing slide")
            probe.advanceAnimationClock(60)
            compare(popup.slideX, popup.tuckedX)
            tryCompare(popup, "visible", false)
        }

        function test_marking_data() {
            return [
                { tag: "no match", rows: [{ value: 1, text: "A" }, { value: 2, text: "B" }], current: 3, marked: [] },
                { tag: "one match", rows: [{ value: 1, text: "A" }, { value: 2, text: "B" }], current: 2, marked: ["B"] },
                { tag: "several equal rows", rows: [{ value: "x", text: "A" }, { value: "y", text: "B" }, { value: "x", text: "C" }],
                  current: "x", marked: ["A", "C"] },
                { tag: "strict: a string is not its number", rows: [{ value: 1, text: "A" }], current: "1", marked: [] },
                { tag: "tolerant comparator", rows: [{ value: 0.5, text: "50%" }, { value: 1.0, text: "100%" }], current: 0.505,
                  tolerant: true, marked: ["50%"] },
                { tag: "tolerant comparator, too far", rows: [{ value: 0.5, text: "50%" }], current: 0.52, tolerant: true, marked: [] }
            ]
        }

        function test_marking(data) {
            const properties = { rows: data.rows, current: data.current }
            if (data.tolerant)
                properties.comparator = function(a, b) { return Math.abs(a - b) < 0.01 }
            const trigger = create(properties)
            openFully(trigger.popup)
            compare(markedLabels(trigger.popup), data.marked)
            for (const chip of chips(trigger.popup)) {
                const label = findChild(chip, "optionText")
                tryVerify(() => Qt.colorEqual(chip.color, chip.marked ? Theme.colors.accent : "transparent"))
                tryVerify(() => Qt.colorEqual(label.color, chip.marked ? Theme.colors.accentForeground : Theme.colors.foregroundSubtle))
            }
        }

        function test_hoveredChip() {
            const trigger = create({ current: 5 })
            openFully(trigger.popup)
            const [region, screen] = chips(trigger.popup)
            mouseMove(screen, screen.width / 2, screen.height / 2)
            tryVerify(() => Qt.colorEqual(screen.color, Theme.colors.surfaceHover))
            tryVerify(() => Qt.colorEqual(findChild(screen, "optionText").color, Theme.colors.foreground))
            mouseMove(region, region.width / 2, region.height / 2)
            // A marked chip keeps its accent under the pointer; the other one returns to rest.
            tryVerify(() => Qt.colorEqual(screen.color, "transparent"))
            verify(Qt.colorEqual(region.color, Theme.colors.accent))
        }

        function test_clickReportsAndCloses_data() {
            return [
                { tag: "another chip", chip: 2, value: 7 },
                { tag: "the marked chip", chip: 0, value: 5 }
            ]
        }

        function test_clickReportsAndCloses(data) {
            const trigger = create({ current: 5 })
            const popup = trigger.popup
            openFully(popup)
            let visibleAtSignal = null
            selectedSpy.target.selected.connect(() => visibleAtSignal = popup.opened)
            const chip = chips(popup)[data.chip]
            mouseClick(chip, chip.width / 2, chip.height / 2)
            compare(selectedSpy.count, 1)
            compare(selectedSpy.signalArguments[0][0], data.value)
            compare(visibleAtSignal, true, "selected comes before the close")
            tryCompare(popup, "visible", false)
            // The popup keeps no choice of its own.
            compare(trigger.current, 5)
        }

        function test_markFollowsCurrentValueWhileOpen() {
            const trigger = create({ current: 5 })
            openFully(trigger.popup)
            compare(markedLabels(trigger.popup), ["Region"])
            trigger.current = 7
            compare(markedLabels(trigger.popup), ["Window"])
            const [region, , window] = chips(trigger.popup)
            tryVerify(() => Qt.colorEqual(window.color, Theme.colors.accent))
            tryVerify(() => Qt.colorEqual(region.color, "transparent"))
        }

        function test_emptyOptions() {
            const trigger = create({ rows: [] })
            openFully(trigger.popup)
            const chromeItem = chrome(trigger.popup)
            compare(chromeItem.width, 4)
            compare(chromeItem.height, 4)
            compare(chips(trigger.popup).length, 0)
        }

        function test_arrayOrderOnEitherSide_data() {
            return [
                { tag: "to the right", toLeft: false },
                { tag: "to the left", toLeft: true }
            ]
        }

        function test_arrayOrderOnEitherSide(data) {
            const trigger = create({ toLeft: data.toLeft })
            openFully(trigger.popup)
            compare(labels(trigger.popup), ["Region", "Screen", "Window"])
            const row = chips(trigger.popup)
            const nearest = data.toLeft ? row[row.length - 1] : row[0]
            const nearestX = nearest.mapToItem(trigger, data.toLeft ? nearest.width : 0, 0).x
            // The chip next to the trigger is the last row's when the popup opens to the left.
            verify(data.toLeft ? nearestX < 0 && nearestX > -10 : nearestX > 29 && nearestX < 39, "" + nearestX)
        }

        function test_chipSize() {
            const trigger = create({ rows: [{ value: 1, text: "Window" }] })
            openFully(trigger.popup)
            const chip = chips(trigger.popup)[0]
            const label = findChild(chip, "optionText")
            compare(chip.height, 20)
            compare(chip.width, label.implicitWidth + 8)
            compare(chrome(trigger.popup).width, chip.width + 4)
        }

        function test_escapeAndPressOutsideClose_data() {
            return [
                { tag: "Escape", escape: true },
                { tag: "a press outside", escape: false }
            ]
        }

        function test_escapeAndPressOutsideClose(data) {
            const trigger = create({})
            const popup = trigger.popup
            openFully(popup)
            if (data.escape)
                keyClick(Qt.Key_Escape)
            else
                mousePress(page, 20, 250)
            tryCompare(popup, "visible", false)
            if (!data.escape)
                mouseRelease(page, 20, 250)
        }

        function test_scaledGeometry() {
            Theme.setUiScale(2.0)
            const trigger = create({ toLeft: true })
            trigger.width = 58
            trigger.height = 58
            openFully(trigger.popup)
            const chromeItem = chrome(trigger.popup)
            compare(chromeItem.height, 48)
            compare(trigger.popup.height, 80)
            compare(trigger.popup.x, -(chromeItem.width + 20))
            compare(trigger.popup.y, (58 - 48) / 2 - 16)
        }
    }
}
