import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components
import com.orvendale.export
import com.orvendale.platform
import ".."

// The renderers that work on the captured image by their pixels in 1:1 grabs: redactions sampling the
// image layer, media images darkened beyond the export, and the spotlights' darkening with its outlines.
Item {
    id: page
    width: 1400
    height: 1000

    AnnotationStage {
        id: stage
    }

    UiTestCase {
        name: "EffectRenderers"
        when: windowShown

        function initTestCase() {
            compare(page.GraphicsInfo.api, GraphicsInfo.OpenGL, "the render checks need OpenGL")
        }

        function cleanup() {
            fixture.setExporting(ExportManager, false)
            stage.close()
        }

        function openImage(pattern, width, height) {
            const document = stage.open(fixture.newImageDocument(pattern, width || 400, height || 300), 1)
            stage.initialize()
            tryVerify(() => EditorSession.combinedImageItem !== null, 5000, "the image layer is announced")
            return document
        }

        function openBlank() {
            const document = stage.open(fixture.newDocument(400, 300), 1)
            stage.initialize()
            return document
        }

        function grabItem(item) {
            waitForRendering(page)
            let result = null
            verify(item.grabToImage(grabbed => { result = grabbed.image }), "the grab starts")
            tryVerify(() => result !== null, 5000, "the grab arrives")
            return result
        }

        function grab() {
            return grabItem(stage.canvas.exportableContent)
        }

        function pixel(image, x, y) {
            return fixture.rgba(image, x, y)
        }

        function same(a, b, tolerance) {
            const t = tolerance === undefined ? 0.02 : tolerance
            return Math.abs(a.x - b.x) <= t && Math.abs(a.y - b.y) <= t && Math.abs(a.z - b.z) <= t
                && Math.abs(a.w - b.w) <= t
        }

        function near(image, x, y, expected, message, tolerance) {
            const p = pixel(image, x, y)
            verify(same(p, Qt.vector4d(expected[0], expected[1], expected[2], expected[3]), tolerance === undefined ? 0.04 : tolerance),
                   `${message || ""} (${x}, ${y}) is ${p.x} ${p.y} ${p.z} ${p.w}, expected ${expected}`)
        }

        function clearAt(image, x, y, message) {
            verify(pixel(image, x, y).w < 0.02, `${message || ""} (${x}, ${y}) is drawn: ${pixel(image, x, y).w}`)
        }

        function add(type, properties) {
            return stage.add(type, properties)
        }

        function annotationOf(id) {
            return stage.model.getAnnotationObject(id)
        }

        function rendererOf(id) {
            return stage.wrapperOf(id).renderer
        }

        function hostOf(id) {
            return findChild(stage.wrapperOf(id), "baseRenderer")
        }

        function placed(id, p) {
            const t = stage.wrapperOf(id).annotationTransform
            return Qt.point(t.m11 * p.x + t.m21 * p.y + t.m31, t.m12 * p.x + t.m22 * p.y + t.m32)
        }

        // Over the cells of the block grid anchored at the canvas origin that lie wholly in the window:
        // the cells whose corners and centre differ from their top-left pixel, and how many cells differ
        // from their right neighbour.
        function blockSurvey(image, block, left, top, right, bottom) {
            let faults = []
            let pairs = 0
            let differing = 0
            for (let cy = Math.ceil(top / block) * block; cy + block <= bottom; cy += block) {
                for (let cx = Math.ceil(left / block) * block; cx + block <= right; cx += block) {
                    const first = pixel(image, cx, cy)
                    const probes = [[block - 1, 0], [0, block - 1], [block - 1, block - 1],
                                    [Math.floor(block / 2), Math.floor(block / 2)], [1, Math.floor(block / 3)]]
                    for (const [dx, dy] of probes) {
                        if (!same(first, pixel(image, cx + dx, cy + dy), 0.01))
                            faults.push(`${cx + dx},${cy + dy}`)
                    }
                    if (cx + 2 * block <= right) {
                        ++pairs
                        if (!same(first, pixel(image, cx + block, cy), 0.02))
                            ++differing
                    }
                }
            }
            return { faults: faults, pairs: pairs, differing: differing }
        }

        function redact(effect, intensity, position, size) {
            return add("redact", { startPoint: Qt.point(0, 0), endPoint: Qt.point(size.width, size.height),
                                   effectType: effect, intensity: intensity, position: position })
        }

        function test_pixelateBlocks_data() {
            return [
                { tag: "intensity 10", intensity: 10, block: 95 },
                { tag: "intensity 1", intensity: 1, block: 30 },
                { tag: "intensity 0", intensity: 0, block: 4 }
            ]
        }

        // Blocks of one colour on the canvas grid, staying put when the region is dragged by 3 pixels. The
        // blocks grow with the region: a third of its smaller side at the intensity the tool starts with.
        function test_pixelateBlocks(data) {
            openImage("mosaic")
            const source = grab()
            const id = redact(0, data.intensity, Qt.point(5, 5), Qt.size(385, 285))
            compare(annotationOf(id).blockSize, data.block)
            for (const shift of [0, 3]) {
                if (shift > 0)
                    stage.stack.moveAnnotation(id, Qt.point(shift, 0))
                const image = grab()
                const survey = blockSurvey(image, data.block, 64 + shift, 64, 320, 256)
                compare(survey.faults.length, 0, `shift ${shift}: pixels off their block's colour: ${survey.faults.slice(0, 8)}`)
                verify(survey.pairs > 0 && survey.differing >= survey.pairs * 0.5,
                       `shift ${shift}: ${survey.differing} of ${survey.pairs} neighbouring blocks differ`)
                verify(fixture.meanDifference(source, image) > 0.02, "the region is not the source")
            }
        }

        // Background on around a crop with rounded corners; the region reaches from beyond the
        // exportable rectangle over the padding into the crop's corner.
        function test_secureFill() {
            const document = openImage("mosaic")
            fixture.setBackgroundType(document, 0)
            fixture.setArtboard(document, -40, -40, 480, 380)
            document.cornerRadius = 40
            const plain = grab()
            const id = redact(2, 10, Qt.point(-60, -60), Qt.size(160, 160))
            const image = grab()
            compare(fixture.imageSize(image), Qt.size(480, 380))
            const black = [0, 0, 0, 1]
            near(image, 40 + 2, 40 + 2, black, "the crop's transparent corner")
            near(image, 40 + 60, 40 + 60, black, "inside the crop")
            for (const [x, y] of [[20, 90], [90, 10], [160, 90]])
                verify(same(pixel(image, x, y), pixel(plain, x, y), 0.01), `the padding or the image shows at (${x}, ${y})`)
            const effect = grabItem(findChild(rendererOf(id), "redactShaderEffect"))
            near(effect, 5, 80, black, "beyond the exportable rectangle, left")
            near(effect, 80, 5, black, "beyond the exportable rectangle, top")
            clearAt(effect, 40, 110, "the padding in the effect's own grab")
        }

        // The blur keeps the layer's coverage exactly at the rounded corner and softens every edge.
        function test_blurKeepsCoverage() {
            const document = openImage("mosaic")
            document.cornerRadius = 40
            const source = grab()
            redact(1, 10, Qt.point(-30, -30), Qt.size(200, 200))
            const image = grab()
            for (const [x, y] of [[3, 3], [8, 8], [11, 2], [2, 11], [20, 1], [1, 20], [12, 12]])
                fuzzyCompare(pixel(image, x, y).w, pixel(source, x, y).w, 1 / 255 + 0.001, `alpha at (${x}, ${y})`)
            let jumps = 0
            let sourceJumps = 0
            for (let y = 30; y < 160; y += 13) {
                for (let x = 20; x < 160; ++x) {
                    const a = pixel(image, x, y)
                    const b = pixel(image, x + 1, y)
                    if (Math.abs(a.x - b.x) + Math.abs(a.y - b.y) + Math.abs(a.z - b.z) > 0.3)
                        ++jumps
                    const c = pixel(source, x, y)
                    const d = pixel(source, x + 1, y)
                    if (Math.abs(c.x - d.x) + Math.abs(c.y - d.y) + Math.abs(c.z - d.z) > 0.3)
                        ++sourceJumps
                }
            }
            verify(sourceJumps > 100, "the source has sharp edges: " + sourceJumps)
            compare(jumps, 0, "sharp edges left in the blur")
            near(image, 250, 150, [pixel(source, 250, 150).x, pixel(source, 250, 150).y, pixel(source, 250, 150).z, 1],
                 "outside the region", 0.01)
        }

        // Each effect grabs again when chosen: the region follows the effect at once.
        function test_switchingEffects() {
            openImage("mosaic")
            const id = redact(0, 10, Qt.point(50, 50), Qt.size(200, 150))
            const pixelated = grab()
            annotationOf(id).effectType = 1
            const blurred = grab()
            verify(fixture.meanDifference(pixelated, blurred) > 0.005, "the blur replaces the blocks")
            annotationOf(id).effectType = 2
            near(grab(), 150, 120, [0, 0, 0, 1], "secure")
            annotationOf(id).effectType = 0
            verify(fixture.meanDifference(pixelated, grab()) < 0.002, "the blocks come back")
        }

        // The corner that turns opaque is pixelated with the rest: the sample follows the layer.
        function test_pixelatedCornerFollowsTheRadius() {
            const document = openImage("mosaic")
            document.cornerRadius = 40
            redact(0, 10, Qt.point(-20, -20), Qt.size(120, 120))
            let image = grab()
            clearAt(image, 1, 1, "the rounded corner")
            document.cornerRadius = 0
            image = grab()
            verify(pixel(image, 1, 1).w > 0.98, "the square corner is drawn")
            // The crop's outermost pixels are only nearly opaque in the layer and let a trace through.
            const survey = blockSurvey(image, 10, 1, 1, 100, 100)
            compare(survey.faults.length, 0, "pixels off their block's colour: " + survey.faults.slice(0, 8))
            verify(same(pixel(image, 5, 0), pixel(image, 5, 5), 0.06) && same(pixel(image, 0, 5), pixel(image, 5, 5), 0.06),
                   "the edge pixels keep the block's colour")
        }

        function test_defaultRedactionHidesText_data() {
            return [
                { tag: "pixelate, black on white", pattern: "terminallight", effect: 0 },
                { tag: "pixelate, light on dark", pattern: "terminaldark", effect: 0 },
                { tag: "blur, black on white", pattern: "terminallight", effect: 1 },
                { tag: "blur, light on dark", pattern: "terminaldark", effect: 1 }
            ]
        }

        // Terminal text at 1:1 under a redaction at the strength the tool starts with: the text
        // recognition that reads it plainly finds no word in the redacted region.
        function test_defaultRedactionHidesText(data) {
            openImage(data.pattern, 400, 200)
            const plain = fixture.recognizedWords(grab(), 0, 0, 400, 200)
            for (const word of ["hostname", "Margaret", "4711", "production"])
                verify(plain.includes(word), `"${word}" is read in the plain text: ${plain}`)
            add("redact", { startPoint: Qt.point(0, 0), endPoint: Qt.point(400, 200), effectType: data.effect,
                            position: Qt.point(0, 0) })
            const redacted = fixture.recognizedWords(grab(), 0, 0, 400, 200)
            compare(redacted.length, 0, "words read through the redaction: " + redacted)
        }

        function media(document, position, size) {
            const assetId = fixture.importAsset(document, "quadrants", 100, 80)
            verify(assetId !== "", "the asset is imported")
            return add("media", { assetId: assetId, originalWidth: 100, originalHeight: 80, shadowEnabled: false,
                                  startPoint: Qt.point(0, 0), endPoint: Qt.point(size.width, size.height),
                                  position: position })
        }

        function test_mediaFillsItsBox_data() {
            return [
                { tag: "plain", flipX: false, flipY: false, topLeft: [1, 0, 0, 1] },
                { tag: "flipX", flipX: true, flipY: false, topLeft: [0, 1, 0, 1] },
                { tag: "flipY", flipX: false, flipY: true, topLeft: [0, 0, 1, 1] },
                { tag: "both", flipX: true, flipY: true, topLeft: [1, 1, 0, 1] }
            ]
        }

        // Stretched from 100 x 80 to 200 x 160 at (50, 50), mirrored by the annotation's flips.
        function test_mediaFillsItsBox(data) {
            const document = openBlank()
            const id = media(document, Qt.point(50, 50), Qt.size(200, 160))
            if (data.flipX)
                stage.stack.flipAnnotation(id, true)
            if (data.flipY)
                stage.stack.flipAnnotation(id, false)
            tryVerify(() => findChild(rendererOf(id), "mediaImage").status === Image.Ready, 5000, "the image loads")
            const image = grab()
            near(image, 60, 60, data.topLeft, "the top-left quarter")
            clearAt(image, 45, 60, "left of the box")
            clearAt(image, 255, 60, "right of the box")
            verify(pixel(image, 249, 209).w > 0.9 && pixel(image, 50, 50).w > 0.9, "the box is filled to its corners")
        }

        // A 3200 x 2400 checkerboard of single pixels filling its document: the view, fitted below half
        // size, draws it from a reduced decode, in which the pixels blend; an export draws each of them.
        function test_mediaDecodedForTheViewAndWholeForExport() {
            stage.open(fixture.newDocument(3200, 2400), 1)
            stage.initialize()
            tryVerify(() => EditorSession.viewport.zoom > 0 && EditorSession.viewport.zoom < 0.5, 5000, "the view is fitted")
            const assetId = fixture.importAsset(stage.document, "checkerboard", 3200, 2400)
            verify(assetId !== "", "the asset is imported")
            const id = add("media", { assetId: assetId, originalWidth: 3200, originalHeight: 2400, shadowEnabled: false,
                                      startPoint: Qt.point(0, 0), endPoint: Qt.point(3200, 2400),
                                      position: Qt.point(0, 0) })
            const shown = findChild(rendererOf(id), "mediaImage")
            tryVerify(() => shown.status === Image.Ready, 5000, "the image loads")
            compare(shown.sourceSize, Qt.size(1600, 1200), "decoded at the level the view draws")
            verify(fixture.checkerboardFaults(grab(), 100, 100, 200, 200) > 20000, "the view's picture is reduced")

            fixture.setExporting(ExportManager, true)
            compare(findChild(rendererOf(id), "mediaExportImage").status, Image.Ready, "loaded whole before the render")
            const exported = grab()
            compare(fixture.imageSize(exported), Qt.size(3200, 2400))
            for (const corner of [[100, 100], [2900, 2100]])
                compare(fixture.checkerboardFaults(exported, corner[0], corner[1], 200, 200), 0,
                        `every pixel of the asset near (${corner})`)
            fixture.setExporting(ExportManager, false)
            tryVerify(() => !findChild(rendererOf(id), "mediaExportImage").visible, 5000, "the whole picture goes with the export")
        }

        // Local point p of the media against the exportable rectangle of the document; the host's grab
        // shows the renderer in local space, 80 units of margin around the box.
        function checkDarkening(id, exportable, surround, rotated) {
            const host = hostOf(id)
            tryVerify(() => findChild(rendererOf(id), "mediaImage").status === Image.Ready, 5000, "the image loads")
            const image = grabItem(host)
            const plainColour = p => (p.y < 80 ? (p.x < 100 ? [1, 0, 0] : [0, 1, 0]) : (p.x < 100 ? [0, 0, 1] : [1, 1, 0]))
            let dark = 0
            let light = 0
            for (let y = 4; y < 160; y += 9) {
                for (let x = 4; x < 200; x += 7) {
                    const local = Qt.point(x + 0.5, y + 0.5)
                    const at = placed(id, local)
                    const inside = at.x >= exportable.x && at.x <= exportable.x + exportable.width
                        && at.y >= exportable.y && at.y <= exportable.y + exportable.height
                    const margin = Math.min(Math.abs(at.x - exportable.x), Math.abs(at.x - exportable.x - exportable.width),
                                            Math.abs(at.y - exportable.y), Math.abs(at.y - exportable.y - exportable.height))
                    if (margin < 2 || (x % 100) < 3 || (y % 80) < 3)
                        continue
                    const c = plainColour(local)
                    // The overlay, premultiplied, over the opaque image.
                    const coverage = 0.2 + 0.8 * surround[3]
                    const expected = inside ? c.concat([1])
                        : [0, 1, 2].map(i => 0.2 * c[i] + 0.8 * surround[i] * surround[3] + c[i] * (1 - coverage)).concat([1])
                    near(image, x + 80, y + 80, expected, inside ? "undarkened" : "darkened", 0.05)
                    if (inside) ++light; else ++dark
                }
            }
            verify(dark > 20 && light > 20, `probed ${dark} darkened and ${light} plain points`)
            return image
        }

        function test_mediaDarkenedBeyondTheExport_data() {
            return [
                { tag: "crop", background: false, angle: 0, exportable: Qt.rect(0, 0, 400, 300) },
                { tag: "crop, turned 30 degrees", background: false, angle: 30, exportable: Qt.rect(0, 0, 400, 300) },
                { tag: "padding counts as exported", background: true, angle: 0, exportable: Qt.rect(-40, -40, 480, 380) }
            ]
        }

        function test_mediaDarkenedBeyondTheExport(data) {
            const document = openBlank()
            document.backgroundColor = "#ffffff"
            if (data.background) {
                fixture.setBackgroundType(document, 0)
                fixture.setArtboard(document, -40, -40, 480, 380)
            }
            const id = media(document, Qt.point(300, 60), Qt.size(200, 160))
            if (data.angle !== 0)
                stage.stack.rotateAnnotation(id, data.angle, 0)
            checkDarkening(id, data.exportable, [1, 1, 1, 1])
        }

        // The edge itself is exported and stays undarkened; the next column is beyond it.
        function test_mediaEdgeLine() {
            const document = openBlank()
            document.backgroundColor = "#ffffff"
            const id = media(document, Qt.point(310, 60), Qt.size(200, 160))
            tryVerify(() => findChild(rendererOf(id), "mediaImage").status === Image.Ready, 5000, "the image loads")
            const image = grabItem(hostOf(id))
            near(image, 80 + 89, 80 + 40, [1, 0, 0, 1], "the last exported column")
            near(image, 80 + 90, 80 + 40, [1, 0.8, 0.8, 1], "the first column beyond")
        }

        // A translucent surround is mixed premultiplied: no darkened pixel is brighter than its alpha.
        function test_mediaTranslucentSurround() {
            const document = openBlank()
            document.backgroundColor = "#80FFFFFF"
            const id = media(document, Qt.point(300, 60), Qt.size(200, 160))
            checkDarkening(id, Qt.rect(0, 0, 400, 300), [1, 1, 1, 128 / 255])
            const overlay = grabItem(findChild(rendererOf(id), "mediaDimOverlay"))
            for (let y = 2; y < 160; y += 5) {
                for (let x = 102; x < 200; x += 5) {
                    const p = pixel(overlay, x, y)
                    verify(p.w > 0.5, `(${x}, ${y}) is darkened: ${p.w}`)
                    verify(p.x <= p.w + 0.01 && p.y <= p.w + 0.01 && p.z <= p.w + 0.01,
                           `(${x}, ${y}) has colour above its alpha: ${p.x} ${p.y} ${p.z} ${p.w}`)
                }
            }
        }

        function test_mediaUnknownAsset() {
            const document = openBlank()
            verify(fixture.importAsset(document, "quadrants", 10, 10) !== "", "the store holds an asset")
            ignoreWarning(new RegExp("Failed to load image for asset: \"missing\""))
            ignoreWarning(new RegExp("Failed to get image from provider: image://media/missing"))
            ignoreWarning(new RegExp("\\[MediaRenderer\\] Failed to load image: \"image://media/missing\"$"))
            const id = add("media", { assetId: "missing", shadowEnabled: false, startPoint: Qt.point(0, 0),
                                      endPoint: Qt.point(100, 100), position: Qt.point(50, 50) })
            tryVerify(() => findChild(rendererOf(id), "mediaImage").status === Image.Error, 5000, "the image fails")
            const image = grab()
            clearAt(image, 100, 100, "the empty box")
            verify(annotationOf(id).containsPoint(Qt.point(50, 50), 0), "the annotation stays hit-testable")
        }

        // An asset id from a document is logged quoted, its line break and right-to-left mark escaped.
        function test_mediaUnknownAssetLoggedOnOneLine() {
            const document = openBlank()
            verify(fixture.importAsset(document, "quadrants", 10, 10) !== "", "the store holds an asset")
            const assetId = "shot\n[12:00:00.000] [INFO ] [Main] forged\u202egnp"
            ignoreWarning(new RegExp("\\[MediaRenderer\\] Failed to load image: "
                                     + "\"image://media/shot\\\\n\\[12:00:00\\.000\\] \\[INFO \\] \\[Main\\] forged\\\\u202egnp\"$"))
            const id = add("media", { assetId: assetId, shadowEnabled: false, startPoint: Qt.point(0, 0),
                                      endPoint: Qt.point(100, 100), position: Qt.point(50, 50) })
            tryVerify(() => findChild(rendererOf(id), "mediaImage").status === Image.Error, 5000, "the image fails")
        }

        // The default darkening, black at 178 of 255, over the opaque quadrants.
        readonly property real keep: 1 - 178 / 255

        function spotlight(position, size, shape) {
            return add("spotlight", { startPoint: Qt.point(0, 0), endPoint: Qt.point(size.width, size.height),
                                      shape: shape || 0, position: position })
        }

        function bright(image, x, y, message) {
            const p = pixel(image, x, y)
            verify(p.w > 0.98 && Math.max(p.x, p.y, p.z) > 0.96, `${message || ""} (${x}, ${y}) is darkened: ${p.x} ${p.y} ${p.z}`)
        }

        function darkened(image, x, y, message) {
            const p = pixel(image, x, y)
            verify(p.w > 0.98 && Math.abs(Math.max(p.x, p.y, p.z) - keep) < 0.03,
                   `${message || ""} (${x}, ${y}) is not darkened once: ${p.x} ${p.y} ${p.z}`)
        }

        function test_oneEllipse() {
            openImage("quadrants")
            const id = spotlight(Qt.point(60, 40), Qt.size(100, 80))
            const image = grab()
            bright(image, 110, 80, "the centre")
            bright(image, 62, 80, "the left end of the ellipse")
            darkened(image, 63, 43, "the box's corner outside the ellipse")
            darkened(image, 300, 250, "far away")
            annotationOf(id).shape = 1
            bright(grab(), 63, 43, "the rectangle's corner")
        }

        function test_overlappingSpotlightsCutTheirUnion() {
            openImage("quadrants")
            spotlight(Qt.point(40, 40), Qt.size(100, 80), 1)
            spotlight(Qt.point(100, 60), Qt.size(100, 80), 1)
            const image = grab()
            for (const [x, y] of [[50, 50], [120, 70], [190, 130]])
                bright(image, x, y, "inside the union")
            darkened(image, 190, 50, "beside both")
            darkened(image, 50, 130, "below the first")
        }

        // A long rectangle turned, moved and resized; undoing each brings its cut-out back.
        function test_cutOutFollowsTheAnnotation() {
            openImage("quadrants")
            const id = spotlight(Qt.point(100, 100), Qt.size(160, 20), 1)
            const probe = p => {
                const image = grab()
                const at = placed(id, p)
                bright(image, Math.round(at.x), Math.round(at.y), `local (${p.x}, ${p.y})`)
                return image
            }
            probe(Qt.point(150, 10))
            stage.stack.rotateAnnotation(id, 90, 0)
            const turned = probe(Qt.point(150, 10))
            darkened(turned, 250, 110, "where the unturned end was")
            stage.stack.moveAnnotation(id, Qt.point(20, 30))
            probe(Qt.point(150, 10))
            stage.stack.updateAnnotationBounds(id, Qt.rect(0, 0, 200, 20), 0)
            probe(Qt.point(190, 10))
            for (let i = 0; i < 3; ++i)
                stage.stack.undo()
            const back = probe(Qt.point(150, 10))
            compare(Math.round(stage.wrapperOf(id).rotationAngle), 0)
            darkened(back, 200, 200, "below the restored box")
        }

        // The image and the redactions under the darkening, every other annotation above it.
        function test_stacking() {
            openImage("quadrants")
            spotlight(Qt.point(300, 200), Qt.size(50, 50))
            add("redact", { startPoint: Qt.point(0, 0), endPoint: Qt.point(60, 60), effectType: 0,
                            position: Qt.point(20, 20) })
            add("rectangle", { startPoint: Qt.point(0, 0), endPoint: Qt.point(60, 60), fillStyle: 1,
                               color: "#0000ff", shadowEnabled: false, position: Qt.point(100, 20) })
            const image = grab()
            near(image, 50, 50, [keep, 0, 0, 1], "the pixelated red, darkened")
            near(image, 130, 50, [0, 0, 1, 1], "the rectangle above the darkening")
        }

        function test_darkeningColour_data() {
            return [
                { tag: "alpha 0", colour: "#00000000", outside: [1, 0, 0, 1] },
                { tag: "white at half", colour: "#80ffffff", outside: [1, 128 / 255, 128 / 255, 1] }
            ]
        }

        function test_darkeningColour(data) {
            const document = openImage("quadrants")
            spotlight(Qt.point(100, 100), Qt.size(50, 50))
            document.spotlightColor = data.colour
            const image = grab()
            near(image, 20, 20, data.outside, "outside the spotlight")
            bright(image, 125, 125, "inside")
        }

        // A capture with rounded corners and no background in a transparent export, the default: the
        // corners stay clear, never black at the darkening's alpha.
        function test_darkeningLeavesTransparentCornersClear() {
            const document = openImage("quadrants")
            const transparent = SettingsManager.exportTransparent
            SettingsManager.exportTransparent = true
            document.cornerRadius = 40
            spotlight(Qt.point(100, 100), Qt.size(50, 50), 1)
            const image = grab()
            SettingsManager.exportTransparent = transparent
            for (const [x, y] of [[1, 1], [398, 1], [1, 298], [398, 298]]) {
                const p = pixel(image, x, y)
                verify(p.w < 0.02, `the corner (${x}, ${y}) is drawn: ${p.x} ${p.y} ${p.z} ${p.w}`)
            }
            darkened(image, 60, 150, "the capture")
            darkened(image, 200, 2, "the capture's top edge between the corners")
            bright(image, 125, 125, "inside the spotlight")
        }

        // The crop's right edge, carried across the canvas as a guide line, passes beneath a filled
        // rectangle that reaches past it and shows again below it.
        function test_guideLinesPassBeneathAnnotations() {
            openImage("quadrants")
            add("rectangle", { startPoint: Qt.point(0, 0), endPoint: Qt.point(200, 100), fillStyle: 1,
                               color: "#0000ff", shadowEnabled: false, position: Qt.point(300, 100) })
            waitForRendering(page)
            wait(100)
            const image = grabImage(page)
            const canvas = stage.annotationCanvas
            const offEdge = (canvasY) => {
                let count = 0
                for (let y = canvasY; y < canvasY + 60; ++y) {
                    const at = canvas.mapToItem(page, 400, y)
                    const beside = canvas.mapToItem(page, 430, y)
                    for (const dx of [-1, 0, 1]) {
                        const a = image.pixel(Math.round(at.x) + dx, Math.round(at.y))
                        const b = image.pixel(Math.round(beside.x) + dx, Math.round(beside.y))
                        if (Math.abs(a.r - b.r) + Math.abs(a.g - b.g) + Math.abs(a.b - b.b) > 0.03)
                            ++count
                    }
                }
                return count
            }
            compare(offEdge(120), 0, "the line crosses the rectangle")
            verify(offEdge(220) > 10, "the line shows beside the capture below the rectangle")
        }

        // Shown on frame 0 only; the second spotlight keeps the darkening while the first is away.
        function test_spotlightOffTheFrame() {
            const document = stage.open(fixture.newMultiFrameDocument(3, 400, 300), 1)
            stage.initialize()
            const overlay = findChild(stage.annotationCanvas, "spotlightOverlay")
            const maskSource = findChild(overlay, "spotlightMaskSource")
            const first = spotlight(Qt.point(40, 40), Qt.size(80, 80), 1)
            const second = spotlight(Qt.point(200, 40), Qt.size(80, 80), 1)
            fixture.setFrameRange(document, first, 0, 0)
            fixture.setFrameRange(document, second, 0, 1)
            let image = grab()
            clearAt(image, 80, 80, "the first cut-out")
            near(image, 80, 200, [0, 0, 0, 178 / 255], "the darkening over the clear frame")
            document.currentFrame = 1
            tryVerify(() => !stage.wrapperOf(first).visible, 2000, "the first leaves the frame")
            image = grab()
            near(image, 80, 80, [0, 0, 0, 178 / 255], "the first's cut-out is gone")
            clearAt(image, 240, 80, "the second's cut-out stays")
            document.currentFrame = 2
            tryVerify(() => !overlay.visible, 2000, "the darkening goes with the last spotlight")
            compare(maskSource.sourceItem, null, "the mask has no source")
            clearAt(grab(), 80, 200, "nothing is darkened")
            document.currentFrame = 0
            tryVerify(() => overlay.visible, 2000, "both come back")
            verify(maskSource.sourceItem !== null, "the mask has its source again")
        }

        function outlines() {
            return findChild(stage.annotationCanvas, "spotlightOutlines")
        }

        function clipItems() {
            const repeater = findChild(outlines(), "outlineClipRepeater")
            let items = []
            for (let i = 0; i < repeater.count; ++i)
                items.push(repeater.itemAt(i))
            return items
        }

        // The accent at half opacity, premultiplied, on a pixel of the stroke.
        function outlineAt(image, x, y, message) {
            const accent = Theme.colors.accent
            const p = pixel(image, x, y)
            verify(Math.abs(p.w - 0.5) < 0.08 && Math.abs(p.y - accent.g * p.w) < 0.05
                   && Math.abs(p.z - accent.b * p.w) < 0.05,
                   `${message || ""} (${x}, ${y}) is ${p.x} ${p.y} ${p.z} ${p.w}`)
            return p
        }

        function noAccentAlong(image, y, fromX, toX, message) {
            for (let x = fromX; x <= toX; ++x) {
                const p = pixel(image, x, y)
                verify(p.y < 0.02 && p.z < 0.02, `${message} (${x}, ${y}) shows the accent: ${p.x} ${p.y} ${p.z} ${p.w}`)
            }
        }

        // Box (350, 100) to (450, 160) across the crop's right edge at 400.
        function test_outlineBeyondTheRightEdge() {
            openBlank()
            compare(clipItems().length, 4, "four clip items before any spotlight")
            verify(!outlines().visible, "hidden without spotlights")
            spotlight(Qt.point(350, 100), Qt.size(100, 60), 1)
            tryVerify(() => outlines().visible, 2000, "shown with a spotlight")
            const clips = clipItems()
            compare(clips.length, 4)
            const visible = clips.filter(item => item.visible)
            compare(visible.length, 1, "only the right strip")
            const right = visible[0]
            compare(Qt.rect(right.x, right.y, right.width, right.height), Qt.rect(400, 98, 52, 64))
            const strip = grabItem(right)
            outlineAt(strip, 20, 1, "the top edge")
            outlineAt(strip, 20, 2, "the top edge")
            outlineAt(strip, 49, 30, "the right edge")
            clearAt(strip, 20, 30, "inside the box")
            const image = grab()
            // The last column before the strip may take a trace of the stroke's resolved edge.
            for (const y of [99, 100, 159, 160])
                noAccentAlong(image, y, 352, 398, "inside the crop")
        }

        // Over the top-right corner the top and the right strip meet at y 0 without a doubled stroke.
        function test_outlineAcrossTheCorner() {
            openBlank()
            spotlight(Qt.point(350, -30), Qt.size(100, 60), 1)
            tryVerify(() => outlines().visible, 2000, "shown")
            const clips = clipItems()
            const top = clips[0]
            const right = clips[3]
            verify(top.visible && right.visible && !clips[1].visible, "the top and the right strip")
            compare(top.y + top.height, 0)
            compare(right.y, 0)
            const topImage = grabItem(top)
            const rightImage = grabItem(right)
            // The box's right edge, x 449 and 450, on both sides of the seam and in the middle of each strip.
            const column = 450 - top.x
            const above = outlineAt(topImage, column - 1, top.height - 1, "just above the seam")
            const below = outlineAt(rightImage, 450 - right.x - 1, 0, "just below the seam")
            fuzzyCompare(above.w, below.w, 0.03, "the same transparency across the seam")
            const middle = outlineAt(topImage, column - 1, Math.round(top.height / 2), "in the top strip")
            fuzzyCompare(above.w, middle.w, 0.03, "the same transparency along the edge")
            clearAt(topImage, 20, top.height - 1, "the top strip inside the box")
        }

        // With the background on, the strips start at the background's edge: the padding has no outline.
        function test_noOutlineInThePadding() {
            const document = openBlank()
            fixture.setBackgroundType(document, 0)
            fixture.setArtboard(document, -40, -40, 480, 380)
            const plain = grab()
            spotlight(Qt.point(420, 100), Qt.size(100, 60), 1)
            tryVerify(() => outlines().visible, 2000, "shown")
            const right = clipItems()[3]
            compare(right.x, 440, "the strip starts at the background's edge")
            const image = grab()
            for (const x of [461, 470, 477])
                verify(same(pixel(image, x, 140), pixel(plain, x, 140), 0.01), `the padding at (${x}, 140) is unchanged`)
            outlineAt(grabItem(right), 20, 1, "beyond the background")
        }

        function test_noOutlineForASpotlightInside() {
            openBlank()
            const id = spotlight(Qt.point(100, 100), Qt.size(100, 60), 0)
            tryVerify(() => outlines().visible, 2000, "a visible spotlight")
            compare(clipItems().filter(item => item.visible).length, 0, "no strip")
            stage.stack.moveAnnotation(id, Qt.point(280, 0))
            tryCompare(clipItems()[3], "visible", true)
            stage.stack.undo()
            tryCompare(clipItems()[3], "visible", false)
            compare(clipItems().length, 4, "the clip items stay")
        }

        function test_layerSlots() {
            openImage("quadrants")
            const overlay = findChild(stage.annotationCanvas, "spotlightOverlay")
            compare(overlay.z, 500)
            compare(Qt.rect(overlay.x, overlay.y, overlay.width, overlay.height), stage.annotationCanvas.dimensions)
            compare(outlines().z, 400)
            compare(Qt.size(outlines().width, outlines().height),
                    Qt.size(stage.annotationCanvas.width, stage.annotationCanvas.height))
            compare(outlines().exportableBounds, stage.annotationCanvas.exportableDimensions)
        }
    }
}
