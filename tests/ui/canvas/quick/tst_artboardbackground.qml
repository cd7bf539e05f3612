import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components
import com.orvendale.platform
import ".."

// The artboard background in the canvas's lowest slot, on real documents: where it and the shadow lie,
// the chrome strip, which palette the gradient gets, the image fill's source and layer, and the dimming.
Item {
    id: page
    width: 1400
    height: 1000

    CanvasStage {
        id: stage
    }

    UiTestCase {
        name: "ArtboardBackground"
        when: windowShown

        readonly property var canvas: stage.canvas
        readonly property var background: findChild(canvas, "artboardBackground")

        function cleanup() {
            clock.releaseAnimationClock()
            SettingsManager.exportTransparent = true
            canvas.dimArtboardBackground = false
            stage.close()
        }

        function item(name) {
            return findChild(background, name)
        }

        // Crop (100, 100, 800, 600) of a 1000 x 800 capture inside an artboard padded by 75 on every side.
        function openPadded(fill, ratio, chrome) {
            const document = stage.open(fixture.newDocument(1000, 800, 1), ratio || 1)
            canvas.dimensions = Qt.rect(100, 100, 800, 600)
            fixture.setBackgroundFill(document, fill || { type: 0 })
            fixture.setArtboard(document, 25, 25, 950, 750)
            fixture.setWindowChrome(document, chrome || [])
            stage.initialize()
            return document
        }

        function compareRect(actual, expected, message) {
            for (const [i, key] of ["x", "y", "width", "height"].entries())
                fuzzyCompare(actual[key], expected[i], 1e-9, `${message} ${key}`)
        }

        function geometry(target) {
            return { x: target.x, y: target.y, width: target.width, height: target.height }
        }

        function test_placement_data() {
            return [
                { tag: "no chrome", ratio: 1, chrome: [], strip: 0, artboard: [25, 25, 950, 750],
                  component: [0, 0, 950, 750], shadow: [75, 90, 800, 600] },
                // The strip grows the artboard upward; the shadow starts 15 below the strip's top (canvas y 59).
                { tag: "macOS chrome at ratio 2", ratio: 2, chrome: [0], strip: 56, artboard: [25, -31, 950, 806],
                  component: [0, 0, 950, 806], shadow: [75, 90, 800, 656] }
            ]
        }

        function test_placement(data) {
            openPadded({ type: 0 }, data.ratio, data.chrome)
            compare(background._chromeHeight, data.strip)
            compareRect(background.artboard, data.artboard, "artboard")
            compareRect(canvas.contentBounds, data.artboard, "export bounds")
            compareRect(geometry(background), data.component, "component")
            compareRect(geometry(item("shadowRect")), data.shadow, "shadow")
            verify(item("shadowRect").visible)
            compare(canvas.contentBounds.y + background.y + item("shadowRect").y, 100 - data.strip + 15)
        }

        function test_chromeHeight_data() {
            return [
                { tag: "none", chrome: [], ratio: 2, height: 0 },
                { tag: "macOS at 1", chrome: [0], ratio: 1, height: 28 },
                { tag: "Windows at 1", chrome: [1], ratio: 1, height: 32 },
                { tag: "Windows at 1.5", chrome: [1], ratio: 1.5, height: 48 },
                { tag: "macOS at 1.125 rounds half up", chrome: [0], ratio: 1.125, height: 32 }
            ]
        }

        function test_chromeHeight(data) {
            const document = openPadded({ type: 0 }, data.ratio, data.chrome)
            compare(background._chromeHeight, data.height)
            compare(background._chromeHeight, EditorSession.chromeHeight, "the canvas's strip rule")
            compare(item("shadowRect").height, 600 + data.height)
        }

        function test_shadowOffset_data() {
            return [
                { tag: "0 degrees: right", angle: 0, offset: [20, 0] },
                { tag: "90 degrees: down", angle: 90, offset: [0, 20] },
                { tag: "180 degrees: left", angle: 180, offset: [-20, 0] },
                { tag: "270 degrees: up", angle: 270, offset: [0, -20] }
            ]
        }

        function test_shadowOffset(data) {
            const document = openPadded()
            fixture.setShadow(document, { angle: data.angle, distance: 20 })
            const shadow = item("shadowRect")
            fuzzyCompare(shadow.x - 75, data.offset[0], 1e-9)
            fuzzyCompare(shadow.y - 75, data.offset[1], 1e-9)
        }

        function test_shadowShown_data() {
            return [
                { tag: "new document", fill: { type: 0 }, shadow: {}, shown: true, opacity: 0.35, blur: 0.703125 },
                { tag: "opacity 0", fill: { type: 0 }, shadow: { opacity: 0 }, shown: false },
                { tag: "background off", fill: { type: -1 }, shadow: { opacity: 50 }, shown: false },
                { tag: "opacity 50, hard edge", fill: { type: 1 }, shadow: { opacity: 50, blur: 0 }, shown: true,
                  opacity: 0.5, blur: 0 },
                { tag: "a blur past the maximum", fill: { type: 2 }, shadow: { blur: 300 }, shown: true, opacity: 0.35,
                  blur: 1 }
            ]
        }

        function test_shadowShown(data) {
            const document = openPadded(data.fill)
            document.cornerRadius = 14
            fixture.setShadow(document, Object.assign({ color: "#80ff0000" }, data.shadow))
            const shadow = item("shadowRect")
            compare(shadow.visible, data.shown)
            if (!data.shown)
                return
            fuzzyCompare(shadow.opacity, data.opacity, 1e-9)
            fuzzyCompare(item("shadowBlur").blur, data.blur, 1e-9)
            compare(item("shadowBlur").blurMax, 128)
            compare(item("shadowShape").radius, 14)
            compare(String(item("shadowShape").color), "#80ff0000")
        }

        // A background without an artboard rect fills the content and casts no shadow.
        function test_emptyArtboardFillsTheContent() {
            const document = openPadded({ type: 0 })
            fixture.setArtboard(document, 25, 25, 0, 750)
            compareRect(geometry(background), [0, 0, 800, 600], "component")
            verify(item("solidRect").visible)
            verify(!item("shadowRect").visible)
        }

        function test_withoutDocument() {
            stage.open(null, 1)
            // Nothing to centre on: shown as the editor would show it once it has a view.
            canvas.initialCenteringDone = true
            SettingsManager.exportTransparent = false
            compare(background.x, 0)
            compare(background.width, background.parent.width)
            verify(item("canvasRect").visible)
            compare(String(item("canvasRect").color), "#1c1c1c")
            for (const name of ["solidRect", "gradientRect", "imageItem", "shadowRect"])
                verify(!item(name).visible, name)
        }

        function test_solidFill() {
            const document = openPadded({ type: 0, solidColor: "#ff336699" })
            document.backgroundCornerRadius = 30
            const solid = item("solidRect")
            verify(solid.visible)
            compare(String(solid.color), "#336699")
            compare(solid.radius, 30)
            fixture.setBackgroundFill(document, { type: -1 })
            verify(!solid.visible)
            compare(background.outerRadius, 0, "no outer radius while the background is off")
        }

        function test_fillKinds_data() {
            return [
                { tag: "off", type: -1, shown: [] },
                { tag: "solid", type: 0, shown: ["solidRect"] },
                { tag: "gradient", type: 1, shown: ["gradientRect"] },
                { tag: "image", type: 2, shown: ["imageItem"] }
            ]
        }

        function test_fillKinds(data) {
            openPadded({ type: data.type })
            for (const name of ["solidRect", "gradientRect", "imageItem"])
                compare(item(name).visible, data.shown.indexOf(name) >= 0, name)
        }

        function colourVector(text) {
            const c = Qt.tint(text, "transparent")
            return [c.r, c.g, c.b, c.a]
        }

        function compareSlots(colours, count, message) {
            const gradient = item("gradientRect")
            compare(gradient.colorCount, count, `${message}: colour count`)
            for (let i = 0; i < 6; ++i) {
                const slot = gradient["color" + i]
                const expected = i < colours.length ? colourVector(colours[i]) : [0, 0, 0, 1]
                for (const [k, key] of ["x", "y", "z", "w"].entries())
                    fuzzyCompare(slot[key], expected[k], 1e-6, `${message}: slot ${i} ${key}`)
            }
        }

        function test_palette_data() {
            return [
                { tag: "a stored palette wins", preset: 0, stored: ["#112233", "#445566", "#778899"],
                  colours: ["#112233", "#445566", "#778899"] },
                { tag: "the preset's own colours", preset: 5, stored: [], colours: GradientPresets.colorsFor(5) },
                // Forest reads six slots: the two a four-colour palette lacks are black.
                { tag: "a short palette under Forest", preset: 5, stored: ["#ff0000", "#00ff00", "#0000ff", "#ffff00"],
                  colours: ["#ff0000", "#00ff00", "#0000ff", "#ffff00"] },
                { tag: "Capture ignores the stored palette", preset: 11, stored: ["#ff0000"],
                  colours: GradientPresets.colorsFor(11) },
                { tag: "14 draws as 11", preset: 14, stored: [], colours: GradientPresets.colorsFor(11), index: 11 },
                { tag: "-2 draws as 0", preset: -2, stored: [], colours: GradientPresets.colorsFor(0), index: 0 }
            ]
        }

        function test_palette(data) {
            openPadded({ type: 1, presetIndex: data.preset, gradientColors: data.stored })
            compare(item("gradientRect").preset, data.index !== undefined ? data.index : data.preset)
            compareSlots(data.colours, data.colours.length, data.tag)
        }

        // The Capture preset follows the capture's palette once it has one.
        function test_capturePalette() {
            const document = stage.open(fixture.newImageDocument("quadrants", 400, 300), 1)
            fixture.setBackgroundFill(document, { type: 1, presetIndex: 11, gradientColors: ["#123456"] })
            stage.initialize()
            const capture = document.captureModel
            tryVerify(() => capture.harmonizedPalette.length === 4, 10000, "the capture derives its palette")
            const palette = capture.harmonizedPalette
            compareSlots(palette, 4, "capture palette")
            verify(colourVector(palette[0])[0] > 0.8 && colourVector(palette[0])[2] < 0.2, "red in the top left quadrant")
            fixture.setBackgroundFill(document, { presetIndex: 3 })
            compareSlots(["#123456"], 1, "another preset takes the stored palette")
        }

        function test_gradientUniforms() {
            openPadded({ type: 1, noiseScale: 2, noiseIntensity: 0.5, gradientGrain: 0.07, gradientRotation: 45 })
            const gradient = item("gradientRect")
            compare(gradient.warp, 0.5)
            compare(gradient.grain, 0.07)
            compare(gradient.gradientRotation, 45)
            compare(gradient.size, Qt.size(950, 750))
            // The noise scale takes the place of the item's own scale: the item still maps to its own size.
            compare(gradient.scale, 2)
            const corner = gradient.mapToItem(background, gradient.width, gradient.height)
            compare(Qt.point(corner.x, corner.y), Qt.point(950, 750))
        }

        function test_imageSource_data() {
            return [
                { tag: "the frame", mode: 0, asset: false, source: "frame", blurred: true },
                { tag: "an imported image", mode: 1, asset: true, source: "media", blurred: false },
                { tag: "no asset", mode: 1, asset: false, source: "", blurred: false },
                { tag: "an unknown mode", mode: 7, asset: true, source: "", blurred: false }
            ]
        }

        function test_imageSource(data) {
            const document = stage.open(fixture.newImageDocument("quadrants", 400, 300), 1)
            const id = data.asset ? fixture.importAsset(document, "checkerboard", 40, 30) : ""
            fixture.setBackgroundFill(document, { type: 2, imageMode: data.mode, imageAssetId: id })
            stage.initialize()
            document.commandStack.rotateFrame(true)
            const image = item("bgImage")
            const expected = data.source === "frame" ? document.captureModel.imageProviderUrl
                : (data.source === "media" ? "image://media/" + id : "")
            compare(String(image.source), expected)
            compare(image.rotation, 0, "never turned with the frame")
            compare(image.fillMode, Image.PreserveAspectCrop)
            compare(item("imageBlur").visible, data.blurred)
        }

        function test_imageLayer_data() {
            const limit = GPUInfo.maxTextureSize
            return [
                { tag: "radius 0: a plain clip", radius: 0, artboard: [950, 750], layer: false },
                // As large as the artboard, so an export keeps the image's pixels.
                { tag: "a wide artboard", radius: 24, artboard: [2048, 1200], layer: true, texture: [2048, 1200],
                  scale: 1, size: [2048, 1200], corner: 24 },
                { tag: "beyond the GPU's limit", radius: 24, artboard: [2 * limit, 100], layer: true,
                  texture: [limit, 100], scale: 0.5, size: [limit, 50], corner: 12 }
            ]
        }

        function test_imageLayer(data) {
            const document = openPadded({ type: 2 })
            fixture.setArtboard(document, 0, 0, data.artboard[0], data.artboard[1])
            document.backgroundCornerRadius = data.radius
            const image = item("imageItem")
            compare(image.layer.enabled, data.layer)
            compare(image.clip, !data.layer)
            if (!data.layer)
                return
            compare([image.layer.textureSize.width, image.layer.textureSize.height], data.texture)
            fuzzyCompare(background._imageScale, data.scale, 1e-9)
            const effect = image.layer.effect.createObject(null)
            fuzzyCompare(effect.size.width, data.size[0], 1e-6)
            fuzzyCompare(effect.size.height, data.size[1], 1e-6)
            compare([effect.radius.x, effect.radius.y, effect.radius.z, effect.radius.w],
                    [data.corner, data.corner, data.corner, data.corner])
            effect.destroy()
        }

        function test_dimming_data() {
            return [
                { tag: "solid", type: 0, name: "solidRect" },
                { tag: "gradient", type: 1, name: "gradientRect" },
                { tag: "image", type: 2, name: "imageItem" }
            ]
        }

        // 200 ms to a faint tint and back; the surround and the shadow never dim.
        function test_dimming(data) {
            SettingsManager.exportTransparent = false
            openPadded({ type: data.type })
            const fill = item(data.name)
            const started = Date.now()
            canvas.dimArtboardBackground = true
            verify(background.dimmed)
            verify(fill.opacity > 0.5, "eases rather than jumps")
            tryCompare(fill, "opacity", 0.1, 2000)
            verify(Date.now() - started >= 150, "takes about 200 ms")
            compare(item("canvasRect").opacity, 1)
            fuzzyCompare(item("shadowRect").opacity, 0.35, 1e-9)

            // Back from wherever it had got to.
            clock.holdAnimationClock()
            canvas.dimArtboardBackground = false
            clock.stepAnimationClock(50)
            const partway = fill.opacity
            verify(partway > 0.1 && partway < 1, `on its way back (${partway})`)
            canvas.dimArtboardBackground = true
            verify(Math.abs(fill.opacity - partway) < 0.1, "turns round without a jump")
            canvas.dimArtboardBackground = false
            clock.stepAnimationClock(400)
            compare(fill.opacity, 1)
            fuzzyCompare(item("shadowRect").opacity, 0.35, 1e-9)
        }
    }
}
