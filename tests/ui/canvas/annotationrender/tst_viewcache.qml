import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components
import com.orvendale.export
import ".."

// The canvas while its view moves: the content area drawn from one texture of the part around the view,
// taken again when the annotations change or the view leaves it, and the same pixels as before once the
// view rests. Exports and drags never use it.
Item {
    id: page
    width: 1400
    height: 1000

    AnnotationStage {
        id: stage
    }

    UiTestCase {
        name: "ViewCache"
        when: windowShown

        readonly property var canvas: stage.canvas

        function initTestCase() {
            compare(page.GraphicsInfo.api, GraphicsInfo.OpenGL, "the render checks need OpenGL")
        }

        // The view counts as moving until the test lets it rest.
        function init() {
            canvas.viewRestInterval = 60000
        }

        function cleanup() {
            fixture.setExporting(ExportManager, false)
            canvas.viewRestInterval = 200
            stage.close()
        }

        // A frame with shadowed shapes, an arrow and a pen stroke, and the view at rest.
        function openScene() {
            const document = stage.open(fixture.newImageDocument("quadrants", 800, 600), 1)
            stage.initialize()
            stage.add("rectangle", { position: Qt.point(40, 40), endPoint: Qt.point(200, 120), fillStyle: 1,
                                     color: "#ff00ff", shadowEnabled: true })
            stage.add("ellipse", { position: Qt.point(300, 80), endPoint: Qt.point(150, 150), color: "#00ffff",
                                   shadowEnabled: true })
            stage.add("arrow", { position: Qt.point(100, 350), startPoint: Qt.point(0, 0),
                                 endPoint: Qt.point(300, 60), strokeWidth: 12, color: "#ffffff" })
            stage.add("pen", { strokeData: [0, 0, 0.5, 120, 40, 0.5, 240, 0, 0.5], color: "#202020",
                               position: Qt.point(450, 400) })
            rest()
            return document
        }

        function rest() {
            canvas.viewRestInterval = 1
            tryCompare(canvas, "viewCacheActive", false, 5000)
            canvas.viewRestInterval = 60000
            waitForRendering(page)
        }

        function pan(dx, dy) {
            EditorEvents.panRequested(Qt.point(dx, dy))
        }

        function cache() {
            return findChild(canvas, "viewCache")
        }

        function contentArea() {
            return findChild(canvas, "contentArea")
        }

        function grabWindow() {
            waitForRendering(page)
            return grabImage(page)
        }

        // The window once its pictures have loaded and its shadows are drawn: two grabs in a row agree.
        function steadyGrab() {
            let previous = grabWindow()
            for (let i = 0; i < 50; ++i) {
                wait(50)
                const next = grabWindow()
                if (next.equals(previous))
                    return next
                previous = next
            }
            fail("the window keeps changing")
        }

        function grabItem(item) {
            waitForRendering(page)
            let result = null
            verify(item.grabToImage(grabbed => { result = grabbed.image }), "the grab starts")
            tryVerify(() => result !== null, 5000, "the grab arrives")
            return result
        }

        // The share of sampled window pixels that differ by more than the tolerance from the other image
        // moved by (dx, dy).
        function mismatch(image, other, dx, dy, tolerance) {
            let differing = 0
            let total = 0
            for (let y = 20; y < page.height - 20; y += 11) {
                for (let x = 20; x < page.width - 20; x += 11) {
                    if (x - dx < 0 || x - dx >= page.width || y - dy < 0 || y - dy >= page.height)
                        continue
                    const a = image.pixel(x, y)
                    const b = other.pixel(x - dx, y - dy)
                    total += 1
                    if (Math.abs(a.r - b.r) > tolerance || Math.abs(a.g - b.g) > tolerance
                            || Math.abs(a.b - b.b) > tolerance)
                        differing += 1
                }
            }
            return differing / total
        }

        function test_restingPixelsAreTheDirectOnes() {
            openScene()
            const before = steadyGrab()
            verify(!cache().visible)
            pan(37, -23)
            verify(canvas.viewCacheActive)
            pan(-37, 23)
            waitForRendering(page)
            verify(canvas.viewCacheActive)
            rest()
            verify(!cache().visible)
            verify(cache().sourceItem === null, "no texture held at rest")
            verify(grabWindow().equals(before), "the same pixels after the move as before it")
        }

        // While moving the texture shows the content where the direct drawing would, at the view's resolution.
        function test_movingViewShowsTheContent_data() {
            return [
                { tag: "whole pixels", dx: 40, dy: 30 },
                { tag: "half pixels", dx: 40.5, dy: -20.5 }
            ]
        }

        function test_movingViewShowsTheContent(data) {
            openScene()
            const before = steadyGrab()
            pan(data.dx, data.dy)
            verify(canvas.viewCacheActive)
            verify(cache().visible)
            compare(cache().sourceItem, contentArea())
            const moving = grabWindow()
            const texture = cache().textureSize
            compare(texture.width, Math.floor(cache().width * EditorSession.viewport.zoom * Screen.devicePixelRatio))
            verify(texture.width <= GPUInfo.maxTextureSize && texture.height <= GPUInfo.maxTextureSize)
            const share = mismatch(moving, before, Math.round(data.dx), Math.round(data.dy), 0.25)
            verify(share < 0.03, "share of pixels unlike the moved picture: " + share)
            rest()
            pan(-data.dx, -data.dy)
            rest()
            verify(grabWindow().equals(before))
        }

        // An edit during the move is in the texture at once.
        function test_changeDuringTheMove() {
            openScene()
            pan(10, 0)
            verify(canvas.viewCacheActive)
            waitForRendering(page)
            const point = canvas.mapFromItem(contentArea(), 650, 100)
            const orange = pixel => pixel.r > 0.95 && Math.abs(pixel.g - 0.5) < 0.05 && pixel.b < 0.05
            verify(!orange(grabWindow().pixel(point.x, point.y)))
            stage.add("rectangle", { position: Qt.point(620, 70), endPoint: Qt.point(60, 60), fillStyle: 1,
                                     color: "#ff8000", shadowEnabled: false })
            verify(canvas.viewCacheActive)
            const shown = grabWindow().pixel(point.x, point.y)
            verify(orange(shown), "the new rectangle shows: " + shown)
        }

        // Leaving the cached part or zooming in far takes the texture again around the new view.
        function test_cachedPartFollowsTheView_data() {
            return [
                { tag: "pan past the margin", pan: [-900, 0], zoom: 1 },
                { tag: "zoom in three times over", pan: [0, 0], zoom: 3 },
                { tag: "zoom out", pan: [0, 0], zoom: 0.4 }
            ]
        }

        function test_cachedPartFollowsTheView(data) {
            openScene()
            pan(1, 0)
            const taken = cache().sourceRect
            const first = Qt.rect(taken.x, taken.y, taken.width, taken.height)
            pan(data.pan[0], data.pan[1])
            if (data.zoom !== 1)
                EditorEvents.zoomRequested(data.zoom, Qt.point(page.width / 2, page.height / 2))
            verify(canvas.viewCacheActive)
            const now = cache().sourceRect
            verify(String(now) !== String(first), `${now} was taken again`)
            const zoom = EditorSession.viewport.zoom
            const view = Qt.rect(-findChild(canvas, "canvas").x / zoom, -findChild(canvas, "canvas").y / zoom,
                                 canvas.width / zoom, canvas.height / zoom)
            verify(now.x <= view.x && now.y <= view.y && now.x + now.width >= view.x + view.width
                   && now.y + now.height >= view.y + view.height, `${now} covers ${view}`)
        }

        // An export or a thumbnail during a move grabs the content itself, never the texture, which here
        // has half the export's resolution; after it the move goes on from a fresh texture.
        function test_grabsSkipTheTexture() {
            openScene()
            EditorEvents.zoomRequested(0.5, Qt.point(page.width / 2, page.height / 2))
            rest()
            const window = steadyGrab()
            const atRest = grabItem(canvas.exportableContent)
            pan(5, 0)
            verify(canvas.viewCacheActive)
            fixture.setExporting(ExportManager, true)
            verify(!canvas.viewCacheActive)
            verify(!cache().visible)
            const during = grabItem(canvas.exportableContent)
            // Two grabs at rest differ by about 1e-4 here; one through the texture would lack the annotations.
            const difference = fixture.meanDifference(during, atRest)
            verify(difference >= 0 && difference < 0.001, "the export grab is the one at rest: " + difference)
            fixture.setExporting(ExportManager, false)
            verify(canvas.viewCacheActive)
            const share = mismatch(grabWindow(), window, 5, 0, 0.25)
            verify(share < 0.03, "after the export the texture is taken again: " + share)
        }

        // Moving an annotation with the view at rest draws directly.
        function test_dragsDrawDirectly() {
            openScene()
            const ids = stage.model.getAnnotationIdsForFrame(0)
            for (let i = 0; i < 5; ++i) {
                stage.stack.moveAnnotation(ids[0], Qt.point(1, 0))
                waitForRendering(page)
                verify(!canvas.viewCacheActive)
            }
        }
    }
}
