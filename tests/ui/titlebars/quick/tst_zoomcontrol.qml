import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components
import "."

// The zoom control over the session's viewport: the percentage and limits for each capture scale, what
// its buttons and slider ask for (carried out by a stand-in canvas as the real one does), the image-size
// label and its registrations.
Item {
    id: root
    width: 600
    height: 100

    // What the canvas does with the bus's zoom requests: set-zoom requests around its centre.
    Connections {
        target: EditorEvents

        function onZoomInRequested() { EditorEvents.setZoomRequested(EditorSession.viewport.zoom * 1.1, Qt.point(300, 200)) }
        function onZoomOutRequested() { EditorEvents.setZoomRequested(EditorSession.viewport.zoom * 0.9, Qt.point(300, 200)) }
        function onSetZoomToLevelRequested(zoom) { EditorEvents.setZoomRequested(zoom, Qt.point(300, 200)) }
    }

    Component {
        id: controlComponent
        ZoomControl { y: 40 }
    }

    Component {
        id: agentComponent
        AgentRecorder {}
    }

    SignalSpy { id: levelRequests; target: EditorEvents; signalName: "setZoomToLevelRequested" }

    UiTestCase {
        name: "ZoomControl"
        when: windowShown

        function cleanup() {
            EditorSession.currentDocument = null
            EditorSession.viewport.devicePixelRatio = 1.0
            EditorSession.viewport.zoom = 1.0
            EditorSession.viewport.pan = Qt.point(0, 0)
            Theme.setUiScale(1.0)
            fixture.release()
        }

        // The editor's order: the capture's scale seeds the viewport, then the document is shown.
        function show(dpr, zoom, withDocument) {
            const document = fixture.newDocument(300, 200, dpr)
            EditorSession.viewport.devicePixelRatio = dpr
            if (withDocument !== false)
                EditorSession.currentDocument = document
            EditorSession.viewport.zoom = zoom
            return createTemporaryObject(controlComponent, root, { captureModel: document.captureModel })
        }

        function part(control, name) {
            return findChild(control, name)
        }

        function test_percentAndLimits_data() {
            return [
                { tag: "factor 2 at 1:1", dpr: 2, zoom: 0.5, label: "100%", minus: true, plus: true, from: 0.05, to: 2.0 },
                { tag: "factor 2 at the minimum", dpr: 2, zoom: 0.05, label: "10%", minus: false, plus: true, from: 0.05, to: 2.0 },
                { tag: "factor 2 at the maximum", dpr: 2, zoom: 2.0, label: "400%", minus: true, plus: false, from: 0.05, to: 2.0 },
                { tag: "factor 1 at 1:1", dpr: 1, zoom: 1.0, label: "100%", minus: true, plus: true, from: 0.1, to: 4.0 },
                { tag: "factor 1 at a third", dpr: 1, zoom: 0.3333, label: "33%", minus: true, plus: true, from: 0.1, to: 4.0 },
                { tag: "factor 1 at an eighth", dpr: 1, zoom: 0.125, label: "13%", minus: true, plus: true, from: 0.1, to: 4.0 }
            ]
        }

        function test_percentAndLimits(data) {
            const control = show(data.dpr, data.zoom)
            compare(control.dpr, data.dpr)
            compare(part(control, "zoomPercentButton").iconText, data.label)
            compare(part(control, "zoomOutButton").enabled, data.minus)
            compare(part(control, "zoomInButton").enabled, data.plus)
            const slider = part(control, "zoomSlider")
            fuzzyCompare(slider.from, data.from, 1e-9)
            fuzzyCompare(slider.to, data.to, 1e-9)
            fuzzyCompare(slider.value, data.zoom, 1e-9)
            compare(part(control, "zoomOutButton").iconText, "\u2212")
        }

        function test_withoutCaptureModelTheZoomIsRaw() {
            EditorSession.viewport.zoom = 0.5
            const control = createTemporaryObject(controlComponent, root)
            compare(control.dpr, 1.0)
            compare(part(control, "zoomPercentButton").iconText, "50%")
        }

        function test_zoomOutStopsAtTheMinimum() {
            const control = show(1, 0.11)
            const minus = part(control, "zoomOutButton")
            compare(part(control, "zoomPercentButton").iconText, "11%")
            mouseClick(minus)
            fuzzyCompare(EditorSession.viewport.zoom, 0.1, 1e-9)
            compare(part(control, "zoomPercentButton").iconText, "10%")
            verify(!minus.enabled)
            mouseClick(minus)
            fuzzyCompare(EditorSession.viewport.zoom, 0.1, 1e-9)
        }

        function test_zoomInSteps() {
            const control = show(2, 0.5)
            mouseClick(part(control, "zoomInButton"))
            fuzzyCompare(EditorSession.viewport.zoom, 0.55, 1e-9)
            compare(part(control, "zoomPercentButton").iconText, "110%")
        }

        function test_percentButtonReturnsToOneToOne_data() {
            return [
                { tag: "from 250 % at factor 2", dpr: 2, zoom: 1.25, after: 0.5 },
                { tag: "already at 100 %", dpr: 2, zoom: 0.5, after: 0.5 },
                { tag: "from 10 % at factor 1", dpr: 1, zoom: 0.1, after: 1.0 }
            ]
        }

        function test_percentButtonReturnsToOneToOne(data) {
            const control = show(data.dpr, data.zoom)
            EditorSession.viewport.pan = Qt.point(17, 23)
            const panBefore = EditorSession.viewport.pan
            mouseClick(part(control, "zoomPercentButton"))
            fuzzyCompare(EditorSession.viewport.zoom, data.after, 1e-9)
            compare(part(control, "zoomPercentButton").iconText, "100%")
            if (data.zoom === data.after)
                compare(EditorSession.viewport.pan, panBefore)
        }

        function test_sliderDragRaisesOneRequestPerValue() {
            const control = show(1, 1.0)
            const slider = part(control, "zoomSlider")
            const handle = slider.handle
            const valueChanges = createTemporaryObject(spyComponent, root, { target: slider, signalName: "valueChanged" })
            levelRequests.clear()
            const startX = handle.x + handle.width / 2
            const y = slider.height / 2
            mousePress(slider, startX, y)
            for (let step = 1; step <= 6; ++step)
                mouseMove(slider, startX - step * 4, y)
            mouseRelease(slider, startX - 24, y)
            verify(levelRequests.count >= 3, "only " + levelRequests.count + " requests")
            compare(levelRequests.count, valueChanges.count)
            fuzzyCompare(EditorSession.viewport.zoom, slider.value, 1e-9)
            verify(EditorSession.viewport.zoom < 1.0)

            // The session's own changes move the handle and ask for nothing.
            levelRequests.clear()
            EditorSession.viewport.zoom = 2.5
            EditorEvents.setZoomRequested(3.0, Qt.point(0, 0))
            fuzzyCompare(slider.value, 3.0, 1e-9)
            EditorSession.viewport.devicePixelRatio = 2
            compare(levelRequests.count, 0)
        }

        Component {
            id: spyComponent
            SignalSpy {}
        }

        // The label reads what an export makes, the window-chrome strip included.
        function test_imageSize_data() {
            return [
                { tag: "artboard with background", background: true, artboard: [1600, 1000], dpr: 1,
                  capture: true, chrome: [], text: "1600 × 1000 px" },
                { tag: "artboard without width", background: true, artboard: [0, 1000], dpr: 1,
                  capture: true, chrome: [], text: "300 × 200 px" },
                { tag: "native selection at factor 2", background: false, artboard: null, dpr: 2,
                  capture: true, chrome: [], text: "600 × 400 px" },
                { tag: "background without capture model", background: true, artboard: [640, 480], dpr: 1,
                  capture: false, chrome: [], text: "640 × 480 px" },
                { tag: "neither", background: false, artboard: null, dpr: 1, capture: false, chrome: [], text: "" },
                { tag: "artboard under a macOS title bar", background: true, artboard: [732, 395], dpr: 1,
                  capture: true, chrome: [0], text: "732 × 423 px" },
                { tag: "selection under a Windows title bar at factor 2", background: false, artboard: null,
                  dpr: 2, capture: true, chrome: [1], text: "600 × 464 px" },
                { tag: "title bar without an image", background: false, artboard: null, dpr: 1, capture: false,
                  chrome: [0], text: "" }
            ]
        }

        function test_imageSize(data) {
            const document = fixture.newDocument(300, 200, data.dpr)
            fixture.setBackgroundEnabled(document, data.background)
            if (data.artboard)
                fixture.setArtboardSize(document, data.artboard[0], data.artboard[1])
            fixture.setWindowChrome(document, data.chrome)
            EditorSession.viewport.devicePixelRatio = data.dpr
            EditorSession.currentDocument = document
            const control = createTemporaryObject(controlComponent, root,
                                                  { captureModel: data.capture ? document.captureModel : null })
            const label = part(control, "imageSizeLabel")
            compare(label.text, data.text)
            compare(label.visible, data.text !== "")
        }

        function test_labelIsNeverNarrowerThanItsMinimum_data() {
            return [{ tag: "scale 1", scale: 1.0 }, { tag: "scale 2", scale: 2.0 }]
        }

        function test_labelIsNeverNarrowerThanItsMinimum(data) {
            Theme.setUiScale(data.scale)
            const control = show(1, 1.0, false)
            const label = part(control, "imageSizeLabel")
            compare(label.text, "300 × 200 px")
            verify(label.implicitWidth < Theme.s(80))
            compare(label.width, Theme.s(80))
            compare(part(control, "zoomPercentButton").width, Theme.s(32))
            const buttonsEnd = part(control, "zoomPercentButton").x + part(control, "zoomPercentButton").width
            EditorSession.currentDocument = fixture.newDocument(3, 2, 1)
            fixture.setBackgroundEnabled(EditorSession.currentDocument, true)
            fixture.setArtboardSize(EditorSession.currentDocument, 4, 3)
            compare(label.text, "4 × 3 px")
            compare(label.width, Theme.s(80))
            compare(part(control, "zoomPercentButton").x + part(control, "zoomPercentButton").width, buttonsEnd)
        }

        function test_registersItsControlsAtOnce() {
            const agent = createTemporaryObject(agentComponent, root)
            createTemporaryObject(controlComponent, root, { windowAgent: agent })
            compare(agent.calls, ["hitTest zoomOutButton true", "hitTest zoomSlider true",
                                  "hitTest zoomPercentButton true", "hitTest zoomInButton true"])
        }
    }
}
