import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components
import ".."

// How much of each frame file a cell decodes: the selected region just large enough to fill the 100 x 36
// cell at the screen's pixel ratio, never more than the stored file. Runs at ratios 1 and 2; each row is
// for one of them.
Item {
    id: page
    width: 600
    height: 200

    TimelineStage {
        id: stage
    }

    UiTestCase {
        name: "ThumbnailDecode"
        when: windowShown

        function cleanup() {
            stage.close()
        }

        function test_decode_data() {
            return [
                { tag: "whole frame stored at half size, ratio 2", ratio: 2, canvas: [2880, 1800], stored: [1440, 900],
                  selection: null, size: [200, 125], clip: [0, 0, 200, 125] },
                { tag: "selection, ratio 2", ratio: 2, canvas: [2880, 1800], stored: [1440, 900],
                  selection: [400, 300, 1200, 600], size: [480, 300], clip: [67, 50, 200, 100] },
                { tag: "small selection capped at the stored size, ratio 2", ratio: 2, canvas: [2880, 1800],
                  stored: [1440, 900], selection: [0, 0, 100, 60], size: [1440, 900], clip: [0, 0, 50, 30] },
                { tag: "whole frame stored at half size, ratio 1", ratio: 1, canvas: [2880, 1800], stored: [1440, 900],
                  selection: null, size: [100, 63], clip: [0, 0, 100, 63] },
                { tag: "selection, ratio 1", ratio: 1, canvas: [2880, 1800], stored: [1440, 900],
                  selection: [400, 300, 1200, 600], size: [240, 150], clip: [33, 25, 100, 50] },
                { tag: "stored at full size, ratio 1", ratio: 1, canvas: [1000, 500], stored: [1000, 500],
                  selection: [500, 0, 500, 500], size: [200, 100], clip: [100, 0, 100, 100] }
            ]
        }

        function test_decode(data) {
            if (Screen.devicePixelRatio !== data.ratio)
                skip("for a screen of pixel ratio " + data.ratio)
            const document = stage.open(fixture.newStoredDocument(["#ff0000", "#00ff00", "#0000ff", "#ffff00"],
                                                                  data.canvas[0], data.canvas[1],
                                                                  data.stored[0], data.stored[1]))
            verify(document)
            const timeline = createTemporaryObject(stage.timelineComponent, stage)
            const cells = findChild(timeline, "cells")
            compare(cells.count, 4)
            if (data.selection)
                document.captureModel.updateCurrentSelection(data.selection[0], data.selection[1], data.selection[2],
                                                             data.selection[3])
            for (let i = 0; i < 4; ++i) {
                const cell = cells.itemAt(i)
                compare(cell.width, 100)
                compare(cell.height, 36)
                compare(cell.sourceSize, Qt.size(data.size[0], data.size[1]))
                compare(cell.sourceClipRect, Qt.rect(data.clip[0], data.clip[1], data.clip[2], data.clip[3]))
                tryCompare(cell, "status", Image.Ready, 5000)
                // The decoded image is the clipped region.
                compare(cell.implicitWidth, data.clip[2])
                compare(cell.implicitHeight, data.clip[3])
            }
        }

        function test_unreadableFrameLeavesItsCellBlank() {
            const document = stage.open(fixture.newStoredDocument(["#ff0000", "#00ff00"], 640, 400, 640, 400))
            verify(fixture.removeFrameFile(document, 1))
            const timeline = createTemporaryObject(stage.timelineComponent, stage)
            const cells = findChild(timeline, "cells")
            compare(cells.count, 2)
            compare(String(cells.itemAt(1).source), "")
            tryCompare(cells.itemAt(0), "status", Image.Ready, 5000)
            compare(cells.itemAt(1).status, Image.Null)
        }
    }
}
