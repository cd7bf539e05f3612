import QtQuick
import QtTest
import com.orvendale.annotations
import com.orvendale.components

// Moving and resizing the crop by pointer drags at zoom 1 and 2, applied by the host through the
// document's command stack: the signals of each gesture, the minimum and maximum sizes, the background
// limit, the handles that vanish for size, the border, and gestures the pointer system cancels.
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
        name: "ArtboardCrop"

        function initTestCase() {
            queryGpu()
        }

        function init() {
            fixture.release()
            toasts.clear()
        }

        // A host on the native crop at the pixel ratio, the Artboard tool selected, no signals yet.
        function hostOn(nativeCrop, ratio) {
            const host = makeHost()
            host.open(Qt.rect(nativeCrop.x / ratio, nativeCrop.y / ratio, nativeCrop.width / ratio,
                              nativeCrop.height / ratio), ratio)
            compare(host.overlay.dimensions, nativeCrop)
            selectArtboardTool()
            waitForControls(host)
            return host
        }

        function lastProposal(host) {
            const sent = host.signals.filter(entry => entry.name === "boundsDragged" || entry.name === "boundsMoved")
            verify(sent.length > 0, "a proposal was sent")
            return sent[sent.length - 1].args[0]
        }

        // One gesture: its start with the crop at the press, then updates, then its end with the crop the
        // host stored, which also becomes the aspect reference.
        function verifyGesture(host, update, original) {
            const names = host.signalNames()
            compare(names[0], "boundsStarted")
            compare(names[names.length - 1], "boundsEnded")
            verify(names.slice(1, -1).every(name => name === update), names.join(", "))
            compareRect(host.signals[0].args[0], original)
            for (const entry of host.signals)
                compareRect(entry.dragOriginalBounds, original, entry.name)
            compareRect(host.signals[names.length - 1].args[0], host.overlay.dimensions, "the stored crop")
            compareRect(EditorSession.aspectReferenceBounds, host.overlay.dimensions, "the aspect reference")
            compare(host.overlay.activeHandle, EditorTypes.ResizeSource.None)
            verify(!host.resizing)
            compare(fixture.undoTexts(host.document).length, 1, "one undo step")
        }

        // The travel is in screen pixels; at zoom 2 it moves half as far on the canvas. The host rounds
        // to logical pixels, which at pixel ratio 2 are two canvas pixels.
        function test_move_data() {
            return [
                { tag: "zoom 1", zoom: 1, ratio: 1, travel: [40, -20], sent: Qt.rect(140, 80, 400, 300),
                  stored: Qt.rect(140, 80, 400, 300) },
                { tag: "zoom 2", zoom: 2, ratio: 1, travel: [40, -20], sent: Qt.rect(120, 90, 400, 300),
                  stored: Qt.rect(120, 90, 400, 300) },
                { tag: "zoom 2, the host rounds", zoom: 2, ratio: 2, travel: [3, 0], sent: Qt.rect(101.5, 100, 400, 300),
                  stored: Qt.rect(102, 100, 400, 300) }
            ]
        }

        function test_move(data) {
            const host = hostOn(Qt.rect(100, 100, 400, 300), data.ratio)
            EditorSession.viewport.zoom = data.zoom
            const moveArea = child(host, "moveArea")
            pressOn(moveArea)
            compare(host.overlay.activeHandle, -1)
            verify(host.resizing)
            dragBy(data.travel[0] / 2, data.travel[1] / 2)
            dragBy(data.travel[0], data.travel[1])
            compareRect(lastProposal(host), data.sent)
            releaseGesture()
            compareRect(host.overlay.dimensions, data.stored)
            verifyGesture(host, "boundsMoved", Qt.rect(100, 100, 400, 300))
        }

        // Every move starts again from the press, so the host's rounding does not add up.
        function test_movesRecomputeFromThePress() {
            const host = hostOn(Qt.rect(100, 100, 400, 300), 2)
            EditorSession.viewport.zoom = 2
            pressOn(child(host, "moveArea"))
            for (let i = 0; i < 4; ++i)
                dragBy(3, 0)
            compareRect(lastProposal(host), Qt.rect(101.5, 100, 400, 300))
            compareRect(host.overlay.dimensions, Qt.rect(102, 100, 400, 300))
            releaseGesture()
        }

        function test_hoverChangesNothing_data() {
            return [
                { tag: "move area", name: "moveArea" },
                { tag: "east handle", name: "resizeHandleEast" },
                { tag: "south-east handle", name: "resizeHandleSouthEast" }
            ]
        }

        function test_hoverChangesNothing(data) {
            const host = hostOn(Qt.rect(100, 100, 400, 300), 1)
            const item = child(host, data.name)
            mouseMove(item, item.width / 2, item.height / 2)
            mouseMove(item, item.width / 2 + 3, item.height / 2 + 2)
            compare(host.signals.length, 0)
            compare(host.overlay.dimensions, Qt.rect(100, 100, 400, 300))
        }

        // A crop of (100, 100, 400, 200); the lock of 2 is the crop's own ratio, so setting it changes
        // nothing.
        function test_resizePastTheOppositeSide_data() {
            const rows = []
            for (const zoom of [1, 2]) {
                rows.push({ tag: "east past west, zoom " + zoom, zoom: zoom, lock: 0, handle: "resizeHandleEast",
                            travel: [-600, 0], expected: Qt.rect(100, 100, 2, 200) })
                rows.push({ tag: "west past east, zoom " + zoom, zoom: zoom, lock: 0, handle: "resizeHandleWest",
                            travel: [600, 0], expected: Qt.rect(498, 100, 2, 200) })
                rows.push({ tag: "locked, south-east past north-west, zoom " + zoom, zoom: zoom, lock: 2,
                            handle: "resizeHandleSouthEast", travel: [-600, -400], expected: Qt.rect(100, 100, 4, 2) })
                rows.push({ tag: "locked, north-west past south-east, zoom " + zoom, zoom: zoom, lock: 2,
                            handle: "resizeHandleNorthWest", travel: [600, 400], expected: Qt.rect(496, 298, 4, 2) })
            }
            return rows
        }

        function test_resizePastTheOppositeSide(data) {
            const host = hostOn(Qt.rect(100, 100, 400, 200), 1)
            EditorSession.aspectRatio = data.lock
            host.signals = []
            EditorSession.viewport.zoom = data.zoom
            drag(child(host, data.handle), [[data.travel[0] / 4, data.travel[1] / 4],
                                            [data.travel[0] * data.zoom, data.travel[1] * data.zoom]])
            compareRect(lastProposal(host), data.expected)
            compareRect(host.overlay.dimensions, data.expected)
            verifyGesture(host, "boundsDragged", Qt.rect(100, 100, 400, 200))
        }

        // At pixel ratio 4 the limit is 4096 canvas pixels on each axis; the crop is 4000 x 2800.
        function test_sizeLimit_data() {
            return [
                { tag: "east over the width", handle: "resizeHandleEast", travel: [200, 0],
                  expected: Qt.rect(400, 400, 4096, 2800), toasts: 0 },
                { tag: "west keeps the right edge", handle: "resizeHandleWest", travel: [-200, 0],
                  expected: Qt.rect(304, 400, 4096, 2800), toasts: 0 },
                { tag: "north keeps the bottom edge", handle: "resizeHandleNorth", travel: [0, -1400],
                  expected: Qt.rect(400, -896, 4000, 4096), toasts: 0 },
                { tag: "south-east over both", handle: "resizeHandleSouthEast", travel: [200, 1400],
                  expected: Qt.rect(400, 400, 4096, 4096), toasts: 1 },
                { tag: "north-west over both", handle: "resizeHandleNorthWest", travel: [-200, -1400],
                  expected: Qt.rect(304, -896, 4096, 4096), toasts: 1 }
            ]
        }

        function test_sizeLimit(data) {
            const host = hostOn(Qt.rect(400, 400, 4000, 2800), 4)
            compare(host.overlay.maxWidth, 4096)
            host.overlay._maxSizeToastShown = true
            pressOn(child(host, data.handle))
            verify(!host.overlay._maxSizeToastShown, "the press clears the flag")
            for (const step of [1, 1.5, 2])
                dragBy(data.travel[0] * step, data.travel[1] * step)
            compareRect(lastProposal(host), data.expected)
            releaseGesture()
            compareRect(host.overlay.dimensions, data.expected)
            compare(toasts.count, data.toasts)
            if (data.toasts > 0)
                compare(toasts.signalArguments[0][1], "Cannot exceed 4096 pixels on width or height")
        }

        // Crop (100, 100, 400, 300) in the background (50, 50, 500, 400): a crop wider than the
        // background holds that axis while the other follows; a lock of the export ratio holds it all.
        function test_backgroundLimit_data() {
            return [
                { tag: "free", lock: 0, travel: [150, 20], expected: Qt.rect(100, 100, 400, 320) },
                { tag: "free, taller", lock: 0, travel: [20, 150], expected: Qt.rect(100, 100, 420, 300) },
                { tag: "locked", lock: 1.25, travel: [150, 20], expected: Qt.rect(100, 100, 400, 300) }
            ]
        }

        function test_backgroundLimit(data) {
            const host = hostOn(Qt.rect(100, 100, 400, 300), 1)
            fixture.setBackground(host.document, 50)
            compare(host.overlay.backgroundDimensions, Qt.rect(50, 50, 500, 400))
            EditorSession.aspectRatio = data.lock
            host.signals = []
            pressOn(child(host, "resizeHandleSouthEast"))
            dragBy(data.travel[0], data.travel[1])
            compareRect(lastProposal(host), data.expected)
            releaseGesture()
            compareRect(host.overlay.dimensions, data.expected)
            compare(toasts.count, 0)
        }

        // 3 x handleSize is 24 canvas pixels at zoom 1 and 12 at zoom 2.
        function test_edgeHandlesNeedRoom_data() {
            return [
                { tag: "zoom 1", zoom: 1, vertical: false },
                { tag: "zoom 2", zoom: 2, vertical: true }
            ]
        }

        function test_edgeHandlesNeedRoom(data) {
            const host = hostOn(Qt.rect(100, 100, 20, 300), 1)
            EditorSession.viewport.zoom = data.zoom
            tryCompare(child(host, "resizeHandleNorth"), "visible", data.vertical)
            tryCompare(child(host, "resizeHandleSouth"), "visible", data.vertical)
            verify(child(host, "resizeHandleEast").visible)
            verify(child(host, "resizeHandleWest").visible)
            for (const corner of ["NorthWest", "NorthEast", "SouthWest", "SouthEast"])
                verify(child(host, "resizeHandle" + corner).visible, corner)
        }

        // Its margins of half a handle leave a crop at most one handle wide no move area.
        function test_moveAreaNeedsRoom_data() {
            return [
                { tag: "one handle wide", crop: Qt.rect(100, 100, 8, 300), room: false },
                { tag: "one handle high", crop: Qt.rect(100, 100, 300, 8), room: false },
                { tag: "wider", crop: Qt.rect(100, 100, 10, 300), room: true }
            ]
        }

        function test_moveAreaNeedsRoom(data) {
            const host = hostOn(data.crop, 1)
            const moveArea = child(host, "moveArea")
            compare(moveArea.width > 0 && moveArea.height > 0, data.room)
        }

        function test_borderCorners_data() {
            return [
                { tag: "no chrome", chrome: [], top: 20 },
                { tag: "chrome", chrome: [0], top: 0 }
            ]
        }

        function test_borderCorners(data) {
            const host = hostOn(Qt.rect(100, 100, 400, 300), 1)
            host.stack().updateDocumentProperty("cornerRadius", 20)
            fixture.setWindowChrome(host.document, data.chrome)
            const border = child(host, "artboardArea")
            compare([border.topLeftRadius, border.topRightRadius, border.bottomRightRadius, border.bottomLeftRadius],
                    [data.top, data.top, 20, 20])
            compare(border.borderWidth, host.overlay.strokeWidth)
            EditorSession.viewport.zoom = 2
            compare(border.borderWidth, 0.5, "one screen pixel")
        }

        // The crop's controls show with the tool and fade out without it.
        function test_controlsFollowTheTool() {
            const host = hostOn(Qt.rect(100, 100, 400, 300), 1)
            const border = child(host, "artboardArea")
            const east = child(host, "resizeHandleEast")
            tryCompare(border, "opacity", 1)
            EditorSession.tools.selectedToolType = EditorTypes.ToolType.Select
            tryCompare(border, "visible", false)
            tryCompare(east, "visible", false)
        }

        // A press that the pointer system cancels (here the handles fade out with the tool) ends its
        // gesture like a release; later hover moves change nothing.
        function test_cancelledPressEndsTheGesture_data() {
            return [
                { tag: "resize", name: "resizeHandleEast", update: "boundsDragged" },
                { tag: "move", name: "moveArea", update: "boundsMoved" }
            ]
        }

        function test_cancelledPressEndsTheGesture(data) {
            const host = hostOn(Qt.rect(100, 100, 400, 300), 1)
            host.snapGuides = { vertical: [552], horizontal: [] }
            pressOn(child(host, data.name))
            dragBy(50, 0)
            compare(host.overlay.activeSnapGuides.vertical, [552])
            EditorSession.tools.selectedToolType = EditorTypes.ToolType.Select
            tryCompare(host.overlay, "activeHandle", EditorTypes.ResizeSource.None)
            verifyGesture(host, data.update, Qt.rect(100, 100, 400, 300))
            compare(host.overlay.activeSnapGuides.vertical, [])
            const count = host.signals.length
            const stored = host.overlay._rect(host.overlay.dimensions)
            dragBy(90, 0)
            mouseMove(root, _gesture.last.x + 10, _gesture.last.y)
            compare(host.signals.length, count)
            compare(host.overlay.dimensions, stored)
            releaseGesture()
            compare(host.signals.length, count, "the late release sends nothing")
        }
    }
}
