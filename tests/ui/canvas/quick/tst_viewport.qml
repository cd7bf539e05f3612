import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components
import com.orvendale.export
import com.orvendale.platform
import ".."

// The canvas's view: where a document opens, fitting and recentring, the export bounds, the first-frame
// gate and the Recenter button, against the session that applies the requests.
Item {
    id: page
    width: 1400
    height: 1000

    CanvasStage {
        id: stage
    }

    UiTestCase {
        name: "CanvasViewport"
        when: windowShown

        readonly property var canvas: stage.canvas

        function init() {
            SettingsManager.autofitPrefer100 = false
            canvas.toolbarAreaHeight = 100
        }

        function cleanup() {
            fixture.setExporting(ExportManager, false)
            SettingsManager.autofitPrefer100 = false
            canvas.animatePan = false
            stage.close()
        }

        // A capture whose crop and media are the given size in native pixels.
        function openCapture(width, height, ratio) {
            const document = stage.open(fixture.newDocument(Math.round(width / ratio), Math.round(height / ratio),
                                                            ratio), ratio)
            canvas.contentWidth = width
            canvas.contentHeight = height
            canvas.dimensions = Qt.rect(0, 0, width, height)
            return document
        }

        function comparePoint(actual, x, y, message) {
            fuzzyCompare(actual.x, x, 0.001, (message || "") + " x")
            fuzzyCompare(actual.y, y, 0.001, (message || "") + " y")
        }

        function test_initialView_data() {
            return [
                { tag: "fits at 1:1 screen pixels", size: [1200, 800], ratio: 2, prefer100: false,
                  zoom: 0.5, pan: [400, 250] },
                { tag: "small capture never zooms in", size: [200, 100], ratio: 2, prefer100: false,
                  zoom: 0.5, pan: [650, 425] },
                { tag: "oversized capture shrinks into the margin", size: [4000, 3000], ratio: 1, prefer100: false,
                  zoom: 0.27, pan: [160, 45] },
                { tag: "oversized capture with autofitPrefer100 stays 1:1", size: [4000, 3000], ratio: 1,
                  prefer100: true, zoom: 1, pan: [-1300, -1050] },
                { tag: "oversized 2x capture with autofitPrefer100", size: [4000, 3000], ratio: 2, prefer100: true,
                  zoom: 0.5, pan: [-300, -300] },
                // 810 / 20000 is below the lowest zoom: centred at the zoom the session takes.
                { tag: "tall scrolling capture at the lowest zoom", size: [1920, 20000], ratio: 1, prefer100: false,
                  zoom: 0.1, pan: [604, -550] }
            ]
        }

        function test_initialView(data) {
            SettingsManager.autofitPrefer100 = data.prefer100
            openCapture(data.size[0], data.size[1], data.ratio)
            verify(!canvas.canvas.visible, "hidden until the view is initialised")
            stage.initialize()
            verify(canvas.initialCenteringDone)
            verify(canvas.canvas.visible)
            fuzzyCompare(EditorSession.viewport.zoom, data.zoom, 0.0001)
            comparePoint(EditorSession.viewport.pan, data.pan[0], data.pan[1])
            compare(stage.requestNames().filter(name => name.startsWith("set")), ["setZoomRequested", "setPanRequested"])
            comparePoint(stage.requestsNamed("setZoomRequested")[0].args[1], 0, 0, "anchor")
        }

        function test_initialViewRunsOncePerRequest() {
            openCapture(1200, 800, 2)
            stage.initialize()
            EditorEvents.setPanRequested(Qt.point(5, 5))
            canvas.initializeOptimalView()
            comparePoint(EditorSession.viewport.pan, 5, 5, "a second call keeps the view")
            stage.initialize()
            comparePoint(EditorSession.viewport.pan, 400, 250, "a new request computes it again")
        }

        function test_fitToWindow_data() {
            return [
                { tag: "small capture zooms in up to the highest zoom", size: [200, 100], ratio: 2,
                  zoom: 2, pan: [500, 350] },
                { tag: "tiny crop centred at the highest zoom", size: [50, 50], ratio: 1, zoom: 4, pan: [600, 350] },
                { tag: "zooms in past 1:1 within the margin", size: [1000, 500], ratio: 1, zoom: 1.26, pan: [70, 135] },
                { tag: "shrinks an oversized capture", size: [4000, 3000], ratio: 1, zoom: 0.27, pan: [160, 45] }
            ]
        }

        function test_fitToWindow(data) {
            openCapture(data.size[0], data.size[1], data.ratio)
            stage.initialize()
            EditorEvents.fitToWindowRequested()
            fuzzyCompare(EditorSession.viewport.zoom, data.zoom, 0.0001)
            comparePoint(EditorSession.viewport.pan, data.pan[0], data.pan[1])
        }

        function test_contentBounds_data() {
            return [
                { tag: "crop without background", background: -1, artboard: [-40, -30, 880, 660], chrome: [],
                  ratio: 1, bounds: [0, 0, 800, 600] },
                { tag: "artboard while the background is on", background: 0, artboard: [-40, -30, 880, 660],
                  chrome: [], ratio: 1, bounds: [-40, -30, 880, 660] },
                { tag: "crop when the artboard is empty", background: 0, artboard: [0, 0, 0, 0], chrome: [],
                  ratio: 1, bounds: [0, 0, 800, 600] },
                { tag: "macOS chrome at ratio 2", background: -1, artboard: [0, 0, 0, 0], chrome: [0], ratio: 2,
                  bounds: [0, -56, 800, 656] },
                { tag: "Windows chrome at ratio 2", background: -1, artboard: [0, 0, 0, 0], chrome: [1], ratio: 2,
                  bounds: [0, -64, 800, 664] },
                { tag: "macOS chrome at ratio 1.3", background: -1, artboard: [0, 0, 0, 0], chrome: [0], ratio: 1.3,
                  bounds: [0, -36, 800, 636] },
                { tag: "Windows chrome at ratio 1.3 above the artboard", background: 0, artboard: [-40, -30, 880, 660],
                  chrome: [1], ratio: 1.3, bounds: [-40, -72, 880, 702] }
            ]
        }

        function test_contentBounds(data) {
            const document = openCapture(800, 600, data.ratio)
            fixture.setBackgroundType(document, data.background)
            fixture.setArtboard(document, data.artboard[0], data.artboard[1], data.artboard[2], data.artboard[3])
            fixture.setWindowChrome(document, data.chrome)
            const bounds = canvas.contentBounds
            compare([bounds.x, bounds.y, bounds.width, bounds.height], data.bounds)
            const exported = canvas.exportableContent
            compare([exported.x, exported.y, exported.width, exported.height], data.bounds)
            compare(canvas.exportableContent._chromeHeight, EditorSession.chromeHeight)

            // Centring follows the bounds: their centre lands in the middle of the area above the tool bar.
            const pan = canvas.calculateCenterPan(0.5)
            comparePoint(pan, 700 - (data.bounds[0] + data.bounds[2] / 2) * 0.5,
                         450 - (data.bounds[1] + data.bounds[3] / 2) * 0.5)
        }

        function test_gate() {
            openCapture(1200, 800, 2)
            verify(!canvas.canvas.visible)
            stage.initialize()
            verify(canvas.canvas.visible)

            openCapture(640, 480, 1)
            verify(!canvas.initialCenteringDone, "another document closes the gate")
            verify(!canvas.canvas.visible)
            verify(canvas.visible, "the surround stays")

            canvas.centerOnSelection()
            verify(canvas.canvas.visible)
            compare(EditorSession.viewport.zoom, 1)
            comparePoint(EditorSession.viewport.pan, 700 - 320, 500 - 240, "the crop in the whole viewport")
        }

        function test_initialViewWithoutData() {
            stage.open(null, 1)
            ignoreWarning(new RegExp("\\[WARN\\] \\[ZoomableCanvas\\] Cannot initialize - missing required data$"))
            stage.initialize()
            verify(!canvas.initialCenteringDone)
            compare(stage.requestsNamed("setZoomRequested").length, 0)
            canvas.centerOnSelection()
            EditorEvents.fitToWindowRequested()
            canvas.fitToView(false)
            verify(!canvas.initialCenteringDone)
            compare(stage.requestNames().filter(name => name !== "viewportSizeChanged"), [])
            verify(!canvas.canvasOffScreen)
        }

        function test_zoomCommands_data() {
            return [
                { tag: "zoom in", raise: () => EditorEvents.zoomInRequested(), zoom: 0.55 },
                { tag: "zoom out", raise: () => EditorEvents.zoomOutRequested(), zoom: 0.45 },
                { tag: "actual size is raw zoom 1", raise: () => EditorEvents.resetZoomRequested(), zoom: 1 },
                { tag: "to a level", raise: () => EditorEvents.setZoomToLevelRequested(0.8), zoom: 0.8 },
                { tag: "zoomIn()", raise: () => canvas.zoomIn(), zoom: 0.55 },
                { tag: "zoomOut()", raise: () => canvas.zoomOut(), zoom: 0.45 }
            ]
        }

        // Every command keeps the content point at the viewport centre where it was.
        function test_zoomCommands(data) {
            openCapture(1200, 800, 2)
            stage.initialize()
            const before = canvas.canvas.mapFromItem(canvas, 700, 500)
            data.raise()
            fuzzyCompare(EditorSession.viewport.zoom, data.zoom, 0.0001)
            const after = canvas.canvas.mapFromItem(canvas, 700, 500)
            comparePoint(after, before.x, before.y)
        }

        function test_resetView() {
            openCapture(1200, 800, 2)
            stage.initialize()
            canvas.resetView()
            compare(EditorSession.viewport.zoom, 1)
            comparePoint(EditorSession.viewport.pan, 0, 0)
        }

        function test_offScreen_data() {
            // The 800 x 600 crop at zoom 1; the viewport is 1400 x 1000.
            return [
                { tag: "centred", pan: [300, 200], off: false },
                { tag: "partly out on the left", pan: [-700, 200], off: false },
                { tag: "touching the left edge", pan: [-800, 200], off: true },
                { tag: "beyond the right edge", pan: [1500, 200], off: true },
                { tag: "touching the bottom edge", pan: [300, 1000], off: true },
                { tag: "one pixel inside the bottom", pan: [300, 999], off: false },
                { tag: "above the top", pan: [300, -700], off: true }
            ]
        }

        function test_offScreen(data) {
            openCapture(800, 600, 1)
            stage.initialize()
            EditorEvents.setZoomRequested(1, Qt.point(0, 0))
            EditorEvents.setPanRequested(Qt.point(data.pan[0], data.pan[1]))
            compare(canvas.canvasOffScreen, data.off)
            const button = findChild(canvas, "recenterButton")
            compare(button.visible, data.off)
            compare(button.text, "Recenter")
            if (data.off) {
                fixture.setExporting(ExportManager, true)
                verify(!button.visible, "never during an export")
                fixture.setExporting(ExportManager, false)
                verify(button.visible)
            }
        }

        function test_recenterAnimatesBackAtTheSameZoom() {
            openCapture(800, 600, 1)
            stage.initialize()
            EditorEvents.setZoomRequested(0.7, Qt.point(0, 0))
            EditorEvents.setPanRequested(Qt.point(-2000, 40))
            const button = findChild(canvas, "recenterButton")
            verify(button.visible)
            mouseClick(button)
            verify(canvas.animatePan)
            const target = canvas.calculateCenterPan(0.7)
            comparePoint(EditorSession.viewport.pan, target.x, target.y, "the target pan at once")
            verify(canvas.canvas.x < target.x - 1, "the canvas item moves there over time")
            tryCompare(canvas, "animatePan", false, 2000)
            fuzzyCompare(canvas.canvas.x, target.x, 0.001)
            fuzzyCompare(canvas.canvas.y, target.y, 0.001)
            fuzzyCompare(EditorSession.viewport.zoom, 0.7, 0.0001)
            verify(!button.visible)
            const recorded = stage.eventsNamed("view_action")
            compare(recorded.length, 1)
            compare(recorded[0].properties, { action: "recenter" })
        }

        // The flag ends with the last moving axis, or at once when nothing moves.
        function test_animatedPanEnds_data() {
            return [
                { tag: "both axes", pan: [-900, -900] },
                { tag: "vertical only", pan: [null, -900] },
                { tag: "horizontal only", pan: [-900, null] },
                { tag: "neither", pan: [null, null] }
            ]
        }

        function test_animatedPanEnds(data) {
            openCapture(800, 600, 1)
            stage.initialize()
            const centred = EditorSession.viewport.pan
            EditorEvents.setPanRequested(Qt.point(data.pan[0] === null ? centred.x : data.pan[0],
                                                  data.pan[1] === null ? centred.y : data.pan[1]))
            canvas.fitToView(true)
            if (data.pan[0] === null && data.pan[1] === null)
                verify(!canvas.animatePan, "nothing to animate")
            tryCompare(canvas, "animatePan", false, 2000)
            EditorEvents.setPanRequested(Qt.point(10, 20))
            compare(canvas.canvas.x, 10, "later pans apply at once")
            compare(canvas.canvas.y, 20)
        }

        function test_sizeHintsAreKept() {
            canvas.optimalZoom = 0.25
            canvas.needsZoomAdjustment = true
            openCapture(1200, 800, 2)
            stage.initialize()
            fuzzyCompare(EditorSession.viewport.zoom, 0.5, 0.0001, "the hints do not steer the view")
            compare(canvas.optimalZoom, 0.25)
            canvas.optimalZoom = 1
            canvas.needsZoomAdjustment = false
        }

        function test_surroundColour() {
            const document = openCapture(800, 600, 1)
            const surround = findChild(canvas, "canvasBackground")
            document.backgroundColor = "#336699"
            compare(String(canvas.backgroundColor), "#336699")
            compare(String(surround.color), "#336699")
            stage.close()
            compare(String(surround.color), "#1a1a1a")
        }

        // Items declared inside the canvas land in its content area, in canvas coordinates above the image.
        function test_declaredItemsJoinTheContentArea() {
            const outer = Qt.createQmlObject('import QtQuick; import com.orvendale.components; '
                                             + 'ZoomableCanvas { width: 300; height: 200; Item { objectName: "declared" } }',
                                             page)
            const declared = findChild(outer, "declared")
            compare(declared.parent, findChild(outer, "contentArea"))
            compare(declared.parent.z, 3)
            outer.destroy()
        }

        function test_viewportSize() {
            openCapture(800, 600, 1)
            stage.width = 1000
            const reports = stage.requestsNamed("viewportSizeChanged")
            compare(reports[reports.length - 1].args, [1000, 1000])
            compare(EditorSession.viewport.viewportWidth, 1000)
            stage.width = 1400
            compare(EditorSession.viewport.viewportWidth, 1400)
        }
    }
}
