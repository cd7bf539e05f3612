import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The bar's sweep in a window that is not yet shown and across a resize, its indicator's share, and
// the spinner's stroke and arc by size.
Item {
    id: page
    width: 400
    height: 300

    Component {
        id: hiddenWindowComponent
        Window {
            width: 300
            height: 100
            property alias bar: bar

            IndeterminateProgressBar {
                id: bar
                width: 200
            }
        }
    }

    Component {
        id: barComponent
        IndeterminateProgressBar {}
    }

    Component {
        id: spinnerComponent
        Spinner {}
    }

    SignalSpy { id: startedSpy; signalName: "started" }

    UiTestCase {
        name: "ProgressIndicators"
        when: windowShown

        function sweepOf(bar) {
            return findChild(bar, "progressSweep")
        }

        function test_barInAWindowNotYetShownStartsWhenShown() {
            const window = createTemporaryObject(hiddenWindowComponent, page)
            verify(window.bar.visible, "the bar itself counts as visible")
            verify(window.bar.running, "running follows the bar's visibility")
            verify(!sweepOf(window.bar).running)
            window.show()
            tryVerify(() => sweepOf(window.bar).running)
            window.hide()
            tryVerify(() => !sweepOf(window.bar).running)
        }

        function test_resizingARunningBarRestartsTheSweep() {
            const bar = createTemporaryObject(barComponent, page, { width: 100 })
            const sweep = sweepOf(bar)
            tryVerify(() => sweep.running)
            startedSpy.target = sweep
            startedSpy.clear()
            bar.width = 300
            compare(startedSpy.count, 1, "the sweep starts again")
            verify(sweep.running)
            compare(sweep.from, -90, "enters from off the left edge")
            compare(sweep.to, 300, "and leaves past the new right edge")
        }

        function test_stoppedBarIsNotRestartedByAResize() {
            const bar = createTemporaryObject(barComponent, page, { width: 100, running: false })
            startedSpy.target = sweepOf(bar)
            startedSpy.clear()
            bar.width = 300
            compare(startedSpy.count, 0)
            verify(!sweepOf(bar).running)
        }

        function test_indicatorIsThirtyPercentOfTheBar() {
            const bar = createTemporaryObject(barComponent, page)
            compare(bar.width, Theme.s(200))
            compare(bar.height, Theme.s(4))
            const indicator = findChild(bar, "progressIndicator")
            bar.width = 250
            compare(indicator.width, 75)
            compare(indicator.height, bar.height)
        }

        function test_spinnerStroke_data() {
            return [
                { tag: "8 x 8 takes the minimum", size: 8, stroke: 1.5 },
                { tag: "16 x 16", size: 16, stroke: 1.6 },
                { tag: "30 x 30", size: 30, stroke: 3 },
            ]
        }

        function test_spinnerStroke(data) {
            const spinner = createTemporaryObject(spinnerComponent, page, { width: data.size, height: data.size })
            const ring = findChild(spinner, "spinnerShape").data[0]
            fuzzyCompare(ring.strokeWidth, data.stroke, 1e-9)
            const arc = ring.pathElements[0]
            compare(arc.radiusX, (data.size - data.stroke) / 2, "the stroke stays inside the item")
            compare(arc.startAngle, -90)
            compare(arc.sweepAngle, 270)
        }
    }
}
