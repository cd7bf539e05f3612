import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The bar keeps its window drawing while the GUI thread is blocked; an ordinary animation does not.
Item {
    id: page
    width: 200
    height: 100

    Component {
        id: barWindowComponent
        Window {
            width: 300
            height: 60
            color: "white"

            IndeterminateProgressBar {
                anchors.centerIn: parent
            }
        }
    }

    Component {
        id: numberAnimationWindowComponent
        Window {
            width: 300
            height: 60
            color: "white"

            Rectangle {
                width: 60
                height: 4
                color: "black"

                NumberAnimation on x {
                    from: -60
                    to: 300
                    duration: 1200
                    loops: Animation.Infinite
                }
            }
        }
    }

    UiTestCase {
        name: "RenderThread"
        when: windowShown

        // Frames the window swapped while a script held the GUI thread for 300 ms.
        function framesDuringABlock(component) {
            const window = createTemporaryObject(component, page)
            fixture.countFrames(window)
            window.show()
            tryVerify(() => fixture.frames() > 5, 5000, "the window draws")
            wait(200)
            const before = fixture.frames()
            const end = Date.now() + 300
            while (Date.now() < end) {}
            return fixture.frames() - before
        }

        function test_barSwapsFramesWhileTheGuiThreadIsBlocked() {
            const swapped = framesDuringABlock(barWindowComponent)
            verify(fixture.framesOffGuiThread() > 0, "the window renders on its own thread")
            verify(swapped >= 5, swapped + " frames")
        }

        function test_numberAnimationSwapsNone() {
            // One frame may already be in flight as the block begins.
            const swapped = framesDuringABlock(numberAnimationWindowComponent)
            verify(swapped <= 1, swapped + " frames")
        }
    }
}
