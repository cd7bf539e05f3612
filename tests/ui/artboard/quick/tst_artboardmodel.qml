import QtQuick
import QtTest
import com.orvendale.annotations
import com.orvendale.components

// The overlay's root: the viewport, the on-screen sizes, the GPU size limit, the chrome strip, the radii
// and when it shows.
Item {
    id: root
    width: 1200
    height: 800

    ArtboardTestCase {
        id: beforeQuery
        name: "ArtboardBeforeTheGpuQuery"

        // The limit follows the GPU query that arrives after the overlay was made.
        function test_limitFollowsTheGpuQuery() {
            const host = pinnedHost(Qt.rect(0, 0, 100, 100))
            compare(host.overlay.maxWidth, 4096)
            compare(host.overlay.maxHeight, 4096)
            queryGpu()
            compare(host.overlay.maxWidth, 16384)
            compare(host.overlay.maxHeight, 16384)
        }
    }

    ArtboardTestCase {
        name: "ArtboardModel"
        when: windowShown && beforeQuery.completed

        function initTestCase() {
            queryGpu()
        }

        function test_viewportEdges() {
            const host = pinnedHost(Qt.rect(0, 0, 100, 100))
            EditorSession.viewport.pan = Qt.point(100, 50)
            EditorSession.viewport.zoom = 2
            compare(host.overlay.viewportWidth, 1200)
            compare(host.overlay.viewportHeight, 800)
            compare(host.overlay.viewportLeft, -50)
            compare(host.overlay.viewportRight, 550)
            compare(host.overlay.viewportTop, -25)
            compare(host.overlay.viewportBottom, 375)
        }

        // The handle thickness follows the zoom only; handle size and length also follow the UI scale.
        function test_sizesOnScreen_data() {
            return [
                { tag: "UI scale 1", scale: 1, stroke: 0.5, handle: 4, thickness: 4, length: 8 },
                { tag: "UI scale 1.5", scale: 1.5, stroke: 0.5, handle: 6, thickness: 4, length: 12 }
            ]
        }

        function test_sizesOnScreen(data) {
            const overlay = pinnedHost(Qt.rect(0, 0, 100, 100)).overlay
            EditorSession.viewport.zoom = 2
            Theme.uiScale = data.scale
            compare(overlay.strokeWidth, data.stroke)
            compare(overlay.handleSize, data.handle)
            compare(overlay.cropHandleThickness, data.thickness)
            compare(overlay.cropHandleLength, data.length)
        }

        function test_strokeWidthFloor() {
            const overlay = pinnedHost(Qt.rect(0, 0, 100, 100)).overlay
            EditorSession.viewport.zoom = 20
            compare(overlay.strokeWidth, 0.1)
        }

        function test_armsNeverOverlap_data() {
            return [
                { tag: "10 x 6", crop: Qt.rect(0, 0, 10, 6), arm: 3, horizontal: 10, vertical: 6 },
                { tag: "100 x 100", crop: Qt.rect(0, 0, 100, 100), arm: 16, horizontal: 32, vertical: 32 }
            ]
        }

        function test_armsNeverOverlap(data) {
            const overlay = pinnedHost(data.crop).overlay
            compare(overlay.cornerArmLength, data.arm)
            compare(overlay.edgeLengthHorizontal, data.horizontal)
            compare(overlay.edgeLengthVertical, data.vertical)
        }

        // The macOS-style strip at pixel ratio 2 is 56 canvas pixels high.
        function test_effectiveRectWithTheChromeStrip_data() {
            return [
                { tag: "chrome", chrome: [0], strip: 56, expected: Qt.rect(100, 44, 400, 356) },
                { tag: "no chrome", chrome: [], strip: 0, expected: Qt.rect(100, 100, 400, 300) }
            ]
        }

        function test_effectiveRectWithTheChromeStrip(data) {
            const host = makeHost()
            fixture.setWindowChrome(host.open(Qt.rect(50, 50, 200, 150), 2), data.chrome)
            compare(host.overlay.dimensions, Qt.rect(100, 100, 400, 300))
            compare(host.overlay.chromeH, data.strip)
            compare(host.overlay.effectiveDimensions, data.expected)
        }

        function test_sizeLimitAtThePixelRatio_data() {
            return [
                { tag: "2", ratio: 2, limit: 8192 },
                { tag: "3", ratio: 3, limit: 5461 },
                { tag: "1", ratio: 1, limit: 16384 },
                { tag: "0 counts as 1", ratio: 0, limit: 16384 }
            ]
        }

        function test_sizeLimitAtThePixelRatio(data) {
            const overlay = pinnedHost(Qt.rect(0, 0, 100, 100)).overlay
            EditorSession.viewport.devicePixelRatio = data.ratio
            compare(overlay.maxWidth, data.limit)
            compare(overlay.maxHeight, data.limit)
        }

        // A stored radius above half the shorter side is drawn at that limit and stays stored; the
        // background's limit is measured with its chrome strip.
        function test_radiusLimits() {
            const host = makeHost()
            const document = host.open(Qt.rect(0, 0, 301, 201), 1)
            fixture.setBackground(document, 50)
            fixture.setWindowChrome(document, [0])
            host.stack().updateDocumentProperty("cornerRadius", 500)
            host.stack().updateDocumentProperty("backgroundCornerRadius", 500)
            const overlay = host.overlay
            compare(overlay.cornerRadius, 500)
            compare(overlay.maxCornerRadius, 100)
            compare(overlay.effectiveCornerRadius, 100)
            compare(overlay.innerCornerRadius, 100)
            compare(overlay.backgroundDimensions, Qt.rect(-50, -78, 401, 329))
            compare(overlay.maxBackgroundCornerRadius, 164)
            compare(overlay.outerCornerRadius, 164)
            compare(document.cornerRadius, 500)
            compare(document.backgroundCornerRadius, 500)
            host.stack().updateDocumentProperty("cornerRadius", 40)
            compare(overlay.effectiveCornerRadius, 40)
        }

        function test_radiiWithoutADocument() {
            const overlay = pinnedHost(Qt.rect(0, 0, 100, 100)).overlay
            compare(overlay.cornerRadius, 0)
            compare(overlay.backgroundCornerRadius, 0)
        }

        // The crop and background controls show with the tool and hide while a radius is dragged.
        function test_toolActivity() {
            const overlay = pinnedHost(Qt.rect(0, 0, 100, 100)).overlay
            verify(!overlay.toolActive)
            verify(!overlay._artboardUIActive)
            EditorEvents.toolRequested(EditorTypes.ToolType.Artboard)
            verify(overlay.toolActive)
            verify(overlay._artboardUIActive)
            overlay._cornerRadiusDragging = true
            verify(overlay._hideArtboardUI)
            verify(!overlay._artboardUIActive)
            verify(overlay.toolActive)
        }

        function test_edgeActivity_data() {
            const S = { None: 0, NorthWest: 1, North: 2, NorthEast: 3, East: 4, SouthEast: 5, South: 6, SouthWest: 7,
                        West: 8, Floating: 9 }
            return [
                { tag: "none", handle: S.None, edges: [false, false, false, false] },
                { tag: "move", handle: -1, edges: [true, true, true, true] },
                { tag: "north-west", handle: S.NorthWest, edges: [true, false, true, false] },
                { tag: "north", handle: S.North, edges: [false, false, true, false] },
                { tag: "north-east", handle: S.NorthEast, edges: [false, true, true, false] },
                { tag: "east", handle: S.East, edges: [false, true, false, false] },
                { tag: "south-east", handle: S.SouthEast, edges: [false, true, false, true] },
                { tag: "south", handle: S.South, edges: [false, false, false, true] },
                { tag: "south-west", handle: S.SouthWest, edges: [true, false, false, true] },
                { tag: "west", handle: S.West, edges: [true, false, false, false] },
                { tag: "floating", handle: S.Floating, edges: [false, false, false, false] }
            ]
        }

        function test_edgeActivity(data) {
            const overlay = pinnedHost(Qt.rect(0, 0, 100, 100)).overlay
            overlay.activeHandle = data.handle
            compare([overlay.isLeftEdgeActive, overlay.isRightEdgeActive, overlay.isTopEdgeActive,
                     overlay.isBottomEdgeActive], data.edges)
        }

        function test_hiddenWithoutACrop_data() {
            return [
                { tag: "no width", crop: Qt.rect(10, 10, 0, 100) },
                { tag: "no height", crop: Qt.rect(10, 10, 100, 0) },
                { tag: "negative", crop: Qt.rect(10, 10, -5, 100) }
            ]
        }

        function test_hiddenWithoutACrop(data) {
            const overlay = pinnedHost(data.crop).overlay
            verify(!overlay.hasValidDimensions)
            verify(!overlay.visible)
        }

        // The overlay sits on the crop, so that its children work from the crop's top-left corner.
        function test_placedOnTheCrop() {
            const host = makeHost()
            host.open(Qt.rect(20, 30, 200, 100), 2)
            compare(Qt.rect(host.overlay.x, host.overlay.y, host.overlay.width, host.overlay.height),
                    Qt.rect(40, 60, 400, 200))
        }

        function test_createdVisibleShowsWithoutAFade() {
            const overlay = makeHost({ crop: Qt.rect(0, 0, 100, 100) }).overlay
            verify(overlay.visible)
            compare(overlay.opacity, 1)
        }

        function test_anExportHidesAtOnceAndTheOverlayFadesBackIn() {
            const overlay = makeHost({ crop: Qt.rect(0, 0, 100, 100) }).overlay
            fixture.setExporting(ExportManager, true)
            verify(!EditorSession.showSelectionUI)
            verify(!overlay.visible, "hidden at once")
            tryCompare(overlay, "opacity", 0)

            fixture.setExporting(ExportManager, false)
            verify(overlay.visible)
            compare(overlay.opacity, 0, "the fade starts from nothing")
            const started = Date.now()
            let between = 0
            while (overlay.opacity < 1 && Date.now() - started < 5000) {
                if (overlay.opacity > 0)
                    ++between
                wait(5)
            }
            compare(overlay.opacity, 1)
            verify(between > 0, "seen on its way in")
        }
    }
}
