import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components

// The captured-image layer on its own: when it announces itself as the combined image, its crop's layer,
// and the hold, fade and flash of the blur backdrop's opacities.
Item {
    id: page
    width: 800
    height: 600

    Component {
        id: imageComponent
        CapturedImage {
            imageUrl: ""
            dimensions: Qt.rect(10, 20, 300, 200)
            canvasWidth: 400
            canvasHeight: 300
        }
    }

    UiTestCase {
        id: testCase
        name: "CapturedImage"
        when: windowShown

        property var announced: []

        Connections {
            target: EditorEvents
            function onCombinedImageChanged(combinedImage) { testCase.announced = testCase.announced.concat([combinedImage]) }
        }

        function cleanup() {
            clock.releaseAnimationClock()
            EditorSession.currentDocument = null
            EditorSession.viewport.devicePixelRatio = 1
            fixture.release()
        }

        function announcementsOf(item) {
            return announced.filter(entry => entry === item).length
        }

        function makeImage(properties) {
            announced = []
            const image = createTemporaryObject(imageComponent, page, properties || {})
            verify(image)
            return image
        }

        function test_announcesOnceWhenCreated() {
            const document = fixture.newImageDocument("quadrants", 400, 300)
            const image = makeImage({ imageUrl: document.captureModel.imageProviderUrl })
            compare(announcementsOf(image), 1)
            compare(EditorSession.combinedImageItem, image)
        }

        function test_announcements_data() {
            return [
                { tag: "a new URL", change: (image, document, other) => { image.imageUrl = other }, count: 1 },
                { tag: "an empty URL", change: image => { image.imageUrl = "" }, count: 0 },
                { tag: "a new crop", change: image => { image.dimensions = Qt.rect(0, 0, 50, 60) }, count: 1 },
                { tag: "an empty crop", change: image => { image.dimensions = Qt.rect(0, 0, 0, 60) }, count: 0 },
                { tag: "a corner radius", change: image => { image.cornerRadius = 12 }, count: 1 },
                { tag: "square top corners", change: image => { image.squareTopCorners = true }, count: 1 },
                { tag: "the background fill shows",
                  change: (image, document) => fixture.setBackgroundType(document, 0), count: 1 },
                { tag: "the frame is turned", change: (image, document) => document.commandStack.rotateFrame(true),
                  count: 1 },
                { tag: "the frame is mirrored", change: (image, document) => document.commandStack.flipFrame(true),
                  count: 1 },
                { tag: "mirrored upside down", change: (image, document) => document.commandStack.flipFrame(false),
                  count: 1 }
            ]
        }

        function test_announcements(data) {
            const document = fixture.newImageDocument("quadrants", 400, 300)
            const other = fixture.newImageDocument("checkerboard", 400, 300)
            EditorSession.currentDocument = document
            const image = makeImage({ imageUrl: document.captureModel.imageProviderUrl })
            announced = []
            data.change(image, document, other.captureModel.imageProviderUrl)
            compare(announcementsOf(image), data.count)
        }

        function test_cropLayer_data() {
            return [
                { tag: "no radius: a plain clip", radius: 0, crop: [0, 0, 300, 200], layer: false },
                { tag: "radius 1: the layer", radius: 1, crop: [0, 0, 300, 200], layer: true, texture: [300, 200],
                  scale: 1, size: [300, 200], radii: [1, 1, 1, 1] },
                { tag: "a wide crop keeps its texels", radius: 16, crop: [0, 0, 2048, 600], layer: true,
                  texture: [2048, 600], scale: 1, size: [2048, 600], radii: [16, 16, 16, 16] },
                { tag: "a tall crop", radius: 8, crop: [0, 0, 800, 3000], layer: true, texture: [800, 3000], scale: 1,
                  size: [800, 3000], radii: [8, 8, 8, 8] },
                { tag: "a fractional width rounds up", radius: 4, crop: [0, 0, 1000.4, 50], layer: true,
                  texture: [1001, 50], scale: 1, size: [1000.4, 50], radii: [4, 4, 4, 4] },
                { tag: "beyond the GPU's limit", radius: 16, crop: [0, 0, 2 * GPUInfo.maxTextureSize, 100], layer: true,
                  texture: [GPUInfo.maxTextureSize, 100], scale: 0.5, size: [GPUInfo.maxTextureSize, 50],
                  radii: [8, 8, 8, 8] },
                { tag: "square top under the chrome", radius: 12, squareTop: true, crop: [0, 0, 600, 400], layer: true,
                  texture: [600, 400], scale: 1, size: [600, 400], radii: [0, 0, 12, 12] },
                { tag: "an empty crop never goes below one texel", radius: 5, crop: [0, 0, 0, 0], layer: true,
                  texture: [1, 1], scale: 1, size: [0, 0], radii: [5, 5, 5, 5] }
            ]
        }

        function test_cropLayer(data) {
            const image = makeImage({ cornerRadius: data.radius, squareTopCorners: data.squareTop === true,
                                      dimensions: Qt.rect(data.crop[0], data.crop[1], data.crop[2], data.crop[3]) })
            const container = findChild(image, "imageContainer")
            compare(container.layer.enabled, data.layer)
            compare(container.clip, !data.layer)
            if (!data.layer)
                return
            compare([container.layer.textureSize.width, container.layer.textureSize.height], data.texture)
            fuzzyCompare(image._scale, data.scale, 1e-9)
            const effect = container.layer.effect.createObject(null)
            verify(effect)
            fuzzyCompare(effect.size.width, data.size[0], 1e-6)
            fuzzyCompare(effect.size.height, data.size[1], 1e-6)
            compare([effect.radius.x, effect.radius.y, effect.radius.z, effect.radius.w], data.radii)
            effect.destroy()
        }

        function test_backgroundFillFollowsTheDocument() {
            const image = makeImage()
            const fill = findChild(image, "backgroundFill")
            verify(!fill.visible, "no fill without a document")
            const document = fixture.newDocument(400, 300, 1)
            EditorSession.currentDocument = document
            verify(!fill.visible)
            document.backgroundColor = "#224466"
            fixture.setBackgroundType(document, 1)
            verify(fill.visible)
            compare(String(fill.color), "#224466")
        }

        function test_frameTransform() {
            const image = makeImage()
            const source = findChild(image, "sourceImage")
            compare(source.rotation, 0)
            const document = fixture.newDocument(400, 300, 1)
            EditorSession.currentDocument = document
            document.commandStack.rotateFrame(true)
            document.commandStack.flipFrame(true)
            compare(source.rotation, 90)
            compare(source.transform[0].xScale, -1)
            compare(source.transform[0].yScale, 1)
            compare([source.x, source.y, source.width, source.height], [-10, -20, 400, 300], "placed on the canvas")
            compare(source.cache, false)
            compare(source.mipmap, false)
        }

        // The values blurOpacity takes on its way: a fade passes through values between its ends.
        function watchOpacity(image) {
            const seen = []
            image.blurOpacityChanged.connect(() => seen.push(image.blurOpacity))
            return seen
        }

        function test_holdThenFade_data() {
            return [
                { tag: "to nothing", active: false, end: 0 },
                { tag: "to the veil with the Artboard tool", active: true, end: 0.7 }
            ]
        }

        function test_holdThenFade(data) {
            const image = makeImage({ blurBackgroundActive: data.active })
            clock.holdAnimationClock()
            EditorSession.currentDocument = fixture.newDocument(400, 300, 1)
            compare(image.blurOpacity, 1.0, "the new document is covered at once")
            const seen = watchOpacity(image)
            clock.stepAnimationClock(200)
            compare(image.blurOpacity, 1.0, "held")
            clock.stepAnimationClock(3000)
            compare(image.blurOpacity, data.end)
            verify(image.initialFadeComplete)
            verify(seen.some(value => value < 1 && value > data.end), "eased, not jumped")
        }

        function test_holdWaitsForVisibility() {
            const image = makeImage({ visible: false })
            clock.holdAnimationClock()
            EditorSession.currentDocument = fixture.newDocument(400, 300, 1)
            clock.stepAnimationClock(600)
            compare(image.blurOpacity, 1.0, "hidden: held")
            image.visible = true
            clock.stepAnimationClock(150)
            compare(image.blurOpacity, 1.0, "300 ms from becoming visible")
            clock.stepAnimationClock(3000)
            compare(image.blurOpacity, 0)
        }

        function test_nextDocumentCoversAgainAtOnce() {
            const image = makeImage()
            EditorSession.currentDocument = fixture.newDocument(400, 300, 1)
            tryCompare(image, "blurOpacity", 0, 3000)
            EditorSession.currentDocument = fixture.newDocument(400, 300, 1)
            compare(image.blurOpacity, 1.0)
            EditorSession.currentDocument = null
            compare(image.blurOpacity, 1.0, "no document changes nothing")
            verify(!image.initialFadeComplete)
        }

        function test_artboardToolEasesTheVeil() {
            const image = makeImage()
            EditorSession.currentDocument = fixture.newDocument(400, 300, 1)
            tryCompare(image, "initialFadeComplete", true, 3000)
            tryCompare(image, "blurOpacity", 0, 3000)
            const seen = watchOpacity(image)
            image.blurBackgroundActive = true
            tryCompare(image, "blurOpacity", 0.7, 3000)
            verify(seen.some(value => value > 0 && value < 0.7), "eased in")
            image.blurBackgroundActive = false
            tryCompare(image, "blurOpacity", 0, 3000)
        }

        function test_flash() {
            const image = makeImage()
            const document = fixture.newDocument(400, 300, 1)
            EditorSession.currentDocument = document
            compare(image.flashOpacity, 0)
            clock.holdAnimationClock()
            document.commandStack.flipFrame(true)
            clock.stepAnimationClock(0)
            verify(image.flashOpacity > 0.45, "the flash starts at 0.5: " + image.flashOpacity)
            clock.stepAnimationClock(250)
            verify(image.flashOpacity < 0.5 && image.flashOpacity > 0, "fading: " + image.flashOpacity)
            document.commandStack.rotateFrame(true)
            clock.stepAnimationClock(0)
            verify(image.flashOpacity > 0.45, "a second trigger starts over: " + image.flashOpacity)
            clock.stepAnimationClock(700)
            compare(image.flashOpacity, 0)
        }
    }
}
