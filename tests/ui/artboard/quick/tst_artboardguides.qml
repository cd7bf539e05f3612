import QtQuick
import QtTest
import com.orvendale.annotations
import com.orvendale.components

// The guide lines of the crop and the background across the viewport, their edge strips that select
// the Artboard tool, and the thirds grid.
Item {
    id: root
    width: 1200
    height: 800

    ArtboardTestCase {
        name: "ArtboardGuides"

        function initTestCase() {
            queryGpu()
        }

        function init() {
            fixture.release()
            mouseMove(root, 1195, 795)
        }

        // Crop (100, 100, 400, 300), with the background (50, 50, 500, 400) when asked.
        function hostOn(background) {
            const host = makeHost()
            host.open(Qt.rect(100, 100, 400, 300), 1)
            if (background)
                fixture.setBackground(host.document, 50)
            return host
        }

        function shapePaths(shape) {
            const paths = []
            for (let i = 0; i < shape.data.length; ++i) {
                if (shape.data[i].startX !== undefined)
                    paths.push(shape.data[i])
            }
            return paths
        }

        function hoverOn(host, name) {
            const strip = child(host, name)
            mouseMove(strip, strip.width / 2, strip.height / 2)
            verify(strip.containsMouse, name + " takes the hover")
        }

        // Shape opacities, and the alphas of the crop lines, in each state.
        function test_opacities_data() {
            return [
                { tag: "off, idle", background: false, state: "idle", crop: 0.15, lines: [1, 1, 1, 1] },
                { tag: "off, hover", background: false, state: "hoverCrop", crop: 0.25, lines: [1, 1, 1, 1] },
                { tag: "off, tool", background: false, state: "tool", crop: 0.8, lines: [1, 1, 1, 1] },
                { tag: "off, crop gesture", background: false, state: "cropGesture", crop: 0.8, lines: [1, 1, 1, 1] },
                { tag: "off, radius drag", background: false, state: "radiusDrag", crop: 0.15, lines: [1, 1, 1, 1] },
                { tag: "on, idle", background: true, state: "idle", crop: 1, lines: [0, 0, 0, 0], bg: 0.15 },
                { tag: "on, hover crop", background: true, state: "hoverCrop", crop: 1, lines: [0.25, 0, 0, 0],
                  bg: 0.15 },
                { tag: "on, hover background", background: true, state: "hoverBackground", crop: 1,
                  lines: [0, 0, 0, 0], bg: 0.25 },
                { tag: "on, tool", background: true, state: "tool", crop: 1, lines: [0, 0, 0, 0], bg: 0.8 },
                { tag: "on, crop gesture", background: true, state: "cropGesture", crop: 1,
                  lines: [0.25, 0.25, 0.25, 0.25], bg: 0.8 },
                { tag: "on, background gesture", background: true, state: "backgroundGesture", crop: 1,
                  lines: [0, 0, 0, 0], bg: 0.8 },
                { tag: "on, radius drag", background: true, state: "radiusDrag", crop: 1, lines: [0, 0, 0, 0],
                  bg: 0.15 }
            ]
        }

        function test_opacities(data) {
            const host = hostOn(data.background)
            const lines = child(host, "guideLines")
            const bgLines = child(host, "bgGuideLines")
            if (data.state !== "idle" && data.state !== "hoverCrop" && data.state !== "hoverBackground") {
                selectArtboardTool()
                waitForControls(host)
            }
            if (data.state === "hoverCrop")
                hoverOn(host, "leftHitArea")
            else if (data.state === "hoverBackground")
                hoverOn(host, "bgTopHitArea")
            else if (data.state === "cropGesture")
                pressOn(child(host, "moveArea"))
            else if (data.state === "backgroundGesture")
                pressOn(child(host, "outerHandleEast"))
            else if (data.state === "radiusDrag")
                pressOn(child(host, "innerRadiusHandle3"))

            tryCompare(lines, "opacity", data.crop)
            compare([lines.leftLineOpacity, lines.rightLineOpacity, lines.topLineOpacity, lines.bottomLineOpacity],
                    data.lines)
            const paths = shapePaths(lines)
            compare(paths.length, 4)
            for (let i = 0; i < 4; ++i)
                fuzzyCompare(paths[i].strokeColor.a, data.lines[i], 0.01, "the alpha of line " + i)
            verify(bgLines.visible === data.background)
            if (data.background)
                tryCompare(bgLines, "opacity", data.bg)
            if (_gesture)
                releaseGesture()
        }

        // A West resize holding the left edge on a guide draws that line in the snap colour alone; the
        // background's lines keep the accent colour.
        function test_snappedEdgeTakesTheSnapColour() {
            const host = hostOn(true)
            host.snapGuides = { vertical: [95], horizontal: [] }
            selectArtboardTool()
            waitForControls(host)
            pressOn(child(host, "resizeHandleWest"))
            dragBy(-4, 0)
            compare(host.overlay.dimensions, Qt.rect(95, 100, 405, 300))
            const snap = Theme.colors.snapGuide
            const accent = Theme.colors.accent
            const paths = shapePaths(child(host, "guideLines"))
            compare(Qt.rgba(paths[0].strokeColor.r, paths[0].strokeColor.g, paths[0].strokeColor.b, 1), snap)
            for (let i = 1; i < 4; ++i)
                compare(Qt.rgba(paths[i].strokeColor.r, paths[i].strokeColor.g, paths[i].strokeColor.b, 1), accent)
            for (const path of shapePaths(child(host, "bgGuideLines")))
                compare(path.strokeColor, accent)
            releaseGesture()
            const left = shapePaths(child(host, "guideLines"))[0].strokeColor
            compare(Qt.rgba(left.r, left.g, left.b, 1), accent, "the release clears the snap")
        }

        // The opacity moves to a new value over its animation.
        function test_hoverFades() {
            const host = hostOn(false)
            const lines = child(host, "guideLines")
            compare(lines.opacity, 0.15)
            hoverOn(host, "leftHitArea")
            verify(lines.opacity < 0.25, "not at once")
            tryCompare(lines, "opacity", 0.25)
        }

        // The strips are 8 screen pixels across their edge at any zoom and UI scale, and cover the edge
        // between its corners only.
        function test_hitStrips_data() {
            const rows = []
            for (const zoom of [1, 2]) {
                for (const scale of [1, 1.5])
                    rows.push({ tag: "zoom " + zoom + ", UI scale " + scale, zoom: zoom, scale: scale })
            }
            return rows
        }

        function test_hitStrips(data) {
            const host = hostOn(false)
            EditorSession.viewport.zoom = data.zoom
            Theme.uiScale = data.scale
            const strip = child(host, "leftHitArea")
            const edge = 100 * data.zoom
            const middle = 250 * data.zoom
            for (const probe of [{ x: edge - 4, inside: true }, { x: edge + 3, inside: true },
                                 { x: edge - 5, inside: false }, { x: edge + 5, inside: false }]) {
                mouseMove(root, probe.x, middle)
                compare(strip.containsMouse, probe.inside, "at " + probe.x)
            }
            mouseMove(root, edge, 90 * data.zoom)
            verify(!strip.containsMouse, "beyond the top corner")
            compare(host.overlay.strokeWidth, 1 / data.zoom)
            compare(strip.cursorShape, Qt.PointingHandCursor)
        }

        function test_clickSelectsTheTool_data() {
            return ["leftHitArea", "rightHitArea", "topHitArea", "bottomHitArea", "bgLeftHitArea", "bgRightHitArea",
                    "bgTopHitArea", "bgBottomHitArea"].map(name => ({ tag: name, name: name }))
        }

        function test_clickSelectsTheTool(data) {
            const host = hostOn(true)
            verify(!host.overlay.toolActive)
            const strip = child(host, data.name)
            mouseClick(strip, strip.width / 2, strip.height / 2)
            verify(host.overlay.toolActive)
            tryCompare(child(host, "nineGrid"), "opacity", 1)
        }

        // The background's left edge on the crop's: its strip lies above and takes the mouse.
        function test_backgroundStripWins() {
            const host = hostOn(true)
            setBackgroundBounds(host, Qt.rect(100, 50, 450, 400))
            const cropStrip = child(host, "leftHitArea")
            const bgStrip = child(host, "bgLeftHitArea")
            mouseMove(root, 100, 250)
            verify(bgStrip.containsMouse)
            verify(!cropStrip.containsMouse)
            mousePress(root, 100, 250)
            verify(bgStrip.pressed)
            verify(!cropStrip.pressed)
            mouseRelease(root, 100, 250)
            verify(host.overlay.toolActive)
        }

        // With the chrome strip on, the thirds divide the crop alone; the grid shows with the tool.
        function test_thirdsGrid_data() {
            return [
                { tag: "no chrome", chrome: [] },
                { tag: "chrome", chrome: [0] }
            ]
        }

        function test_thirdsGrid(data) {
            const host = hostOn(false)
            fixture.setWindowChrome(host.document, data.chrome)
            const grid = child(host, "nineGrid")
            verify(!grid.visible)
            selectArtboardTool()
            tryCompare(grid, "opacity", 1)
            const origin = grid.mapToItem(host.overlay.parent, 0, 0)
            compare(Qt.rect(origin.x, origin.y, grid.width, grid.height), Qt.rect(100, 100, 400, 300))
            const starts = shapePaths(grid).map(path => [path.startX, path.startY])
            compare(starts.length, 4)
            fuzzyCompare(starts[0][0], 400 / 3, 1e-6)
            fuzzyCompare(starts[1][0], 800 / 3, 1e-6)
            compare(starts[2][1], 100)
            compare(starts[3][1], 200)
            EditorSession.tools.selectedToolType = EditorTypes.ToolType.Select
            tryCompare(grid, "visible", false)
        }

        // After any pan or zoom both sets cover the viewport, and each line lies on its rect's edge.
        function test_linesSpanTheViewport_data() {
            return [
                { tag: "still", pan: Qt.point(0, 0), zoom: 1 },
                { tag: "panned and zoomed in", pan: Qt.point(100, 50), zoom: 2 },
                { tag: "panned back and zoomed out", pan: Qt.point(-300, -200), zoom: 0.5 }
            ]
        }

        function test_linesSpanTheViewport(data) {
            const host = hostOn(true)
            EditorSession.viewport.pan = data.pan
            EditorSession.viewport.zoom = data.zoom
            const sets = [{ name: "guideLines", rect: Qt.rect(100, 100, 400, 300) },
                          { name: "bgGuideLines", rect: Qt.rect(50, 50, 500, 400) }]
            for (const set of sets) {
                const shape = child(host, set.name)
                const topLeft = shape.mapToItem(null, 0, 0)
                const bottomRight = shape.mapToItem(null, shape.width, shape.height)
                fuzzyCompare(topLeft.x, 0, 1e-6, set.name)
                fuzzyCompare(topLeft.y, 0, 1e-6, set.name)
                fuzzyCompare(bottomRight.x, 1200, 1e-6, set.name)
                fuzzyCompare(bottomRight.y, 800, 1e-6, set.name)
                const paths = shapePaths(shape)
                const r = set.rect
                const left = shape.mapToItem(null, paths[0].startX, paths[0].startY)
                fuzzyCompare(left.x, data.pan.x + data.zoom * r.x, 1e-6, set.name + " left")
                fuzzyCompare(left.y, 0, 1e-6)
                const bottom = shape.mapToItem(null, paths[3].startX, paths[3].startY)
                fuzzyCompare(bottom.y, data.pan.y + data.zoom * (r.y + r.height), 1e-6, set.name + " bottom")
                fuzzyCompare(bottom.x, 0, 1e-6)
            }
        }
    }
}
