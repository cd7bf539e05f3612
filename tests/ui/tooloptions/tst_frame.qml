import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The tool-option frame: the icon fitted by its larger side, the content area without an icon, the
// delayed tooltip that an open option list hides, the hover dimming, and the action button.
Item {
    id: page
    width: 400
    height: 300

    Component {
        id: frameComponent
        ToolOptionControlBase {
            x: 100
            y: 100
            width: Theme.s(140)
        }
    }

    Component {
        id: buttonComponent
        ToolOptionButton {
            x: 100
            y: 100
        }
    }

    // Icons of a given design size.
    Component {
        id: wideIcon
        Item { implicitWidth: 20; implicitHeight: 10 }
    }
    Component {
        id: flatIcon
        Item { implicitWidth: 10; implicitHeight: 6 }
    }
    Component {
        id: tallIcon
        Item { implicitWidth: 6; implicitHeight: 8 }
    }

    SignalSpy { id: clickedSpy; signalName: "clicked" }

    UiTestCase {
        name: "ToolOptionFrame"
        when: windowShown

        function init() {
            mouseMove(page, 5, 5)
        }

        function cleanup() {
            Theme.setUiScale(1.0)
            EditorSession.toolOptionPopupOpen = false
        }

        function create(component, properties) {
            const control = createTemporaryObject(component, page, properties)
            verify(control)
            return control
        }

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

        // Rows: the icon, the UI scale and the design size it is fitted to before scaling.
        function test_iconFitsItsLargerSideTo12_data() {
            return [
                { tag: "20x10", icon: wideIcon, scale: 1.0, width: 12, height: 6 },
                { tag: "10x6", icon: flatIcon, scale: 1.0, width: 12, height: 7.2 },
                { tag: "6x8, taller than wide", icon: tallIcon, scale: 1.0, width: 9, height: 12 },
                { tag: "10x6 at 150 %", icon: flatIcon, scale: 1.5, width: 12, height: 7.2 },
                { tag: "20x10 at 75 %", icon: wideIcon, scale: 0.75, width: 12, height: 6 },
            ]
        }

        function test_iconFitsItsLargerSideTo12(data) {
            Theme.setUiScale(data.scale)
            const frame = create(frameComponent, { iconComponent: data.icon })
            const icon = findChild(frame, "toolOptionIcon")
            verify(icon.visible)
            compare(icon.width, Theme.s(data.width))
            compare(icon.height, Theme.s(data.height))
            // Layouts place items on whole pixels.
            fuzzyCompare(icon.mapToItem(frame, 0, 0).y + icon.height / 2, frame.height / 2, 0.5, "vertically centred")
            const content = findChild(frame, "toolOptionContent")
            compare(content.mapToItem(frame, 0, 0).x, Theme.spacing.xs + icon.width + Theme.spacing.xs)
        }

        function test_withoutIconTheContentStartsAtTheMargin() {
            const frame = create(frameComponent, {})
            verify(!findChild(frame, "toolOptionIcon").visible)
            const content = findChild(frame, "toolOptionContent")
            compare(content.mapToItem(frame, 0, 0).x, Theme.spacing.xs)
            compare(content.width, frame.width - 2 * Theme.spacing.xs)
            compare(content.height, Theme.s(22) - 2 * Theme.spacing.xs)
            compare(frame.implicitHeight, Theme.s(22))
        }

        function test_tooltipShowsAfterASecondOfHover() {
            const frame = create(frameComponent, { tooltip: "Stroke width" })
            const tip = findChild(frame, "toolOptionToolTip")
            mouseMove(frame, 10, 5)
            verify(frame.hovered)
            const shownAfter = msUntil(() => tip.visible, 3000)
            verify(shownAfter >= earliest(1000), "shown after " + shownAfter + " ms")
            compare(tip.text, "Stroke width")
            mouseMove(page, 5, 5)
            tryVerify(() => !tip.visible)
        }

        // Rows: what keeps the tooltip from ever showing.
        function test_noTooltip_data() {
            return [
                { tag: "empty text", tooltip: "", popupOpen: false },
                { tag: "an option list is open", tooltip: "Stroke width", popupOpen: true },
            ]
        }

        function test_noTooltip(data) {
            EditorSession.toolOptionPopupOpen = data.popupOpen
            const frame = create(frameComponent, { tooltip: data.tooltip })
            const tip = findChild(frame, "toolOptionToolTip")
            mouseMove(frame, 10, 5)
            verify(frame.hovered)
            wait(1500)
            verify(!tip.visible)
        }

        function test_tooltipFollowsTheListClosing() {
            EditorSession.toolOptionPopupOpen = true
            const frame = create(frameComponent, { tooltip: "Stroke width" })
            const tip = findChild(frame, "toolOptionToolTip")
            mouseMove(frame, 10, 5)
            wait(1200)
            verify(!tip.visible)
            EditorSession.toolOptionPopupOpen = false
            tryVerify(() => tip.visible, 3000)
        }

        function test_hoverDimsOver150ms() {
            const frame = create(frameComponent, {})
            const surface = findChild(frame, "toolOptionSurface")
            compare(surface.opacity, 1)
            mouseMove(frame, 10, 5)
            const dimmedAfter = msUntil(() => surface.opacity === 0.9, 1000)
            verify(dimmedAfter >= earliest(150), "dimmed after " + dimmedAfter + " ms")
            mouseMove(page, 5, 5)
            const restoredAfter = msUntil(() => surface.opacity === 1, 1000)
            verify(restoredAfter >= earliest(150), "restored after " + restoredAfter + " ms")
        }

        function test_buttonEmitsClicked() {
            const button = create(buttonComponent, {})
            compare(button.text, "Action")
            compare(button.implicitWidth, Theme.s(67))
            compare(button.implicitHeight, Theme.s(22))
            const inner = findChild(button, "toolOptionButton")
            compare(inner.text, "Action")
            compare(inner.font.pixelSize, Theme.typography.labelSmall.pixelSize)
            clickedSpy.target = button
            clickedSpy.clear()
            mouseClick(inner)
            compare(clickedSpy.count, 1)
        }
    }
}
