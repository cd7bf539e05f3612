import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components

// The capture bar at the window's right edge: its size, the mode each button asks for, the delayed
// button's choice and label, tooltips on the left, and the presses it keeps from the canvas beneath.
Item {
    id: page
    width: 500
    height: 400

    MouseArea {
        id: canvas
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        property int presses: 0
        onPressed: ++presses
    }

    Component {
        id: barComponent

        CaptureBar {
            x: page.width - width
            y: 40
        }
    }

    SignalSpy { id: requestSpy; signalName: "captureRequested" }

    UiTestCase {
        name: "CaptureBar"
        when: windowShown

        function init() {
            mouseMove(page, 5, 380)
            canvas.presses = 0
            requestSpy.clear()
        }

        function cleanup() {
            Theme.setUiScale(1.0)
        }

        function create(properties) {
            const bar = createTemporaryObject(barComponent, page, properties)
            verify(bar)
            requestSpy.target = bar
            return bar
        }

        function delayedButton(bar) {
            return findChild(bar, "delayedButton")
        }

        function openDelayedPopup(bar) {
            const button = delayedButton(bar)
            mouseClick(button, button.bandWidth / 2, button.height / 2)
            const popup = findChild(button, "popup")
            tryCompare(popup, "opened", true)
            return popup
        }

        function chipsOf(popup) {
            const row = findChild(popup.contentItem, "popupRow")
            const chips = []
            for (let i = 0; i < row.children.length; ++i) {
                if (row.children[i].objectName === "optionButton")
                    chips.push(row.children[i])
            }
            return chips.sort((a, b) => a.x - b.x)
        }

        function test_size_data() {
            return [
                { tag: "with scan codes", scan: true, height: 226 },
                { tag: "without scan codes", scan: false, height: 193 }
            ]
        }

        function test_size(data) {
            const bar = create({ showScanCodes: data.scan })
            compare(bar.width, 37)
            compare(bar.height, data.height)
            compare(findChild(bar, "capture_qrButton").visible, data.scan)
            const button = delayedButton(bar)
            compare(button.width, 29)
            compare(button.height, 29)
        }

        function test_order() {
            const bar = create({})
            const names = ["capture_regionButton", "capture_windowButton", "capture_screenButton", "capture_scrollingButton",
                           "capture_qrButton", "delayedButton"]
            const ys = names.map(name => findChild(bar, name).y)
            for (let i = 1; i < ys.length; ++i)
                compare(ys[i] - ys[i - 1], 29 + 4, names[i])
            for (const name of names) {
                const button = findChild(bar, name)
                compare(button.x + button.width / 2, findChild(bar, "contentColumn").width / 2, name)
            }
        }

        function test_hidingScanCodesClosesTheColumn() {
            const bar = create({})
            bar.showScanCodes = false
            tryCompare(bar, "height", 226 - 29 - 4)
        }

        // Rows: the button, then the mode a click on it asks for.
        function test_buttons_data() {
            return [
                { tag: "region", button: "capture_regionButton", mode: 0, tip: "Capture region" },
                { tag: "window", button: "capture_windowButton", mode: 1, tip: "Capture window" },
                { tag: "screen", button: "capture_screenButton", mode: 2, tip: "Capture screen" },
                { tag: "scrolling", button: "capture_scrollingButton", mode: 8, tip: "Scrolling capture" },
                { tag: "scan codes", button: "capture_qrButton", mode: 10, tip: "Scan for QR / barcodes across all screens" },
                { tag: "delayed", button: "delayedButton", mode: 5, tip: "Delayed capture: Region" }
            ]
        }

        function test_buttons(data) {
            const bar = create({})
            const button = findChild(bar, data.button)
            compare(button.tooltip, data.tip)
            verify(button.tooltipOnLeft)
            mouseClick(button, button.width * 0.7, button.height / 2)
            compare(requestSpy.count, 1)
            compare(requestSpy.signalArguments[0][0], data.mode)
            compare(canvas.presses, 0)
        }

        // Rows: the chip picked, then the label and the mode the face then asks for.
        function test_delayedChoice_data() {
            return [
                { tag: "Region", chip: 0, label: "Region", mode: 5 },
                { tag: "Screen", chip: 1, label: "Screen", mode: 6 },
                { tag: "Window", chip: 2, label: "Window", mode: 7 }
            ]
        }

        function test_delayedChoice(data) {
            const bar = create({})
            const popup = openDelayedPopup(bar)
            const chips = chipsOf(popup)
            compare(chips.map(chip => findChild(chip, "optionText").text), ["Region", "Screen", "Window"])
            mouseClick(chips[data.chip], 3, 3)
            compare(requestSpy.count, 0, "picking starts nothing")
            compare(bar.delayedMode, data.mode)
            compare(bar.delayedLabel, data.label)
            compare(delayedButton(bar).tooltip, "Delayed capture: " + data.label)
            tryCompare(popup, "visible", false)
            const button = delayedButton(bar)
            mouseClick(button, button.width * 0.7, button.height / 2)
            compare(requestSpy.count, 1)
            compare(requestSpy.signalArguments[0][0], data.mode)
        }

        function test_unknownDelayedMode() {
            const bar = create({ delayedMode: EditorTypes.CaptureMode.OcrRegion })
            compare(bar.delayedLabel, "")
            compare(delayedButton(bar).tooltip, "Delayed capture: ")
            const popup = openDelayedPopup(bar)
            compare(chipsOf(popup).filter(chip => chip.marked).length, 0)
            const button = delayedButton(bar)
            mouseClick(button, button.width * 0.7, button.height / 2)
            compare(requestSpy.count, 1)
            compare(requestSpy.signalArguments[0][0], 4)
        }

        function test_newBarStartsAtRegion() {
            const first = create({})
            const popup = openDelayedPopup(first)
            mouseClick(chipsOf(popup)[2], 3, 3)
            compare(first.delayedMode, 7)
            const second = create({})
            compare(second.delayedMode, EditorTypes.CaptureMode.DelayedRegion)
        }

        // The popup opens to the left, "Window" nearest the button, and the band's triangle points left.
        function test_delayedPopupOpensLeft() {
            const bar = create({})
            const button = delayedButton(bar)
            const popup = openDelayedPopup(bar)
            compare(popup.openToLeft, true)
            compare(popup.y, -5.5)
            compare(popup.x, -(findChild(popup.contentItem, "chrome").width + 10))
            const chips = chipsOf(popup)
            verify(chips[2].mapToItem(button, 0, 0).x > chips[0].mapToItem(button, 0, 0).x)
            compare(findChild(button, "arrow").pointsLeft, true)
        }

        function test_tooltipsOpenLeft_data() {
            return [
                { tag: "icon button", button: "capture_screenButton", tip: "iconButtonToolTip" },
                { tag: "delayed button", button: "delayedButton", tip: "splitButtonToolTip" }
            ]
        }

        function test_tooltipsOpenLeft(data) {
            const bar = create({})
            const button = findChild(bar, data.button)
            mouseMove(button, button.width * 0.7, button.height / 2)
            const tip = findChild(button, data.tip)
            tryVerify(() => tip.opened, 3000)
            const box = tip.background.mapToItem(button, 0, 0)
            compare(box.x + tip.width, -8)
            verify(tip.background.mapToItem(page, 0, 0).x + tip.width <= page.width, "inside the window")
        }

        function test_pressesNeverReachTheCanvas_data() {
            return [
                { tag: "top corner, see-through", x: -12, y: 1 },
                { tag: "bottom corner, see-through", at: "bottom", x: -12, y: -2 },
                { tag: "beside the rounded top corner", x: 0, y: 13 },
                { tag: "beside the rounded bottom corner", at: "bottom", x: 0, y: -13 },
                { tag: "left of the top corner", x: 1, y: 2 },
                { tag: "the body's padding", x: -2, y: 40 }
            ]
        }

        function test_pressesNeverReachTheCanvas(data) {
            const bar = create({})
            const x = data.x < 0 ? bar.width + data.x : data.x
            const y = data.at === "bottom" ? bar.height + data.y : data.y
            for (const button of [Qt.LeftButton, Qt.RightButton, Qt.MiddleButton]) {
                mousePress(bar, x, y, button)
                mouseRelease(bar, x, y, button)
            }
            compare(canvas.presses, 0)
            compare(requestSpy.count, 0)
        }

        function test_chromeIsMirrored() {
            const bar = create({})
            const topCorner = findChild(bar, "topCorner")
            const background = findChild(bar, "background")
            compare(topCorner.x, bar.width - 12)
            compare(findChild(bar, "bottomCorner").x, bar.width - 12)
            compare([background.topLeftRadius, background.topRightRadius, background.bottomRightRadius, background.bottomLeftRadius], [12, 0, 0, 12])
        }
    }
}
