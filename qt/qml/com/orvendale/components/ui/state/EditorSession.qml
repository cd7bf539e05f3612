pragma Singleton
import QtQuick
import com.orvendale.analytics
import com.orvendale.annotations
import com.orvendale.document
import com.orvendale.export
// By folder, not by module: importing its own module makes a singleton wait on every other one.
import "../components"
import "../utils"

// The editor's transient state, shared by every editor window and the settings window: the document
// shown, viewport, selection, tool, gesture, edit, export choices and last-used tool values. None of
// it is saved with a document.
QtObject {
    id: root

    readonly property var toolShortcuts: ({
        [EditorTypes.Select]: "V",
        [EditorTypes.Arrow]: "A",
        [EditorTypes.Line]: "L",
        [EditorTypes.Pen]: "P",
        [EditorTypes.Highlight]: "H",
        [EditorTypes.Text]: "T",
        [EditorTypes.Rectangle]: "R",
        [EditorTypes.Ellipse]: "O",
        [EditorTypes.Counter]: "C",
        [EditorTypes.Spotlight]: "S",
        [EditorTypes.Redact]: "X",
        [EditorTypes.Artboard]: "B",
        [EditorTypes.StickyNote]: "N",
        [EditorTypes.Timeline]: "F"
    })

    property Document currentDocument: null
    readonly property color backgroundColor: documentBackgroundColor()
    property Item combinedImageItem: null
    property real exportScale: 1.0
    // The resolution the user picked for exports; 0 until then, when the editor's screen's ratio holds.
    property real exportDpi: 0
    property string exportFormat: "PNG"
    property bool toolOptionPopupOpen: false
    property bool isExporting: ExportManager.isExporting
    property bool eyedropperActive: false
    // Selection overlays never appear in exported images or thumbnails.
    readonly property bool showSelectionUI: !isExporting && !(currentDocument && currentDocument.isCapturingThumbnail)

    readonly property EditorViewportState viewport: EditorViewportState {}
    readonly property EditorSelectionState selection: EditorSelectionState { session: root }
    readonly property EditorDrawingState drawing: EditorDrawingState {}
    readonly property EditorUiState ui: EditorUiState {}
    readonly property EditorToolsState tools: EditorToolsState {}
    readonly property EditorEditingState editing: EditorEditingState { session: root }
    readonly property EditorColorsState colors: EditorColorsState {}
    readonly property EditorGestures gestures: EditorGestures { session: root }

    property bool isTemporarilyPanning: false
    property int previousToolBeforePan: EditorTypes.Select
    readonly property bool isPanning: tools.selectedToolType === EditorTypes.Pan || isTemporarilyPanning
    readonly property bool isSelecting: tools.selectedToolType === EditorTypes.Select
    readonly property bool isCreating: isCreationTool(tools.selectedToolType)

    property int dragMode: EditorTypes.None
    property string dragTarget: ""
    property string dragControlPoint: ""
    property point dragOriginalPosition: Qt.point(0, 0)
    property rect dragOriginalBounds: Qt.rect(0, 0, 0, 0)
    property point dragAccumulatedDelta: Qt.point(0, 0)

    // The decorative title bar above the crop, in canvas pixels: 28 logical pixels for the macOS
    // style, 32 for the Windows style, at the capture's pixel ratio.
    readonly property int chromeHeight: {
        const chrome = currentDocument ? currentDocument.windowChrome : null
        const indices = chrome && chrome.indices ? chrome.indices : []
        if (indices.length === 0)
            return 0
        const base = indices[0] === 1 ? 32 : 28
        return Math.round(base * (viewport.devicePixelRatio || 1.0))
    }
    property real aspectRatio: 0
    property rect aspectReferenceBounds: Qt.rect(0, 0, 0, 0)
    readonly property var aspectRatioPresets: [
        { label: "Freeform", ratio: 0 },
        { label: "Ultra Wide (21:9)", ratio: 21 / 9 },
        { label: "Widescreen (16:9)", ratio: 16 / 9 },
        { label: "Landscape (4:3)", ratio: 4 / 3 },
        { label: "Classic (5:4)", ratio: 5 / 4 },
        { label: "Wide (3:2)", ratio: 3 / 2 },
        { label: "Square (1:1)", ratio: 1 },
        { label: "Standard (4:5)", ratio: 4 / 5 },
        { label: "Portrait (3:4)", ratio: 3 / 4 },
        { label: "Tall (2:3)", ratio: 2 / 3 },
        { label: "Vertical (9:16)", ratio: 9 / 16 }
    ]

    onCurrentDocumentChanged: bindDocument()
    Component.onCompleted: bindDocument()

    function documentBackgroundColor() {
        const color = currentDocument ? currentDocument.backgroundColor : undefined
        return color !== undefined && color !== null && color.valid !== false ? color : "#1a1a1a"
    }

    function compositionModel() {
        return currentDocument ? currentDocument.compositionModel : null
    }

    function commandStack() {
        return currentDocument ? currentDocument.commandStack : null
    }

    // The shell's analytics are read as an event is recorded: they may come after the session.
    function recordEvent(name: var, properties: var): var {
        // qmllint disable unqualified
        const sink = typeof analytics !== "undefined" ? analytics : null
        // qmllint enable unqualified
        if (!sink)
            return
        if (properties === undefined)
            sink.recordEvent(name)
        else
            sink.recordEvent(name, properties)
    }

    function bindDocument() {
        AnnotationToolManager.currentDocument = currentDocument
        AnnotationToolManager.currentSelection = selection
        applyCanvasSize()
    }

    function applyCanvasSize() {
        SizeConstraints.canvasWidth = currentDocument ? (currentDocument.canvasWidth || 0) : 0
        SizeConstraints.canvasHeight = currentDocument ? (currentDocument.canvasHeight || 0) : 0
    }

    function isCreationTool(toolType: var): var {
        return EditorTypes.toolTypeToString(toolType) !== ""
    }

    function toolTooltip(toolType: var, name: var): var {
        const key = toolShortcuts[toolType]
        return key ? name + " (" + key + ")" : name
    }

    function toolTypeToAnalyticsValue(toolType: var): var {
        switch (Number(toolType)) {
        case EditorTypes.Select: return AnalyticsEvents.valSelect
        case EditorTypes.Arrow: return AnalyticsEvents.valArrow
        case EditorTypes.Line: return AnalyticsEvents.valLine
        case EditorTypes.Text: return AnalyticsEvents.valText
        case EditorTypes.StickyNote: return AnalyticsEvents.valStickyNote
        case EditorTypes.Rectangle: return AnalyticsEvents.valRectangle
        case EditorTypes.Ellipse: return AnalyticsEvents.valEllipse
        case EditorTypes.Spotlight: return AnalyticsEvents.valSpotlight
        case EditorTypes.Redact: return AnalyticsEvents.valRedact
        case EditorTypes.Pen: return AnalyticsEvents.valPen
        case EditorTypes.Highlight: return AnalyticsEvents.valHighlight
        case EditorTypes.Media: return AnalyticsEvents.valMedia
        case EditorTypes.Counter: return AnalyticsEvents.valCounter
        case EditorTypes.Pan: return AnalyticsEvents.valPan
        default: return EditorTypes.toolTypeToString(toolType)
        }
    }

    // Back to the start state for a new document; the export choices, aspect lock, viewport size and
    // the other flags carry over.
    function reset() {
        viewport.zoom = 1.0
        viewport.pan = Qt.point(0, 0)
        selection.clearDirectly()
        selection.isSelecting = false
        tools.selectedToolType = EditorTypes.Select
        drawing.completeDrawing()
        ui.propertiesPanelVisible = false
        ui.layersPanelVisible = false
        tools.lastUsedProperties = {}
    }

    function debugInfo() {
        const category = "EditorSession"
        Logger.debug(category, "State debug info:")
        Logger.debug(category, "Viewport zoom: " + viewport.zoom + ", pan: (" + viewport.pan.x + ", " + viewport.pan.y + ")")
        Logger.debug(category, "Selected ids: " + JSON.stringify(selection.selectedIds))
        Logger.debug(category, "isPanning: " + isPanning + ", isSelecting: " + isSelecting + ", isCreating: "
                     + isCreating + ", dragMode: " + dragMode)
        Logger.debug(category, "Drawing active: " + drawing.isActive)
    }

    function startPan() {
        if (isTemporarilyPanning)
            return
        previousToolBeforePan = tools.selectedToolType
        isTemporarilyPanning = true
    }

    // A tool chosen while the pan was held is undone, unless it is the Pan tool.
    function endPan() {
        if (!isTemporarilyPanning)
            return
        isTemporarilyPanning = false
        if (tools.selectedToolType !== EditorTypes.Pan)
            tools.selectedToolType = previousToolBeforePan
    }

    function startDrag(mode: var, targetId: var, controlPointId: var) {
        dragMode = mode === undefined ? EditorTypes.None : mode
        dragTarget = targetId === undefined ? "" : targetId
        dragControlPoint = controlPointId === undefined ? "" : controlPointId
        dragAccumulatedDelta = Qt.point(0, 0)
    }

    // The next continuous edit after a drag starts an undo step of its own.
    function endDrag() {
        EditorEvents.dragSessionEnded(dragMode, dragTarget)
        dragMode = EditorTypes.None
        dragTarget = ""
        dragControlPoint = ""
        dragOriginalPosition = Qt.point(0, 0)
        dragOriginalBounds = Qt.rect(0, 0, 0, 0)
        dragAccumulatedDelta = Qt.point(0, 0)
        const stack = commandStack()
        if (stack)
            stack.endDragSession()
    }

    function isDragging() {
        return dragMode !== EditorTypes.None
    }

    function handleDragStarted(point: var) {
        gestures.handleDragStarted(point)
    }

    function handleDragUpdated(startPoint: var, currentPoint: var, distance: var, modifiers: var) {
        gestures.handleDragUpdated(startPoint, currentPoint, distance, modifiers)
    }

    function handleDragEnded(startPoint: var, endPoint: var, modifiers: var) {
        gestures.handleDragEnded(startPoint, endPoint, modifiers)
    }

    function handleClick(point: var) {
        gestures.handleClick(point)
    }

    function completeEditIfAny() {
        if (editing.editingAnnotationId !== "")
            editing.completeEditing()
    }

    function selectTool(toolType: var) {
        completeEditIfAny()
        // The tool manager rebuilds its options for the new tool and must find no selection then.
        if (isCreationTool(toolType) || toolType === EditorTypes.Artboard)
            selection.clear()
        tools.selectedToolType = toolType
        recordEvent(AnalyticsEvents.toolSelected, { [AnalyticsEvents.keyTool]: toolTypeToAnalyticsValue(toolType) })
    }

    function startEditRequested(annotationId: var): var {
        Logger.debug("EditorSession", "onEditRequested called for annotation " + Logger.quoted(annotationId))
        const model = compositionModel()
        const annotation = model ? model.getAnnotationObject(annotationId) : null
        if (!annotation)
            return
        let value
        const type = annotation.type
        if (type === EditorTypes.textType || type === EditorTypes.stickyNoteType)
            value = annotation.text || ""
        else if (type === EditorTypes.penType || type === EditorTypes.highlightType)
            value = true
        if (value === undefined) {
            Logger.debug("EditorSession", "Warning: annotation " + Logger.quoted(annotationId) + " not found in model or unsupported type")
            return
        }
        selection.clear()
        selection.select(annotationId, false)
        const keyboard = annotation.spec().needsKeyboardFocus
        Logger.debug("EditorSession", "Starting editing for annotation " + Logger.quoted(annotationId) + ", type: " + type
                     + ", keyboardFocus: " + keyboard)
        editing.startEditing(annotationId, value, keyboard)
    }

    // An empty committed or cancelled text is removed; sticky notes and click-ended edits never are.
    function finishEdit(annotationId: var, annotationType: var, value: var, canceled: var) {
        let remove = false
        const model = compositionModel()
        const annotation = model ? model.getAnnotationObject(annotationId) : null
        const text = value === undefined || value === null ? "" : String(value)
        if (annotation && annotation.type === annotationType
                && EditorTypes.stringToToolType(annotationType) === EditorTypes.Text && text.trim() === "") {
            remove = true
            EditorEvents.annotationRemoveRequested(annotationId)
        }
        if (canceled) {
            editing.cancelEditing()
            return
        }
        editing.completeEditing()
        if (!remove && !selection.isSelected(annotationId))
            selection.select(annotationId, false)
    }

    readonly property Connections busListener: Connections {
        target: EditorEvents

        function onCombinedImageChanged(combinedImage: Item): void { root.combinedImageItem = combinedImage }
        function onExportScaleChangeRequested(newScale: real): void { root.exportScale = newScale }
        function onExportDpiChangeRequested(newDpi: real): void { root.exportDpi = newDpi }
        function onExportFormatChangeRequested(newFormat: string): void { root.exportFormat = newFormat }

        function onZoomRequested(factor: real, anchor: point): void { root.viewport.zoomTo(root.viewport.zoom * factor, anchor) }
        function onSetZoomRequested(zoom: real, anchor: point): void { root.viewport.zoomTo(zoom, anchor) }
        function onPanRequested(delta: point): void {
            root.viewport.pan = Qt.point(root.viewport.pan.x + delta.x, root.viewport.pan.y + delta.y)
        }
        function onSetPanRequested(position: point): void { root.viewport.pan = position }
        function onFitToViewRequested(width: real, height: real, viewWidth: real, viewHeight: real): void {
            root.viewport.fitAndCenter(width, height, viewWidth, viewHeight)
        }
        function onResetViewRequested() { root.viewport.resetView() }
        function onCenterOnSelectionRequested(selectionRect: rect, viewWidth: real, viewHeight: real): void {
            root.viewport.centerOn(selectionRect, viewWidth, viewHeight)
        }
        function onViewportSizeChanged(width: real, height: real): void {
            root.viewport.viewportWidth = width
            root.viewport.viewportHeight = height
        }

        function onAnnotationClicked(annotationId: string, multiSelect: bool): void {
            root.selection.leaveFrameTools()
            if (multiSelect)
                root.selection.toggle(annotationId, true)
            else
                root.selection.select(annotationId, false)
        }
        function onBackgroundClicked() {
            const editedId = root.editing.editingAnnotationId
            if (editedId !== "")
                EditorEvents.editFinished(editedId, "", "", false)
            root.selection.leaveFrameTools()
            EditorEvents.clearSelectionRequested()
        }
        function onClearSelectionRequested() { root.selection.clear() }
        function onSelectAllByTypeRequested(annotationType: string): void { root.selection.selectAllOfType(annotationType) }

        function onSelectModeRequested() {
            root.completeEditIfAny()
            root.tools.selectedToolType = EditorTypes.Select
            root.recordEvent(AnalyticsEvents.toolSelected, { [AnalyticsEvents.keyTool]: AnalyticsEvents.valSelect })
        }
        function onToolRequested(toolType: string): void { root.selectTool(parseInt(toolType, 10)) }
        function onToolDeselected() { root.tools.selectedToolType = EditorTypes.Select }
        function onEditRequested(annotationId: string): void { root.startEditRequested(annotationId) }
        function onEditFinished(annotationId: string, annotationType: string, value: var, canceled: bool): void {
            root.finishEdit(annotationId, annotationType, value, canceled)
        }
    }

    readonly property Connections compositionListener: Connections {
        target: root.compositionModel()

        function onAnnotationRemoved(annotationId: string): void {
            if (root.editing.isEditing(annotationId))
                root.editing.cancelEditing()
            root.selection.forget(annotationId)
        }
    }

    readonly property Connections commandStackListener: Connections {
        target: root.commandStack()

        function onSelectionChangeRequested(ids: var): void { root.selection.updateSelection(ids) }
        function onAddAnnotationStarted(annotationId: string): void { root.drawing.activeCreatingAnnotationId = annotationId }
        function onAddAnnotationEnded(annotationId: string): void { root.drawing.activeCreatingAnnotationId = "" }
        // A creation cancelled from outside the gesture (Escape) returns the gesture to idle, so that
        // the next drag creates again.
        function onAddAnnotationCancelled(annotationId: string): void { root.drawing.completeDrawing() }
    }

    readonly property Connections toolManagerListener: Connections {
        target: AnnotationToolManager

        function onGlobalLastUsedUpdateRequested(propertyName: string, value: var): void {
            root.tools.updateGlobalLastUsed(propertyName, value)
        }
    }

    readonly property Connections selectionListener: Connections {
        target: root.selection

        function onSelectionChanged() {
            AnnotationToolManager.currentSelection = root.selection
            const editedId = root.editing.editingAnnotationId
            if (editedId !== "" && root.selection.selectedIds.indexOf(editedId) < 0)
                root.editing.completeEditing()
        }
    }

    readonly property Connections canvasListener: Connections {
        target: root.currentDocument

        function onCanvasSizeChanged() { root.applyCanvasSize() }
    }
}
