import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components
import ".."

// The timeline on a four-frame capture whose frames the frame store writes: the cells once the frames are
// final, clicks and drags through the document's command stack, and the playhead following the frame.
Item {
    id: page
    width: 600
    height: 200

    TimelineStage {
        id: stage
    }

    UiTestCase {
        name: "Timeline"
        when: windowShown

        readonly property var colours: ["#ff0000", "#00ff00", "#0000ff", "#ffff00"]
        property var timeline: null
        property var document: null

        function strip() { return findChild(timeline, "strip") }
        function area() { return findChild(timeline, "interactionArea") }
        function playhead() { return findChild(timeline, "playhead") }
        function animator() { return findChild(timeline, "playheadAnimator") }
        function cellRepeater() { return findChild(timeline, "cells") }
        function playheadCentre() { return playhead().x + playhead().width / 2 }

        // A four-frame capture of 320 x 200, each frame in its own colour, finalised; the last frame is current.
        function openCapture() {
            document = stage.open(fixture.newCapturedDocument(colours, 320, 200))
            verify(document)
            fixture.finishFrames(document)
            tryCompare(document.captureModel, "captureFinalizationPending", false, 10000)
            return document
        }

        function makeTimeline() {
            timeline = createTemporaryObject(stage.timelineComponent, stage)
            verify(timeline)
            return timeline
        }

        function settle() {
            tryVerify(() => !animator().running, 2000, "the playhead animation ends")
        }

        function cleanup() {
            if (timeline)
                mouseRelease(area(), 1, 1, Qt.LeftButton)
            timeline = null
            document = null
            Theme.uiScale = 1.0
            stage.timelineWidth = 400
            stage.close()
        }

        function test_sizes_data() {
            return [
                { tag: "scale 1", scale: 1, height: 36, implicitHeight: 44, implicitWidth: 426 },
                { tag: "scale 1.5", scale: 1.5, height: 54, implicitHeight: 66, implicitWidth: 438 },
                { tag: "scale 2", scale: 2, height: 72, implicitHeight: 88, implicitWidth: 450 }
            ]
        }

        function test_sizes(data) {
            Theme.uiScale = data.scale
            openCapture()
            makeTimeline()
            compare(timeline.thumbnailHeight, data.height)
            compare(timeline.implicitHeight, data.implicitHeight)
            compare(timeline.implicitWidth, data.implicitWidth)
            compare(strip().width, 400)
            compare(strip().height, data.height)
            // The strip sits in the middle of the panel.
            compare(strip().x, (timeline.width - 400) / 2)
            compare(strip().y, (timeline.height - data.height) / 2)
        }

        function test_cellsOnceFramesAreFinal() {
            document = stage.open(fixture.newCapturedDocument(colours, 320, 200))
            makeTimeline()
            verify(document.captureModel.captureFinalizationPending)
            compare(timeline.frameCount, 4)
            compare(cellRepeater().count, 0, "no cells while the frame files may still change")

            fixture.finishFrames(document)
            tryCompare(cellRepeater(), "count", 4, 10000)
            for (let i = 0; i < 4; ++i) {
                const cell = cellRepeater().itemAt(i)
                compare(cell.width, 100)
                compare(cell.height, 36)
                // The row places its new cells at its next layout pass.
                tryCompare(cell, "x", i * 100)
                compare(String(cell.source), document.captureModel.frameFileUrl(i))
                verify(String(cell.source).endsWith("/stored_" + i + ".webp"), String(cell.source))
                verify(cell.asynchronous)
                compare(cell.fillMode, Image.PreserveAspectCrop)
                tryCompare(cell, "status", Image.Ready, 5000)
                compare(cell.opacity, i === 3 ? 1.0 : 0.6)
            }
        }

        function test_cellsFollowTheFrameAndTheWidth() {
            openCapture()
            makeTimeline()
            tryCompare(cellRepeater(), "count", 4)
            const first = cellRepeater().itemAt(0)
            document.currentFrame = 1
            compare(cellRepeater().itemAt(1).opacity, 1.0)
            compare(cellRepeater().itemAt(3).opacity, 0.6)
            compare(cellRepeater().itemAt(0), first, "a frame change keeps the cells")
            stage.timelineWidth = 200
            compare(first.width, 50)
            compare(timeline.frameWidth, 50)
        }

        function test_withoutFrames_data() {
            return [
                { tag: "no document", document: () => null },
                { tag: "a capture without frames", document: () => fixture.newEmptyDocument() }
            ]
        }

        function test_withoutFrames(data) {
            document = stage.open(data.document())
            makeTimeline()
            compare(cellRepeater().count, 0)
            compare(timeline.frameCount, 0)
            compare(timeline.currentFrameIndex, 0)
            compare(timeline.frameWidth, 0)
            compare(timeline.targetCenter, -1)
            compare(playhead().x, 0)
            mouseClick(area(), 150, 10)
            mousePress(area(), 20, 10)
            mouseMove(area(), 200, 10, -1, Qt.LeftButton)
            mouseRelease(area(), 200, 10)
            compare(playhead().x, 0, "input changes nothing")
            verify(!animator().running)
            if (document)
                compare(fixture.undoCount(document), 0)
            compare(stage.pressesBelow, [])
        }

        // The strip is 400 wide, so each cell is 100: a click selects the frame under the release point.
        function test_click_data() {
            return [
                { tag: "first cell", press: 30, release: 30, frame: 0, centre: 50 },
                { tag: "second cell", press: 199, release: 199, frame: 1, centre: 150 },
                { tag: "moved less than 3 px", press: 110, release: 112, frame: 1, centre: 150 },
                { tag: "released across the border", press: 298, release: 300, frame: 3, centre: 350 },
                { tag: "the right end", press: 399, release: 399, frame: 3, centre: 350 },
                { tag: "the left end", press: 0, release: 0, frame: 0, centre: 50 }
            ]
        }

        function test_click(data) {
            openCapture()
            document.currentFrame = 2
            makeTimeline()
            compare(playheadCentre(), 250)
            const steps = fixture.undoCount(document)

            mousePress(area(), data.press, 18)
            if (data.release !== data.press)
                mouseMove(area(), data.release, 18, -1, Qt.LeftButton)
            verify(!timeline.isDragging, "below 3 px the press is no drag")
            mouseRelease(area(), data.release, 18)

            compare(document.captureModel.currentFrameIndex, data.frame)
            verify(animator().running, "the playhead animates")
            compare(animator().duration, 100)
            compare(animator().easing.type, Easing.OutCubic)
            settle()
            compare(playheadCentre(), data.centre)
            compare(fixture.undoCount(document), steps + 1)
            compare(fixture.undoText(document), "Change Frame")
            compare(stage.pressesBelow, [])
        }

        function test_clickOnTheCurrentFrameChangesNothing() {
            openCapture()
            makeTimeline()
            mouseClick(area(), 350, 18)
            compare(fixture.undoCount(document), 0)
            verify(!animator().running)
            compare(playheadCentre(), 350)
        }

        // Drags from cell 1 along the points; the playhead follows the pointer, pinned to the strip.
        function test_drag_data() {
            return [
                { tag: "rightwards past the end", points: [160, 240, 330, 520], frames: [1, 2, 3, 3],
                  centres: [160, 240, 330, 399], frame: 3 },
                { tag: "leftwards past the start", points: [90, 40, -80], frames: [0, 0, 0],
                  centres: [90, 40, 0], frame: 0 },
                { tag: "there and back", points: [260, 320, 170], frames: [2, 3, 1], centres: [260, 320, 170], frame: 1 }
            ]
        }

        function test_drag(data) {
            openCapture()
            document.currentFrame = 1
            makeTimeline()
            const steps = fixture.undoCount(document)

            mousePress(area(), 150, 18)
            for (let i = 0; i < data.points.length; ++i) {
                mouseMove(area(), data.points[i], 18, -1, Qt.LeftButton)
                verify(timeline.isDragging)
                compare(document.captureModel.currentFrameIndex, data.frames[i], "frame at " + data.points[i])
                compare(playheadCentre(), data.centres[i], "playhead at " + data.points[i])
                verify(!animator().running, "the playhead follows the pointer")
            }
            mouseRelease(area(), data.points[data.points.length - 1], 18)
            verify(!timeline.isDragging)
            settle()
            compare(playheadCentre(), data.frame * 100 + 50, "settled on the cell's centre")
            compare(fixture.undoCount(document), steps + 1, "the drag is one undo step")

            document.commandStack.undo()
            compare(document.captureModel.currentFrameIndex, 1)
            settle()
            compare(playheadCentre(), 150, "undo moves the playhead")
        }

        function test_releaseOnTheCentreStartsNoAnimation() {
            openCapture()
            document.currentFrame = 0
            makeTimeline()
            mousePress(area(), 10, 18)
            mouseMove(area(), 30, 18, -1, Qt.LeftButton)
            mouseMove(area(), 50, 18, -1, Qt.LeftButton)
            mouseRelease(area(), 50, 18)
            verify(!animator().running)
            compare(playheadCentre(), 50)
        }

        function test_undoSteps_data() {
            return [
                { tag: "two clicks", gestures: [[130], [230]], steps: 2, undone: [1, 3] },
                { tag: "a click and a drag right after it", gestures: [[30], [40, 150, 250]], steps: 2, undone: [0, 3] },
                { tag: "two drags", gestures: [[30, 130], [140, 250]], steps: 2, undone: [1, 3] }
            ]
        }

        function test_undoSteps(data) {
            openCapture()
            makeTimeline()
            for (const points of data.gestures) {
                const last = points[points.length - 1]
                mousePress(area(), points[0], 18)
                for (const x of points.slice(1))
                    mouseMove(area(), x, 18, -1, Qt.LeftButton)
                mouseRelease(area(), last, 18)
                settle()
                wait(20)
            }
            compare(fixture.undoCount(document), data.steps)
            document.commandStack.undo()
            compare(document.captureModel.currentFrameIndex, data.undone[0])
            document.commandStack.undo()
            compare(document.captureModel.currentFrameIndex, data.undone[1])
        }

        function test_otherButtonsReachNothing_data() {
            return [
                { tag: "right on the strip", button: Qt.RightButton, onStrip: true },
                { tag: "middle on the strip", button: Qt.MiddleButton, onStrip: true },
                { tag: "right on the panel", button: Qt.RightButton, onStrip: false },
                { tag: "middle on the panel", button: Qt.MiddleButton, onStrip: false },
                { tag: "left on the panel", button: Qt.LeftButton, onStrip: false }
            ]
        }

        function test_otherButtonsReachNothing(data) {
            openCapture()
            makeTimeline()
            if (data.onStrip)
                mouseClick(area(), 50, 18, data.button)
            else
                mouseClick(timeline, 4, 4, data.button)
            compare(document.captureModel.currentFrameIndex, 3)
            compare(fixture.undoCount(document), 0)
            compare(stage.pressesBelow, [], "nothing reaches the canvas")
            // Outside the timeline the canvas still gets its presses.
            mouseClick(stage, 5, 5, data.button)
            compare(stage.pressesBelow, [data.button])
        }

        function test_followsFrameChangesMadeElsewhere_data() {
            return [
                { tag: "arrow key back", change: (doc) => doc.commandStack.nudgeFrame(-1), frame: 2 },
                { tag: "nudge past the start", change: (doc) => { doc.currentFrame = 0; doc.commandStack.nudgeFrame(-1) },
                  frame: 0 },
                { tag: "undo", change: (doc) => { doc.currentFrame = 1; doc.commandStack.undo() }, frame: 3 },
                { tag: "redo", change: (doc) => { doc.currentFrame = 1; doc.commandStack.undo(); doc.commandStack.redo() },
                  frame: 1 }
            ]
        }

        function test_followsFrameChangesMadeElsewhere(data) {
            openCapture()
            makeTimeline()
            compare(playheadCentre(), 350)
            data.change(document)
            compare(timeline.currentFrameIndex, data.frame)
            settle()
            compare(playheadCentre(), data.frame * 100 + 50)
        }

        // The click that follows the release picks the frame under the pointer again.
        function test_frameChangeDuringDragWaitsForRelease() {
            openCapture()
            document.currentFrame = 1
            makeTimeline()
            mousePress(area(), 150, 18)
            mouseMove(area(), 180, 18, -1, Qt.LeftButton)
            document.commandStack.nudgeFrame(1)
            compare(document.captureModel.currentFrameIndex, 2)
            verify(!animator().running)
            compare(playheadCentre(), 180, "the playhead stays with the pointer")
            mouseMove(area(), 260, 18, -1, Qt.LeftButton)
            document.commandStack.nudgeFrame(1)
            compare(document.captureModel.currentFrameIndex, 3)
            compare(playheadCentre(), 260)
            mouseRelease(area(), 480, 18)
            verify(animator().running, "the release settles the playhead")
            settle()
            compare(document.captureModel.currentFrameIndex, 3)
            compare(playheadCentre(), 350)
        }

        function test_cancelEndsTheGestureInPlace() {
            openCapture()
            document.currentFrame = 0
            makeTimeline()
            const steps = fixture.undoCount(document)
            mousePress(area(), 50, 18)
            mouseMove(area(), 160, 18, -1, Qt.LeftButton)
            compare(document.captureModel.currentFrameIndex, 1)
            area().visible = false
            verify(!timeline.isDragging)
            verify(!animator().running)
            compare(playheadCentre(), 160, "a cancel leaves the playhead where the pointer left it")
            area().visible = true
            document.currentFrame = 2
            compare(fixture.undoCount(document), steps + 2, "the cancel ended the drag's undo step")
            settle()
            compare(playheadCentre(), 250)
        }

        function test_placement_data() {
            return [
                { tag: "document loaded first", loadFirst: true },
                { tag: "timeline created first", loadFirst: false }
            ]
        }

        function test_placement(data) {
            if (data.loadFirst) {
                openCapture()
                document.currentFrame = 1
                makeTimeline()
                verify(!animator().running, "placed without animation")
                compare(playheadCentre(), 150)
                return
            }
            makeTimeline()
            compare(timeline.targetCenter, -1)
            openCapture()
            compare(timeline.targetCenter, 350)
            verify(animator().running, "the playhead animates into place")
            settle()
            compare(playheadCentre(), 350)
        }

        function test_widthChangeAnimatesToTheNewCentre() {
            openCapture()
            makeTimeline()
            compare(playheadCentre(), 350)
            stage.timelineWidth = 200
            compare(timeline.targetCenter, 175)
            verify(animator().running)
            settle()
            compare(playheadCentre(), 175)
            compare(timeline.implicitWidth, 226)
        }

        function test_documentSwitch() {
            openCapture()
            makeTimeline()
            tryCompare(cellRepeater(), "count", 4)
            const other = fixture.newCapturedDocument(["#ffffff", "#000000"], 320, 200)
            fixture.finishFrames(other)
            tryCompare(other.captureModel, "captureFinalizationPending", false, 10000)
            EditorSession.currentDocument = other
            tryCompare(cellRepeater(), "count", 2)
            compare(cellRepeater().itemAt(0).width, 200)
            compare(String(cellRepeater().itemAt(1).source), other.captureModel.frameFileUrl(1))
            settle()
            compare(playheadCentre(), 300)
            EditorSession.currentDocument = null
            compare(cellRepeater().count, 0)
            compare(timeline.targetCenter, -1)
            compare(playheadCentre(), 300, "without a document the playhead stays")
        }
    }
}
