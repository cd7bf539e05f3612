import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components
import com.orvendale.export
import ".."

// A stroke while it is drawn through the command stack's live append: once whole chunks of its segments
// have settled, they come from a texture and only the tail is drawn again. The canvas shows the same
// pixels as when the same geometry is drawn whole, at the chunks' edges, after a zoom and for a translucent
// highlighter whose tail crosses its settled part.
Item {
    id: page
    width: 1400
    height: 1000

    AnnotationStage {
        id: stage
    }

    UiTestCase {
        name: "StrokeWhileDrawn"
        when: windowShown

        readonly property int chunkVertices: 128 * 6

        function initTestCase() {
            compare(page.GraphicsInfo.api, GraphicsInfo.OpenGL, "the render checks need OpenGL")
        }

        function cleanup() {
            if (EditorSession.drawing.activeCreatingAnnotationId !== "")
                stage.stack.cancelAddAnnotation()
            stage.close()
        }

        function open() {
            stage.open(fixture.newDocument(400, 300), 1)
            stage.initialize()
            stage.document.shadowBlur = 4
            stage.document.shadowColor = "#ff000000"
            stage.document.shadowOffsetX = 5
            stage.document.shadowOffsetY = 5
        }

        // A figure that crosses itself many times, a few pixels a point.
        function pointAt(i) {
            return Qt.point(200 + 150 * Math.sin(i / 23), 150 + 100 * Math.sin(i / 17))
        }

        function start(data) {
            const properties = { strokeData: [pointAt(0).x, pointAt(0).y, 0.5], strokeWidth: 10,
                                 shadowEnabled: data.shadow, position: Qt.point(40, 60) }
            if (data.color)
                properties.color = data.color
            const id = stage.stack.startAddAnnotation(data.type, properties, [])
            compare(EditorSession.drawing.activeCreatingAnnotationId, id)
            return id
        }

        function strokeOf(id) {
            return findChild(stage.wrapperOf(id), "strokeRenderer")
        }

        function extend(from, to) {
            for (let i = from; i < to; ++i)
                stage.stack.addStrokePointToActive(pointAt(i).x, pointAt(i).y)
        }

        function grabWindow(id) {
            tryVerify(() => !stage.canvas.viewCacheActive, 5000, "the view rests")
            const host = id !== "" ? findChild(stage.wrapperOf(id), "baseRenderer") : null
            if (host && host.shadowActive) {
                // The last refresh of a held shadow comes within its interval.
                wait(host.shadowRefreshInterval + 100)
                const shadow = findChild(host, "shadowEffect")
                tryVerify(() => shadow.width === host.width && shadow.height === host.height, 3000,
                          "the held shadow catches up")
            }
            // Two frames in a row agree.
            waitForRendering(page)
            let previous = fixture.grabWindowOf(page)
            for (let i = 0; i < 20; ++i) {
                wait(50)
                const next = fixture.grabWindowOf(page)
                if (fixture.meanDifference(next, previous) === 0)
                    return next
                previous = next
            }
            fail("the window keeps changing")
        }

        // The points after which the first and the second chunk settle.
        function chunkEdges(data) {
            open()
            const id = start(data)
            const stroke = strokeOf(id)
            const edges = []
            for (let i = 1; edges.length < 2 && i < 2000; ++i) {
                extend(i, i + 1)
                if (stroke.settledVertexCount === (edges.length + 1) * chunkVertices)
                    edges.push(i + 1)
            }
            compare(edges.length, 2, "two chunks settle")
            stage.stack.cancelAddAnnotation()
            stage.close()
            return edges
        }

        // The stroke drawn to its first count points, split as while drawn or whole.
        function picture(data, count, split) {
            open()
            const id = start(data)
            const zoomAfter = data.zoomAfter === undefined ? count : Math.min(count, data.zoomAfter)
            extend(1, zoomAfter)
            if (zoomAfter < count) {
                EditorEvents.zoomRequested(2, Qt.point(page.width / 2, page.height / 2))
                compare(EditorSession.viewport.zoom, 2)
                extend(zoomAfter, count)
            }
            const stroke = strokeOf(id)
            compare(stroke.tailOnly, stroke.settledVertexCount > 0, "settled chunks come from the texture")
            if (!split)
                stroke.tailOnly = false
            const image = grabWindow(id)
            stage.stack.cancelAddAnnotation()
            stage.close()
            return image
        }

        function test_splitStrokeLooksWhole_data() {
            return [
                { tag: "pen", type: "pen", color: "#ff0000", shadow: false },
                { tag: "pen with a shadow", type: "pen", color: "#ff0000", shadow: true },
                { tag: "translucent highlighter", type: "highlight", shadow: false },
                { tag: "zoomed in while drawn", type: "pen", color: "#ff0000", shadow: false, zoomAfter: 150 }
            ]
        }

        function test_splitStrokeLooksWhole(data) {
            const edges = chunkEdges(data)
            for (const count of [edges[0], edges[0] + 1, edges[1] - 1, edges[1], edges[1] + 1]) {
                const split = picture(data, count, true)
                const whole = picture(data, count, false)
                const faults = fixture.differingPixels(split, whole, 0.25)
                verify(faults >= 0 && faults <= 4, `${count} points: ${faults} pixels differ`)
                verify(fixture.meanDifference(split, whole) < 0.0002,
                       `${count} points: mean difference ${fixture.meanDifference(split, whole)}`)
            }
        }

        // An export grabs at its own scale: the stroke is drawn whole for it.
        function test_exportDrawsTheStrokeWhole() {
            open()
            const id = start({ type: "pen", color: "#ff0000", shadow: false })
            extend(1, 300)
            const stroke = strokeOf(id)
            verify(stroke.tailOnly)
            fixture.setExporting(ExportManager, true)
            verify(!stroke.tailOnly, "whole while the export runs")
            fixture.setExporting(ExportManager, false)
            verify(stroke.tailOnly)
        }

        // Finished, the stroke is drawn whole, as one made at once; undone, nothing of it stays.
        function test_finishedAndUndone() {
            const data = { type: "pen", color: "#ff0000", shadow: true }
            open()
            const empty = grabWindow("")
            const id = start(data)
            extend(1, 400)
            verify(strokeOf(id).tailOnly)
            stage.stack.endAddAnnotation()
            EditorSession.selection.clearDirectly()
            verify(!strokeOf(id).tailOnly)
            const finished = grabWindow(id)
            const strokeData = stage.model.getAnnotationObject(id).strokeData
            stage.stack.undo()
            compare(fixture.meanDifference(grabWindow(""), empty), 0, "undone")
            const again = stage.add("pen", { strokeData: strokeData, strokeWidth: 10, color: data.color,
                                             shadowEnabled: true, position: Qt.point(40, 60) })
            compare(fixture.meanDifference(grabWindow(again), finished), 0, "made at once")
        }
    }
}
