import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// A 36-px dial reaching 100 at its rim, 15 px from its centre, pressed and dragged with real mouse events;
// each report is written to a real document's shadow, as the shadow control's host does, so that the undo
// steps show where a drag ends.
Item {
    id: page
    width: 200
    height: 200

    ToolOptionAngleDial {
        id: dial
        x: 60
        y: 60
        width: 36
        height: 36
        onEdited: newValue => host.record(newValue)
    }

    QtObject {
        id: host
        property var document: null
        property var reports: []

        function record(newValue: var) {
            reports = reports.concat([newValue])
            if (document)
                document.commandStack.updateDocumentProperty("artboardShadow",
                                                             { angle: newValue.degrees, distance: newValue.distance })
        }
    }

    UiTestCase {
        name: "AngleDial"
        when: windowShown

        function init() {
            host.document = fixture.newDocument()
            EditorSession.currentDocument = host.document
            host.reports = []
            dial.width = 36
            dial.height = 36
            dial.maxDistance = 100
            dial.value = {}
            dial.enabled = true
        }

        function cleanup() {
            EditorSession.currentDocument = null
            host.document = null
            fixture.release()
        }

        function last(): var {
            verify(host.reports.length > 0, "nothing reported")
            return host.reports[host.reports.length - 1]
        }

        function compareReport(report: var, degrees: real, distance: real, what: string) {
            fuzzyCompare(report.degrees, degrees, 0.01, what + ": degrees")
            fuzzyCompare(report.distance, distance, 0.01, what + ": distance")
        }

        // Offsets from the centre (18, 18).
        function test_press_data() {
            return [
                { tag: "the centre", dx: 0, dy: 0, shift: false, degrees: 0, distance: 0 },
                { tag: "above at the rim", dx: 0, dy: -15, shift: false, degrees: -90, distance: 100 },
                { tag: "left, half way", dx: -7, dy: 0, shift: false, degrees: 180, distance: 700 / 15 },
                { tag: "a corner outside the circle", dx: 17, dy: 17, shift: false, degrees: 45, distance: 100 },
                { tag: "30 degrees with Shift", dx: 7, dy: 4, shift: true, degrees: 45, distance: Math.sqrt(65) / 15 * 100 },
                { tag: "-100 degrees with Shift", dx: -2, dy: -11, shift: true, degrees: -90,
                  distance: Math.sqrt(125) / 15 * 100 },
            ]
        }

        function test_press(data) {
            mousePress(dial, 18 + data.dx, 18 + data.dy, Qt.LeftButton, data.shift ? Qt.ShiftModifier : Qt.NoModifier)
            compare(host.reports.length, 1, "a press alone reports")
            compareReport(last(), data.degrees, data.distance, data.tag)
            mouseRelease(dial, 18 + data.dx, 18 + data.dy)
            compare(host.reports.length, 1, "the release reports nothing")
        }

        // The snap's halves go towards positive infinity.
        function test_snap_data() {
            return [
                { tag: "30", angle: 30, snapped: 45 },
                { tag: "-100", angle: -100, snapped: -90 },
                { tag: "-22.5", angle: -22.5, snapped: 0 },
                { tag: "22.5", angle: 22.5, snapped: 45 },
                { tag: "-157.5", angle: -157.5, snapped: -135 },
                { tag: "180", angle: 180, snapped: 180 },
            ]
        }

        function test_snap(data) {
            compare(dial._snapped(data.angle), data.snapped)
            verify(!Object.is(dial._snapped(data.angle), -0), "no negative zero")
        }

        function test_dragOutsideTheCircleStaysAtTheRim() {
            mousePress(dial, 18, 18)
            mouseMove(dial, 70, 18)
            compareReport(last(), 0, 100, "right of the dial")
            mouseMove(dial, 18, 90)
            compareReport(last(), 90, 100, "below the dial")
            mouseMove(dial, -40, -40)
            compareReport(last(), -135, 100, "up and left")
            mouseRelease(dial, -40, -40)
        }

        function test_dot_data() {
            return [
                { tag: "half way down", value: { degrees: 90, distance: 50 }, dx: 0, dy: 7.5 },
                { tag: "beyond the rim", value: { degrees: 90, distance: 150 }, dx: 0, dy: 15 },
                { tag: "as text", value: "{\"degrees\":0,\"distance\":100}", dx: 15, dy: 0 },
                { tag: "text that does not parse", value: "{degrees", dx: 0, dy: 0 },
                { tag: "no distance", value: { degrees: 180 }, dx: 0, dy: 0 },
            ]
        }

        function test_dot(data) {
            dial.value = data.value
            const dot = findChild(dial, "angleDialIndicator")
            fuzzyCompare(dot.x + dot.width / 2 - 18, data.dx, 0.001)
            fuzzyCompare(dot.y + dot.height / 2 - 18, data.dy, 0.001)
            compare([dot.width, dot.height], [6, 6])
            const centre = findChild(dial, "angleDialCentre")
            compare([centre.x + 1.5, centre.y + 1.5], [18, 18])
        }

        function test_textThatDoesNotParseReadsAsDown() {
            dial.value = "not json"
            compare(dial._degrees, 90)
            compare(dial._distance, 0)
        }

        function test_noDistanceToReport_data() {
            return [
                { tag: "maxDistance 0", side: 36, maxDistance: 0 },
                { tag: "a dial 6 px wide", side: 6, maxDistance: 100 },
            ]
        }

        function test_noDistanceToReport(data) {
            dial.width = data.side
            dial.height = data.side
            dial.maxDistance = data.maxDistance
            mousePress(dial, data.side - 1, data.side / 2)
            mouseMove(dial, data.side + 30, data.side / 2 + 1)
            compare(host.reports.length, 2)
            for (const report of host.reports)
                compare(report.distance, 0)
            mouseRelease(dial, data.side + 30, data.side / 2 + 1)
        }

        function test_hoverReportsNothing() {
            mouseMove(dial, 10, 10)
            mouseMove(dial, 30, 20)
            mouseMove(dial, 18, 2)
            compare(host.reports.length, 0)
        }

        // A whole drag is one undo step; the next press starts another.
        function test_aDragIsOneUndoStep() {
            for (let drag = 1; drag <= 2; ++drag) {
                mousePress(dial, 18, 18)
                mouseMove(dial, 25, 18)
                mouseMove(dial, 30, 30)
                mouseRelease(dial, 30, 30)
                compare(fixture.undoTexts(host.document).length, drag, "drag " + drag)
            }
            compare(host.document.artboardShadow.angle, 45)
        }

        // The grab taken away mid-drag ends the drag as a release would: pointer moves over the dial are
        // hover again, and the next press is a new undo step.
        function test_aCancelledPressEndsTheDrag() {
            mousePress(dial, 18, 18)
            mouseMove(dial, 25, 18)
            dial.enabled = false
            dial.enabled = true
            const reported = host.reports.length
            mouseMove(dial, 10, 30)
            mouseMove(dial, 30, 10)
            compare(host.reports.length, reported, "moves after the cancel are hover")
            mousePress(dial, 18, 3)
            mouseRelease(dial, 18, 3)
            compare(fixture.undoTexts(host.document).length, 2)
        }

        function test_withoutADocumentTheReleaseEndsNoSession() {
            EditorSession.currentDocument = null
            mousePress(dial, 18, 18)
            mouseRelease(dial, 18, 18)
            compare(host.reports.length, 1)
        }
    }
}
