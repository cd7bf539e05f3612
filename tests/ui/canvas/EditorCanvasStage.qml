import QtQuick
import com.orvendale.annotations
import com.orvendale.components

// The editor window's canvas content: the zoomable canvas with the annotation canvas inside it, bound and
// wired as the window does (gesture signals to the session, drags allowed by tool, the marquee drawn), and
// the window's request handling that turns the bus requests into commands on the document's stack.
CanvasStage {
    id: stage

    readonly property alias annotationCanvas: annotationCanvas
    readonly property alias marquee: marquee
    readonly property var model: document ? document.compositionModel : null
    readonly property var stack: document ? document.commandStack : null

    canvas.content: [
        AnnotationCanvas {
            id: annotationCanvas
            objectName: "annotationCanvas"
            anchors.fill: parent
            document: stage.document
            compositionModel: stage.model
            currentFrame: stage.document ? stage.document.currentFrame : 0
            zoomLevel: 1.0
            imageUrl: stage.canvas.backgroundImageUrl
            dimensions: stage.canvas.dimensions
            viewportWidth: stage.canvas.width
            viewportHeight: stage.canvas.height
            viewRect: stage.canvas.visibleContentRect
            dragEnabled: {
                if (EditorSession.isCreating && AnnotationToolManager.hasSelectedTool) {
                    const properties = AnnotationFactory.getProperties(
                        EditorTypes.toolTypeToString(EditorSession.tools.selectedToolType)) || {}
                    return (properties.requiredPoints || 0) > 1
                }
                return true
            }

            onDragStarted: (point) => EditorSession.handleDragStarted(point)
            onDragUpdated: (startPoint, currentPoint, distance, modifiers) =>
                EditorSession.handleDragUpdated(startPoint, currentPoint, distance, modifiers)
            onDragEnded: (startPoint, endPoint, modifiers) => EditorSession.handleDragEnded(startPoint, endPoint, modifiers)
            onClicked: (point) => EditorSession.handleClick(point)
        },
        Rectangle {
            id: marquee
            objectName: "marquee"
            visible: EditorSession.showSelectionUI && EditorSession.selection.isSelecting
            x: EditorSession.selection.selectionRect.x
            y: EditorSession.selection.selectionRect.y
            width: EditorSession.selection.selectionRect.width
            height: EditorSession.selection.selectionRect.height
            color: "transparent"
            border.width: 1
            border.color: Theme.colors.accent
            opacity: 0.8
        }
    ]

    // The window's own state that its request handling reads and writes.
    QtObject {
        id: editorWindow

        readonly property var document: stage.document
        property bool isArtboardResizing: false
        property var _pendingAnnotationProps: ({})
        property var _pendingDocumentProps: ({})

        function createMediaAnnotation(assetId, assetInfo) { return false }
        function openMediaDialog() {}
    }

    EditorRequestHandling {
        editor: editorWindow
    }

    // A new annotation through the command stack, which selects it; the stage leaves nothing selected.
    function add(type, properties) {
        stack.addAnnotation(type, properties, [])
        EditorSession.selection.clearDirectly()
        return model.data(model.index(model.rowCount() - 1, 0), 258)
    }

    function annotation(annotationId) {
        return model.getAnnotationObject(annotationId)
    }

    function findWrapper(repeater, annotationId) {
        for (let i = 0; i < repeater.count; ++i) {
            if (repeater.itemAt(i).annotationId === annotationId)
                return repeater.itemAt(i)
        }
        return null
    }

    function selected() {
        return Array.from(EditorSession.selection.selectedIds)
    }
}
