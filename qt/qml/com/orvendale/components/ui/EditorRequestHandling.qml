import QtQuick
import com.orvendale.analytics
import com.orvendale.annotations
import com.orvendale.capture
import com.orvendale.document
import com.orvendale.platform
import com.orvendale.components

// The editor window's side of the bus: document requests become commands of the shown document's command
// stack, the stack's replies come back into the session, and continuous edits are recorded once per burst.
// Everything follows the window's current document.
Item {
    id: handling

    required property var editor

    readonly property Document document: editor ? editor.document : null
    readonly property DocumentCommandStack commandStack: document ? document.commandStack : null
    readonly property CaptureModel captureModel: document ? document.captureModel : null

    readonly property string _category: "Editor"

    function _selection(): var {
        return EditorSession.selection.selectedIds
    }

    // A single id arrives as a string; a list may be a list-like object rather than an array.
    function _idList(ids: var): var {
        return typeof ids === "string" ? [ids] : Array.from(ids)
    }

    // Halves go up: 2.5 -> 3, -2.5 -> -2.
    function _rounded(r: rect): rect {
        return Qt.rect(Math.round(r.x), Math.round(r.y), Math.round(r.width), Math.round(r.height))
    }

    function _logicalRounded(r: rect): rect {
        return _rounded(captureModel.toLogicalPixels(r))
    }

    // The asset info map's size.
    function _sizeText(info: var): string {
        return info.width + "x" + info.height
    }

    function _rectText(r: rect): string {
        return r.x + "," + r.y + " " + r.width + "x" + r.height
    }

    function addFavoriteColor(hex: string): void {
        if (SettingsManager.isFavoriteColor(hex)) {
            EditorEvents.showToast(qsTr("Favorites"), qsTr("Color already in favorites"), EditorTypes.ToastState.Info, 2000)
            return
        }
        if (SettingsManager.favoriteColors.length >= 6) {
            EditorEvents.showToast(qsTr("Favorites"), qsTr("Favorites full (max 6)"), EditorTypes.ToastState.Info, 2000)
            return
        }
        SettingsManager.addFavoriteColor(hex)
        EditorSession.recordEvent(AnalyticsEvents.uiAction, { [AnalyticsEvents.keyAction]: AnalyticsEvents.valAddFavorite })
    }

    function pasteMedia(): void {
        if (!document || !document.assetManager) {
            Logger.warn(_category, "Cannot paste media: no document or asset manager")
            return
        }
        EditorEvents.toolDeselected()
        const assets = document.assetManager
        const assetId = assets.importFromClipboard()
        if (!assetId) {
            Logger.warn(_category, "No image in clipboard or import failed")
            return
        }
        const info = assets.getAssetInfoMap(assetId)
        if (editor.createMediaAnnotation(assetId, info))
            Logger.info(_category, "Pasted media annotation from clipboard: " + _sizeText(info))
    }

    // Text and sticky notes go into typing once their creation is complete; strokes never do, and nothing
    // that undo or redo brings back does.
    function enterEditModeForNew(annotationId: string): void {
        Logger.debug(_category, "onAddAnnotationEnded called for annotation " + Logger.quoted(annotationId))
        const model = document ? document.compositionModel : null
        const annotation = model ? model.getAnnotationObject(annotationId) as Annotation : null
        if (!annotation)
            return
        const spec = annotation.spec()
        if (spec.editable && !spec.continuousDrawing) {
            Logger.debug(_category, "Triggering editRequested for editable annotation " + Logger.quoted(annotationId))
            EditorEvents.editRequested(annotationId)
        }
    }

    // Edge detection runs only for the artboard tool, and only for a frame without guides.
    function generateSnapGuidesIfNeeded(): void {
        if (EditorSession.tools.selectedToolType === EditorTypes.Artboard && captureModel
                && !captureModel.hasSnapGuides())
            captureModel.regenerateSnapGuides()
    }

    // The window's maps of the burst in progress: property name -> the annotation count of its last batch
    // update, and property name -> true.
    function recordPendingAnnotationProps(): void {
        const pending = editor._pendingAnnotationProps
        editor._pendingAnnotationProps = {}
        for (const key in pending) {
            EditorSession.recordEvent(AnalyticsEvents.annotationPropertyChanged,
                                      { [AnalyticsEvents.keySetting]: key, [AnalyticsEvents.keyCount]: pending[key] })
        }
    }

    function recordPendingDocumentProps(): void {
        const pending = editor._pendingDocumentProps
        editor._pendingDocumentProps = {}
        for (const key in pending)
            EditorSession.recordEvent(AnalyticsEvents.documentPropertyChanged, { [AnalyticsEvents.keySetting]: key })
    }

    Timer {
        id: annotationAnalyticsDebounce
        interval: 500
        onTriggered: handling.recordPendingAnnotationProps()
    }

    Timer {
        id: documentAnalyticsDebounce
        interval: 500
        onTriggered: handling.recordPendingDocumentProps()
    }

    // The stack stores the selected tool with its commands, to hint it back on undo and redo.
    Binding {
        target: handling.commandStack
        property: "currentToolType"
        value: EditorSession.tools.selectedToolType
        when: handling.commandStack !== null
        restoreMode: Binding.RestoreNone
    }

    Connections {
        target: handling.commandStack

        function onAddAnnotationEnded(annotationId: string): void { handling.enterEditModeForNew(annotationId) }
        function onToolSwitchHint(toolType: int): void { EditorSession.tools.selectedToolType = toolType }
        function onCurrentFrameChanged(frameIndex: int): void {
            EditorSession.recordEvent(AnalyticsEvents.frameChanged, { [AnalyticsEvents.keyFrameIndex]: String(frameIndex) })
        }
    }

    Connections {
        target: EditorSession.tools

        function onSelectedToolTypeChanged(): void { handling.generateSnapGuidesIfNeeded() }
    }

    Connections {
        target: handling.captureModel

        function onCurrentFrameChanged(): void { handling.generateSnapGuidesIfNeeded() }
    }

    Connections {
        target: EditorEvents

        function onMediaImportRequested(): void {
            if (!handling.document || !handling.document.assetManager) {
                Logger.warn(handling._category, "Cannot import media: no document or asset manager")
                return
            }
            EditorEvents.toolDeselected()
            handling.editor.openMediaDialog()
        }

        function onMediaPasteRequested(): void { handling.pasteMedia() }

        function onUndoRequested(): void {
            const doc = handling.document
            if (!doc || !doc.canUndo)
                return
            EditorEvents.dismissPopupsRequested()
            const text = doc.undoText
            doc.undo()
            EditorSession.recordEvent(AnalyticsEvents.undoRedo,
                                      { [AnalyticsEvents.keyAction]: AnalyticsEvents.valUndo, [AnalyticsEvents.keyType]: text })
        }

        function onRedoRequested(): void {
            const doc = handling.document
            if (!doc || !doc.canRedo)
                return
            EditorEvents.dismissPopupsRequested()
            const text = doc.redoText
            doc.redo()
            EditorSession.recordEvent(AnalyticsEvents.undoRedo,
                                      { [AnalyticsEvents.keyAction]: AnalyticsEvents.valRedo, [AnalyticsEvents.keyType]: text })
        }

        function onAnnotationMoveRequested(annotationIds: var, delta: point): void {
            const stack = handling.commandStack
            if (!stack)
                return
            if (typeof annotationIds === "string")
                stack.moveAnnotation(annotationIds, delta)
            else
                stack.batchMoveAnnotations(handling._idList(annotationIds), delta)
        }

        function onAnnotationAddRequested(type: string, properties: var): void {
            const stack = handling.commandStack
            if (!stack) {
                Logger.warn(handling._category, "Cannot add annotation: no document or commandStack")
                return
            }
            stack.addAnnotation(type, properties, handling._selection())
        }

        function onAnnotationStartRequested(type: string, properties: var): void {
            if (handling.commandStack)
                handling.commandStack.startAddAnnotation(type, properties, handling._selection())
        }

        function onAnnotationActiveUpdateRequested(properties: var): void {
            if (handling.commandStack)
                handling.commandStack.updateActiveAnnotation(properties)
        }

        function onAnnotationEndRequested(): void {
            if (handling.commandStack)
                handling.commandStack.endAddAnnotation()
        }

        function onStrokePointAdded(x: real, y: real): void {
            if (handling.commandStack)
                handling.commandStack.addStrokePointToActive(x, y)
        }

        function onConstrainedStrokeUpdated(x1: real, y1: real, x2: real, y2: real): void {
            if (handling.commandStack)
                handling.commandStack.setConstrainedStroke(x1, y1, x2, y2)
        }

        function onAnnotationRemoveRequested(annotationId: string): void {
            if (handling.commandStack)
                handling.commandStack.removeAnnotations([annotationId])
        }

        function onRotateFrameRequested(clockwise: bool): void {
            if (handling.commandStack)
                handling.commandStack.rotateFrame(clockwise)
        }

        function onFlipFrameRequested(horizontal: bool): void {
            if (handling.commandStack)
                handling.commandStack.flipFrame(horizontal)
        }

        // The view fits afterwards even when the reset changed nothing, so a far-dragged artboard is back.
        function onResetArtboardRequested(): void {
            if (!handling.commandStack)
                return
            handling.commandStack.resetArtboard()
            EditorEvents.fitToWindowRequested()
        }

        function onAnnotationFlipRequested(annotationId: string, horizontal: bool): void {
            if (handling.commandStack)
                handling.commandStack.flipAnnotation(annotationId, horizontal)
        }

        function onBringToFrontRequested(annotationId: string): void {
            if (handling.commandStack)
                handling.commandStack.bringToFront(annotationId)
        }

        function onSendToBackRequested(annotationId: string): void {
            if (handling.commandStack)
                handling.commandStack.sendToBack(annotationId)
        }

        function onAddFavoriteColorRequested(hex: string): void { handling.addFavoriteColor(hex) }
        function onAddToColorHistoryRequested(hex: string): void { SettingsManager.addToColorHistory(hex) }

        function onAnnotationUpdateRequested(annotationId: string, properties: var): void {
            const stack = handling.commandStack
            if (!stack)
                return
            for (const key in properties)
                stack.updateAnnotationProperty(annotationId, key, properties[key])
        }

        function onAnnotationBatchUpdateRequested(annotationIds: var, properties: var): void {
            const stack = handling.commandStack
            if (!stack)
                return
            const ids = handling._idList(annotationIds)
            for (const key in properties)
                stack.batchUpdateAnnotationProperty(ids, key, properties[key])
            for (const key in properties)
                handling.editor._pendingAnnotationProps[key] = String(ids.length)
            annotationAnalyticsDebounce.restart()
        }

        function onDocumentPropertyUpdateRequested(propertyName: string, value: var): void {
            const stack = handling.commandStack
            if (!stack)
                return
            stack.updateDocumentProperty(propertyName, value)
            handling.editor._pendingDocumentProps[propertyName] = true
            documentAnalyticsDebounce.restart()
        }

        function onArtboardDragStarted(originalBounds: rect): void { handling.editor.isArtboardResizing = true }

        function onArtboardBoundsUpdateRequested(originalBounds: rect, newBounds: rect): void {
            if (!handling.commandStack || !handling.captureModel)
                return
            handling.commandStack.updateArtboardDimensions(handling._logicalRounded(originalBounds),
                                                           handling._logicalRounded(newBounds))
        }

        // A commit always ends the resize look, also without a document, so that a new document never
        // opens blurred and dimmed.
        function onArtboardBoundsCommitted(originalBounds: rect, finalBounds: rect): void {
            handling.editor.isArtboardResizing = false
            if (!handling.commandStack)
                return
            handling.commandStack.endDragSession()
            Logger.debug(handling._category, "Artboard bounds committed: " + handling._rectText(originalBounds) + " → "
                         + handling._rectText(finalBounds))
            EditorSession.recordEvent(AnalyticsEvents.artboardResized, {})
        }

        function onBackgroundBoundsUpdateRequested(originalBounds: rect, newBounds: rect): void {
            if (handling.commandStack)
                handling.commandStack.updateBackgroundBounds(handling._rounded(originalBounds), handling._rounded(newBounds))
        }

        function onBackgroundBoundsCommitted(originalBounds: rect, finalBounds: rect): void {
            if (handling.commandStack)
                handling.commandStack.endDragSession()
        }

        function onCropRepositionCommitted(originalCrop: rect, newCrop: rect, fixedBackground: rect): void {
            if (!handling.commandStack || !handling.captureModel)
                return
            handling.commandStack.repositionCrop(handling._logicalRounded(originalCrop), handling._logicalRounded(newCrop),
                                                 handling._rounded(fixedBackground))
        }

        function onCropRepositionDragEnded(): void {
            if (handling.commandStack)
                handling.commandStack.endDragSession()
        }
    }
}
