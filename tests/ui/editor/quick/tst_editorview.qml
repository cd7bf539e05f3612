import QtQuick
import QtTest
import com.orvendale.annotations
import com.orvendale.components

// The view of the document as it changes shape: a turned capture is fitted as a new one is, with the size
// in the header and the annotations turned with it; a crop and a new window size fit it again, unless
// the user has zoomed or panned since.
EditorCase {
    name: "EditorView"

    function init() {
        EditorSession.tools.selectedToolType = EditorTypes.Select
    }

    function openCapture(width: int, height: int): var {
        createEditor()
        editor.width = 1200
        editor.height = 800
        const document = fixture.newCapture(width, height, 1)
        editor.document = document
        editor.visible = true
        editor.requestViewportInitialization()
        tryCompare(editor.zoomableCanvas, "initialCenteringDone", true)
        return document
    }

    // The zoom and the crop's rectangle in the viewport that the first view of a capture of this content
    // has: 1:1 while it fits, else fitted into the area above the tool bar with a tenth to spare.
    function expectedView(bounds: rect): var {
        const canvas = editor.zoomableCanvas
        const usableHeight = canvas.height - canvas.toolbarAreaHeight
        const fits = bounds.width <= canvas.width * 0.9 && bounds.height <= usableHeight * 0.9
        const zoom = fits ? 1 : Math.min(canvas.width * 0.9 / bounds.width, usableHeight * 0.9 / bounds.height)
        return {
            zoom: zoom,
            rect: Qt.rect((canvas.width - bounds.width * zoom) / 2, (usableHeight - bounds.height * zoom) / 2,
                          bounds.width * zoom, bounds.height * zoom)
        }
    }

    function shownRect(bounds: rect): rect {
        const zoom = EditorSession.viewport.zoom
        const pan = EditorSession.viewport.pan
        return Qt.rect(pan.x + bounds.x * zoom, pan.y + bounds.y * zoom, bounds.width * zoom, bounds.height * zoom)
    }

    function compareView(bounds: rect) {
        const expected = expectedView(bounds)
        fuzzyCompare(EditorSession.viewport.zoom, expected.zoom, 1e-6)
        const shown = shownRect(bounds)
        fuzzyCompare(shown.x, expected.rect.x, 0.01)
        fuzzyCompare(shown.y, expected.rect.y, 0.01)
        fuzzyCompare(shown.width, expected.rect.width, 0.01)
        fuzzyCompare(shown.height, expected.rect.height, 0.01)
    }

    function test_aTurnFitsTheTurnedCapture_data() {
        return [
            { tag: "clockwise", clockwise: true, vertical: [960, 1000], horizontal: [-250, -170] },
            { tag: "counter-clockwise", clockwise: false, vertical: [400, 440], horizontal: [870, 950] }
        ]
    }

    function test_aTurnFitsTheTurnedCapture(data) {
        const document = openCapture(1400, 700)
        document.commandStack.addAnnotation("rectangle", { position: Qt.point(100, 50),
                                                          startPoint: Qt.point(0, 0), endPoint: Qt.point(80, 40) }, [])
        compare(item("leftZoomControl").imageSizeText, "1400 × 700 px")
        compareView(Qt.rect(0, 0, 1400, 700))

        EditorEvents.rotateFrameRequested(data.clockwise)
        compare(document.frameRotation, data.clockwise ? 90 : 270)
        const turned = Qt.rect(350, -350, 700, 1400)
        compare(editor.zoomableCanvas.dimensions, turned)
        compare(editor.zoomableCanvas.contentBounds, turned)
        compare(item("leftZoomControl").imageSizeText, "700 × 1400 px")
        compareView(turned)
        const edges = document.compositionModel.getAnnotationEdges(0)
        compare(edges.vertical.map(Math.round), data.vertical)
        compare(edges.horizontal.map(Math.round), data.horizontal)

        document.commandStack.undo()
        compare(item("leftZoomControl").imageSizeText, "1400 × 700 px")
        compareView(Qt.rect(0, 0, 1400, 700))
        const before = document.compositionModel.getAnnotationEdges(0)
        compare(before.vertical.map(Math.round), [100, 180])
        compare(before.horizontal.map(Math.round), [50, 90])
    }

    // A crop made with the artboard tool is fitted once the tool is left.
    function test_aCropIsFittedWhenTheToolIsLeft() {
        const document = openCapture(1400, 700)
        EditorSession.tools.selectedToolType = EditorTypes.Artboard
        document.commandStack.updateArtboardDimensions(Qt.rect(0, 0, 1400, 700), Qt.rect(200, 100, 400, 300))
        compare(editor.zoomableCanvas.dimensions, Qt.rect(200, 100, 400, 300))
        // While the tool is on, the view stays where the crop was made.
        compareView(Qt.rect(0, 0, 1400, 700))
        EditorSession.tools.selectedToolType = EditorTypes.Select
        compareView(Qt.rect(200, 100, 400, 300))
    }

    function test_aNewWindowSize_data() {
        return [
            { tag: "fitted view", zoomed: false },
            { tag: "after the user zoomed", zoomed: true }
        ]
    }

    function test_aNewWindowSize(data) {
        openCapture(1400, 700)
        if (data.zoomed)
            EditorEvents.zoomRequested(1.1, Qt.point(100, 100))
        const zoom = EditorSession.viewport.zoom
        const pan = EditorSession.viewport.pan
        editor.width = 1600
        editor.height = 1000
        wait(50)
        if (data.zoomed) {
            compare(EditorSession.viewport.zoom, zoom)
            compare(EditorSession.viewport.pan, pan)
        } else {
            compareView(Qt.rect(0, 0, 1400, 700))
        }
    }
}
