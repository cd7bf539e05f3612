import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The export overlay as the export manager drives it: shown and faded in from nothing on every export,
// gone at once after it, and swallowing the pointer while keys still reach the window.
Item {
    id: page
    width: 400
    height: 300

    property int presses: 0
    property int clicks: 0
    property int doubleClicks: 0
    property int wheels: 0
    property int shortcuts: 0

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onPressed: page.presses++
        onClicked: page.clicks++
        onDoubleClicked: page.doubleClicks++
        onWheel: page.wheels++
    }

    Shortcut {
        sequence: "Ctrl+E"
        onActivated: page.shortcuts++
    }

    ExportOverlay {
        id: overlay
    }

    UiTestCase {
        name: "ExportOverlay"
        when: windowShown

        function setExporting(exporting) {
            fixture.setExporting(ExportManager, exporting)
            compare(EditorSession.isExporting, exporting)
        }

        function cleanup() {
            setExporting(false)
            page.presses = page.clicks = page.doubleClicks = page.wheels = page.shortcuts = 0
        }

        // Starts an export and returns how long the overlay took to reach full strength.
        function fadeIn() {
            const started = Date.now()
            setExporting(true)
            verify(overlay.visible)
            compare(overlay.opacity, 0, "starts transparent")
            tryCompare(overlay, "opacity", 1)
            return Date.now() - started
        }

        function test_fadesInOnEveryExportAndGoesAtOnce() {
            verify(!overlay.visible)
            const bar = findChild(overlay, "exportProgress")
            const sweep = findChild(bar, "progressSweep")
            for (let round = 0; round < 2; ++round) {
                const took = fadeIn()
                verify(took >= 250 && took < 1500, "round " + round + " took " + took + " ms")
                verify(sweep.running)
                setExporting(false)
                verify(!overlay.visible, "no fade-out")
                verify(!sweep.running)
            }
        }

        function test_pointerIsSwallowedAndKeysPass() {
            setExporting(true)
            mouseClick(page, 200, 150)
            mouseDoubleClickSequence(page, 100, 100)
            mouseClick(page, 50, 50, Qt.RightButton)
            mouseWheel(page, 200, 150, 0, -120)
            keyClick(Qt.Key_E, Qt.ControlModifier)
            compare(page.presses, 0)
            compare(page.clicks, 0)
            compare(page.doubleClicks, 0)
            compare(page.wheels, 0)
            compare(page.shortcuts, 1, "the window's shortcut still fires")

            setExporting(false)
            mouseClick(page, 200, 150)
            mouseWheel(page, 200, 150, 0, -120)
            compare(page.clicks, 1, "the editor takes clicks again")
            compare(page.wheels, 1)
        }
    }
}
