import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The utility bar: its size in each configuration, which controls each flag shows, the marked chips, the
// signals of its buttons, and the presses it keeps from the canvas beneath.
Item {
    id: page
    width: 500
    height: 400

    readonly property var scaleRows: [{ value: 0.25, text: "25%" }, { value: 0.5, text: "50%" }, { value: 1.0, text: "100%" }, { value: 2.0, text: "200%" }]
    readonly property var formatRows: [{ value: "PNG", text: "PNG" }, { value: "JPEG", text: "JPEG" }]
    readonly property var allOff: ({
        showScaleSelector: false, showDpiSelector: false, showFormatSelector: false, showShareButton: false,
        showCopyButton: false, showDragButton: false, showExportButton: false, showPinButton: false, showLockButton: false
    })

    // The canvas under the bar, counting the presses that reach it.
    MouseArea {
        id: canvas
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        property int presses: 0
        onPressed: ++presses
    }

    Component {
        id: barComponent

        UtilityBar {
            x: 0
            y: 40
            scaleOptions: page.scaleRows
            dpiOptions: [{ value: 1.0, text: "LoDPI" }, { value: 2.0, text: "HiDPI" }]
            formatOptions: page.formatRows
        }
    }

    SignalSpy { id: spy }

    UiTestCase {
        name: "UtilityBar"
        when: windowShown

        function init() {
            mouseMove(page, 480, 380)
            canvas.presses = 0
            spy.clear()
        }

        function cleanup() {
            Theme.setUiScale(1.0)
        }

        function create(properties) {
            const bar = createTemporaryObject(barComponent, page, properties)
            verify(bar)
            return bar
        }

        function withFlags(flags) {
            return Object.assign({}, page.allOff, flags)
        }

        function control(bar, name) {
            return findChild(bar, name)
        }

        function chipsOf(selector) {
            const popup = findChild(selector, "popup")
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
                { tag: "editor", flags: { showScaleSelector: true, showDpiSelector: true, showFormatSelector: true, showShareButton: true,
                  showCopyButton: true, showDragButton: true, showExportButton: true, showPinButton: true }, height: 248 },
                { tag: "editor without the resolution", flags: { showScaleSelector: true, showFormatSelector: true, showShareButton: true,
                  showCopyButton: true, showDragButton: true, showExportButton: true, showPinButton: true }, height: 228 },
                { tag: "pinned image", flags: { showCopyButton: true, showDragButton: true, showLockButton: true }, height: 121, width: 35 },
                { tag: "only its chrome", flags: {}, height: 32, width: 8 }
            ]
        }

        function test_size(data) {
            const bar = create(withFlags(data.flags))
            compare(bar.height, data.height)
            compare(bar.contentPadding, 4)
            compare(bar.cornerSize, 12)
            if (data.width !== undefined)
                compare(bar.width, data.width)
            const column = control(bar, "contentColumn")
            compare(bar.width, column.implicitWidth + 8)
            // The column stays centred in the body.
            compare(column.y + column.height / 2, bar.height / 2 - 12)
        }

        // Each flag takes its control and one spacing away, and the column closes up.
        function test_eachFlagRemovesItsControl_data() {
            return [
                { tag: "scale", flag: "showScaleSelector", name: "scaleSelector", size: 16 },
                { tag: "resolution", flag: "showDpiSelector", name: "dpiSelector", size: 16 },
                { tag: "format", flag: "showFormatSelector", name: "formatSelector", size: 16 },
                { tag: "share", flag: "showShareButton", name: "shareButton", size: 27 },
                { tag: "copy", flag: "showCopyButton", name: "copyButton", size: 27 },
                { tag: "drag", flag: "showDragButton", name: "dragButton", size: 27 },
                { tag: "export", flag: "showExportButton", name: "exportButton", size: 27 },
                { tag: "lock", flag: "showLockButton", name: "lockButton", size: 27 }
            ]
        }

        function test_eachFlagRemovesItsControl(data) {
            const flags = { showScaleSelector: true, showDpiSelector: true, showFormatSelector: true, showShareButton: true,
                            showCopyButton: true, showDragButton: true, showExportButton: true, showPinButton: true, showLockButton: true }
            const bar = create(withFlags(flags))
            const full = bar.height
            verify(control(bar, data.name).visible)
            bar[data.flag] = false
            verify(!control(bar, data.name).visible)
            tryCompare(bar, "height", full - data.size - 4)
        }

        function test_order() {
            const bar = create({ showExportButton: true, showLockButton: true })
            const names = ["scaleSelector", "dpiSelector", "formatSelector", "shareButton", "copyButton", "dragButton",
                           "exportButton", "pinDivider", "pinButton", "lockButton"]
            const items = names.map(name => control(bar, name))
            for (let i = 1; i < items.length; ++i)
                compare(items[i].y, items[i - 1].y + items[i - 1].height + 4, names[i])
        }

        function test_dividerGoesWithThePinButton_data() {
            return [
                { tag: "editor", flags: { showCopyButton: true, showPinButton: true }, divider: true },
                { tag: "pinned image: lock without pin", flags: { showCopyButton: true, showLockButton: true }, divider: false }
            ]
        }

        function test_dividerGoesWithThePinButton(data) {
            const bar = create(withFlags(data.flags))
            const divider = control(bar, "pinDivider")
            compare(divider.visible, data.divider)
            compare(control(bar, "pinButton").visible, data.divider)
            if (data.divider) {
                compare(divider.height, 1)
                compare(divider.width, control(bar, "contentColumn").width)
                compare(divider.opacity, 0.1)
                verify(Qt.colorEqual(divider.color, Theme.colors.foreground))
            }
        }

        function test_buttonsAndSelectorsSize() {
            const bar = create({})
            for (const name of ["shareButton", "copyButton", "dragButton", "pinButton"]) {
                compare(control(bar, name).width, 27, name)
                compare(control(bar, name).height, 27, name)
            }
            const column = control(bar, "contentColumn")
            for (const name of ["scaleSelector", "dpiSelector", "formatSelector"]) {
                const selector = control(bar, name)
                compare(selector.height, 16, name)
                compare(selector.x, 0, name)
                compare(selector.width, column.width, name)
                verify(selector.width >= selector.implicitWidth, name)
            }
        }

        // Rows: the selector, the value passed in, then the label and the marked chip's text.
        function test_marking_data() {
            return [
                { tag: "scale within 0.01", selector: "scaleSelector", property: "scaleValue", value: 0.505, marked: ["50%"] },
                { tag: "scale exactly", selector: "scaleSelector", property: "scaleValue", value: 2.0, marked: ["200%"] },
                { tag: "scale of 0.333", selector: "scaleSelector", property: "scaleValue", value: 0.333, marked: [] },
                { tag: "resolution within 0.01", selector: "dpiSelector", property: "dpiValue", value: 1.009, marked: ["LoDPI"] },
                { tag: "format, strictly", selector: "formatSelector", property: "formatValue", value: "JPEG", marked: ["JPEG"], label: "JPEG" },
                { tag: "format in lower case", selector: "formatSelector", property: "formatValue", value: "png", marked: [], label: "png" }
            ]
        }

        function test_marking(data) {
            const properties = {}
            properties[data.property] = data.value
            const bar = create(properties)
            const selector = control(bar, data.selector)
            mouseClick(selector, selector.width / 2, selector.height / 2)
            tryCompare(findChild(selector, "popup"), "opened", true)
            compare(chipsOf(selector).filter(chip => chip.marked).map(chip => findChild(chip, "optionText").text), data.marked)
            if (data.label !== undefined)
                compare(findChild(selector, "triggerText").text, data.label)
        }

        function test_labelsComeFromTheUser() {
            const bar = create({ scaleDisplayText: "33%", dpiDisplayText: "LoDPI" })
            compare(findChild(control(bar, "scaleSelector"), "triggerText").text, "33%")
            compare(findChild(control(bar, "dpiSelector"), "triggerText").text, "LoDPI")
            compare(findChild(control(bar, "formatSelector"), "triggerText").text, "PNG")
        }

        // Rows: the selector, the chip picked, then the signal and its value.
        function test_selectorSignals_data() {
            return [
                { tag: "scale", selector: "scaleSelector", chip: 3, signal: "scaleSelected", value: 2.0 },
                { tag: "resolution", selector: "dpiSelector", chip: 0, signal: "dpiSelected", value: 1.0 },
                { tag: "format", selector: "formatSelector", chip: 1, signal: "formatSelected", value: "JPEG" }
            ]
        }

        function test_selectorSignals(data) {
            const bar = create({})
            spy.target = bar
            spy.signalName = data.signal
            const selector = control(bar, data.selector)
            mouseClick(selector, selector.width / 2, selector.height / 2)
            tryCompare(findChild(selector, "popup"), "opened", true)
            mouseClick(chipsOf(selector)[data.chip], 3, 3)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], data.value)
        }

        // Rows: the button, then its signal; the drag button reports its press and nothing on release.
        function test_buttonSignals_data() {
            return [
                { tag: "share", button: "shareButton", signal: "shareClicked" },
                { tag: "copy", button: "copyButton", signal: "copyClicked" },
                { tag: "drag", button: "dragButton", signal: "dragStarted", onPress: true },
                { tag: "export", button: "exportButton", signal: "exportClicked" },
                { tag: "pin", button: "pinButton", signal: "pinClicked" },
                { tag: "lock", button: "lockButton", signal: "lockClicked" }
            ]
        }

        function test_buttonSignals(data) {
            const bar = create({ showExportButton: true, showLockButton: true })
            spy.target = bar
            spy.signalName = data.signal
            const button = control(bar, data.button)
            mousePress(button, button.width / 2, button.height / 2)
            compare(spy.count, data.onPress ? 1 : 0, "after the press")
            mouseRelease(button, button.width / 2, button.height / 2)
            compare(spy.count, 1, "after the release")
            compare(canvas.presses, 0)
        }

        function test_dragButtonCursor() {
            const bar = create({})
            compare(control(bar, "dragButton").cursorShape, Qt.OpenHandCursor)
            compare(control(bar, "copyButton").cursorShape, Qt.PointingHandCursor)
        }

        function test_lockFollowsIsLocked() {
            const bar = create({ showLockButton: true })
            spy.target = bar
            spy.signalName = "isLockedChanged"
            const lock = control(bar, "lockButton")
            compare(lock.tooltip, "Lock")
            verify(lock.iconSource.endsWith("/unlock.qml"))
            bar.isLocked = true
            compare(lock.tooltip, "Unlock")
            verify(lock.iconSource.endsWith("/lock.qml"))
            mouseClick(lock, lock.width / 2, lock.height / 2)
            compare(bar.isLocked, true, "the bar never changes it itself")
        }

        function test_tooltips() {
            const bar = create({ showExportButton: true, showLockButton: true })
            const expected = { scaleSelector: "Export scale", dpiSelector: "Export resolution", formatSelector: "Export format",
                               shareButton: "Share", copyButton: "Copy to clipboard", dragButton: "Drag to another app",
                               exportButton: "Export\u2026", pinButton: "Pin to screen" }
            for (const name in expected)
                compare(control(bar, name).tooltip, expected[name], name)
            const copy = control(bar, "copyButton")
            mouseMove(copy, copy.width / 2, copy.height / 2)
            const tip = findChild(copy, "iconButtonToolTip")
            tryVerify(() => tip.opened, 3000)
            verify(tip.background.mapToItem(copy, 0, 0).x > copy.width, "on the right")
        }

        // Points in the bar's coordinates at the top corner piece's see-through part, its bottom one's,
        // beside the body's rounded corners and on the body's padding.
        function test_pressesNeverReachTheCanvas_data() {
            return [
                { tag: "top corner, see-through", x: 11, y: 1 },
                { tag: "bottom corner, see-through", at: "bottom", x: 11, y: -2 },
                { tag: "right of the top corner", x: -1, y: 2 },
                { tag: "beside the rounded top corner", x: -1, y: 13 },
                { tag: "beside the rounded bottom corner", at: "bottom", x: -1, y: -13 },
                { tag: "the body's padding", x: 1, y: 40 }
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
            mouseClick(page, bar.width + 5, y + bar.y)
            compare(canvas.presses, 1, "beside the bar the canvas takes it")
        }

        function test_chromeGeometry() {
            const bar = create({})
            const topCorner = findChild(bar, "topCorner")
            const bottomCorner = findChild(bar, "bottomCorner")
            const body = findChild(bar, "body")
            const background = findChild(bar, "background")
            compare(topCorner.width, 12)
            compare(topCorner.height, 12)
            compare(topCorner.x, 0)
            tryCompare(body, "y", 12)
            compare(body.height, bar.height - 24)
            compare(body.width, bar.width)
            compare(bottomCorner.y, bar.height - 12)
            compare(bottomCorner.x, 0)
            compare([background.topLeftRadius, background.topRightRadius, background.bottomRightRadius, background.bottomLeftRadius], [0, 12, 12, 0])
            verify(Qt.colorEqual(background.color, Theme.colors.background))
            verify(Qt.colorEqual(topCorner.iconColor, Theme.colors.background))
        }

        function test_shareButtonScreenPosition() {
            const bar = create({})
            const share = control(bar, "shareButton")
            const expected = share.mapToGlobal(share.width / 2, share.height / 2)
            const point = bar.getShareButtonScreenPosition()
            compare(point.x, expected.x)
            compare(point.y, expected.y)
            const window = page.Window.window
            const local = share.mapToItem(null, share.width / 2, share.height / 2)
            compare(point.x, window.x + local.x)
            compare(point.y, window.y + local.y)
        }

        function test_scaled() {
            Theme.setUiScale(2.0)
            const bar = create(withFlags({ showCopyButton: true, showDragButton: true, showLockButton: true }))
            compare(bar.cornerSize, 24)
            compare(bar.width, 54 + 16)
            compare(bar.height, 3 * 54 + 2 * 8 + 16 + 48)
        }
    }
}
