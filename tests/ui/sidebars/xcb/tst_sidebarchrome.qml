import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The side bars' chrome as the GPU draws it on a magenta page: the corner pieces fill the corner toward
// the window's edge, the body's corners toward the canvas are round, those on the window's edge square.
Item {
    id: page
    width: 400
    height: 360

    Rectangle {
        anchors.fill: parent
        color: "#ff00ff"
    }

    UtilityBar {
        id: utilityBar
        x: 0
        y: 40
        showLockButton: true
    }

    CaptureBar {
        id: captureBar
        x: page.width - width
        y: 40
    }

    UiTestCase {
        name: "SideBarChrome"
        when: windowShown

        property var image: null

        // One picture of the still page serves every row.
        function initTestCase() {
            tryVerify(() => utilityBar.height > 0 && captureBar.height > 0)
            wait(100)
            image = grabImage(page)
        }

        // Points in the bar's coordinates; negative values count from its right or bottom edge.
        function test_corners_data() {
            return [
                { tag: "utility bar, top piece at the window edge", bar: "utility", x: 1, y: 11, filled: true },
                { tag: "utility bar, top piece away from the edge", bar: "utility", x: 11, y: 1, filled: false },
                { tag: "utility bar, bottom piece at the window edge", bar: "utility", x: 1, y: -12, filled: true },
                { tag: "utility bar, bottom piece away from the edge", bar: "utility", x: 11, y: -2, filled: false },
                { tag: "utility bar, square corner on the edge", bar: "utility", x: 0, y: 12, filled: true },
                { tag: "utility bar, round corner toward the canvas", bar: "utility", x: -1, y: 12, filled: false },
                { tag: "utility bar, body's right side", bar: "utility", x: -1, y: 40, filled: true },
                { tag: "capture bar, top piece at the window edge", bar: "capture", x: -2, y: 11, filled: true },
                { tag: "capture bar, top piece away from the edge", bar: "capture", x: -12, y: 1, filled: false },
                { tag: "capture bar, bottom piece at the window edge", bar: "capture", x: -2, y: -12, filled: true },
                { tag: "capture bar, bottom piece away from the edge", bar: "capture", x: -12, y: -2, filled: false },
                { tag: "capture bar, square corner on the edge", bar: "capture", x: -1, y: 12, filled: true },
                { tag: "capture bar, round corner toward the canvas", bar: "capture", x: 0, y: 12, filled: false },
                { tag: "capture bar, body's left side", bar: "capture", x: 0, y: 40, filled: true }
            ]
        }

        function test_corners(data) {
            verify(GraphicsInfo.api === GraphicsInfo.OpenGL, "drawn with OpenGL")
            const bar = data.bar === "utility" ? utilityBar : captureBar
            const x = bar.x + (data.x < 0 ? bar.width + data.x : data.x)
            const y = bar.y + (data.y < 0 ? bar.height + data.y : data.y)
            const pixel = image.pixel(x, y)
            const background = Theme.colors.background
            const nearBackground = Math.abs(pixel.r - background.r) < 0.05 && Math.abs(pixel.g - background.g) < 0.05
                && Math.abs(pixel.b - background.b) < 0.05
            // The page shows through, darkened at most by the shadow: still red and blue over green.
            const pageShows = pixel.r - pixel.g > 0.15 && pixel.b - pixel.g > 0.15
            if (data.filled)
                verify(nearBackground, "filled: " + pixel)
            else
                verify(pageShows, "see-through: " + pixel)
        }
    }
}
