import QtQuick
import QtTest
import com.orvendale.annotations
import com.orvendale.components

// Dragging the corner-radius handles, stored by the host through the document's command stack: the
// limits, the direction of travel, Shift linking the other radius, what hides the handles, the other
// controls fading during the drag, and the drag as one undo step.
Item {
    id: root
    width: 1200
    height: 800

    ArtboardTestCase {
        name: "ArtboardRadii"

        function initTestCase() {
            queryGpu()
        }

        // Crop (100, 100, 400, 300), limit 150; with the background, (50, 50, 500, 400), limit 200.
        function hostWithRadii(radius, backgroundRadius, background) {
            const host = makeHost()
            host.open(Qt.rect(100, 100, 400, 300), 1)
            if (background)
                fixture.setBackground(host.document, 50)
            host.stack().updateDocumentProperty("cornerRadius", radius)
            host.stack().updateDocumentProperty("backgroundCornerRadius", backgroundRadius)
            host.stack().endDragSession()
            selectArtboardTool()
            waitForControls(host)
            return host
        }

        function handle(host, target, corner) {
            const item = child(host, target + "RadiusHandle" + corner)
            verify(item.visible, target + " " + corner + " shows")
            return item
        }

        // From 20 on the crop and 30 on the background; a travel of (d, d) runs d x sqrt(2) along the
        // diagonal, a horizontal d runs d / sqrt(2) along it.
        function test_radiusDrag_data() {
            return [
                { tag: "outward gives 0", target: "inner", corner: 0, zoom: 1, travel: [-50, -50], property: "cornerRadius",
                  expected: 0 },
                { tag: "inward beyond the limit", target: "inner", corner: 0, zoom: 1, travel: [400, 400],
                  property: "cornerRadius", expected: 150 },
                { tag: "along the diagonal", target: "inner", corner: 0, zoom: 1, travel: [30, 30],
                  property: "cornerRadius", expected: 62 },
                { tag: "along the diagonal at zoom 2", target: "inner", corner: 0, zoom: 2, travel: [60, 60],
                  property: "cornerRadius", expected: 62 },
                { tag: "north-west, right grows", target: "inner", corner: 0, zoom: 1, travel: [30, 0],
                  property: "cornerRadius", expected: 41 },
                { tag: "north-east, left grows", target: "inner", corner: 1, zoom: 1, travel: [-30, 0],
                  property: "cornerRadius", expected: 41 },
                { tag: "north-east, right shrinks", target: "inner", corner: 1, zoom: 1, travel: [30, 0],
                  property: "cornerRadius", expected: 0 },
                { tag: "south-east, left grows", target: "inner", corner: 2, zoom: 1, travel: [-30, 0],
                  property: "cornerRadius", expected: 41 },
                { tag: "south-west, right grows", target: "inner", corner: 3, zoom: 1, travel: [30, 0],
                  property: "cornerRadius", expected: 41 },
                { tag: "south-west, down shrinks", target: "inner", corner: 3, zoom: 1, travel: [0, 20],
                  property: "cornerRadius", expected: 6 },
                { tag: "outer south-east", target: "outer", corner: 2, zoom: 1, travel: [-30, -30],
                  property: "backgroundCornerRadius", expected: 72 },
                { tag: "outer beyond its limit", target: "outer", corner: 0, zoom: 1, travel: [400, 400],
                  property: "backgroundCornerRadius", expected: 200 }
            ]
        }

        function test_radiusDrag(data) {
            const host = hostWithRadii(20, 30, true)
            EditorSession.viewport.zoom = data.zoom
            const other = data.property === "cornerRadius" ? "backgroundCornerRadius" : "cornerRadius"
            const otherBefore = host.document[other]
            pressOn(handle(host, data.target, data.corner))
            dragBy(data.travel[0] / 2, data.travel[1] / 2)
            dragBy(data.travel[0], data.travel[1])
            compare(host.document[data.property], data.expected)
            releaseGesture()
            compare(host.document[data.property], data.expected)
            compare(host.document[other], otherBefore, "the other radius stays without Shift")
            verify(!host.overlay._cornerRadiusDragging)
        }

        // 500 is stored on a crop whose limit is 150: the drag starts from 150.
        function test_storedRadiusAboveTheLimit() {
            const host = hostWithRadii(500, 0, false)
            compare(host.overlay.effectiveCornerRadius, 150)
            drag(handle(host, "inner", 0), [[-30, -30]])
            compare(host.document.cornerRadius, 108)
        }

        function test_hoverChangesNothing() {
            const host = hostWithRadii(20, 30, true)
            const steps = fixture.undoTexts(host.document).length
            const item = handle(host, "inner", 0)
            mouseMove(item, item.width / 2, item.height / 2)
            mouseMove(item, item.width / 2 + 20, item.height / 2 + 20)
            compare(host.document.cornerRadius, 20)
            compare(fixture.undoTexts(host.document).length, steps)
        }

        // The linked radius is the dragged one times 1.4 (or divided by it), within its own limit.
        function test_shiftLinksTheOtherRadius_data() {
            return [
                { tag: "inner to 10", target: "inner", background: true, travel: [7, 7], radius: 10, linked: 14 },
                { tag: "outer to 14", target: "outer", background: true, travel: [10, 10], radius: 14, linked: 10 },
                { tag: "inner at its limit", target: "inner", background: true, travel: [400, 400], radius: 150,
                  linked: 200 },
                { tag: "outer at its limit", target: "outer", background: true, travel: [400, 400], radius: 200,
                  linked: 143 },
                { tag: "background off", target: "inner", background: false, travel: [7, 7], radius: 10, linked: 0 }
            ]
        }

        function test_shiftLinksTheOtherRadius(data) {
            const host = hostWithRadii(0, 0, data.background)
            const inner = data.target === "inner"
            // The linked radius is replaced, whatever it was.
            host.stack().updateDocumentProperty(inner ? "backgroundCornerRadius" : "cornerRadius", 33)
            host.stack().endDragSession()
            drag(handle(host, data.target, 0), [data.travel], Qt.ShiftModifier)
            compare(host.document[inner ? "cornerRadius" : "backgroundCornerRadius"], data.radius)
            compare(host.document[inner ? "backgroundCornerRadius" : "cornerRadius"], data.linked)
        }

        // Shift links from the move it is held in; its release leaves the last linked value. The whole
        // drag is one undo step that restores both radii.
        function test_shiftDuringTheDrag() {
            const host = hostWithRadii(0, 0, true)
            const steps = fixture.undoTexts(host.document).length
            pressOn(handle(host, "inner", 0))
            dragBy(7, 7)
            compare([host.document.cornerRadius, host.document.backgroundCornerRadius], [10, 0])
            dragBy(14, 14, Qt.ShiftModifier)
            compare([host.document.cornerRadius, host.document.backgroundCornerRadius], [20, 28])
            dragBy(21, 21)
            compare([host.document.cornerRadius, host.document.backgroundCornerRadius], [30, 28])
            releaseGesture()
            compare(fixture.undoTexts(host.document).length, steps + 1, "one undo step")
            host.stack().undo()
            compare([host.document.cornerRadius, host.document.backgroundCornerRadius], [0, 0])

            // The release ended the drag session: the next drag is a step of its own.
            drag(handle(host, "inner", 0), [[7, 7]])
            drag(handle(host, "inner", 0), [[7, 7]])
            compare(fixture.undoTexts(host.document).length, steps + 2)
            compare(host.document.cornerRadius, 20)
        }

        function test_whichHandlesShow_data() {
            return [
                { tag: "all", chrome: [], background: true, tool: true, crop: Qt.rect(100, 100, 400, 300), zoom: 1,
                  inner: [true, true, true, true], outer: [true, true, true, true] },
                { tag: "chrome hides the inner top handles", chrome: [0], background: true, tool: true,
                  crop: Qt.rect(100, 100, 400, 300), zoom: 1, inner: [false, false, true, true],
                  outer: [true, true, true, true] },
                { tag: "background off", chrome: [], background: false, tool: true, crop: Qt.rect(100, 100, 400, 300),
                  zoom: 1, inner: [true, true, true, true], outer: [false, false, false, false] },
                { tag: "without the tool", chrome: [], background: true, tool: false, crop: Qt.rect(100, 100, 400, 300),
                  zoom: 1, inner: [false, false, false, false], outer: [false, false, false, false] },
                // 5 x handleSize is 40 canvas pixels at zoom 1 and 20 at zoom 2; the background adds 100.
                { tag: "crop under 5 handles", chrome: [], background: true, tool: true, crop: Qt.rect(100, 100, 39, 300),
                  zoom: 1, inner: [false, false, false, false], outer: [true, true, true, true] },
                { tag: "crop of 5 handles at zoom 2", chrome: [], background: true, tool: true,
                  crop: Qt.rect(100, 100, 39, 300), zoom: 2, inner: [true, true, true, true],
                  outer: [true, true, true, true] },
                { tag: "both under 5 handles", chrome: [], background: true, tool: true, crop: Qt.rect(100, 100, 300, 10),
                  zoom: 0.25, inner: [false, false, false, false], outer: [false, false, false, false] }
            ]
        }

        function test_whichHandlesShow(data) {
            const host = makeHost()
            host.open(data.crop, 1)
            if (data.background)
                fixture.setBackground(host.document, 50)
            fixture.setWindowChrome(host.document, data.chrome)
            EditorSession.viewport.zoom = data.zoom
            if (data.tool)
                selectArtboardTool()
            for (let corner = 0; corner < 4; ++corner) {
                compare(child(host, "innerRadiusHandle" + corner).visible, data.inner[corner], "inner " + corner)
                compare(child(host, "outerRadiusHandle" + corner).visible, data.outer[corner], "outer " + corner)
            }
        }

        // The handle sits on its corner's diagonal, 1.5 handles in at radius 0 and 0.2929 per unit of
        // radius further.
        function test_handlePlacement() {
            const host = hostWithRadii(100, 0, true)
            const inner = handle(host, "inner", 2)
            const centre = inner.mapToItem(host.overlay, inner.width / 2, inner.height / 2)
            const inset = 1.5 * 8 + 100 * (1 - 0.7071)
            fuzzyCompare(centre.x, 400 - inset, 1e-6)
            fuzzyCompare(centre.y, 300 - inset, 1e-6)
            const outer = handle(host, "outer", 0)
            const outerCentre = outer.mapToItem(host.overlay, outer.width / 2, outer.height / 2)
            fuzzyCompare(outerCentre.x, -50 + 12, 1e-6)
            fuzzyCompare(outerCentre.y, -50 + 12, 1e-6)
        }

        // The crop and background controls fade out during the drag, and back after; the radius handles
        // stay.
        function test_otherControlsHideDuringTheDrag() {
            const host = hostWithRadii(20, 30, true)
            tryCompare(child(host, "outerHandleEast"), "opacity", 1)
            pressOn(handle(host, "inner", 3))
            dragBy(5, -5)
            verify(!host.overlay._artboardUIActive)
            tryCompare(child(host, "artboardArea"), "visible", false)
            tryCompare(child(host, "nineGrid"), "visible", false)
            tryCompare(child(host, "resizeHandleEast"), "visible", false)
            verify(!child(host, "outerArtboardBorder").visible)
            verify(!child(host, "outerHandleEast").visible)
            verify(!child(host, "repositionHandle").visible)
            verify(child(host, "innerRadiusHandle3").visible)
            verify(child(host, "outerRadiusHandle3").visible)
            releaseGesture()
            tryCompare(child(host, "artboardArea"), "opacity", 1)
            tryCompare(child(host, "nineGrid"), "opacity", 1)
            verify(child(host, "outerArtboardBorder").visible)
            verify(child(host, "repositionHandle").visible)
        }

        // Leaving the tool hides the handle under the pointer; the cancelled press ends the drag and its
        // drag session, and later moves change nothing.
        function test_cancelledPressEndsTheDrag() {
            const host = hostWithRadii(20, 30, true)
            const steps = fixture.undoTexts(host.document).length
            pressOn(handle(host, "inner", 0))
            dragBy(7, 7)
            compare(host.document.cornerRadius, 30)
            EditorSession.tools.selectedToolType = EditorTypes.ToolType.Select
            verify(!host.overlay._cornerRadiusDragging)
            dragBy(40, 40)
            compare(host.document.cornerRadius, 30)
            releaseGesture()
            selectArtboardTool()
            tryCompare(child(host, "artboardArea"), "opacity", 1)
            drag(handle(host, "inner", 0), [[-7, -7]])
            compare(host.document.cornerRadius, 20)
            compare(fixture.undoTexts(host.document).length, steps + 2, "the cancelled drag was a step of its own")
        }
    }
}
