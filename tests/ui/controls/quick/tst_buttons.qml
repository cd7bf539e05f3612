import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The button base's looks and pointer handling, and the sizes and tooltips of the buttons built on it.
Item {
    id: page
    width: 400
    height: 300

    readonly property string icons: "qrc:/qt/qml/com/orvendale/components/icons/"

    Component {
        id: baseComponent
        ButtonBase {
            x: 100
            y: 100
            width: 60
            height: 30
        }
    }

    Component {
        id: textButtonComponent
        TextButton {
            x: 100
            y: 100
        }
    }

    Component {
        id: iconButtonComponent
        IconButton {
            x: 180
            y: 130
            iconSource: Qt.resolvedUrl("TenUnitIcon.qml")
        }
    }

    Component {
        id: infoButtonComponent
        InfoButton {
            x: 180
            y: 200
        }
    }

    SignalSpy {
        id: clickedSpy
        signalName: "clicked"
    }

    SignalSpy {
        id: pressedSpy
        signalName: "pressed"
    }

    UiTestCase {
        name: "Buttons"
        when: windowShown

        function init() {
            mouseMove(page, 5, 5)
            clickedSpy.clear()
            pressedSpy.clear()
        }

        function cleanup() {
            Theme.setUiScale(1.0)
            Theme.setThemeMode("auto")
        }

        function create(component, properties) {
            const item = createTemporaryObject(component, page, properties)
            verify(item)
            if (item instanceof ButtonBase) {
                clickedSpy.target = item
                pressedSpy.target = item
            }
            return item
        }

        function tokenColor(token) {
            return token === "transparent" ? Qt.rgba(0, 0, 0, 0) : Theme.colors[token]
        }

        // Qt's coarse timers may fire up to 5 % early.
        function earliest(ms) {
            return ms * 0.95 - 5
        }

        // Milliseconds until the condition holds, polled while the event loop runs.
        function msUntil(condition, timeout) {
            const start = Date.now()
            while (!condition()) {
                if (Date.now() - start > timeout)
                    return -1
                wait(5)
            }
            return Date.now() - start
        }

        // Puts the pointer over the button, holds it down there, or holds it and drags it off.
        function pointerTo(button, hovered, pressed) {
            if (pressed) {
                mousePress(button, button.width / 2, button.height / 2)
                if (!hovered)
                    mouseMove(page, 5, 5)
            } else if (hovered) {
                mouseMove(button, button.width / 2, button.height / 2)
            }
        }

        // Rows: the state, then the fill in the three columns (no background; background; sunken background).
        function test_fill_data() {
            return [
                { tag: "selected, pressed, hovered", selected: true, pressed: true, hovered: true, fills: ["accentActive", "accentActive", "accentActive"] },
                { tag: "selected, pressed, off the button", selected: true, pressed: true, hovered: false, fills: ["accentActive", "accentActive", "accentActive"] },
                { tag: "selected, hovered", selected: true, pressed: false, hovered: true, fills: ["accent", "accent", "accent"] },
                { tag: "selected", selected: true, pressed: false, hovered: false, fills: ["accent", "accent", "accent"] },
                { tag: "pressed, hovered", selected: false, pressed: true, hovered: true, fills: ["surfaceActive", "surfaceActive", "surface"] },
                { tag: "pressed, off the button", selected: false, pressed: true, hovered: false, fills: ["surfaceActive", "surfaceActive", "surface"] },
                { tag: "hovered", selected: false, pressed: false, hovered: true, fills: ["surfaceHover", "surfaceHover", "surfacePressed"] },
                { tag: "at rest", selected: false, pressed: false, hovered: false, fills: ["transparent", "surface", "background"] }
            ]
        }

        function test_fill(data) {
            const columns = [{ showBackground: false, sunken: false }, { showBackground: true, sunken: false }, { showBackground: true, sunken: true }]
            for (let i = 0; i < columns.length; ++i) {
                const column = "showBackground " + columns[i].showBackground + ", sunken " + columns[i].sunken
                const button = create(baseComponent, { isSelected: data.selected, showBackground: columns[i].showBackground, sunken: columns[i].sunken })
                const background = findChild(button, "buttonBackground")
                pointerTo(button, data.hovered, data.pressed)
                compare(button.isHovered, data.hovered, column)
                compare(button.isPressed, data.pressed, column)
                tryVerify(() => Qt.colorEqual(background.color, tokenColor(data.fills[i])), 1000, column + ": " + data.fills[i] + ", not " + background.color)
                compare(background.border.width, data.selected ? 1 : 0, column)
                verify(Qt.colorEqual(background.border.color, data.selected ? Theme.colors.accentActive : "transparent"), column)
                if (data.pressed)
                    mouseRelease(page, 5, 5)
                button.destroy()
            }
        }

        function test_fillAndBorderAnimateOver150ms_data() {
            return [
                { tag: "hover fill", change: button => mouseMove(button, 10, 10), done: background => Qt.colorEqual(background.color, Theme.colors.surfaceHover) },
                { tag: "selected border", change: button => button.isSelected = true, done: background => Qt.colorEqual(background.border.color, Theme.colors.accentActive) }
            ]
        }

        function test_fillAndBorderAnimateOver150ms(data) {
            const button = create(baseComponent, { showBackground: true })
            const background = findChild(button, "buttonBackground")
            wait(50)
            data.change(button)
            const elapsed = msUntil(() => data.done(background), 2000)
            verify(elapsed >= 140, "reached after " + elapsed + " ms")
        }

        function test_disabledButtonRestsAtHalfOpacity_data() {
            return [
                { tag: "toolbar button", showBackground: false, rest: "transparent" },
                { tag: "standalone button", showBackground: true, rest: "surface" }
            ]
        }

        function test_disabledButtonRestsAtHalfOpacity(data) {
            const button = create(baseComponent, { enabled: false, showBackground: data.showBackground })
            const background = findChild(button, "buttonBackground")
            compare(button.opacity, 0.5)
            compare(findChild(button, "buttonMouseArea").cursorShape, Qt.ArrowCursor)
            mouseMove(button, 10, 10)
            mousePress(button, 10, 10)
            wait(200)
            verify(!button.isHovered && !button.isPressed)
            verify(Qt.colorEqual(background.color, tokenColor(data.rest)), "" + background.color)
            mouseRelease(button, 10, 10)
            compare(pressedSpy.count, 0)
            compare(clickedSpy.count, 0)

            button.enabled = true
            compare(button.opacity, 1.0)
            compare(findChild(button, "buttonMouseArea").cursorShape, Qt.PointingHandCursor)
        }

        function test_cursorShapeOfAnEnabledButton() {
            const button = create(baseComponent, { cursorShape: Qt.OpenHandCursor })
            compare(findChild(button, "buttonMouseArea").cursorShape, Qt.OpenHandCursor)
        }

        function test_withoutMouseHandlingNothingReacts() {
            const button = create(baseComponent, { handleMouseEvents: false, showBackground: true })
            const background = findChild(button, "buttonBackground")
            mouseMove(button, 10, 10)
            mousePress(button, 10, 10)
            wait(200)
            verify(!button.isHovered && !button.isPressed)
            verify(Qt.colorEqual(background.color, Theme.colors.surface), "" + background.color)
            mouseRelease(button, 10, 10)
            compare(pressedSpy.count, 0)
            compare(clickedSpy.count, 0)
        }

        function test_pressEmitsAtOnceAndReleaseOverTheButtonClicks() {
            const button = create(baseComponent, {})
            mousePress(button, 10, 10)
            compare(pressedSpy.count, 1)
            compare(clickedSpy.count, 0)
            mouseRelease(button, 10, 10)
            compare(clickedSpy.count, 1)
        }

        function test_onlyTheLeftButtonCounts() {
            const button = create(baseComponent, {})
            mouseClick(button, 10, 10, Qt.RightButton)
            mouseClick(button, 10, 10, Qt.MiddleButton)
            compare(pressedSpy.count, 0)
            compare(clickedSpy.count, 0)
        }

        function test_releaseOffTheButtonDoesNotClick() {
            const button = create(baseComponent, {})
            const background = findChild(button, "buttonBackground")
            mousePress(button, 10, 10)
            mouseMove(page, 5, 5)
            verify(button.isPressed && !button.isHovered)
            tryVerify(() => Qt.colorEqual(background.color, Theme.colors.surfaceActive), 1000)
            mouseRelease(page, 5, 5)
            compare(pressedSpy.count, 1)
            compare(clickedSpy.count, 0)
            verify(!button.isPressed)
        }

        function test_childrenDoNotTakeThePress() {
            const button = create(baseComponent, {})
            const child = Qt.createQmlObject("import QtQuick; Rectangle { anchors.fill: parent; color: 'red' }", button)
            mouseClick(button, 10, 10)
            compare(clickedSpy.count, 1)
        }

        // Rows: size and UI scale, then the height, icon height and label face.
        function test_textButtonSizes_data() {
            return [
                { tag: "Default at 100 %", size: TextButton.Default, scale: 1.0, height: 24, iconHeight: 14, condensed: false },
                { tag: "Small at 100 %", size: TextButton.Small, scale: 1.0, height: 20, iconHeight: 12, condensed: true },
                { tag: "Default at 125 %", size: TextButton.Default, scale: 1.25, height: 30, iconHeight: 18, condensed: false },
                { tag: "Small at 125 %", size: TextButton.Small, scale: 1.25, height: 25, iconHeight: 15, condensed: true }
            ]
        }

        function test_textButtonSizes(data) {
            Theme.setUiScale(data.scale)
            const button = create(textButtonComponent, { text: "Cancel", size: data.size, iconSource: icons + "copy.qml" })
            const icon = findChild(button, "textButtonIcon")
            const label = findChild(button, "textButtonLabel")
            compare(button.height, data.height)
            compare(icon.height, data.iconHeight)
            compare(label.font.family, data.condensed ? Theme.typography.labelSmallCondensed.family : Theme.typography.labelSmall.family)
            verify(label.font.family !== Theme.typography.labelSmallCondensed.family || data.condensed)
            compare(label.font.pixelSize, Theme.s(10))
        }

        // The padding at both ends is also the gap between icon and text.
        function test_textButtonLayout_data() {
            return [
                { tag: "default padding", padding: undefined },
                { tag: "padding 13", padding: 13 }
            ]
        }

        function test_textButtonLayout(data) {
            const properties = { text: "Done", iconSource: icons + "copy.qml" }
            if (data.padding !== undefined)
                properties.padding = data.padding
            const button = create(textButtonComponent, properties)
            const padding = data.padding !== undefined ? data.padding : Theme.spacing.sm
            const icon = findChild(button, "textButtonIcon")
            const label = findChild(button, "textButtonLabel")
            const iconX = icon.mapToItem(button, 0, 0).x
            const labelX = label.mapToItem(button, 0, 0).x
            compare(iconX, padding)
            compare(labelX - (iconX + icon.width), padding)
            compare(button.width, padding + icon.width + padding + label.width + padding)
            compare(icon.mapToItem(button, 0, 0).y, (button.height - icon.height) / 2)
        }

        function test_textButtonWithoutIconCentresItsText() {
            const button = create(textButtonComponent, { text: "Recenter" })
            const label = findChild(button, "textButtonLabel")
            compare(button.implicitWidth, label.width + 2 * Theme.spacing.sm)
            button.width = 200
            const labelX = label.mapToItem(button, 0, 0).x
            verify(Math.abs(labelX + label.width / 2 - 100) <= 0.5, "label centre at " + (labelX + label.width / 2))
        }

        function test_textButtonInkFollowsHoverAndPress() {
            const button = create(textButtonComponent, { text: "Copy" })
            const label = findChild(button, "textButtonLabel")
            verify(Qt.colorEqual(label.color, Theme.colors.foregroundSubtle))
            mouseMove(button, 5, 5)
            verify(Qt.colorEqual(label.color, Theme.colors.foreground))
            mousePress(button, 5, 5)
            mouseMove(page, 5, 5)
            verify(Qt.colorEqual(button.inkColor, Theme.colors.foreground), "pressed off the button")
            mouseRelease(page, 5, 5)
            verify(Qt.colorEqual(label.color, Theme.colors.foregroundSubtle))
        }

        function test_iconButtonSquaresItsIcon_data() {
            return [
                { tag: "natural size", iconHeight: -1, padding: undefined, side: 26 },
                { tag: "height 0 is natural", iconHeight: 0, padding: undefined, side: 26 },
                { tag: "height 16", iconHeight: 16, padding: undefined, side: 32 },
                { tag: "padding 4", iconHeight: -1, padding: 4, side: 18 }
            ]
        }

        function test_iconButtonSquaresItsIcon(data) {
            const properties = { iconHeight: data.iconHeight }
            if (data.padding !== undefined)
                properties.padding = data.padding
            const button = create(iconButtonComponent, properties)
            compare(button.width, data.side)
            compare(button.height, data.side)
            const icon = findChild(button, "iconButtonIcon")
            compare(icon.mapToItem(button, icon.width / 2, icon.height / 2), Qt.point(data.side / 2, data.side / 2))
        }

        function test_iconButtonIconBrightensOnHover() {
            const button = create(iconButtonComponent, {})
            const icon = findChild(button, "iconButtonIcon")
            verify(Qt.colorEqual(icon.iconColor, Theme.colors.foregroundSubtle))
            wait(50)
            mouseMove(button, 5, 5)
            const elapsed = msUntil(() => Qt.colorEqual(icon.iconColor, Theme.colors.foreground), 2000)
            verify(elapsed >= 140, "reached after " + elapsed + " ms")
        }

        function test_iconButtonTooltipTiming() {
            const button = create(iconButtonComponent, { tooltip: "Copy to clipboard" })
            const tip = findChild(button, "iconButtonToolTip")
            mouseMove(button, 5, 5)
            const shownAfter = msUntil(() => tip.visible, 3000)
            verify(shownAfter >= earliest(1000), "shown after " + shownAfter + " ms")
            const hiddenAfter = msUntil(() => !tip.visible, 8000)
            verify(hiddenAfter >= earliest(5000), "hidden after " + hiddenAfter + " ms")
            verify(button.isHovered, "the pointer is still over the button")

            // It shows again the next time the pointer comes.
            mouseMove(page, 5, 5)
            mouseMove(button, 5, 5)
            tryVerify(() => tip.visible, 3000)
        }

        function test_iconButtonWithoutTooltipTextShowsNone() {
            const button = create(iconButtonComponent, { tooltip: "" })
            const tip = findChild(button, "iconButtonToolTip")
            mouseMove(button, 5, 5)
            wait(1500)
            verify(!tip.visible)
        }

        function test_iconButtonTooltipBeside_data() {
            return [
                { tag: "right", onLeft: false },
                { tag: "left", onLeft: true }
            ]
        }

        function test_iconButtonTooltipBeside(data) {
            const button = create(iconButtonComponent, { tooltip: "Capture a region", tooltipOnLeft: data.onLeft })
            const tip = findChild(button, "iconButtonToolTip")
            mouseMove(button, 5, 5)
            tryVerify(() => tip.visible && tip.opened, 3000)
            const box = tip.background.mapToItem(button, 0, 0)
            if (data.onLeft)
                compare(box.x + tip.width, -Theme.spacing.sm)
            else
                compare(box.x, button.width + Theme.spacing.sm)
            compare(box.y, (button.height - tip.height) / 2)
        }

        function test_infoButtonKeepsItsSize_data() {
            return [
                { tag: "75 %", scale: 0.75 },
                { tag: "100 %", scale: 1.0 },
                { tag: "150 %", scale: 1.5 }
            ]
        }

        function test_infoButtonKeepsItsSize(data) {
            Theme.setUiScale(data.scale)
            const button = create(infoButtonComponent, { tooltipText: "Explained" })
            compare(button.width, 16)
            compare(button.height, 16)
            compare(button.radius, 8)
            compare(button.border.width, 1)
        }

        function test_infoButtonTooltipStaysWhileHovered() {
            const button = create(infoButtonComponent, { tooltipText: "Where captures are saved." })
            const tip = findChild(button, "infoButtonToolTip")
            verify(Qt.colorEqual(button.color, "transparent"))
            mouseMove(button, 8, 8)
            const shownAfter = msUntil(() => tip.visible, 1000)
            verify(shownAfter >= 0 && shownAfter < 300, "shown after " + shownAfter + " ms")
            verify(Qt.colorEqual(button.color, Theme.colors.surfaceHover))
            wait(5600)
            verify(tip.visible, "still shown after the usual timeout")
            mouseMove(page, 5, 5)
            tryVerify(() => !tip.visible, 1000)
            verify(Qt.colorEqual(button.color, "transparent"))
        }

        // Rows: the explanation, then whether it fits on one line under the 250 px cap.
        function test_infoButtonTooltipWrapsAt250_data() {
            return [
                { tag: "short", text: "Saved here.", wraps: false },
                { tag: "long", text: "Captures are written to this folder as documents, and the capture history lists every document it finds there, newest first.", wraps: true }
            ]
        }

        function test_infoButtonTooltipWrapsAt250(data) {
            const button = create(infoButtonComponent, { tooltipText: data.text })
            const tip = findChild(button, "infoButtonToolTip")
            mouseMove(button, 8, 8)
            tryVerify(() => tip.opened, 1000)
            if (data.wraps) {
                compare(tip.width, 250)
                verify(tip.contentItem.lineCount > 1)
            } else {
                verify(tip.width < 250)
                compare(tip.contentItem.lineCount, 1)
            }
            // Centred above the circle.
            const box = tip.background.mapToItem(button, 0, 0)
            verify(Math.abs(box.x + tip.width / 2 - 8) <= 0.5, "centre at " + (box.x + tip.width / 2))
            verify(box.y + tip.height <= 0)
        }
    }
}
