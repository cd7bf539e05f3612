import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The tip-mask tint on the GPU, on a two-frame strip whose top half is a white tip (the mask's region)
// and whose bottom half is a body of another colour in each frame.
Item {
    id: page
    width: 120
    height: 60

    Rectangle {
        id: stage
        anchors.fill: parent
        color: "black"
    }

    AnimatedToolIcon {
        id: icon
        x: 10
        y: 10
        width: 40
        height: 40
        source: Qt.resolvedUrl("strip_2f_10fps.png")
        maskSource: Qt.resolvedUrl("strip_mask_2f_10fps.png")
    }

    UiTestCase {
        name: "AnimatedToolIconTint"
        when: windowShown

        function initTestCase() {
            compare(stage.GraphicsInfo.api, GraphicsInfo.OpenGL, "the tint shader draws only with OpenGL")
        }

        function cleanup() {
            icon.tintColor = "transparent"
            icon.maskSource = Qt.resolvedUrl("strip_mask_2f_10fps.png")
            icon.currentFrame = 0
        }

        function near(actual, expected) {
            const want = Qt.color(expected)
            const tolerance = 0.03
            return Math.abs(actual.r - want.r) <= tolerance && Math.abs(actual.g - want.g) <= tolerance
                && Math.abs(actual.b - want.b) <= tolerance
        }

        // The tip at the middle of the icon's upper half, the body at the middle of its lower half.
        function colours() {
            const image = grabImage(page)
            return { tip: image.pixel(30, 20), body: image.pixel(30, 40) }
        }

        function test_tint_data() {
            return [
                { tag: "no tint", tint: "transparent", mask: true, frame: 0, tip: "#ffffff", body: "#6496c8" },
                { tag: "opaque orange", tint: "#ff8000", mask: true, frame: 0, tip: "#ff8000", body: "#6496c8" },
                { tag: "translucent tint at full strength", tint: "#40ff8000", mask: true, frame: 0, tip: "#ff8000", body: "#6496c8" },
                { tag: "second frame", tint: "#00ff00", mask: true, frame: 1, tip: "#00ff00", body: "#c86432" },
                { tag: "no mask", tint: "#ff8000", mask: false, frame: 0, tip: "#ffffff", body: "#6496c8" }
            ]
        }

        function test_tint(data) {
            icon.tintColor = data.tint
            icon.currentFrame = data.frame
            if (!data.mask)
                icon.maskSource = ""
            let seen = null
            tryVerify(() => {
                seen = colours()
                return near(seen.tip, data.tip) && near(seen.body, data.body)
            }, 2000, "tip " + (seen ? seen.tip : "") + ", body " + (seen ? seen.body : ""))
        }
    }
}
