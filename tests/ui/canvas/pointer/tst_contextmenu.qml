import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.analytics
import com.orvendale.annotations
import com.orvendale.components
import com.orvendale.platform
import ".."

// The right-click menu of an annotation with real presses on the editor's canvas content: what opens it,
// the items each type gets, and what every item does to the document, the selection and analytics.
Item {
    id: page
    width: 1500
    height: 1000

    EditorCanvasStage {
        id: stage
    }

    SignalSpy { id: favoriteRequests; target: EditorEvents; signalName: "addFavoriteColorRequested" }

    UiTestCase {
        name: "AnnotationContextMenu"
        when: windowShown

        readonly property var canvas: stage.annotationCanvas
        readonly property var menu: stage.annotationCanvas.annotationContextMenu
        readonly property var viewport: findChild(stage.canvas, "viewport")

        function init() {
            stage.open(fixture.newDocument(1200, 800, 1), 1)
            stage.initialize()
            EditorEvents.setZoomRequested(1, Qt.point(0, 0))
            EditorEvents.setPanRequested(Qt.point(0, 0))
            favoriteRequests.clear()
        }

        function cleanup() {
            menu.close()
            tryCompare(menu, "visible", false)
            EditorSession.eyedropperActive = false
            stage.close()
        }

        function addShape(type, x, y, extra) {
            return stage.add(type, Object.assign({ startPoint: Qt.point(0, 0), endPoint: Qt.point(100, 80),
                                                   position: Qt.point(x, y), fillStyle: 1 }, extra || {}))
        }

        function rightClick(x, y, modifiers) {
            mousePress(viewport, x, y, Qt.RightButton, modifiers || Qt.NoModifier)
            mouseRelease(viewport, x, y, Qt.RightButton, modifiers || Qt.NoModifier)
        }

        function menuItem(name) {
            for (let i = 0; i < menu.count; ++i) {
                if (menu.itemAt(i).objectName === name)
                    return menu.itemAt(i)
            }
            return null
        }

        // The rows that take room, top to bottom: "|" for a separator.
        function shownRows() {
            const rows = []
            for (let i = 0; i < menu.count; ++i) {
                const item = menu.itemAt(i)
                if (!item.visible)
                    continue
                verify(item.height > 0, item.objectName + " takes room")
                rows.push(item.objectName.endsWith("Separator") ? "|" : item.text)
            }
            for (let i = 0; i < menu.count; ++i) {
                if (!menu.itemAt(i).visible)
                    compare(menu.itemAt(i).height, 0, menu.itemAt(i).objectName + " takes no room")
            }
            return rows
        }

        function openOn(annotationId, x, y) {
            rightClick(x, y)
            tryCompare(menu, "opened", true)
            compare(menu.targetAnnotationId, annotationId)
        }

        function choose(name) {
            const item = menuItem(name)
            mouseClick(item)
            tryCompare(menu, "visible", false)
        }

        function test_itemsByType_data() {
            const layers = ["Bring to Front", "Send to Back", "|"]
            const color = ["Add color to favorites", "|"]
            return [
                { tag: "media", type: "media", rows: ["Flip Horizontal", "Flip Vertical", "|"].concat(layers,
                      ["Select all Media", "|", "Delete"]) },
                { tag: "redact", type: "redact", rows: ["Select all Redacts", "|", "Delete"] },
                { tag: "spotlight", type: "spotlight", rows: ["Select all Spotlights", "|", "Delete"] },
                { tag: "rectangle", type: "rectangle", rows: layers.concat(color, ["Select all Rectangles", "|", "Delete"]) },
                { tag: "sticky note", type: "sticky_note", rows: layers.concat(color, ["Select all Sticky_notes", "|", "Delete"]) },
                { tag: "no type", type: "", rows: layers.concat(color, ["Select all ", "|", "Delete"]) }
            ]
        }

        function test_itemsByType(data) {
            menu.show("some-id", data.type)
            tryCompare(menu, "opened", true)
            compare(shownRows(), data.rows)
        }

        function test_pluralDisplayName_data() {
            return [
                { type: "arrow", word: "Arrows" }, { type: "line", word: "Lines" },
                { type: "rectangle", word: "Rectangles" }, { type: "ellipse", word: "Ellipses" },
                { type: "text", word: "Texts" }, { type: "spotlight", word: "Spotlights" },
                { type: "redact", word: "Redacts" }, { type: "media", word: "Media" },
                { type: "counter", word: "Counters" }, { type: "sticky_note", word: "Sticky_notes" },
                { type: "pen", word: "Pens" }, { type: "highlight", word: "Highlights" }, { type: "", word: "" }
            ].map(row => Object.assign({ tag: row.type || "empty" }, row))
        }

        function test_pluralDisplayName(data) {
            compare(menu.pluralDisplayName(data.type), data.word)
        }

        function test_rightPressOpensWithoutChangingTheSelection() {
            const first = addShape("rectangle", 100, 100)
            const second = addShape("ellipse", 400, 100)
            stage.stack.changeSelection([], [first])
            const undoSteps = fixture.undoCount(stage.document)
            openOn(second, 450, 140)
            compare(menu.targetAnnotationType, "ellipse")
            compare(stage.selected(), [first], "the selection stays")
            compare(fixture.undoCount(stage.document), undoSteps)
            compare(EditorSession.dragMode, EditorTypes.None, "no drag starts")
            compare(canvas.isDragging, false)
            // With a modifier it is the same.
            menu.close()
            tryCompare(menu, "visible", false)
            rightClick(150, 140, Qt.ShiftModifier)
            tryCompare(menu, "opened", true)
            compare(menu.targetAnnotationId, first)
            compare(stage.selected(), [first])
        }

        function test_rightPressThatOpensNothing_data() {
            return [
                { tag: "on the background", at: [700, 500] },
                { tag: "while panning", at: [150, 140], pan: true },
                { tag: "with the eyedropper", at: [150, 140], eyedropper: true }
            ]
        }

        function test_rightPressThatOpensNothing(data) {
            const box = addShape("rectangle", 100, 100)
            const undoSteps = fixture.undoCount(stage.document)
            if (data.pan)
                EditorSession.startPan()
            EditorSession.eyedropperActive = !!data.eyedropper
            rightClick(data.at[0], data.at[1])
            wait(80)
            compare(menu.visible, false)
            compare(stage.selected(), [])
            compare(fixture.undoCount(stage.document), undoSteps)
            EditorSession.endPan()
        }

        function test_showWhileOpenRetargets() {
            menu.show("first", "media")
            tryCompare(menu, "opened", true)
            const x = menu.x
            const y = menu.y
            menu.show("second", "redact")
            compare(menu.opened, true)
            compare(menu.x, x)
            compare(menu.y, y)
            compare(menu.targetAnnotationId, "second")
            compare(shownRows(), ["Select all Redacts", "|", "Delete"])
            menu.close()
            tryCompare(menu, "visible", false)
            compare(menu.targetAnnotationId, "second", "the target survives closing")
        }

        // Each item acts on the right-clicked annotation, which here is not the selected one.
        function test_itemActions_data() {
            return [
                { tag: "bring to front", item: "bringToFrontItem", event: "layer_changed",
                  properties: { action: "bring_to_front" }, undo: "Change Layer Order", layer: 3 },
                { tag: "send to back", item: "sendToBackItem", event: "layer_changed",
                  properties: { action: "send_to_back" }, undo: "Change Layer Order", layer: -1 },
                { tag: "select all", item: "selectAllItem", event: "select_all", properties: { type: "rectangle" },
                  undo: "Change Selection", selection: "rectangles" },
                { tag: "delete", item: "deleteItem", event: "annotation_deleted", properties: { count: "1" },
                  undo: "Remove Annotation", removed: true }
            ]
        }

        function test_itemActions(data) {
            const ellipse = addShape("ellipse", 100, 400)
            const target = addShape("rectangle", 100, 100)
            const other = addShape("rectangle", 400, 100)
            stage.stack.changeSelection([], [ellipse, other])
            openOn(target, 150, 140)
            analytics.clear()
            const undoSteps = fixture.undoCount(stage.document)
            choose(data.item)
            compare(fixture.undoCount(stage.document), undoSteps + 1)
            compare(stage.document.undoText, data.undo)
            const events = stage.eventsNamed(data.event)
            compare(events.length, 1)
            compare(events[0].properties, data.properties)
            for (const key in events[0].properties)
                compare(typeof events[0].properties[key], "string")
            if (data.layer !== undefined)
                compare(stage.model.data(stage.model.index(1, 0), 261), data.layer)
            if (data.selection === "rectangles")
                compare(stage.selected().sort(), [target, other].sort())
            else if (data.removed)
                compare(stage.selected(), [ellipse, other])
            else
                compare(stage.selected(), [ellipse, other], "the selection stays")
            compare(stage.model.hasAnnotation(target), !data.removed)
            compare(stage.model.hasAnnotation(other), true, "the other selected one stays")
        }

        function test_deleteInAMultiSelection() {
            const first = addShape("rectangle", 100, 100)
            const second = addShape("rectangle", 400, 100)
            stage.stack.changeSelection([], [first, second])
            openOn(first, 150, 140)
            choose("deleteItem")
            compare(stage.model.hasAnnotation(first), false)
            compare(stage.model.hasAnnotation(second), true)
            compare(stage.document.undoText, "Remove Annotation")
        }

        function test_flips_data() {
            return [
                { tag: "horizontal", item: "flipHorizontalItem", role: 263, undo: "Flip Horizontal", action: "flip_h" },
                { tag: "vertical", item: "flipVerticalItem", role: 264, undo: "Flip Vertical", action: "flip_v" }
            ]
        }

        function test_flips(data) {
            const assetId = fixture.importAsset(stage.document, "quadrants", 100, 80)
            const media = stage.add("media", { assetId: assetId, startPoint: Qt.point(0, 0), endPoint: Qt.point(100, 80),
                                               position: Qt.point(100, 100) })
            openOn(media, 150, 140)
            analytics.clear()
            choose(data.item)
            compare(stage.model.data(stage.model.index(0, 0), data.role), true)
            compare(stage.document.undoText, data.undo)
            compare(stage.eventsNamed("ui_action").map(event => event.properties), [{ action: data.action }])
        }

        function test_favoriteColor_data() {
            return [
                { tag: "opaque", color: "#ff8000", hex: "#FF8000" },
                { tag: "translucent", color: "#80ff0000", hex: "#80FF0000" }
            ]
        }

        function test_favoriteColor(data) {
            const box = addShape("rectangle", 100, 100, { color: data.color })
            SettingsManager.favoriteColors = []
            openOn(box, 150, 140)
            analytics.clear()
            choose("addFavoriteColorItem")
            compare(favoriteRequests.count, 1)
            compare(favoriteRequests.signalArguments[0][0], data.hex)
            compare(SettingsManager.favoriteColors, [data.hex])
            compare(stage.eventsNamed("ui_action").map(event => event.properties), [{ action: "add_favorite" }],
                    "the window records the addition, the menu nothing")
        }

        function test_favoriteColorOfAGoneAnnotation() {
            const box = addShape("rectangle", 100, 100)
            openOn(box, 150, 140)
            stage.stack.removeAnnotations([box])
            analytics.clear()
            choose("addFavoriteColorItem")
            compare(favoriteRequests.count, 0)
            compare(analytics.events.length, 0)
        }

        function test_undoAndRedoCloseTheMenu_data() {
            return [
                { tag: "undo", signal: "undoRequested" },
                { tag: "redo", signal: "redoRequested" }
            ]
        }

        function test_undoAndRedoCloseTheMenu(data) {
            const box = addShape("rectangle", 100, 100)
            addShape("rectangle", 400, 100)
            if (data.signal === "redoRequested")
                stage.document.undo()
            openOn(box, 150, 140)
            let openWhenChanged = null
            const probe = () => { if (openWhenChanged === null) openWhenChanged = menu.opened }
            stage.stack.annotationRemoved.connect(probe)
            stage.stack.annotationAdded.connect(probe)
            EditorEvents[data.signal]()
            stage.stack.annotationRemoved.disconnect(probe)
            stage.stack.annotationAdded.disconnect(probe)
            compare(openWhenChanged, false, "closed before the document changed")
            tryCompare(menu, "visible", false)
        }
    }
}
