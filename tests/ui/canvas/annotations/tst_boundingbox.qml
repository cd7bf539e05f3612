import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components

// The bounding box's gestures on its own, at zoom 1: what each drag of a handle reports, the cursors
// at each rotation, the rotation handle's angles, and one release for every press.
Item {
    id: page
    width: 800
    height: 800

    Item {
        id: host
        x: 200
        y: 200

        BoundingBoxOverlay {
            id: box
            isVisible: true
        }
    }

    SignalSpy { id: dragged; target: box; signalName: "handleDragged" }
    SignalSpy { id: released; target: box; signalName: "handleReleased" }
    SignalSpy { id: rotated; target: box; signalName: "rotateDragged" }
    SignalSpy { id: rotationReleased; target: box; signalName: "rotateReleased" }

    UiTestCase {
        name: "BoundingBoxOverlay"
        when: windowShown

        function init() {
            EditorSession.viewport.zoom = 1
            box.cursorRotation = 0
            box.customAspectRatio = 0
            box.constrainedByDefault = false
            box.alwaysConstrained = false
            box.isVisible = true
            dragged.clear()
            released.clear()
            rotated.clear()
            rotationReleased.clear()
        }

        // Press on the handle's centre, move by the delta in the parent's units, release.
        function dragHandle(name, delta, modifiers) {
            const handle = findChild(box, name)
            const cx = handle.width / 2
            const cy = handle.height / 2
            mousePress(handle, cx, cy, Qt.LeftButton, modifiers || Qt.NoModifier)
            input.mouseMove(handle, cx + delta[0], cy + delta[1], modifiers || Qt.NoModifier)
            const result = dragged.signalArguments[dragged.count - 1]
            mouseRelease(handle, cx + delta[0], cy + delta[1], Qt.LeftButton, modifiers || Qt.NoModifier)
            return result
        }

        function test_resizeReports_data() {
            const S = EditorTypes.ResizeSource
            return [
                { tag: "east past the west edge", bounds: [10, 10, 100, 50], handle: "handleEast", delta: [-150, 0],
                  shift: false, reported: S.West, result: [10, 10, -50, 50] },
                { tag: "north-west past both edges", bounds: [0, 0, 100, 100], handle: "handleNorthWest", delta: [150, 150],
                  shift: false, reported: S.SouthEast, result: [150, 150, -50, -50] },
                { tag: "north-west past the right edge", bounds: [0, 0, 100, 100], handle: "handleNorthWest", delta: [150, 10],
                  shift: false, reported: S.NorthEast, result: [150, 10, -50, 90] },
                { tag: "shift, width leads", bounds: [0, 0, 200, 100], handle: "handleSouthEast", delta: [20, 5],
                  shift: true, reported: S.SouthEast, result: [0, 0, 220, 220] },
                { tag: "shift, height leads", bounds: [0, 0, 200, 100], handle: "handleSouthEast", delta: [5, 20],
                  shift: true, reported: S.SouthEast, result: [0, 0, 120, 120] },
                { tag: "shift, a tie goes to the height", bounds: [0, 0, 200, 100], handle: "handleSouthEast", delta: [10, -10],
                  shift: true, reported: S.SouthEast, result: [0, 0, 90, 90] },
                { tag: "shift, east squares about the centre line", bounds: [0, 0, 200, 100], handle: "handleEast", delta: [0, 0],
                  shift: true, reported: S.East, result: [0, -50, 200, 200] }
            ]
        }

        function test_resizeReports(data) {
            box.bounds = Qt.rect(data.bounds[0], data.bounds[1], data.bounds[2], data.bounds[3])
            const args = dragHandle(data.handle, data.delta, data.shift ? Qt.ShiftModifier : Qt.NoModifier)
            compare(args[0], data.reported)
            compare(args[1], Qt.point(data.delta[0], data.delta[1]))
            compare(args[2], Qt.rect(data.result[0], data.result[1], data.result[2], data.result[3]))
            compare(released.count, 1)
            compare(box.activeHandle, EditorTypes.ResizeSource.None)
        }

        function test_constraintModes_data() {
            return [
                { tag: "by default, no shift", byDefault: true, always: false, shift: false, square: true },
                { tag: "by default, shift frees", byDefault: true, always: false, shift: true, square: false },
                { tag: "always, shift changes nothing", byDefault: false, always: true, shift: true, square: true }
            ]
        }

        function test_constraintModes(data) {
            box.bounds = Qt.rect(0, 0, 200, 100)
            box.constrainedByDefault = data.byDefault
            box.alwaysConstrained = data.always
            const args = dragHandle("handleSouthEast", [20, 5], data.shift ? Qt.ShiftModifier : Qt.NoModifier)
            compare(args[2].width === args[2].height, data.square, String(args[2]))
        }

        // Scaled down uniformly, centred on the centre line, keeping the bottom edge.
        function test_constrainedNorthBeyondTheLimit() {
            const limit = SizeConstraints.maxAnnotationHeight
            box.bounds = Qt.rect(0, 0, 100, 100)
            const args = dragHandle("handleNorth", [0, -(limit + 1000)], Qt.ShiftModifier)
            const r = args[2]
            fuzzyCompare(r.height, limit, 1e-6)
            fuzzyCompare(r.width, limit, 1e-6)
            fuzzyCompare(r.y + r.height, 100, 1e-6)
            fuzzyCompare(r.x + r.width / 2, 50, 1e-6)
        }

        function test_cursors_data() {
            return [
                { tag: "0 east", rotation: 0, handle: EditorTypes.ResizeSource.East, cursor: Qt.SizeHorCursor },
                { tag: "0 north-west", rotation: 0, handle: EditorTypes.ResizeSource.NorthWest, cursor: Qt.SizeFDiagCursor },
                { tag: "0 north-east", rotation: 0, handle: EditorTypes.ResizeSource.NorthEast, cursor: Qt.SizeBDiagCursor },
                { tag: "22.5 east", rotation: 22.5, handle: EditorTypes.ResizeSource.East, cursor: Qt.SizeFDiagCursor },
                { tag: "30 east", rotation: 30, handle: EditorTypes.ResizeSource.East, cursor: Qt.SizeFDiagCursor },
                { tag: "30 north", rotation: 30, handle: EditorTypes.ResizeSource.North, cursor: Qt.SizeBDiagCursor },
                { tag: "90 east", rotation: 90, handle: EditorTypes.ResizeSource.East, cursor: Qt.SizeVerCursor },
                { tag: "-30 east", rotation: -30, handle: EditorTypes.ResizeSource.East, cursor: Qt.SizeBDiagCursor },
                { tag: "rotation handle", rotation: 0, handle: EditorTypes.ResizeSource.Floating, cursor: Qt.ArrowCursor }
            ]
        }

        function test_cursors(data) {
            box.cursorRotation = data.rotation
            compare(box.resizeCursorFor(data.handle), data.cursor)
        }

        function test_handleMasks_data() {
            return [
                { tag: "0 is all", mask: 0, resize: true, shown: 8 },
                { tag: "255 is all", mask: 255, resize: true, shown: 8 },
                { tag: "west and east", mask: 12, resize: true, shown: 2 },
                { tag: "no resize handles", mask: 255, resize: false, shown: 0 }
            ]
        }

        function test_handleMasks(data) {
            box.bounds = Qt.rect(0, 0, 100, 100)
            box.visibleHandles = data.mask
            box.showResizeHandles = data.resize
            const names = ["NorthWest", "NorthEast", "SouthWest", "SouthEast", "North", "East", "South", "West"]
            compare(names.filter(n => findChild(box, "handle" + n).visible).length, data.shown)
            verify(findChild(box, "rotationHandle").visible)
            box.visibleHandles = 255
            box.showResizeHandles = true
        }

        // A zero-height stroke shows as a strip one handle high, centred on the line.
        function test_flatBoundsAndZeroBounds() {
            box.bounds = Qt.rect(10, 40, 200, 0)
            verify(box.visible)
            compare(box.y, 36)
            compare(box.height, 8)
            compare(box.width, 200)
            box.bounds = Qt.rect(10, 40, 0, 0)
            verify(!box.visible)
        }

        function test_handleSizeIsEightViewportPixels_data() {
            return [ { tag: "0.5", zoom: 0.5 }, { tag: "1", zoom: 1 }, { tag: "4", zoom: 4 },
                     { tag: "4, zoomed while hidden", zoom: 4, hidden: true } ]
        }

        function test_handleSizeIsEightViewportPixels(data) {
            box.bounds = Qt.rect(0, 0, 100, 100)
            box.isVisible = !data.hidden
            EditorSession.viewport.zoom = data.zoom
            box.isVisible = true
            compare(findChild(box, "handleEast").width * data.zoom, 8)
            fuzzyCompare(findChild(findChild(box, "handleEast"), "handleShape").border.width * data.zoom, 1.5, 1e-9)
            fuzzyCompare(box.strokeWidth * data.zoom, 1, 1e-9)
            fuzzyCompare(-findChild(box, "rotationHandle").y * data.zoom, 20, 1e-9)
        }

        function test_rotationAngles_data() {
            return [
                { tag: "right to below", press: 0, move: 90, shift: false, angle: 90, snap: 0 },
                { tag: "across the left side", press: 170, move: -170, shift: false, angle: 20, snap: 0 },
                { tag: "shift snaps", press: 0, move: 30, shift: true, angle: 30, snap: 45 }
            ]
        }

        // The press and move points lie on a circle about the box's centre.
        function test_rotationAngles(data) {
            box.bounds = Qt.rect(0, 0, 100, 100)
            const handle = findChild(box, "rotationHandle")
            const centre = Qt.point(50, 50)
            const at = (degrees) => {
                const r = degrees * Math.PI / 180
                return host.mapToItem(handle, centre.x + 300 * Math.cos(r), centre.y + 300 * Math.sin(r))
            }
            // Pressed on the handle itself, then the press angle is set as if it were elsewhere on the circle.
            mousePress(handle, handle.width / 2, handle.height / 2)
            handle.pressAngle = data.press
            const target = at(data.move)
            input.mouseMove(handle, target.x, target.y, data.shift ? Qt.ShiftModifier : Qt.NoModifier)
            const args = rotated.signalArguments[rotated.count - 1]
            // Pointer positions are whole pixels.
            fuzzyCompare(args[0], data.angle, 0.3)
            compare(args[1], centre)
            compare(args[2], data.snap)
            verify(!findChild(box, "constraintDiagonal").visible, "no diagonal while turning")
            mouseRelease(handle, target.x, target.y)
            compare(rotationReleased.count, 1)
        }

        function test_cancelledGrabsRelease_data() {
            return [ { tag: "resize", handle: "handleSouthEast" }, { tag: "rotation", handle: "rotationHandle" } ]
        }

        // Hiding the box takes the grab away; the drag still ends with its release report.
        function test_cancelledGrabsRelease(data) {
            box.bounds = Qt.rect(0, 0, 100, 100)
            const handle = findChild(box, data.handle)
            mousePress(handle, handle.width / 2, handle.height / 2)
            mouseMove(handle, handle.width / 2 + 10, handle.height / 2 + 10, -1, Qt.LeftButton)
            verify(box.activeHandle !== EditorTypes.ResizeSource.None)
            box.isVisible = false
            compare(released.count + rotationReleased.count, 1)
            compare(box.activeHandle, EditorTypes.ResizeSource.None)
            mouseRelease(page, 1, 1)
            compare(released.count + rotationReleased.count, 1, "one release only")
        }

        function test_constraintDiagonal() {
            box.bounds = Qt.rect(0, 0, 100, 50)
            const handle = findChild(box, "handleSouthEast")
            const diagonal = findChild(box, "constraintDiagonal")
            mousePress(handle, handle.width / 2, handle.height / 2)
            verify(!diagonal.visible, "not before the first move")
            input.mouseMove(handle, handle.width / 2 + 10, handle.height / 2 + 10, Qt.ShiftModifier)
            verify(diagonal.visible)
            fuzzyCompare(diagonal.rotation, Math.atan2(50, 100) * 180 / Math.PI, 1e-6)
            mouseRelease(handle, handle.width / 2 + 10, handle.height / 2 + 10, Qt.LeftButton, Qt.ShiftModifier)
            verify(!diagonal.visible)
        }
    }
}
