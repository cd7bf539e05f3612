import QtQuick
import com.orvendale.components

// What the editor window does with the session's requests, on a real document's command stack, and a
// record of every request raised on the bus, with its arguments.
Item {
    id: standIn

    property var document: null
    property var requests: []

    // The window's order on a new document: pixel ratio, session reset, tool manager reset, binding.
    function open(devicePixelRatio) {
        document = fixture.newDocument(800, 600, devicePixelRatio || 1.0)
        EditorSession.viewport.devicePixelRatio = devicePixelRatio || 1.0
        EditorSession.reset()
        AnnotationToolManager.reset()
        EditorSession.currentDocument = document
        requests = []
        analytics.clear()
        return document
    }

    function close() {
        EditorSession.currentDocument = null
        document = null
        fixture.release()
    }

    function record(name, args) {
        requests = requests.concat([{ name: name, args: args }])
    }

    function requestsNamed(name) {
        return requests.filter(request => request.name === name)
    }

    function requestNames() {
        return requests.map(request => request.name)
    }

    function eventsNamed(name) {
        return analytics.events.filter(event => event.name === name)
    }

    function stack() {
        return document.commandStack
    }

    function model() {
        return document.compositionModel
    }

    function annotation(id) {
        return model().getAnnotationObject(id)
    }

    function allIds() {
        return Array.from(model().getAnnotationIdsForFrame(0))
    }

    // Adds an annotation through the command stack the way a click-placed one is, and returns its id.
    function add(type, properties) {
        const before = allIds()
        stack().addAnnotation(type, properties || {}, EditorSession.selection.selectedIds)
        return allIds().filter(id => before.indexOf(id) < 0)[0]
    }

    Connections {
        target: EditorEvents

        function onAnnotationAddRequested(type, properties) {
            standIn.record("annotationAddRequested", [type, properties])
            standIn.stack().addAnnotation(type, properties, EditorSession.selection.selectedIds)
        }
        function onAnnotationStartRequested(type, properties) {
            standIn.record("annotationStartRequested", [type, properties])
            standIn.stack().startAddAnnotation(type, properties, EditorSession.selection.selectedIds)
        }
        function onAnnotationActiveUpdateRequested(properties) {
            standIn.record("annotationActiveUpdateRequested", [properties])
            standIn.stack().updateActiveAnnotation(properties)
        }
        function onAnnotationEndRequested() {
            standIn.record("annotationEndRequested", [])
            standIn.stack().endAddAnnotation()
        }
        function onStrokePointAdded(x, y) {
            standIn.record("strokePointAdded", [x, y])
            standIn.stack().addStrokePointToActive(x, y)
        }
        function onConstrainedStrokeUpdated(x1, y1, x2, y2) {
            standIn.record("constrainedStrokeUpdated", [x1, y1, x2, y2])
            standIn.stack().setConstrainedStroke(x1, y1, x2, y2)
        }
        function onAnnotationRemoveRequested(annotationId) {
            standIn.record("annotationRemoveRequested", [annotationId])
            standIn.stack().removeAnnotations([annotationId])
        }
        function onBackgroundClicked() { standIn.record("backgroundClicked", []) }
        function onClearSelectionRequested() { standIn.record("clearSelectionRequested", []) }
        function onSelectionRectangleCompleted(selectionRect) {
            standIn.record("selectionRectangleCompleted", [selectionRect])
        }
        function onDragSessionEnded(dragMode, targetId) { standIn.record("dragSessionEnded", [dragMode, targetId]) }
        function onEditFinished(annotationId, annotationType, value, canceled) {
            standIn.record("editFinished", [annotationId, annotationType, value, canceled])
        }
        function onAddToColorHistoryRequested(hex) { standIn.record("addToColorHistoryRequested", [hex]) }
    }
}
