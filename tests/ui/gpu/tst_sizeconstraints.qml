import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components

// The annotation limits before the GPU has been asked and after a real window's back end (Mesa's
// llvmpipe under Xvfb) has answered, and the clamps of creation, resize and move gestures against them.
Item {
    id: root
    width: 200
    height: 200

    Rectangle {
        anchors.fill: parent
        color: "#336699"
    }

    readonly property string prefix: "[DEBUG] [SizeConstraints] SizeConstraints: "

    UiTestCase {
        id: beforeQuery
        name: "BeforeTheGpuQuery"

        function initTestCase() {
            logProbe.start()
        }

        // Runs first: the singleton is created by the first use.
        function test_a_creationLine() {
            compare(SizeConstraints.maxTextureSize, 4096)
            compare(logProbe.linesOf("SizeConstraints"),
                    [prefix + "Initialized with maxTextureSize: 4096 maxAnnotationSize: 3176"])
        }

        function test_limits_data() {
            return [
                { tag: "maxTextureSize", property: "maxTextureSize", value: 4096 },
                { tag: "maxAnnotationSize", property: "maxAnnotationSize", value: 3176 },
                { tag: "maxAnnotationWidth", property: "maxAnnotationWidth", value: 3176 },
                { tag: "maxAnnotationHeight", property: "maxAnnotationHeight", value: 3176 },
                { tag: "maxDistanceFromOrigin", property: "maxDistanceFromOrigin", value: 1588 },
                { tag: "minAnnotationSize", property: "minAnnotationSize", value: 1 },
                { tag: "visualMargin", property: "visualMargin", value: 100 },
                { tag: "maxShaderTextureSize", property: "maxShaderTextureSize", value: Qt.size(1024, 1024) },
                { tag: "canvasWidth", property: "canvasWidth", value: 0 },
                { tag: "canvasHeight", property: "canvasHeight", value: 0 }
            ]
        }

        function test_limits(data) {
            compare(SizeConstraints[data.property], data.value)
        }

        function test_clampToSafeSize_data() {
            return [
                { tag: "too wide", rect: Qt.rect(0, 0, 4000, 100), expected: Qt.rect(0, 0, 3176, 100) },
                { tag: "mirrored and too tall", rect: Qt.rect(7, 8, -20, -4000), expected: Qt.rect(7, 8, -20, -3176) },
                { tag: "within, mirrored", rect: Qt.rect(5, 6, -300, -200), expected: Qt.rect(5, 6, -300, -200) },
                { tag: "at the limit", rect: Qt.rect(0, 0, 3176, 3176), expected: Qt.rect(0, 0, 3176, 3176) }
            ]
        }

        function test_clampToSafeSize(data) {
            compare(SizeConstraints.clampToSafeSize(data.rect), data.expected)
        }

        function test_clampDimensions_data() {
            return [
                { tag: "zero and negative", width: 0, height: -5, expected: { width: 1, height: 1 } },
                { tag: "too wide", width: 7000, height: 20, expected: { width: 3176, height: 20 } },
                { tag: "within", width: 40.5, height: 3176, expected: { width: 40.5, height: 3176 } }
            ]
        }

        function test_clampDimensions(data) {
            compare(SizeConstraints.clampDimensions(data.width, data.height), data.expected)
        }

        function test_positions_data() {
            const far = 2 * SizeConstraints.maxDistanceFromOrigin
            return [
                { tag: "origin", x: 0, y: 0, safe: true, expected: { x: 0, y: 0 } },
                { tag: "on the circle", x: 1588, y: 0, safe: true, expected: { x: 1588, y: 0 } },
                { tag: "twice out, diagonal", x: 0.6 * far, y: -0.8 * far, safe: false,
                  expected: { x: 0.3 * far, y: -0.4 * far } },
                { tag: "twice out, on an axis", x: 0, y: far, safe: false, expected: { x: 0, y: far / 2 } }
            ]
        }

        function test_positions(data) {
            compare(SizeConstraints.isSafePosition(data.x, data.y), data.safe)
            const clamped = SizeConstraints.clampPosition(data.x, data.y)
            fuzzyCompare(clamped.x, data.expected.x, 1e-9)
            fuzzyCompare(clamped.y, data.expected.y, 1e-9)
        }
    }

    UiTestCase {
        id: afterQuery
        name: "AfterTheGpuQuery"
        when: windowShown && beforeQuery.completed

        function initTestCase() {
            logProbe.start()
            waitForRendering(root)
            compare(root.GraphicsInfo.api, GraphicsInfo.OpenGL, "the window renders through OpenGL")
            verify(GPUInfo.queryGPUCapabilities(root.Window.window))
            compare(GPUInfo.maxTextureSize, 16384, "llvmpipe's texture limit")
            compare(SizeConstraints.maxTextureSize, 16384)
        }

        function init() {
            logProbe.clear()
        }

        function cleanup() {
            SizeConstraints.canvasWidth = 0
            SizeConstraints.canvasHeight = 0
        }

        function test_limits_data() {
            return [
                { tag: "maxTextureSize", property: "maxTextureSize", value: 16384 },
                { tag: "maxAnnotationSize", property: "maxAnnotationSize", value: 13007 },
                { tag: "maxAnnotationWidth", property: "maxAnnotationWidth", value: 5000 },
                { tag: "maxAnnotationHeight", property: "maxAnnotationHeight", value: 5000 },
                { tag: "maxDistanceFromOrigin", property: "maxDistanceFromOrigin", value: 6503 }
            ]
        }

        function test_limits(data) {
            compare(SizeConstraints[data.property], data.value)
        }

        function test_clampToSafeSize_data() {
            return [
                { tag: "4000 wide stays", rect: Qt.rect(0, 0, 4000, 100), expected: Qt.rect(0, 0, 4000, 100) },
                { tag: "6000 wide to the cap", rect: Qt.rect(0, 0, 6000, 100), expected: Qt.rect(0, 0, 5000, 100) },
                { tag: "mirrored width", rect: Qt.rect(10, 20, -6000, 100), expected: Qt.rect(10, 20, -5000, 100) },
                { tag: "mirrored height", rect: Qt.rect(-3, 4, 100, -7000), expected: Qt.rect(-3, 4, 100, -5000) },
                { tag: "both, each on its own", rect: Qt.rect(0, 0, 9000, 5500), expected: Qt.rect(0, 0, 5000, 5000) },
                { tag: "within keeps its signs", rect: Qt.rect(1, 2, -40, -50), expected: Qt.rect(1, 2, -40, -50) }
            ]
        }

        function test_clampToSafeSize(data) {
            compare(SizeConstraints.clampToSafeSize(data.rect), data.expected)
        }

        // The GPU limit alone, with signs: the cap of 5000 does not apply here.
        function test_isSafeSize_data() {
            return [
                { tag: "6000 wide", width: 6000, height: 100, safe: true },
                { tag: "at the safe size", width: 13007, height: 13007, safe: true },
                { tag: "one past", width: 13008, height: 1, safe: false },
                { tag: "too tall", width: 1, height: 20000, safe: false },
                { tag: "negative counts as safe", width: -20000, height: 5, safe: true }
            ]
        }

        function test_isSafeSize(data) {
            compare(SizeConstraints.isSafeSize(data.width, data.height), data.safe)
        }

        function test_clampDimensions() {
            compare(SizeConstraints.clampDimensions(7000, 6000), { width: 5000, height: 5000 })
            compare(SizeConstraints.clampDimensions(0, -5), { width: 1, height: 1 })
        }

        function test_canvasChangeLines() {
            SizeConstraints.canvasWidth = 1000
            SizeConstraints.canvasHeight = 500
            SizeConstraints.canvasHeight = 500
            compare(logProbe.linesOf("SizeConstraints"), [
                prefix + "canvasWidth changed to: 1000 maxAnnotationWidth: 5000",
                prefix + "canvasHeight changed to: 500 maxAnnotationHeight: 5000"])
        }

        function box(x, y) {
            return fixture.add("rectangle", { startPoint: Qt.point(0, 0), endPoint: Qt.point(50, 50),
                                              position: Qt.point(x, y) })
        }

        // On a 1000 x 500 canvas x may run from -240 to 1200 and y from -120 to 600.
        function test_clampMoveDelta_data() {
            return [
                { tag: "past the right edge", boxes: [[1100, 0]], delta: Qt.point(100, 0), expected: Qt.point(50, 0) },
                { tag: "past the left edge", boxes: [[0, 0]], delta: Qt.point(-300, 0), expected: Qt.point(-240, 0) },
                { tag: "past the top", boxes: [[0, 0]], delta: Qt.point(0, -200), expected: Qt.point(0, -120) },
                { tag: "past the bottom", boxes: [[0, 500]], delta: Qt.point(0, 80), expected: Qt.point(0, 50) },
                { tag: "already past, the upper bound wins", boxes: [[0, 580]], delta: Qt.point(0, 30),
                  expected: Qt.point(0, -30) },
                { tag: "inside", boxes: [[100, 100]], delta: Qt.point(-50, 70), expected: Qt.point(-50, 70) },
                { tag: "the later box narrows", boxes: [[1000, 0], [1120, 0]], delta: Qt.point(150, 0),
                  expected: Qt.point(30, 0) },
                // Tested with the clamped 50, the second box would lift the result to 60.
                { tag: "each box tests the delta as given", boxes: [[1100, 0], [-300, 0]], delta: Qt.point(100, 0),
                  expected: Qt.point(50, 0) },
                { tag: "a single id", boxes: [[1100, 0]], single: true, delta: Qt.point(100, 0), expected: Qt.point(50, 0) },
                { tag: "unknown id, leftwards", unknown: true, delta: Qt.point(-300, 0), expected: Qt.point(-240, 0) },
                { tag: "unknown id, rightwards", unknown: true, delta: Qt.point(2000, 700), expected: Qt.point(1200, 600) }
            ]
        }

        function test_clampMoveDelta(data) {
            SizeConstraints.canvasWidth = 1000
            SizeConstraints.canvasHeight = 500
            let ids = data.unknown ? ["no-such-annotation"] : data.boxes.map(at => box(at[0], at[1]))
            if (data.single)
                ids = ids[0]
            compare(SizeConstraints.clampMoveDelta(ids, data.delta, fixture.model), data.expected)
        }

        function test_realBoxBounds() {
            const id = box(1100, 0)
            compare(fixture.model.getGlobalBounds(id), Qt.rect(1100, 0, 50, 50), "the fixture's box")
        }

        function test_withoutCanvasTheDeltaStays_data() {
            return [
                { tag: "no width", width: 0, height: 500 },
                { tag: "no height", width: 1000, height: 0 }
            ]
        }

        function test_withoutCanvasTheDeltaStays(data) {
            SizeConstraints.canvasWidth = data.width
            SizeConstraints.canvasHeight = data.height
            const id = box(1100, 0)
            compare(SizeConstraints.clampMoveDelta([id], Qt.point(5000, -5000), fixture.model), Qt.point(5000, -5000))
        }
    }
}
