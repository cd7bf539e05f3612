import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The annotation shadow on the GPU: the document's colour, blur and offset, followed live, and an
// offset that falls the same way on the canvas whatever the annotation's rotation.
Rectangle {
    id: scene
    width: 300
    height: 300
    color: "white"

    // An annotation's rotated item: the shape on top, its shadow beneath.
    Item {
        id: rotor
        x: 100
        y: 100
        width: 100
        height: 100

        ShadowEffect {
            id: shadow
            x: 20
            y: 20
            width: 60
            height: 60
            z: -2
            source: shape
            rotationAngle: rotor.rotation
        }

        Rectangle {
            id: shape
            x: 20
            y: 20
            width: 60
            height: 60
            color: "#0000ff"
        }
    }

    UiTestCase {
        name: "ShadowEffect"
        when: windowShown

        property var document: null

        function initTestCase() {
            compare(scene.GraphicsInfo.api, GraphicsInfo.OpenGL, "the shadow draws only with OpenGL")
        }

        function init() {
            rotor.rotation = 0
            shadow.visible = true
            document = fixture.newDocument()
            document.shadowColor = "#000000"
            document.shadowBlur = 0
            document.shadowOffsetX = 4
            document.shadowOffsetY = 4
            EditorSession.currentDocument = document
        }

        function cleanup() {
            EditorSession.currentDocument = null
            document = null
            fixture.release()
        }

        function inner() {
            return findChild(shadow, "shadowBlur")
        }

        function grab() {
            let result = null
            scene.grabToImage(grabbed => { result = grabbed.image })
            tryVerify(() => result !== null, 5000, "the grab arrives")
            return result
        }

        function near(image, x, y, expected, tolerance, message) {
            const pixel = fixture.rgba(image, x, y)
            const channels = [pixel.x, pixel.y, pixel.z]
            for (let i = 0; i < 3; ++i)
                verify(Math.abs(channels[i] - expected[i]) <= tolerance,
                       message + " at (" + x + ", " + y + "): " + channels + ", expected " + expected)
        }

        function test_withoutDocumentTheFallbacks() {
            EditorSession.currentDocument = null
            compare(String(shadow.shadowColor), "#80000000")
            compare(shadow.shadowBlur, 15)
            compare(shadow.shadowOffsetX, 4)
            compare(shadow.shadowOffsetY, 4)
            compare(inner().blur, 0.3)
            compare(String(inner().color), "#80000000")
            compare([inner().x, inner().y], [4, 4])
        }

        function test_followsTheDocumentLive() {
            const fresh = fixture.newDocument()
            EditorSession.currentDocument = fresh
            fuzzyCompare(shadow.shadowColor.a, 0.2, 0.002)
            compare(Qt.rgba(shadow.shadowColor.r, shadow.shadowColor.g, shadow.shadowColor.b, 1), Qt.rgba(0, 0, 0, 1))
            compare(shadow.shadowBlur, 20)
            compare(inner().blur, 0.4)
            compare([inner().x, inner().y], [0, 4])

            fresh.shadowBlur = 35
            compare(inner().blur, 0.7)
            fresh.shadowOffsetX = -6
            fresh.shadowOffsetY = 2
            compare([inner().x, inner().y], [-6, 2])
            fresh.shadowColor = "#ff336699"
            compare(String(inner().color), "#336699")

            EditorSession.currentDocument = null
            compare(inner().blur, 0.3)
            compare([inner().x, inner().y], [4, 4])
        }

        // A sharp opaque shadow 4 px right of and below the shape on the canvas, for every rotation.
        function test_landsAtTheCanvasOffsetUnderARotatedParent_data() {
            return [0, 90, 180, 270].map(angle => ({ tag: String(angle), angle: angle }))
        }

        function test_landsAtTheCanvasOffsetUnderARotatedParent(data) {
            rotor.rotation = data.angle
            const image = grab()
            // On the canvas the shape covers 120..179 for every quarter turn.
            near(image, 182, 150, [0, 0, 0], 0.05, "right of the shape")
            near(image, 150, 182, [0, 0, 0], 0.05, "below the shape")
            near(image, 182, 182, [0, 0, 0], 0.05, "below right")
            near(image, 117, 150, [1, 1, 1], 0.02, "left of the shape")
            near(image, 150, 117, [1, 1, 1], 0.02, "above the shape")
            near(image, 182, 121, [1, 1, 1], 0.02, "the shadow starts 4 px lower")
            near(image, 121, 182, [1, 1, 1], 0.02, "the shadow starts 4 px further right")
            near(image, 186, 150, [1, 1, 1], 0.02, "and ends 4 px beyond")
            near(image, 150, 150, [0, 0, 1], 0.01, "the shape stays on top")
        }

        // At 45 degrees the shape is a diamond about (150, 150); its shadow is the same diamond 4 px right
        // and 4 px down, so a point beside the lower vertex is shadowed and the mirrored offsets are not.
        function test_landsAtTheCanvasOffsetAtAnAngle() {
            rotor.rotation = 45
            const image = grab()
            near(image, 154, 192, [0, 0, 0], 0.1, "beside the lower vertex")
            near(image, 146, 192, [1, 1, 1], 0.02, "not shifted left")
            near(image, 154, 108, [1, 1, 1], 0.02, "not shifted up")
        }

        function test_colours_data() {
            return [
                { tag: "opaque black", color: "#ff000000", expected: [0, 0, 0] },
                // Red at half strength over white.
                { tag: "half red", color: "#80ff0000", expected: [1, 0.5, 0.5] },
                { tag: "alpha 0", color: "#00000000", expected: [1, 1, 1] },
                { tag: "alpha 0 blurred", color: "#00000000", blur: 20, expected: [1, 1, 1] }
            ]
        }

        function test_colours(data) {
            document.shadowColor = data.color
            document.shadowBlur = data.blur || 0
            const image = grab()
            near(image, 182, 150, data.expected, 0.03, "the shadow strip")
            near(image, 150, 182, data.expected, 0.03, "the shadow strip")
        }

        function test_blurAbove50EqualsTheFullBlur() {
            document.shadowBlur = 50
            const full = grab()
            const weights = inner().weights
            document.shadowBlur = 100
            compare(inner().weights, weights)
            const beyond = grab()
            let darkened = 0
            for (let x = 90; x <= 230; x += 7) {
                for (let y = 90; y <= 230; y += 7) {
                    const a = fixture.rgba(full, x, y)
                    const b = fixture.rgba(beyond, x, y)
                    verify(Math.abs(a.x - b.x) <= 1 / 255 && Math.abs(a.z - b.z) <= 1 / 255, "at (" + x + ", " + y + ")")
                    if (a.x < 0.95)
                        ++darkened
                }
            }
            verify(darkened > 20, "the full blur shows: " + darkened)
            verify(fixture.rgba(full, 200, 150).x < 0.97, "it spreads beyond the sharp shadow")
        }

        // A sharp shadow is one texture as fine as the limit allows; a blurred one is a capture with a
        // mipmap chain, no finer than its blur leaves, and its composite kept at half that.
        function test_oneTextureAsFineAsTheBlurNeeds() {
            const capture = findChild(inner(), "mipmapBlurSource")
            verify(inner().active)
            verify(!inner().blurActive)
            verify(!capture.mipmap)
            compare(capture.textureSize, shadow.shadowTextureSize)
            verify(!findChild(inner(), "mipmapBlurComposite").layer.enabled)
            document.shadowBlur = 20
            verify(capture.mipmap)
            verify(capture.textureSize.width < shadow.shadowTextureSize.width, "coarser: " + capture.textureSize)
            const composite = findChild(inner(), "mipmapBlurComposite")
            verify(composite.layer.enabled)
            compare(composite.layer.textureSize,
                    Qt.size(Math.ceil(capture.textureSize.width / 2), Math.ceil(capture.textureSize.height / 2)))
        }

        function test_hiddenShadowHoldsNoTextures() {
            document.shadowBlur = 20
            shadow.visible = false
            verify(!inner().active)
            compare(findChild(inner(), "mipmapBlurSource").sourceItem, null)
            verify(!findChild(inner(), "mipmapBlurComposite").layer.enabled)
            near(grab(), 182, 150, [1, 1, 1], 0.01, "no shadow")
        }
    }
}
