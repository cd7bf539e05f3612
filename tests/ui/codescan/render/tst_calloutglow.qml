import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The callout's glow band drawn by its shaders over black.
Item {
    id: host

    width: 400
    height: 320

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    BarcodeCallout {
        id: callout
        anchors.fill: parent
        codeRect: Qt.rect(150, 160, 100, 100)
        glowEnabled: true
        glowColor: "#ff0000"
    }

    UiTestCase {
        name: "CalloutGlow"
        when: windowShown

        readonly property var glow: findChild(callout, "glow")

        function init() {
            callout.glowEnabled = true
        }

        function probe() {
            waitForRendering(host)
            return grabImage(host)
        }

        function test_drawnWithOpenGL() {
            compare(GraphicsInfo.api, GraphicsInfo.OpenGL)
        }

        // The box runs from 146 to 254 across; the band reaches 18 px beyond it.
        function test_bandLightsOnlyOutsideTheBox() {
            const image = probe()
            const nearEdge = image.pixel(143, 210)
            verify(nearEdge.r > 0.3, "band at the box's edge: " + nearEdge)
            verify(nearEdge.g < nearEdge.r && nearEdge.b < nearEdge.r)
            const inside = image.pixel(200, 210)
            compare(inside.r + inside.g + inside.b, 0, "inside the box: " + inside)
            const beyond = image.pixel(146 - 18 - 3, 210)
            compare(beyond.r + beyond.g + beyond.b, 0, "beyond the band: " + beyond)
        }

        function test_noBandWhenOff() {
            callout.glowEnabled = false
            const image = probe()
            const nearEdge = image.pixel(143, 210)
            compare(nearEdge.r + nearEdge.g + nearEdge.b, 0)
        }

        function test_timeRunsOnlyWhileShown() {
            const start = glow.time
            tryVerify(() => glow.time !== start, 2000)
            verify(glow.time >= 0 && glow.time <= 12)
            callout.glowEnabled = false
            const stopped = glow.time
            wait(200)
            compare(glow.time, stopped)
        }
    }
}
