import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components
import ".."

// The canvas's shadow budget on a real document: past it the shadows draw in paint order from the back
// as long as they fit and the rest draw none, a change that frees room (a delete, an undo, a shadow
// turned off, a layer, a larger budget) draws the next one again, and every annotation keeps its shadow
// in what a save writes.
Item {
    id: page
    width: 1400
    height: 1000

    AnnotationStage {
        id: stage
    }

    UiTestCase {
        name: "ShadowBudget"
        when: windowShown

        readonly property var budget: stage.annotationCanvas.shadowBudget
        property var ids: []
        property real defaultLimit: 0

        function initTestCase() {
            defaultLimit = budget.limit
        }

        function cleanup() {
            budget.limit = defaultLimit
            stage.close()
        }

        // Shadowed rectangles of one size, a row each, with room in the budget for `room` of their shadows.
        function openWith(count, room) {
            stage.open(fixture.newDocument(800, 600), 1)
            stage.initialize()
            ids = []
            for (let i = 0; i < count; ++i) {
                ids.push(stage.add("rectangle", { startPoint: Qt.point(0, 0), endPoint: Qt.point(60, 40),
                                                  position: Qt.point(20 + 70 * i, 100), shadowEnabled: true }))
            }
            budget.limit = room * allowance(ids[0]).bytes
        }

        function allowance(id) {
            return findChild(stage.wrapperOf(id), "shadowAllowance")
        }

        function drawsShadow(id) {
            const wrapper = stage.wrapperOf(id)
            return wrapper !== null && findChild(wrapper, "shadowEffect") !== null
        }

        // The rows, by their place in `ids`, whose shadows draw.
        function drawnRows() {
            return ids.map((id, row) => drawsShadow(id) ? row : -1).filter(row => row >= 0)
        }

        function shadowsKept() {
            return ids.every(id => !stage.model.hasAnnotation(id) || stage.model.getAnnotationObject(id).shadowEnabled)
        }

        function test_theBackmostShadowsThatFitDraw() {
            openWith(5, 3)
            verify(allowance(ids[0]).bytes > 100 * 1024, "a shadow's textures: " + allowance(ids[0]).bytes)
            tryCompare(budget, "full", true)
            tryVerify(() => drawnRows().length === 3, 2000, "three shadows fit: " + drawnRows())
            compare(drawnRows(), [0, 1, 2])
            verify(shadowsKept(), "every annotation keeps its shadow")
            compare(findChild(stage.wrapperOf(ids[4]), "baseRenderer").shadowActive, true)
        }

        function test_roomFreedDrawsTheNext_data() {
            return [
                { tag: "the first deleted", change: () => stage.stack.removeAnnotations([ids[0]]),
                  count: 5, drawn: [1, 2, 3], full: true },
                { tag: "an add undone", change: () => stage.stack.undo(), count: 4, drawn: [0, 1, 2], full: false },
                { tag: "a shadow turned off", count: 5, drawn: [0, 2, 3], full: true,
                  change: () => stage.stack.updateAnnotationProperty(ids[1], "shadowEnabled", false) },
                { tag: "the first raised to the top", count: 5, drawn: [1, 2, 3], full: true,
                  change: () => fixture.setLayer(stage.document, ids[0], 10) },
                { tag: "the last lowered to the bottom", count: 5, drawn: [0, 1, 4], full: true,
                  change: () => fixture.setLayer(stage.document, ids[4], -1) },
                { tag: "a larger budget", count: 5, drawn: [0, 1, 2, 3, 4], full: false,
                  change: () => { budget.limit *= 2 } }
            ]
        }

        function test_roomFreedDrawsTheNext(data) {
            openWith(data.count, 3)
            tryVerify(() => budget.full === data.count > 3 && drawnRows().length === 3, 2000, "drawn first: " + drawnRows())
            data.change()
            tryVerify(() => JSON.stringify(drawnRows()) === JSON.stringify(data.drawn) && budget.full === data.full,
                      2000, "drawn: " + drawnRows() + (budget.full ? ", full" : ""))
        }

        // What a save writes is read back as a loaded document gets it: the left-out shadows are still
        // there, and the same ones draw.
        function test_leftOutShadowsAreSaved() {
            openWith(5, 2)
            tryVerify(() => drawnRows().length === 2, 2000, "two shadows fit: " + drawnRows())
            verify(fixture.reloadAnnotations(stage.document))
            verify(shadowsKept(), "every annotation read back keeps its shadow")
            tryVerify(() => JSON.stringify(drawnRows()) === "[0,1]", 2000, "drawn again: " + drawnRows())
        }
    }
}
