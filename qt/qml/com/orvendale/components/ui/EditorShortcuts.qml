pragma ComponentBehavior: Bound
import QtQuick
import QtQuick as QQ
import com.orvendale.analytics
import com.orvendale.annotations
import com.orvendale.document
import com.orvendale.components

// Every key the editor window answers, in one place. Window-scope keys act while the editor is active and
// no popup is open over it; application-scope keys also reach through popups and the close dialog. The
// menus bind no keys of their own.
Item {
    id: shortcuts

    required property var editor

    readonly property Document document: editor ? editor.document : null
    readonly property bool hasDocument: !!document
    readonly property bool notEditing: EditorSession.editing.editingAnnotationId === ""
    readonly property bool hasSelection: EditorSession.selection.selectedIds.length > 0
    readonly property bool waitingToClose: !!editor && editor.unsavedChangesDialog.waitingForSave
    readonly property bool artboardTool: EditorSession.tools.selectedToolType === EditorTypes.Artboard

    function deleteSelection() {
        const stack = document ? document.commandStack : null
        if (!stack)
            return
        const ids = EditorSession.selection.selectedIds
        EditorSession.recordEvent(AnalyticsEvents.annotationDeleted, { [AnalyticsEvents.keyCount]: String(ids.length) })
        stack.removeAnnotations(ids)
        EditorSession.selection.clear()
    }

    function selectAll() {
        EditorSession.selection.selectAll()
        EditorSession.recordEvent(AnalyticsEvents.selectAll, { [AnalyticsEvents.keyType]: "all" })
    }

    // In the document's order, whatever order they were selected in, so that a paste keeps it.
    function copySelection() {
        const ids = EditorSession.selection.selectedIds
        document.clipboardManager.copyAnnotations(document.compositionModel.inRowOrder(ids))
        EditorSession.recordEvent(AnalyticsEvents.clipboardOperation, {
            [AnalyticsEvents.keyAction]: AnalyticsEvents.valCopy,
            [AnalyticsEvents.keyAnnotationCount]: String(ids.length)
        })
    }

    // Annotations on the clipboard win over an image; with neither nothing happens.
    function paste() {
        const clipboard = document.clipboardManager
        if (clipboard && clipboard.hasClipboardAnnotations()) {
            const pasted = clipboard.pasteAnnotations(EditorSession.selection.selectedIds)
            EditorSession.recordEvent(AnalyticsEvents.clipboardOperation, {
                [AnalyticsEvents.keyAction]: AnalyticsEvents.valPasteAnnotations,
                [AnalyticsEvents.keyAnnotationCount]: String(pasted.length)
            })
            return
        }
        const assets = document.assetManager
        if (assets && assets.hasClipboardImage()) {
            EditorEvents.mediaPasteRequested()
            EditorSession.recordEvent(AnalyticsEvents.clipboardOperation,
                                      { [AnalyticsEvents.keyAction]: AnalyticsEvents.valPasteImage })
        }
    }

    function chooseTool(toolType: int): void {
        if (toolType === EditorTypes.Select)
            EditorEvents.selectModeRequested()
        else
            EditorEvents.toolRequested(String(toolType))
    }

    // The first case that applies acts: eyedropper, artboard tool, a creation in progress, the selection.
    function runEscapeCascade() {
        if (EditorSession.eyedropperActive) {
            EditorSession.eyedropperActive = false
        } else if (artboardTool) {
            EditorEvents.selectModeRequested()
        } else if (EditorSession.isCreating && EditorSession.drawing.isActive) {
            if (document && document.commandStack)
                document.commandStack.cancelAddAnnotation()
            EditorSession.recordEvent(AnalyticsEvents.annotationCreationCancelled, {
                [AnalyticsEvents.keyTool]: EditorSession.toolTypeToAnalyticsValue(EditorSession.tools.selectedToolType)
            })
            EditorEvents.selectModeRequested()
        } else if (hasSelection) {
            EditorEvents.clearSelectionRequested()
        }
    }

    // Return confirms the artboard unless a text field of the window has the key; a focused field is Qt
    // Quick's text input, named apart from the module's own TextInput component.
    function returnConfirmsArtboard() {
        const focused = editor ? editor.activeFocusItem : null
        return artboardTool && !(focused && (focused.isDimensionInput === true || focused instanceof QQ.TextInput))
    }

    Shortcut {
        objectName: "saveShortcut"
        sequences: ShortcutKeys.standardKeys(StandardKey.Save)
        context: Qt.ApplicationShortcut
        enabled: shortcuts.editor.canSave
        onActivated: shortcuts.document.saveWithThumbnailAsync(shortcuts.editor.zoomableCanvas.exportableContent)
    }

    Shortcut {
        objectName: "saveAsShortcut"
        sequences: ShortcutKeys.standardKeys(StandardKey.SaveAs, "Ctrl+Shift+S")
        context: Qt.ApplicationShortcut
        enabled: shortcuts.hasDocument
        onActivated: EditorMenuModel.saveAs()
    }

    Shortcut {
        objectName: "closeShortcut"
        sequence: "Ctrl+W"
        onActivated: shortcuts.editor.close()
    }

    // While the close dialog waits for a save, Escape drops the close; the window's Escape below stands
    // aside meanwhile, as two enabled shortcuts on one key would both stay silent.
    Shortcut {
        objectName: "dismissCloseShortcut"
        sequence: "Escape"
        context: Qt.ApplicationShortcut
        enabled: shortcuts.waitingToClose
        onActivated: shortcuts.editor.unsavedChangesDialog.dismiss()
    }

    Shortcut {
        objectName: "exportShortcut"
        sequence: "Ctrl+E"
        enabled: shortcuts.hasDocument
        onActivated: EditorMenuModel.exportImage()
    }

    Shortcut {
        objectName: "rotateClockwiseShortcut"
        sequence: "Ctrl+R"
        enabled: shortcuts.hasDocument
        onActivated: EditorMenuModel.rotateCW()
    }

    Shortcut {
        objectName: "rotateCounterClockwiseShortcut"
        sequence: "Ctrl+Shift+R"
        enabled: shortcuts.hasDocument
        onActivated: EditorMenuModel.rotateCCW()
    }

    Shortcut {
        objectName: "zoomInShortcut"
        sequence: "Ctrl+="
        onActivated: EditorMenuModel.zoomIn()
    }

    Shortcut {
        objectName: "zoomOutShortcut"
        sequence: "Ctrl+-"
        onActivated: EditorMenuModel.zoomOut()
    }

    Shortcut {
        objectName: "actualSizeShortcut"
        sequence: "Ctrl+0"
        onActivated: EditorMenuModel.actualSize()
    }

    Shortcut {
        objectName: "fitToWindowShortcut"
        sequence: "Ctrl+9"
        onActivated: EditorMenuModel.fitToWindow()
    }

    UndoRedoShortcuts {
        id: undoRedo
        document: shortcuts.document
    }

    Shortcut {
        objectName: "deleteShortcut"
        sequences: ShortcutKeys.standardKeys(StandardKey.Delete)
        enabled: shortcuts.hasDocument && shortcuts.hasSelection && shortcuts.notEditing
        onActivated: shortcuts.deleteSelection()
    }

    Shortcut {
        objectName: "backspaceShortcut"
        sequence: "Backspace"
        enabled: shortcuts.hasDocument && shortcuts.hasSelection && shortcuts.notEditing
        onActivated: shortcuts.deleteSelection()
    }

    Shortcut {
        objectName: "selectAllShortcut"
        sequences: ShortcutKeys.standardKeys(StandardKey.SelectAll)
        enabled: shortcuts.hasDocument && shortcuts.notEditing
        onActivated: shortcuts.selectAll()
    }

    Shortcut {
        objectName: "copyShortcut"
        sequences: ShortcutKeys.standardKeys(StandardKey.Copy)
        enabled: shortcuts.hasDocument && !!shortcuts.document.clipboardManager && shortcuts.hasSelection
                 && shortcuts.notEditing
        onActivated: shortcuts.copySelection()
    }

    Shortcut {
        objectName: "pasteShortcut"
        sequences: ShortcutKeys.standardKeys(StandardKey.Paste)
        enabled: shortcuts.hasDocument && shortcuts.notEditing
        onActivated: shortcuts.paste()
    }

    // One bare letter per tool, from the session's map that the tooltips read too.
    Instantiator {
        model: Object.keys(EditorSession.toolShortcuts)

        delegate: Shortcut {
            required property var modelData
            readonly property int toolType: Number(modelData)

            objectName: "toolShortcut" + modelData
            sequence: EditorSession.toolShortcuts[modelData]
            enabled: !EditorSession.editing.needsKeyboardFocus
            onActivated: shortcuts.chooseTool(toolType)
        }
    }

    Shortcut {
        objectName: "confirmArtboardShortcut"
        sequence: "Return"
        enabled: shortcuts.returnConfirmsArtboard()
        onActivated: EditorEvents.selectModeRequested()
    }

    Shortcut {
        objectName: "escapeShortcut"
        sequence: "Escape"
        enabled: shortcuts.notEditing && !shortcuts.waitingToClose
        onActivated: shortcuts.runEscapeCascade()
    }

    // Application scope so that it reaches through the colour popup, but only for the editor: the bare
    // letter must never turn the eyedropper on while the user types in another window.
    Shortcut {
        objectName: "eyedropperShortcut"
        sequence: "I"
        context: Qt.ApplicationShortcut
        enabled: shortcuts.editor.active && shortcuts.hasDocument && shortcuts.editor.toolbarContainer.isColorSelectorVisible
                 && shortcuts.notEditing && !shortcuts.editor.toolbarContainer.colorInputFocused
        onActivated: EditorSession.eyedropperActive = !EditorSession.eyedropperActive
    }
}
