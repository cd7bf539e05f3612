import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// When the bar and the spinner run, over their own switch, their visibility and their window's state;
// the window manager minimises and restores the window.
Item {
    id: page
    width: 200
    height: 100

    Component {
        id: windowComponent
        Window {
            width: 240
            height: 120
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

    UiTestCase {
        name: "IndicatorStates"
        when: windowShown

        function animatorOf(kind, indicator) {
            return findChild(indicator, kind === "bar" ? "progressSweep" : "spinnerRotation")
        }

        function minimise(window) {
            verify(fixture.minimise(window))
            tryVerify(() => window.visibility === Window.Minimized, 5000, "the window manager minimised it")
        }

        function restore(window) {
            verify(fixture.restore(window))
            tryVerify(() => window.visibility !== Window.Minimized && window.visibility !== Window.Hidden, 5000,
                      "the window manager restored it")
        }

        // state: "shown", "hidden" (never shown), "minimised", or "none" (the indicator is in no window).
        function test_runs_data() {
            const rows = []
            for (const kind of ["bar", "spinner"]) {
                rows.push({ tag: kind + " in a shown window", kind: kind, state: "shown", runs: true })
                rows.push({ tag: kind + " switched off", kind: kind, state: "shown", running: false, runs: false })
                rows.push({ tag: kind + " hidden itself", kind: kind, state: "shown", visible: false, runs: false })
                rows.push({ tag: kind + " in no window", kind: kind, state: "none", runs: false })
                rows.push({ tag: kind + " in a window not yet shown", kind: kind, state: "hidden", runs: false })
            }
            rows.push({ tag: "bar in a minimised window", kind: "bar", state: "minimised", runs: true })
            rows.push({ tag: "spinner in a minimised window", kind: "spinner", state: "minimised", runs: false })
            return rows
        }

        function test_runs(data) {
            const window = data.state === "none" ? null : createTemporaryObject(windowComponent, page)
            const properties = {}
            if (data.running !== undefined)
                properties.running = data.running
            if (data.visible !== undefined)
                properties.visible = data.visible
            const indicator = createTemporaryObject(data.kind === "bar" ? barComponent : spinnerComponent,
                                                    window ? window.contentItem : null, properties)
            verify(indicator)
            if (data.state === "shown" || data.state === "minimised") {
                window.show()
                tryVerify(() => window.visibility === Window.Windowed, 5000)
            }
            if (data.state === "minimised")
                minimise(window)
            // Window states arrive a moment after the window reports them.
            wait(100)
            tryCompare(animatorOf(data.kind, indicator), "running", data.runs, 1000)
        }

        function test_spinnerResumesWhenRestored() {
            const window = createTemporaryObject(windowComponent, page)
            const spinner = createTemporaryObject(spinnerComponent, window.contentItem)
            const rotation = animatorOf("spinner", spinner)
            window.show()
            tryVerify(() => rotation.running, 5000)
            minimise(window)
            tryVerify(() => !rotation.running, 1000, "stops while minimised")
            restore(window)
            tryVerify(() => rotation.running, 1000, "resumes when restored")
        }
    }
}
