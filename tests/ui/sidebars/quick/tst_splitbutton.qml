import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The split icon button: its band and its face as two hit areas, the band's light and triangle, the
// tooltip, the disabled look and the popup's side.
Item {
    id: page
    width: 500
    height: 300

    readonly property string icons: "qrc:/qt/qml/com/orvendale/components/icons/"
    readonly property var delayedRows: [{ value: 5, text: "Region" }, { value: 6, text: "Screen" }, { value: 7, text: "Window" }]

    Component {
        id: buttonComponent

        SplitIconButton {
            x: 200
            y: 120
            iconSource: page.icons + "capture_delayed.qml"
            iconHeight: Theme.s(13)
            options: page.delayedRows
            currentValue: 5
            tooltip: "Delayed capture: Region"
        }
    }

    SignalSpy { id: clickedSpy; signalName: "clicked" }
    SignalSpy { id: pressedSpy; signalName: "pressed" }
    SignalSpy { id: selectedSpy; signalName: "selected" }

    UiTestCase {
        name: "SplitIconButton"
        when: windowShown

        function init() {
            mouseMove(page, 5, 5)
            clickedSpy.clear()
            pressedSpy.clear()
            selectedSpy.clear()
        }

        function cleanup() {
            Theme.setUiScale(1.0)
        }

        function create(properties) {
            const button = createTemporaryObject(buttonComponent, page, properties)
            verify(button)
            clickedSpy.target = button
            pressedSpy.target = button
            selectedSpy.target = button
            return button
        }

        function popupOf(button) {
            return findChild(button, "popup")
        }

        function bandPoint(button) {
            return { x: button.bandWidth / 2, y: button.height / 2 }
        }

        function facePoint(button) {
            return { x: button.width * 0.7, y: button.height / 2 }
        }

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

        function test_size_data() {
            return [
                { tag: "scale 1", scale: 1.0, side: 29, band: 7 },
                { tag: "scale 2", scale: 2.0, side: 58, band: 15 }
            ]
        }

        function test_size(data) {
            Theme.setUiScale(data.scale)
            const button = create({})
            compare(button.width, data.side)
            compare(button.height, data.side)
            compare(button.bandWidth, data.band)
            compare(findChild(button, "bandArea").width, data.band)
            compare(findChild(button, "bandHighlight").width, data.band)
            // The icon sits where IconButton puts it.
            const icon = findChild(button, "iconLoader")
            compare(icon.x, (data.side - icon.width) / 2)
            const plain = Qt.createQmlObject('import com.orvendale.components; IconButton {}', page)
            plain.iconSource = page.icons + "capture_delayed.qml"
            plain.iconHeight = Theme.s(13)
            compare(plain.width, button.width)
            plain.destroy()
        }

        // Rows: where the pointer goes, then what the button reports and does.
        function test_bandAndFace_data() {
            return [
                { tag: "band", onBand: true, pressed: 0, clicked: 0, opens: true },
                { tag: "face", onBand: false, pressed: 1, clicked: 1, opens: false }
            ]
        }

        function test_bandAndFace(data) {
            const button = create({})
            const point = data.onBand ? bandPoint(button) : facePoint(button)
            const background = findChild(button, "buttonBackground")
            mousePress(button, point.x, point.y)
            compare(pressedSpy.count, data.pressed)
            compare(button.isPressed, !data.onBand)
            if (data.onBand) {
                wait(200)
                verify(!Qt.colorEqual(background.color, Theme.colors.surfaceActive), "no pressed colour")
            } else {
                tryVerify(() => Qt.colorEqual(background.color, Theme.colors.surfaceActive))
            }
            mouseRelease(button, point.x, point.y)
            compare(clickedSpy.count, data.clicked)
            if (data.opens)
                tryCompare(popupOf(button), "opened", true)
            else {
                wait(200)
                compare(popupOf(button).visible, false)
            }
        }

        function test_bandTogglesAndPickingNeverClicks() {
            const button = create({})
            const popup = popupOf(button)
            const band = bandPoint(button)
            mouseClick(button, band.x, band.y)
            tryCompare(popup, "opened", true)
            mouseClick(button, band.x, band.y)
            tryCompare(popup, "visible", false)
            mouseClick(button, band.x, band.y)
            tryCompare(popup, "opened", true)
            const row = findChild(popup.contentItem, "popupRow")
            const chips = []
            for (let i = 0; i < row.children.length; ++i) {
                if (row.children[i].objectName === "optionButton")
                    chips.push(row.children[i])
            }
            chips.sort((a, b) => a.x - b.x)
            mouseClick(chips[2], 3, 3)
            compare(selectedSpy.count, 1)
            compare(selectedSpy.signalArguments[0][0], 7)
            compare(clickedSpy.count, 0)
            compare(pressedSpy.count, 0)
            compare(button.currentValue, 5)
            tryCompare(popup, "visible", false)
        }

        function test_heldPressOnTheBandCloses() {
            const button = create({})
            const popup = popupOf(button)
            const band = bandPoint(button)
            mouseClick(button, band.x, band.y)
            tryCompare(popup, "opened", true)
            mousePress(button, band.x, band.y)
            wait(200)
            mouseRelease(button, band.x, band.y)
            tryCompare(popup, "visible", false)
            wait(200)
            compare(popup.visible, false)
        }

        // The face lies inside the popup's parent, so the press closes it rather than the close policy.
        function test_facePressClosesAnOpenPopup() {
            const button = create({})
            const popup = popupOf(button)
            const band = bandPoint(button)
            mouseClick(button, band.x, band.y)
            tryCompare(popup, "opened", true)
            const face = facePoint(button)
            mouseClick(button, face.x, face.y)
            compare(clickedSpy.count, 1)
            tryCompare(popup, "visible", false)
        }

        function test_hoverOverTheBand() {
            const button = create({})
            const band = findChild(button, "bandHighlight")
            const arrow = findChild(button, "arrow")
            const icon = findChild(button, "iconLoader")
            const background = findChild(button, "buttonBackground")
            const tip = findChild(button, "splitButtonToolTip")
            tryVerify(() => Qt.colorEqual(band.color, "transparent"))
            verify(Qt.colorEqual(arrow.fill, Theme.colors.foregroundSubtle))
            const point = bandPoint(button)
            mouseMove(button, point.x, point.y)
            tryVerify(() => Qt.colorEqual(band.color, Theme.colors.surfaceActive))
            verify(Qt.colorEqual(arrow.fill, Theme.colors.foreground))
            // The whole button counts as hovered.
            tryVerify(() => Qt.colorEqual(background.color, Theme.colors.surfaceHover))
            tryVerify(() => Qt.colorEqual(icon.iconColor, Theme.colors.foreground))
            wait(1300)
            verify(!tip.visible, "no tooltip over the band")
            const face = facePoint(button)
            mouseMove(button, face.x, face.y)
            const shownAfter = msUntil(() => tip.visible, 3000)
            verify(shownAfter >= earliest(1000), "shown after " + shownAfter + " ms")
            verify(Qt.colorEqual(band.color, "transparent"))
        }

        function test_openPopupKeepsTheBandLit() {
            const button = create({})
            const band = findChild(button, "bandHighlight")
            const arrow = findChild(button, "arrow")
            const tip = findChild(button, "splitButtonToolTip")
            const point = bandPoint(button)
            mouseClick(button, point.x, point.y)
            tryCompare(popupOf(button), "opened", true)
            mouseMove(page, 5, 290)
            wait(200)
            verify(Qt.colorEqual(band.color, Theme.colors.surfaceActive))
            verify(Qt.colorEqual(arrow.fill, Theme.colors.foreground))
            const face = facePoint(button)
            mouseMove(button, face.x, face.y)
            wait(1300)
            verify(!tip.visible, "no tooltip while the popup is open")
        }

        function test_disabled() {
            const button = create({ enabled: false })
            const band = findChild(button, "bandHighlight")
            const arrow = findChild(button, "arrow")
            const bandArea = findChild(button, "bandArea")
            compare(button.opacity, 0.5)
            compare(bandArea.cursorShape, Qt.ArrowCursor)
            const point = bandPoint(button)
            mouseMove(button, point.x, point.y)
            mouseClick(button, point.x, point.y)
            const face = facePoint(button)
            mouseClick(button, face.x, face.y)
            wait(200)
            compare(popupOf(button).visible, false)
            compare(clickedSpy.count, 0)
            compare(pressedSpy.count, 0)
            verify(Qt.colorEqual(band.color, "transparent"))
            verify(Qt.colorEqual(arrow.fill, Theme.colors.foregroundSubtle))
            verify(!button.hovered)
            button.enabled = true
            compare(bandArea.cursorShape, Qt.PointingHandCursor)
        }

        // Rows: the two left-hand settings, then where the popup opens and where the triangle's tip lies.
        function test_side_data() {
            return [
                { tag: "right edge of nothing", properties: {}, left: false },
                { tag: "tooltip on the left", properties: { tooltipOnLeft: true }, left: true },
                { tag: "explicit right overrides the tooltip", properties: { tooltipOnLeft: true, openToLeft: false }, left: false },
                { tag: "explicit left", properties: { openToLeft: true }, left: true }
            ]
        }

        function test_side(data) {
            const button = create(data.properties)
            const popup = popupOf(button)
            const point = bandPoint(button)
            mouseClick(button, point.x, point.y)
            tryCompare(popup, "opened", true)
            if (data.left)
                verify(popup.x + popup.width < 0, "opens to the left")
            else
                verify(popup.x > button.width, "opens to the right")
            const arrow = findChild(button, "arrow")
            const path = arrow.data[0]
            const points = [[path.startX, path.startY]]
            for (let i = 0; i < path.pathElements.length; ++i)
                points.push([path.pathElements[i].x, path.pathElements[i].y])
            const w = arrow.width
            const h = arrow.height
            compare(w, 3)
            compare(h, 5)
            compare(points, data.left ? [[w, 0], [0, h / 2], [w, h], [w, 0]] : [[0, 0], [w, h / 2], [0, h], [0, 0]])
            // The tooltip keeps to its own setting.
            mouseClick(button, point.x, point.y)
            tryCompare(popup, "visible", false)
            const tip = findChild(button, "splitButtonToolTip")
            const face = facePoint(button)
            mouseMove(button, face.x, face.y)
            tryVerify(() => tip.opened, 3000)
            const box = tip.background.mapToItem(button, 0, 0)
            if (button.tooltipOnLeft)
                compare(box.x + tip.width, -Theme.spacing.sm)
            else
                compare(box.x, button.width + Theme.spacing.sm)
            compare(box.y, (button.height - tip.height) / 2)
        }

        function test_noTooltipWithoutText() {
            const button = create({ tooltip: "" })
            const face = facePoint(button)
            mouseMove(button, face.x, face.y)
            wait(1300)
            verify(!findChild(button, "splitButtonToolTip").visible)
        }
    }
}
