import QtQuick
import QtQuick.Controls.Basic
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The scroll view's bar and gutter and its wheel manners; the segmented control's selection and
// widths; the status pill's tint; the divider's fixed width.
Item {
    id: page
    width: 500
    height: 400

    Component {
        id: scrollComponent
        ThemedScrollView {
            id: view
            property real extra: 0
            x: 10
            y: 10
            width: 200
            height: 150

            Rectangle {
                objectName: "scrollContent"
                width: view.availableWidth
                implicitHeight: view.availableHeight + view.extra
                height: implicitHeight
                color: "teal"
            }
        }
    }

    Component {
        id: segmentsComponent
        ThemedSegmentedControl {
            x: 10
            y: 200
            width: 160
        }
    }

    Component {
        id: pillComponent
        StatusPill {
            x: 10
            y: 250
        }
    }

    Component {
        id: dividerComponent
        VerticalDivider {
            x: 300
            y: 250
            height: 30
        }
    }

    SignalSpy { id: valueSpy; signalName: "valueChanged" }

    UiTestCase {
        name: "ThemedScrollView"
        when: windowShown

        function createView(extra) {
            const view = createTemporaryObject(scrollComponent, page, { extra: extra })
            verify(view)
            waitForRendering(view)
            return view
        }

        // Rows: how much taller than the view the content is, and whether the bar and gutter show.
        function test_barAndGutter_data() {
            return [
                { tag: "same height", extra: 0, bar: false },
                { tag: "one pixel taller", extra: 1, bar: false },
                { tag: "two pixels taller", extra: 2, bar: true },
                { tag: "much taller", extra: 500, bar: true },
            ]
        }

        function test_barAndGutter(data) {
            const view = createView(data.extra)
            const bar = view.ScrollBar.vertical
            const content = findChild(view, "scrollContent")
            compare(bar.visible, data.bar)
            compare(view.rightPadding, data.bar ? bar.implicitWidth + 6 : 0)
            tryCompare(content, "width", data.bar ? 200 - bar.implicitWidth - 6 : 200)
            compare(view.contentWidth, view.availableWidth)
            if (data.bar) {
                compare(bar.x, view.width - bar.width)
                compare(bar.height, view.availableHeight)
            }
        }

        function test_mouseWheelStopsAtTheTop() {
            const view = createView(500)
            const flickable = view.contentItem
            compare(flickable.contentY, 0)
            let lowest = 0
            const watch = () => lowest = Math.min(lowest, flickable.contentY)
            flickable.contentYChanged.connect(watch)
            wheelSender.mouseNotch(view, 50, 50, 120)
            wait(300)
            compare(lowest, 0, "the content was not pulled down")
            compare(flickable.boundsBehavior, Flickable.StopAtBounds)
            wheelSender.mouseNotch(view, 50, 50, -120)
            tryVerify(() => flickable.contentY > 0, 1000, "a wheel still scrolls down")
        }

        // The touchpad's swipe leaves the flickable free to overshoot; it still scrolls, and the next mouse
        // wheel stops at the bounds again.
        function test_touchpadAllowsOvershoot() {
            const view = createView(500)
            const flickable = view.contentItem
            wheelSender.touchpadSwipe(view, 50, 50, 20, 5)
            compare(flickable.boundsBehavior, Flickable.OvershootBounds)
            wheelSender.touchpadSwipe(view, 50, 50, -20, 5)
            tryVerify(() => flickable.contentY > 0, 1000, "a touchpad still scrolls down")
            wheelSender.mouseNotch(view, 50, 50, 120)
            compare(flickable.boundsBehavior, Flickable.StopAtBounds)
        }
    }

    UiTestCase {
        name: "ThemedSegmentedControl"
        when: windowShown

        function createSegments(properties) {
            const control = createTemporaryObject(segmentsComponent, page, properties)
            verify(control)
            valueSpy.target = control
            valueSpy.clear()
            return control
        }

        function segmentsOf(control) {
            const found = []
            const row = findChild(control, "segmentRow")
            for (let i = 0; i < row.children.length; ++i)
                if (row.children[i].objectName === "segment")
                    found.push(row.children[i])
            return found
        }

        function selectedOf(control) {
            return segmentsOf(control).map(segment => segment.selected)
        }

        // Rows: options and currentValue, which segments are selected, the tapped segment and the signal.
        function test_selection_data() {
            return [
                { tag: "empty value", options: ["WebP", "PNG"], current: "", selected: [false, false], tap: 0, emitted: ["WebP"] },
                { tag: "value outside options", options: ["WebP", "PNG"], current: "JPEG", selected: [false, false], tap: 1, emitted: ["PNG"] },
                { tag: "case matters", options: ["WebP", "PNG"], current: "png", selected: [false, false], tap: 1, emitted: ["PNG"] },
                { tag: "other segment", options: ["WebP", "PNG"], current: "WebP", selected: [true, false], tap: 1, emitted: ["PNG"] },
                { tag: "selected segment", options: ["WebP", "PNG"], current: "WebP", selected: [true, false], tap: 0, emitted: [] },
                { tag: "duplicate labels", options: ["A", "B", "A"], current: "A", selected: [true, false, true], tap: 2, emitted: [] },
            ]
        }

        function test_selection(data) {
            const control = createSegments({ options: data.options, currentValue: data.current })
            compare(selectedOf(control), data.selected)
            mouseClick(segmentsOf(control)[data.tap])
            compare(valueSpy.signalArguments.map(args => args[0]), data.emitted)
            compare(control.currentValue, data.current, "the control never moves its own selection")
        }

        function test_segmentColours() {
            const control = createSegments({ options: ["WebP", "PNG"], currentValue: "PNG" })
            const [webp, png] = segmentsOf(control)
            tryVerify(() => Qt.colorEqual(png.color, Theme.colors.accent), 500)
            verify(Qt.colorEqual(webp.color, "transparent"))
            verify(Qt.colorEqual(png.children[0].color, Theme.colors.accentForeground))
            verify(Qt.colorEqual(webp.children[0].color, Theme.colors.foregroundSubtle))
        }

        function test_segmentWidths_data() {
            return [
                { tag: "three in 160", count: 3, width: 160, segment: 52 },
                { tag: "two in 100", count: 2, width: 100, segment: 48 },
            ]
        }

        function test_segmentWidths(data) {
            const options = ["One", "Two", "Three"].slice(0, data.count)
            const control = createSegments({ options: options, width: data.width })
            for (const segment of segmentsOf(control)) {
                compare(segment.width, data.segment)
                compare(segment.height, Theme.size.inputHeightSm - 4)
            }
            compare(segmentsOf(control)[1].mapToItem(control, 0, 0).x, 2 + data.segment)
        }
    }

    UiTestCase {
        name: "StatusPillAndDivider"
        when: windowShown

        function cleanup() {
            Theme.setUiScale(1.0)
        }

        function test_pillTone_data() {
            return [
                { tag: "success", tone: () => Theme.colors.success, label: "Granted" },
                { tag: "danger", tone: () => Theme.colors.danger, label: "Required" },
                { tag: "default muted", tone: null, label: "Optional" },
            ]
        }

        function test_pillTone(data) {
            const pill = createTemporaryObject(pillComponent, page,
                                               data.tone ? { label: data.label, tone: data.tone() } : { label: data.label })
            const tone = data.tone ? data.tone() : Theme.colors.foregroundMuted
            verify(Qt.colorEqual(pill.border.color, tone))
            compare(pill.border.width, 1)
            fuzzyCompare(pill.color.a, 0.18, 0.01)
            fuzzyCompare(pill.color.r, tone.r, 0.01)
            fuzzyCompare(pill.color.g, tone.g, 0.01)
            fuzzyCompare(pill.color.b, tone.b, 0.01)
            const text = pill.children[0]
            compare(text.text, data.label)
            verify(Qt.colorEqual(text.color, Theme.colors.foreground))
            compare(pill.implicitWidth, text.implicitWidth + 2 * Theme.spacing.md)
            compare(pill.radius, pill.height / 2)
        }

        function test_successPillIsGreen() {
            const pill = createTemporaryObject(pillComponent, page, { label: "Granted", tone: Theme.colors.success })
            verify(pill.border.color.g > pill.border.color.r && pill.border.color.g > pill.border.color.b,
                   "green border: " + pill.border.color)
        }

        function test_dividerWidthAtEveryScale_data() {
            return [ { tag: "1", scale: 1.0 }, { tag: "1.5", scale: 1.5 }, { tag: "2", scale: 2.0 } ]
        }

        function test_dividerWidthAtEveryScale(data) {
            Theme.setUiScale(data.scale)
            const divider = createTemporaryObject(dividerComponent, page)
            compare(divider.implicitWidth, 2)
            const shadow = findChild(divider, "dividerShadow")
            const highlight = findChild(divider, "dividerHighlight")
            compare([shadow.x, shadow.width, highlight.x, highlight.width], [0, 1, 1, 1])
            compare(shadow.height, 30)
            verify(Qt.colorEqual(shadow.color, Theme.colors.foreground))
            verify(Qt.colorEqual(highlight.color, Theme.colors.background))
            compare(shadow.opacity, 0.1)
        }
    }
}
