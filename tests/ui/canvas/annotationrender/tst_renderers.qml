import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components
import com.orvendale.export
import ".."

// The annotation renderers by their pixels in 1:1 grabs of the exportable content, on a transparent
// 400 x 300 frame, and where the layer stack puts a turned and moved annotation.
Item {
    id: page
    width: 1400
    height: 1000

    AnnotationStage {
        id: stage
    }

    UiTestCase {
        name: "AnnotationRenderers"
        when: windowShown

        function initTestCase() {
            compare(page.GraphicsInfo.api, GraphicsInfo.OpenGL, "the render checks need OpenGL")
        }

        function cleanup() {
            stage.close()
        }

        function open() {
            const document = stage.open(fixture.newDocument(400, 300), 1)
            stage.initialize()
            return document
        }

        function grab() {
            waitForRendering(page)
            let result = null
            stage.canvas.exportableContent.grabToImage(grabbed => { result = grabbed.image })
            tryVerify(() => result !== null, 5000, "the grab arrives")
            return result
        }

        function pixel(image, x, y) {
            return fixture.rgba(image, x, y)
        }

        function near(image, x, y, expected, message, tolerance) {
            const p = pixel(image, x, y)
            const t = tolerance === undefined ? 0.04 : tolerance
            verify(Math.abs(p.x - expected[0]) <= t && Math.abs(p.y - expected[1]) <= t
                   && Math.abs(p.z - expected[2]) <= t && Math.abs(p.w - expected[3]) <= t,
                   `${message || ""} (${x}, ${y}) is ${p.x} ${p.y} ${p.z} ${p.w}, expected ${expected}`)
        }

        function clearAt(image, x, y, message) {
            verify(pixel(image, x, y).w < 0.02, `${message || ""} (${x}, ${y}) is drawn: ${pixel(image, x, y).w}`)
        }

        function add(type, properties) {
            const id = stage.add(type, Object.assign({ shadowEnabled: false }, properties))
            return id
        }

        function annotationOf(id) {
            return stage.model.getAnnotationObject(id)
        }

        // The local point p of a turned and moved arrow is drawn at R(theta) p + (m31, m32).
        function placed(id, p) {
            const t = stage.wrapperOf(id).annotationTransform
            return Qt.point(t.m11 * p.x + t.m21 * p.y + t.m31, t.m12 * p.x + t.m22 * p.y + t.m32)
        }

        function test_turnedArrowDrawsWhereItsTransformSays() {
            open()
            const id = add("arrow", { startPoint: Qt.point(0, 0), endPoint: Qt.point(160, 0), strokeWidth: 20,
                                      color: "#ff0000", position: Qt.point(60, 60) })
            stage.stack.rotateAnnotation(id, 30, 0)
            stage.stack.moveAnnotation(id, Qt.point(20, 30))
            const t = stage.wrapperOf(id).annotationTransform
            fuzzyCompare(Math.atan2(t.m12, t.m11) * 180 / Math.PI, 30, 1e-6)
            // Inside the head, just behind the tip.
            const head = Qt.point(150, 0)
            let image = grab()
            const at = placed(id, head)
            near(image, Math.round(at.x), Math.round(at.y), [1, 0, 0, 1], "the turned head")
            clearAt(image, Math.round(head.x + t.m31), Math.round(head.y + t.m32), "where the unturned head would be")
            stage.stack.undo()
            image = grab()
            near(image, Math.round(at.x - 20), Math.round(at.y - 30), [1, 0, 0, 1], "undo draws it back")
            clearAt(image, Math.round(at.x), Math.round(at.y), "and not where it was moved")
        }

        function test_translucentArrowHasOneAlpha_data() {
            return [
                { tag: "normal", style: 0, rounded: false, doubleHead: false },
                { tag: "pointy", style: 1, rounded: false, doubleHead: false },
                { tag: "fancy", style: 2, rounded: false, doubleHead: false },
                { tag: "rounded", style: 0, rounded: true, doubleHead: false },
                { tag: "double head", style: 0, rounded: false, doubleHead: true }
            ]
        }

        // Along the axis through shaft, joints and heads, wherever the outline is at least 2 px around.
        function test_translucentArrowHasOneAlpha(data) {
            open()
            const id = add("arrow", { startPoint: Qt.point(0, 0), endPoint: Qt.point(300, 0), strokeWidth: 24,
                                      color: "#80ff0000", position: Qt.point(50, 150) })
            const annotation = annotationOf(id)
            annotation.style = data.style
            annotation.rounded = data.rounded
            annotation.hasDoubleHead = data.doubleHead
            const image = grab()
            let probed = 0
            let first = 300
            let last = 0
            for (let x = 2; x <= 298; x += 4) {
                const inside = [[x, 0], [x - 2, 0], [x + 2, 0], [x, -2], [x, 2]]
                    .every(p => annotation.containsPoint(Qt.point(p[0], p[1]), 0))
                if (!inside)
                    continue
                near(image, 50 + x, 150, [0.5, 0, 0, 0.5], "x " + x, 0.03)
                ++probed
                first = Math.min(first, x)
                last = Math.max(last, x)
            }
            verify(probed > 50, "probed " + probed)
            verify(last >= 270, "the head was probed up to " + last)
            if (data.doubleHead)
                verify(first <= 30, "the second head was probed from " + first)
        }

        function test_lineCaps_data() {
            return [
                { tag: "square", cap: 1, corner: true },
                { tag: "round", cap: 0, corner: false }
            ]
        }

        // Beyond the end, off the axis: only a square cap reaches the corner.
        function test_lineCaps(data) {
            open()
            add("line", { startPoint: Qt.point(0, 0), endPoint: Qt.point(200, 0), controlPoint: Qt.point(100, 0),
                          strokeWidth: 20, capStyle: data.cap, color: "#ff0000", position: Qt.point(100, 150) })
            const image = grab()
            near(image, 305, 150, [1, 0, 0, 1], "past the end on the axis")
            near(image, 200, 158, [1, 0, 0, 1], "inside the stroke")
            if (data.corner)
                near(image, 307, 157, [1, 0, 0, 1], "the cap's corner")
            else
                clearAt(image, 307, 157, "the cap's corner")
        }

        // The middle of the curve lies halfway between the control point and the chord's midpoint.
        function test_bentLine() {
            open()
            const id = add("line", { startPoint: Qt.point(0, 0), endPoint: Qt.point(200, 0), strokeWidth: 6,
                                     color: "#ff0000", position: Qt.point(100, 50) })
            annotationOf(id).controlPoint = Qt.point(100, 120)
            const image = grab()
            near(image, 200, 110, [1, 0, 0, 1], "the curve's middle")
            clearAt(image, 200, 170, "the control point")
            clearAt(image, 200, 50, "the chord")
        }

        function test_rectangle_data() {
            return [
                { tag: "sharp open", corner: 0, fill: 0 },
                { tag: "rounded open", corner: 1, fill: 0 },
                { tag: "sharp filled", corner: 0, fill: 1 },
                { tag: "rounded filled", corner: 1, fill: 1 }
            ]
        }

        // Bounds (100, 100) to (300, 200), stroke 20 centred on them.
        function test_rectangle(data) {
            open()
            add("rectangle", { startPoint: Qt.point(0, 0), endPoint: Qt.point(200, 100), strokeWidth: 20,
                               cornerStyle: data.corner, fillStyle: data.fill, color: "#ff0000",
                               position: Qt.point(100, 100) })
            const image = grab()
            const red = [1, 0, 0, 1]
            near(image, 100, 150, red, "on the left bound")
            near(image, 92, 150, red, "the outer half of the stroke")
            near(image, 108, 150, red, "the inner half of the stroke")
            clearAt(image, 87, 150, "outside the stroke")
            if (data.fill === 1)
                near(image, 200, 150, red, "the interior")
            else
                clearAt(image, 200, 150, "the interior")
            if (data.corner === 0)
                near(image, 91, 91, red, "the outer corner")
            else
                clearAt(image, 91, 91, "the outer corner")
            near(image, 100, 100, red, "the corner point")
        }

        function test_ellipse_data() {
            return [ { tag: "open", fill: 0 }, { tag: "filled", fill: 1 } ]
        }

        // Centre (200, 150), radii 100 and 50, stroke 10.
        function test_ellipse(data) {
            open()
            add("ellipse", { startPoint: Qt.point(0, 0), endPoint: Qt.point(200, 100), strokeWidth: 10,
                             fillStyle: data.fill, color: "#ff0000", position: Qt.point(100, 100) })
            const image = grab()
            const red = [1, 0, 0, 1]
            for (const [x, y] of [[300, 150], [200, 100], [100, 150], [200, 200]])
                near(image, x, y, red, "the four quarter points")
            // 45 degrees round: (200 + 100 cos, 150 - 50 sin).
            near(image, 271, 115, red, "on an arc")
            clearAt(image, 295, 105, "the box's corner")
            if (data.fill === 1)
                near(image, 200, 150, red, "the interior")
            else
                clearAt(image, 200, 150, "the interior")
        }

        // A stroke over itself keeps one alpha: its crossing looks like its straight run.
        function test_highlighterCrossing() {
            open()
            const points = []
            const run = (from, to, steps) => {
                for (let i = 0; i < steps; ++i)
                    points.push(from[0] + (to[0] - from[0]) * i / steps, from[1] + (to[1] - from[1]) * i / steps, 0.5)
            }
            run([0, 0], [300, 0], 30)
            run([300, 0], [300, 100], 10)
            run([300, 100], [150, -100], 25)
            points.push(150, -100, 0.5)
            const id = stage.add("highlight", { strokeData: points, thinning: 0, position: Qt.point(50, 150) })
            const renderer = stage.wrapperOf(id).renderer
            verify(renderer.layer.enabled, "a translucent stroke goes through a layer")
            fuzzyCompare(renderer.opacity, 0.4, 0.01)
            const image = grab()
            // The crossing of the return leg with the first run lies at x = 225.
            const straight = pixel(image, 50 + 100, 150)
            const crossing = pixel(image, 50 + 225, 150)
            verify(straight.w > 0.3 && straight.w < 0.5, "the run is translucent: " + straight.w)
            fuzzyCompare(crossing.w, straight.w, 0.02)
            fuzzyCompare(crossing.x, straight.x, 0.02)
            fuzzyCompare(crossing.y, straight.y, 0.02)
        }

        function test_opaquePenUsesNoLayer() {
            open()
            const id = stage.add("pen", { strokeData: [0, 0, 0.5, 100, 0, 0.5, 200, 0, 0.5], shadowEnabled: false,
                                          position: Qt.point(50, 150) })
            const renderer = stage.wrapperOf(id).renderer
            verify(!renderer.layer.enabled)
            compare(renderer.opacity, 1)
            const image = grab()
            near(image, 150, 150, [0, 0.749, 1, 1], "the pen's colour")
        }

        function test_equalLayersLaterRowOnTop() {
            const document = open()
            const first = add("rectangle", { startPoint: Qt.point(0, 0), endPoint: Qt.point(100, 100), fillStyle: 1,
                                             color: "#ff0000", position: Qt.point(100, 100) })
            const second = add("rectangle", { startPoint: Qt.point(0, 0), endPoint: Qt.point(100, 100), fillStyle: 1,
                                              color: "#0000ff", position: Qt.point(150, 150) })
            fixture.setLayer(document, first, 4)
            fixture.setLayer(document, second, 4)
            near(grab(), 175, 175, [0, 0, 1, 1], "the later row")
            fixture.setLayer(document, first, 5)
            near(grab(), 175, 175, [1, 0, 0, 1], "the higher layer")
        }

        function test_hiddenFrameDrawsNothing() {
            const document = stage.open(fixture.newMultiFrameDocument(2, 400, 300), 1)
            stage.initialize()
            const id = add("rectangle", { startPoint: Qt.point(0, 0), endPoint: Qt.point(100, 100), fillStyle: 1,
                                          color: "#ff0000", position: Qt.point(100, 100) })
            fixture.setFrameRange(document, id, 0, 0)
            EditorSession.selection.select(id, false)
            stage.stack.nudgeFrame(1)
            const image = grab()
            clearAt(image, 150, 150, "the annotation")
            clearAt(image, 100, 100, "its box")
        }

        function test_shadowFallsRightAndDown_data() {
            return [ { tag: "unturned", rotation: 0 }, { tag: "a quarter turn", rotation: 90 } ]
        }

        // A sharp shadow 4 right and 4 down on the canvas, whatever the annotation's turn.
        function test_shadowFallsRightAndDown(data) {
            const document = open()
            document.shadowBlur = 0
            document.shadowColor = "#ff000000"
            document.shadowOffsetX = 4
            document.shadowOffsetY = 4
            const id = stage.add("rectangle", { startPoint: Qt.point(0, 0), endPoint: Qt.point(100, 100), strokeWidth: 2,
                                                fillStyle: 1, color: "#ff0000", position: Qt.point(100, 100) })
            stage.stack.rotateAnnotation(id, data.rotation, 0)
            const image = grab()
            // The filled square covers 99 to 201 on both axes.
            near(image, 150, 150, [1, 0, 0, 1], "the square")
            near(image, 203, 150, [0, 0, 0, 1], "right of it", 0.15)
            near(image, 150, 203, [0, 0, 0, 1], "below it", 0.15)
            clearAt(image, 97, 150, "left of it")
            clearAt(image, 150, 97, "above it")
        }

        // While a stroke is drawn its shadow keeps the picture of its last refresh, which catches up within
        // the refresh interval; once finished, the stroke and its shadow are the pixels of the same stroke
        // made in one go.
        function test_drawnStrokeShadowEqualsOneMadeAtOnce() {
            const document = open()
            document.shadowBlur = 6
            document.shadowColor = "#ff000000"
            document.shadowOffsetX = 6
            document.shadowOffsetY = 6
            const properties = { strokeData: [0, 0, 0.5], strokeWidth: 8, color: "#ff0000", shadowEnabled: true,
                                 position: Qt.point(60, 100) }
            const drawn = stage.stack.startAddAnnotation("pen", properties, [])
            compare(EditorSession.drawing.activeCreatingAnnotationId, drawn)
            const host = findChild(stage.wrapperOf(drawn), "baseRenderer")
            const shadow = findChild(host, "shadowEffect")
            for (let i = 1; i <= 30; ++i)
                stage.stack.addStrokePointToActive(i * 6, 40 * Math.sin(i / 5))
            tryVerify(() => shadow.width === host.width && shadow.height === host.height, 2000,
                      "the held shadow catches up")
            verify(!shadow.live)
            stage.stack.addStrokePointToActive(220, 60)
            verify(host.width > shadow.width, "no new shadow for every point")
            tryVerify(() => shadow.width === host.width, 2000, "the next refresh follows")
            stage.stack.endAddAnnotation()
            EditorSession.selection.clearDirectly()
            verify(shadow.live)
            compare(shadow.width, host.width)
            compare(shadow.x, 0)
            const finished = grab()
            // The stroke passes (150, 106); its shadow lies 6 right and 6 down, where no ink is.
            const shade = pixel(finished, 156, 112)
            verify(shade.w > 0.3 && shade.x < 0.05, `the shadow is drawn: ${shade.x} ${shade.w}`)

            const strokeData = annotationOf(drawn).strokeData
            stage.stack.undo()
            stage.add("pen", Object.assign({}, properties, { strokeData: strokeData }))
            compare(fixture.meanDifference(finished, grab()), 0)
        }

        function test_selectionUiOnlyOutsideExports() {
            open()
            const id = add("arrow", { startPoint: Qt.point(0, 0), endPoint: Qt.point(200, 0), strokeWidth: 20,
                                      color: "#ff0000", position: Qt.point(100, 150) })
            EditorSession.selection.select(id, false)
            const overlay = findChild(stage.overlayOf(id), "selectionOverlay")
            tryCompare(overlay, "opacity", 1, 1000)
            const handleColour = [Theme.colors.foreground.r, Theme.colors.foreground.g, Theme.colors.foreground.b, 1]
            near(grab(), 100, 150, handleColour, "the start anchor's handle")
            fixture.setExporting(ExportManager, true)
            const exported = grab()
            fixture.setExporting(ExportManager, false)
            near(exported, 100, 150, [1, 0, 0, 1], "the arrow alone")
        }
    }
}
