import QtQuick
import QtQuick.Window
import QtTest
import com.orvendale.testing
import com.orvendale.export
import com.orvendale.components

// The editor's copy through the X11 clipboard: the image another application pastes has the export scale
// and the resolution of the session, whether or not the resolution selector shows.
Item {
    id: page
    width: 500
    height: 400

    Rectangle {
        id: artboard
        x: 300
        y: 50
        width: 40
        height: 30
        color: "teal"
    }

    QtObject {
        id: canvasStandIn
        property Item exportableContent: artboard
    }

    Window {
        id: windowStandIn
        property var document: null
    }

    Component {
        id: barComponent

        EditorUtilityBar {
            y: 40
            zoomableCanvas: canvasStandIn
            editorWindow: windowStandIn
        }
    }

    SignalSpy { id: completions; target: ExportManager; signalName: "exportCompleted" }
    SignalSpy { id: failures; target: ExportManager; signalName: "exportFailed" }

    UiTestCase {
        name: "EditorCopy"
        when: windowShown

        function init() {
            completions.clear()
            failures.clear()
            analytics.clear()
            probe.clearClipboard()
        }

        function cleanup() {
            EditorEvents.exportScaleChangeRequested(1.0)
            EditorSession.exportDpi = 0
        }

        // Rows: the session's scale and resolution, then the pasted image's size (40 × 30 item, ratio 1).
        // Without a pick the resolution is the screen's; a pick of HiDPI on this ratio-1 screen holds.
        function test_copyHasTheScaleAndResolution_data() {
            return [
                { tag: "100 %, the screen's", scale: 1.0, dpi: 0, size: [40, 30] },
                { tag: "100 %, HiDPI", scale: 1.0, dpi: 2.0, size: [80, 60] },
                { tag: "200 %, HiDPI", scale: 2.0, dpi: 2.0, size: [160, 120] },
                { tag: "200 %, LoDPI", scale: 2.0, dpi: 1.0, size: [80, 60] },
                { tag: "50 %, LoDPI", scale: 0.5, dpi: 1.0, size: [20, 15] }
            ]
        }

        function test_copyHasTheScaleAndResolution(data) {
            verify(GraphicsInfo.api === GraphicsInfo.OpenGL)
            compare(page.Screen.devicePixelRatio, 1.0)
            EditorEvents.exportScaleChangeRequested(data.scale)
            if (data.dpi > 0)
                EditorEvents.exportDpiChangeRequested(data.dpi)
            const bar = createTemporaryObject(barComponent, page)
            verify(findChild(bar, "dpiSelector").visible)
            const copy = findChild(bar, "copyButton")
            mouseClick(copy, copy.width / 2, copy.height / 2)
            tryCompare(completions, "count", 1, 10000)
            compare(completions.signalArguments[0][0], "clipboard")
            compare(failures.count, 0)
            const size = probe.clipboardImageSize()
            compare([size.width, size.height], data.size)
            compare(analytics.events, [{ name: "copy_to_clipboard", properties: { source: "editor" } }])
        }
    }
}
