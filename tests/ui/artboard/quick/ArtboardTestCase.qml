import QtQuick
import QtTest
import com.orvendale.annotations
import com.orvendale.components
import com.orvendale.platform

// A test case of the artboard overlay: hosts on real documents, the GPU's texture limit (llvmpipe's
// 16384 once the window's back end has answered), rect comparisons, and the shared session state put
// back after every test.
TestCase {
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

    function init() {
        fixture.release()
    }

    function cleanup() {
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
