import QtQuick
import QtTest
import com.orvendale.annotations
import com.orvendale.components
import com.orvendale.platform

// Resizing the background by its handles and moving it over the fixed crop by the reposition grip, at
// zoom 1 and 2, applied by the host through the document's command stack: the modes of the handles, the
// aspect lock, containment, the size limit, centre snapping and its lines, and cancelled presses.
Item {
    id: root
    width: 1200
    height: 800

    SignalSpy {
        id: toasts
        target: EditorEvents
        signalName: "toastRequested"
    }

    ArtboardTestCase {
        name: "ArtboardBackground"

        function initTestCase() {
            queryGpu()
        }

        function init() {
            fixture.release()
            toasts.clear()
        }

        // Crop (100, 100, 400, 300) in the background (50, 50, 500, 400), or the given stored background.
        function hostWithBackground(bounds, chrome) {
            const host = makeHost()
            host.open(Qt.rect(100, 100, 400, 300), 1)
            fixture.setBackground(host.document, 50)
            if (chrome)
                fixture.setWindowChrome(host.document, chrome)
            if (bounds)
                setBackgroundBounds(host, bounds)
            selectArtboardTool()
            waitForControls(host)
            tryCompare(child(host, "outerHandleNorthWest"), "opacity", 1)
            host.signals = []
            return host
        }

        function lastProposal(host) {
            const sent = host.signals.filter(entry => entry.name === "backgroundBoundsDragged")
            verify(sent.length > 0, "a proposal was sent")
            return sent[sent.length - 1].args[0]
        }

        // One gesture: its start with the background at the press, updates, and its end with the
        // background the host stored; the crop and the aspect reference stay.
        function verifyGesture(host, original, crop) {
            const names = host.signalNames()
            compare(names[0], "backgroundBoundsStarted")
            compare(names[names.length - 1], "backgroundBoundsEnded")
            verify(names.slice(1, -1).every(name => name === "backgroundBoundsDragged"), names.join(", "))
            compareRect(host.signals[0].args[0], original)
            for (const entry of host.signals)
                compareRect(entry.outerDragOriginalBounds, original, entry.name)
            compareRect(host.signals[names.length - 1].args[0], host.overlay.backgroundDimensions, "stored")
            compare(host.overlay.outerActiveHandle, EditorTypes.ResizeSource.None)
            compare(host.overlay.activeHandle, EditorTypes.ResizeSource.None)
            compare(host.overlay.dimensions, crop || Qt.rect(100, 100, 400, 300))
            compare(EditorSession.aspectReferenceBounds, Qt.rect(0, 0, 0, 0), "not a crop release")
        }

        function test_handleModes_data() {
            const rows = []
            for (const zoom of [1, 2]) {
                rows.push({ tag: "north-west (-30, -10), zoom " + zoom, zoom: zoom, handle: "outerHandleNorthWest",
                            travel: [-30, -10], shift: false, expected: Qt.rect(20, 20, 560, 460) })
                rows.push({ tag: "north-west (-10, -10), zoom " + zoom, zoom: zoom, handle: "outerHandleNorthWest",
                            travel: [-10, -10], shift: false, expected: Qt.rect(40, 40, 520, 420) })
                rows.push({ tag: "east +10 grows every side, zoom " + zoom, zoom: zoom, handle: "outerHandleEast",
                            travel: [10, 0], shift: false, expected: Qt.rect(40, 40, 520, 420) })
                rows.push({ tag: "south-west (-5, 20), zoom " + zoom, zoom: zoom, handle: "outerHandleSouthWest",
                            travel: [-5, 20], shift: false, expected: Qt.rect(30, 30, 540, 440) })
                rows.push({ tag: "shift, east +25 moves the right side, zoom " + zoom, zoom: zoom,
                            handle: "outerHandleEast", travel: [25, 0], shift: true,
                            expected: Qt.rect(50, 50, 525, 400) })
                rows.push({ tag: "shift, north-west (-20, -10), zoom " + zoom, zoom: zoom,
                            handle: "outerHandleNorthWest", travel: [-20, -10], shift: true,
                            expected: Qt.rect(30, 40, 520, 410) })
            }
            return rows
        }

        function test_handleModes(data) {
            const host = hostWithBackground()
            EditorSession.viewport.zoom = data.zoom
            const modifiers = data.shift ? Qt.ShiftModifier : Qt.NoModifier
            pressOn(child(host, data.handle))
            compare(host.overlay.outerActiveHandle, child(host, data.handle).handleType)
            dragBy(data.travel[0] * data.zoom / 2, data.travel[1] * data.zoom / 2, modifiers)
            dragBy(data.travel[0] * data.zoom, data.travel[1] * data.zoom, modifiers)
            compareRect(lastProposal(host), data.expected)
            releaseGesture()
            compare(host.overlay.backgroundDimensions, data.expected)
            verifyGesture(host, Qt.rect(50, 50, 500, 400))
            compare(fixture.undoTexts(host.document).slice(-1), ["Resize Background"])
        }

        // Shift switches the mode on the next move, straight to that mode's result.
        function test_shiftSwitchesOnTheNextMove() {
            const host = hostWithBackground()
            pressOn(child(host, "outerHandleEast"))
            dragBy(25, 0, Qt.ShiftModifier)
            compareRect(lastProposal(host), Qt.rect(50, 50, 525, 400))
            dragBy(25, 0)
            compareRect(lastProposal(host), Qt.rect(25, 25, 550, 450))
            releaseGesture()
        }

        // Crop (100, 100, 100, 50) in the background (50, 75, 200, 100), whose ratio is 2.
        function lockedHost() {
            const host = makeHost()
            host.open(Qt.rect(100, 100, 100, 50), 1)
            fixture.setBackground(host.document, 50)
            setBackgroundBounds(host, Qt.rect(50, 75, 200, 100))
            EditorSession.aspectRatio = 2
            compare(host.overlay.backgroundDimensions, Qt.rect(50, 75, 200, 100), "the ratio it has")
            selectArtboardTool()
            waitForControls(host)
            tryCompare(child(host, "outerHandleNorthWest"), "opacity", 1)
            host.signals = []
            return host
        }

        // A positive width over no height takes the width; no width over no height, or a negative one,
        // takes the height and comes to the crop through containment.
        function test_lockedHandles_data() {
            return [
                { tag: "east +20, centred", handle: "outerHandleEast", travel: [20, 0], shift: false,
                  expected: Qt.rect(40, 70, 220, 110) },
                { tag: "east +20, shift keeps the top-left", handle: "outerHandleEast", travel: [20, 0], shift: true,
                  expected: Qt.rect(50, 75, 220, 110) },
                { tag: "north +10, shift keeps the bottom-right", handle: "outerHandleNorth", travel: [0, -10],
                  shift: true, expected: Qt.rect(30, 65, 220, 110) },
                { tag: "north-east, shift keeps the bottom-left", handle: "outerHandleNorthEast", travel: [40, -5],
                  shift: true, expected: Qt.rect(50, 55, 240, 120) },
                { tag: "south-west, shift keeps the top-right", handle: "outerHandleSouthWest", travel: [-10, 30],
                  shift: true, expected: Qt.rect(-10, 75, 260, 130) },
                { tag: "south-east to no height", handle: "outerHandleSouthEast", travel: [0, -100], shift: false,
                  expected: Qt.rect(50, 75, 200, 100) },
                { tag: "north-west to nothing", handle: "outerHandleNorthWest", travel: [200, 100], shift: false,
                  expected: Qt.rect(100, 100, 100, 50) },
                { tag: "south-west to a negative width and no height", handle: "outerHandleSouthWest",
                  travel: [300, -100], shift: false, expected: Qt.rect(100, 100, 100, 50) }
            ]
        }

        function test_lockedHandles(data) {
            const host = lockedHost()
            drag(child(host, data.handle), [data.travel], data.shift ? Qt.ShiftModifier : Qt.NoModifier)
            compareRect(lastProposal(host), data.expected)
            verifyGesture(host, Qt.rect(50, 75, 200, 100), Qt.rect(100, 100, 100, 50))
        }

        // A background of another ratio takes the lock's on the first move, about the press-time centre.
        function test_differingRatioOnTheFirstMove() {
            const host = lockedHost()
            setBackgroundBounds(host, Qt.rect(50, 75, 240, 100))
            host.signals = []
            pressOn(child(host, "outerHandleEast"))
            dragBy(1, 0)
            compareRect(lastProposal(host), Qt.rect(49.5, 64.75, 241, 120.5))
            releaseGesture()
        }

        // The dragged side stops at the crop, keeping the proposed size as long as the crop fits; with
        // the chrome strip (28 pixels) it stops at the strip's top, not the crop's.
        function test_containment_data() {
            return [
                { tag: "west inward", chrome: [], handle: "outerHandleWest", travel: [60, 0],
                  expected: Qt.rect(100, 50, 440, 400) },
                { tag: "west past the crop", chrome: [], handle: "outerHandleWest", travel: [200, 0],
                  expected: Qt.rect(100, 50, 400, 400) },
                { tag: "north inward with chrome", chrome: [0], handle: "outerHandleNorth", travel: [0, 200],
                  expected: Qt.rect(50, 72, 500, 328) }
            ]
        }

        function test_containment(data) {
            const host = hostWithBackground(null, data.chrome)
            const original = host.overlay._rect(host.overlay.backgroundDimensions)
            drag(child(host, data.handle), [data.travel], Qt.ShiftModifier)
            compareRect(lastProposal(host), data.expected)
            verifyGesture(host, original)
        }

        // At pixel ratio 4 the limit is 4096 canvas pixels; the background starts at it on both axes.
        function test_sizeLimitToastOncePerDrag() {
            const host = makeHost()
            host.open(Qt.rect(100, 100, 500, 500), 4)
            fixture.setBackground(host.document, 50)
            setBackgroundBounds(host, Qt.rect(0, 0, 4096, 4096))
            selectArtboardTool()
            tryCompare(child(host, "outerHandleSouthEast"), "opacity", 1)
            host.overlay._maxSizeToastShown = true
            pressOn(child(host, "outerHandleSouthEast"))
            verify(!host.overlay._maxSizeToastShown, "the press clears the flag")
            dragBy(50, 50)
            dragBy(80, 60)
            compareRect(lastProposal(host), Qt.rect(0, 0, 4096, 4096))
            releaseGesture()
            compare(toasts.count, 1)
            drag(child(host, "outerHandleSouthEast"), [[30, 30]])
            compare(toasts.count, 2, "a new drag may show it again")
        }

        function test_hoverChangesNothing_data() {
            return [
                { tag: "corner", name: "outerHandleSouthEast" },
                { tag: "edge", name: "outerHandleSouth" },
                { tag: "grip", name: "repositionMouseArea" }
            ]
        }

        function test_hoverChangesNothing(data) {
            const host = hostWithBackground()
            const item = child(host, data.name)
            mouseMove(item, item.width / 2, item.height / 2)
            mouseMove(item, item.width / 2 + 3, item.height / 2 + 2)
            compare(host.signals.length, 0)
            compare(host.overlay.backgroundDimensions, Qt.rect(50, 50, 500, 400))
        }

        // 3 x handleSize is 24 canvas pixels at zoom 1; corners never vanish.
        function test_edgeGripsNeedRoom() {
            const host = makeHost()
            host.open(Qt.rect(100, 100, 10, 300), 1)
            fixture.setBackground(host.document, 5)
            selectArtboardTool()
            compare(host.overlay.backgroundDimensions, Qt.rect(95, 95, 20, 310))
            tryCompare(child(host, "outerHandleEast"), "opacity", 1)
            verify(!child(host, "outerHandleNorth").visible)
            verify(!child(host, "outerHandleSouth").visible)
            verify(child(host, "outerHandleWest").visible)
            verify(child(host, "outerHandleNorthWest").visible)
        }

        function test_withoutABackground() {
            const host = makeHost()
            host.open(Qt.rect(100, 100, 400, 300), 1)
            selectArtboardTool()
            waitForControls(host)
            for (const name of ["outerArtboardBorder", "outerHandleNorthWest", "outerHandleEast", "repositionHandle",
                                "bgGuideLines"])
                verify(!child(host, name).visible, name)
        }

        // Left padding 30 and right 10: the background moves 30 and holds; with no padding an axis
        // cannot move; with the chrome strip the top stays above the strip's top.
        function test_reposition_data() {
            const rows = []
            for (const zoom of [1, 2]) {
                rows.push({ tag: "holds at the crop, zoom " + zoom, zoom: zoom, chrome: [],
                            bounds: Qt.rect(70, 50, 440, 400), travel: [[50, 0], [80, 0]],
                            expected: Qt.rect(100, 50, 440, 400) })
                rows.push({ tag: "left stops at the right padding, zoom " + zoom, zoom: zoom, chrome: [],
                            bounds: Qt.rect(70, 50, 440, 400), travel: [[-20, 30]],
                            expected: Qt.rect(60, 80, 440, 400) })
                rows.push({ tag: "no padding on an axis, zoom " + zoom, zoom: zoom, chrome: [],
                            bounds: Qt.rect(50, 100, 500, 300), travel: [[-20, 40]],
                            expected: Qt.rect(30, 100, 500, 300) })
                rows.push({ tag: "chrome top, zoom " + zoom, zoom: zoom, chrome: [0], bounds: null,
                            travel: [[10, 100]], expected: Qt.rect(60, 72, 500, 428) })
            }
            return rows
        }

        function test_reposition(data) {
            SettingsManager.snapToEdges = false
            const host = hostWithBackground(data.bounds, data.chrome)
            EditorSession.viewport.zoom = data.zoom
            const original = host.overlay._rect(host.overlay.backgroundDimensions)
            const grip = child(host, "repositionMouseArea")
            pressOn(grip)
            verify(grip.dragging)
            compare(host.overlay.outerActiveHandle, EditorTypes.ResizeSource.None)
            for (const move of data.travel)
                dragBy(move[0] * data.zoom, move[1] * data.zoom)
            compareRect(lastProposal(host), data.expected)
            releaseGesture()
            verify(!grip.dragging)
            compare(host.overlay.backgroundDimensions, data.expected)
            verifyGesture(host, original)
        }

        // The grip sits centred three quarters of a handle below the background.
        function test_gripPlacement() {
            const host = hostWithBackground()
            const grip = child(host, "repositionHandle")
            const box = grip.mapToItem(host.overlay, 0, 0)
            compare(Qt.rect(box.x, box.y, grip.width, grip.height), Qt.rect(200 - 10, 350 + 6, 20, 12))
        }

        // Within the threshold of the crop's centre (300, 250) on both axes the background centres on it,
        // and two magenta lines run through that centre across the visible canvas until the release; the
        // crop's guide lines do not take the snap colour.
        function test_centreSnapping() {
            const host = hostWithBackground()
            EditorSession.viewport.pan = Qt.point(100, 50)
            const lines = child(host, "repositionSnapLines")
            pressOn(child(host, "repositionMouseArea"))
            dragBy(30, 20)
            compareRect(lastProposal(host), Qt.rect(80, 70, 500, 400))
            verify(!lines.visible, "no snap, no lines")
            dragBy(5, -3)
            compareRect(lastProposal(host), Qt.rect(50, 50, 500, 400))
            compare(host.overlay.activeSnapGuides, { vertical: [300], horizontal: [250] })
            verify(lines.visible)
            const drawn = []
            for (let i = 0; i < lines.children.length; ++i) {
                if (lines.children[i].color !== undefined)
                    drawn.push(lines.children[i])
            }
            compare(drawn.length, 2)
            const scene = drawn.map(item => item.mapToItem(null, 0, 0))
            const vertical = drawn[0].width < drawn[0].height ? 0 : 1
            const horizontal = 1 - vertical
            compare(scene[vertical].x, 100 + 300)
            compare(scene[vertical].y, 0)
            compare(drawn[vertical].height, 800)
            compare(scene[horizontal].y, 50 + 250)
            compare(scene[horizontal].x, 0)
            compare(drawn[horizontal].width, 1200)
            compare(drawn[vertical].color, Theme.colors.snapGuide)
            compare(host.overlay.leftStrokeColor, Theme.colors.accent)
            compare(host.overlay.topStrokeColor, Theme.colors.accent)
            verify(!child(host, "guideLines").isResizing)
            releaseGesture()
            verify(!lines.visible)
            compare(host.overlay.activeSnapGuides, { vertical: [], horizontal: [] })
        }

        function test_noSnappingWhenSwitchedOff() {
            SettingsManager.snapToEdges = false
            const host = hostWithBackground()
            pressOn(child(host, "repositionMouseArea"))
            dragBy(5, -3)
            compareRect(lastProposal(host), Qt.rect(55, 47, 500, 400))
            verify(!child(host, "repositionSnapLines").visible)
            compare(host.overlay.activeSnapGuides, { vertical: [], horizontal: [] })
            releaseGesture()
        }

        // Leaving the tool hides the grip or handle under the pointer: the cancelled press ends the
        // gesture with the stored background, and later moves change nothing.
        function test_cancelledPressEndsTheGesture_data() {
            return [
                { tag: "handle", name: "outerHandleEast" },
                { tag: "grip", name: "repositionMouseArea" }
            ]
        }

        function test_cancelledPressEndsTheGesture(data) {
            const host = hostWithBackground()
            pressOn(child(host, data.name))
            dragBy(-4, 2)
            dragBy(-5, 3)
            verify(host.overlay.activeSnapGuides.vertical.length > 0 || data.name !== "repositionMouseArea")
            EditorSession.tools.selectedToolType = EditorTypes.ToolType.Select
            verify(!child(host, "repositionMouseArea").dragging)
            verifyGesture(host, Qt.rect(50, 50, 500, 400))
            compare(host.overlay.activeSnapGuides, { vertical: [], horizontal: [] })
            const count = host.signals.length
            const stored = host.overlay._rect(host.overlay.backgroundDimensions)
            dragBy(40, 0)
            compare(host.signals.length, count)
            compare(host.overlay.backgroundDimensions, stored)
            releaseGesture()
            compare(host.signals.length, count)
        }
    }
}
