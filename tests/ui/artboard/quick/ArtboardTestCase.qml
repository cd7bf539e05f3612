import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components
import com.orvendale.platform

// A test case of the artboard overlay: hosts on real documents, the GPU's texture limit (llvmpipe's
// 16384 once the window's back end has answered), rect comparisons, and the shared session state put
// back after every test.
UiTestCase {
    when: windowShown

    readonly property Component hostComponent: Component { ArtboardHost {} }

    function queryGpu() {
        waitForRendering(parent)
        compare(parent.GraphicsInfo.api, GraphicsInfo.OpenGL, "the window renders through OpenGL")
        verify(GPUInfo.queryGPUCapabilities(parent.Window.window))
        compare(GPUInfo.maxTextureSize, 16384, "llvmpipe's texture limit")
    }

    function makeHost(properties) {
        const host = createTemporaryObject(hostComponent, parent, properties || {})
        verify(host, "the host loads")
        return host
    }

    // A host whose crop is pinned, without a document.
    function pinnedHost(crop) {
        const host = makeHost()
        host.crop = crop
        return host
    }

    function compareRect(actual, expected, message) {
        for (const field of ["x", "y", "width", "height"])
            fuzzyCompare(actual[field], expected[field], 1e-6, (message || "") + " " + field + " of "
                         + JSON.stringify(actual) + " against " + JSON.stringify(expected))
    }

    // The recorded signals as [name, rect] pairs.
    function signalList(host) {
        return host.signals.map(entry => [entry.name, entry.args[0]])
    }

    function compareSignals(host, expected) {
        compare(host.signalNames(), expected.map(entry => entry[0]))
        for (let i = 0; i < expected.length; ++i)
            compareRect(host.signals[i].args[0], expected[i][1], expected[i][0] + " #" + i)
    }

    // A pointer gesture measured in screen pixels: pressed on a point of an item, then moved by a travel
    // from the press point, with keyboard modifiers the test case's own moves cannot carry.
    property var _gesture: null

    function pressOn(item, x, y) {
        const localX = x === undefined ? item.width / 2 : x
        const localY = y === undefined ? item.height / 2 : y
        // The test case presses on whole window pixels: start from the one it will use.
        const exact = item.mapToItem(null, localX, localY)
        const scene = Qt.point(Math.round(exact.x), Math.round(exact.y))
        const local = item.mapFromItem(null, scene.x, scene.y)
        mousePress(item, local.x, local.y)
        _gesture = { item: item, press: scene, last: scene }
    }

    function dragBy(dx, dy, modifiers) {
        const point = Qt.point(_gesture.press.x + dx, _gesture.press.y + dy)
        fixture.moveMouse(_gesture.item, point, modifiers || Qt.NoModifier)
        _gesture.last = point
    }

    function releaseGesture() {
        mouseRelease(parent, _gesture.last.x, _gesture.last.y)
        _gesture = null
    }

    function drag(item, moves, modifiers) {
        pressOn(item)
        for (const move of moves)
            dragBy(move[0], move[1], modifiers)
        releaseGesture()
    }

    function child(host, name) {
        const item = findChild(host.overlay, name)
        verify(item, name + " exists")
        return item
    }

    function selectArtboardTool() {
        EditorEvents.toolRequested(EditorTypes.ToolType.Artboard)
        verify(EditorSession.tools.selectedToolType === EditorTypes.ToolType.Artboard)
    }

    // The crop's controls fade in with the tool and take input once shown.
    function waitForControls(host) {
        tryCompare(child(host, "artboardArea"), "opacity", 1)
        tryCompare(child(host, "resizeHandleNorthWest"), "opacity", 1)
    }

    // Sets the stored background without the strip, as one undo step of its own.
    function setBackgroundBounds(host, bounds) {
        const stack = host.stack()
        const strip = host.chromeHeight
        const current = host.overlay.backgroundDimensions
        stack.updateBackgroundBounds(Qt.rect(current.x, current.y + strip, current.width, current.height - strip),
                                     bounds)
        stack.endDragSession()
    }

    function init() {
        fixture.release()
    }

    function cleanup() {
        if (_gesture)
            releaseGesture()
        EditorSession.currentDocument = null
        EditorSession.aspectRatio = 0
        EditorSession.aspectReferenceBounds = Qt.rect(0, 0, 0, 0)
        EditorSession.viewport.zoom = 1
        EditorSession.viewport.pan = Qt.point(0, 0)
        EditorSession.viewport.devicePixelRatio = 1
        EditorSession.tools.selectedToolType = EditorTypes.ToolType.Select
        SettingsManager.snapToEdges = true
        Theme.uiScale = 1
    }
}
