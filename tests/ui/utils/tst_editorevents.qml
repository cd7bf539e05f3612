import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components

// The bus as components use it: raised values arrive in the declared types, showToast fills in what a
// caller leaves out, and nested raises are handled in full before the outer handler goes on.
UiTestCase {
    name: "EditorEvents"

    property var delivered: []

    Connections {
        target: EditorEvents
        function onToolRequested(toolType) { delivered.push(toolType) }
        function onEyedropperColorPicked(newColor) { delivered.push(newColor) }
        function onAnnotationBoundsUpdateRequested(annotationId, bounds, source) { delivered.push(bounds, source) }
        function onToastRequested(title, message, state, duration, dismissKey) {
            delivered.push([title, message, state, duration, dismissKey])
        }
    }

    function init() {
        delivered = []
    }

    function test_toolTypeArrivesAsItsDecimalText() {
        EditorEvents.toolRequested(EditorTypes.ToolType.Pen)
        compare(delivered.length, 1)
        compare(typeof delivered[0], "string")
        compare(delivered[0], "10")
        compare(EditorTypes.stringToToolType(EditorTypes.toolTypeToString(Number(delivered[0]))),
                EditorTypes.ToolType.Pen)
    }

    function test_hexTextArrivesAsColour() {
        EditorEvents.eyedropperColorPicked("#FF0000")
        compare(delivered.length, 1)
        verify(Qt.colorEqual(delivered[0], "red"))
        compare(delivered[0].r, 1)
        compare(delivered[0].a, 1)
    }

    // A mirrored drag's rectangle keeps its negative extent on the way through the bus.
    function test_boundsKeepTheirSigns() {
        EditorEvents.annotationBoundsUpdateRequested("a1", Qt.rect(10, 20, -30, -40), 5)
        compare(delivered[0], Qt.rect(10, 20, -30, -40))
        compare(delivered[1], 5)
    }

    function test_showToast_data() {
        return [
            { tag: "no arguments", args: [], expected: ["", "", 1, 0, ""] },
            { tag: "title only", args: ["Saved"], expected: ["Saved", "", 1, 0, ""] },
            { tag: "four arguments", args: ["OCR", "Adjust the artboard first.", 2, 3000],
              expected: ["OCR", "Adjust the artboard first.", 2, 3000, ""] },
            { tag: "five arguments", args: ["Artboard too large", "Limited to 5000 px.", 3, 8000, "maxArtboardSize"],
              expected: ["Artboard too large", "Limited to 5000 px.", 3, 8000, "maxArtboardSize"] },
            { tag: "success with the default length", args: ["Copied", "", EditorTypes.ToastState.Success, 0],
              expected: ["Copied", "", 0, 0, ""] }
        ]
    }

    function test_showToast(data) {
        EditorEvents.showToast.apply(EditorEvents, data.args)
        compare(delivered.length, 1)
        compare(delivered[0], data.expected)
        compare(typeof delivered[0][2], "number")
        compare(typeof delivered[0][3], "number")
    }

    function test_nestedRaisesAreHandledBeforeTheOuterHandlerReturns() {
        const order = []
        const outer = function() {
            order.push("background clicked")
            EditorEvents.editFinished("", "", "", false)
            EditorEvents.clearSelectionRequested()
            order.push("background handled")
        }
        const later = function() { order.push("second listener") }
        const onEditFinished = function() { order.push("edit finished") }
        const onClear = function() { order.push("selection cleared") }
        EditorEvents.backgroundClicked.connect(outer)
        EditorEvents.backgroundClicked.connect(later)
        EditorEvents.editFinished.connect(onEditFinished)
        EditorEvents.clearSelectionRequested.connect(onClear)

        EditorEvents.backgroundClicked()
        order.push("raise returned")

        EditorEvents.backgroundClicked.disconnect(outer)
        EditorEvents.backgroundClicked.disconnect(later)
        EditorEvents.editFinished.disconnect(onEditFinished)
        EditorEvents.clearSelectionRequested.disconnect(onClear)
        compare(order, ["background clicked", "edit finished", "selection cleared", "background handled",
                        "second listener", "raise returned"])
    }
}
