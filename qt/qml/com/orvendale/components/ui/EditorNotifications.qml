import QtQuick
import QtQuick.Templates as T
import com.orvendale.annotations
import com.orvendale.document
import com.orvendale.export
import com.orvendale.components

// The editor window's services and what it tells the user about them: the menu's Save As and Export
// dialogs, text recognition of the artboard, and toasts for the results and errors of recognition, the
// document's assets and clipboard, the export manager, and, once a document, the shadows the canvas's
// shadow budget leaves out. The toasts paint in the window's popup overlay, above every popup, a modal
// dialog and its dimming, and below the title strip, whose caption buttons they would otherwise cover.
Item {
    id: notifications

    required property var editor

    readonly property Document document: editor ? editor.document : null
    readonly property var recognition: typeof ocrService !== "undefined" ? ocrService : null
    readonly property alias toastManager: toastManager
    // The budget of the canvas's shadows.
    property ShadowBudget shadowBudget: null
    // The document whose shadows left out the user was last told of.
    property Document _shadowsToldFor: null

    function toast(title: string, message: string, state: int, duration: int): void {
        EditorEvents.showToast(title, message, state, duration)
    }

    function lineCountText(lineCount: int): string {
        return (lineCount === 1 ? qsTr("%1 line copied to clipboard.") : qsTr("%1 lines copied to clipboard.")).arg(lineCount)
    }

    function sizeText(size: var): string {
        return size.width + "x" + size.height
    }

    function tellOfShadowsLeftOut(): void {
        if (!shadowBudget || !shadowBudget.full || !document || _shadowsToldFor === document)
            return
        _shadowsToldFor = document
        toast(qsTr("Shadows Left Out"), shadowBudget.notice, EditorTypes.ToastState.Warning, 0)
    }

    // Only the artboard of the current frame is read; a selection of 1 px or less is refused here.
    function recognizeArtboard() {
        const capture = editor.captureModel
        if (!capture)
            return
        const rect = capture.nativeSelectionMask
        if (!rect || rect.width <= 1 || rect.height <= 1) {
            toast(qsTr("OCR"), qsTr("Adjust the artboard first."), EditorTypes.ToastState.Warning, 3000)
            return
        }
        if (recognition)
            recognition.performOcrOnFrameRegion(capture, capture.currentFrameIndex, rect, "editor_artboard")
    }

    ToastManager {
        id: toastManager
        objectName: "editorToasts"
        parent: notifications.T.Overlay.overlay
        anchors.fill: parent
        anchors.topMargin: notifications.editor.header ? notifications.editor.header.height : 0
        z: 10000
    }

    Connections {
        target: EditorMenuModel

        function onSaveAsRequested() { notifications.editor.openSaveAsDialog() }
        function onExportRequested() { notifications.editor.openExportDialog() }
    }

    Connections {
        target: EditorEvents

        function onOcrArtboardRequested() { notifications.recognizeArtboard() }
    }

    Connections {
        target: notifications.recognition
        ignoreUnknownSignals: true

        function onOcrCompleted(lineCount: int, charCount: int, sourceLabel: string): void {
            notifications.toast(qsTr("OCR"), notifications.lineCountText(lineCount), EditorTypes.ToastState.Success, 3500)
        }
        function onOcrFailed(reason: string, sourceLabel: string): void {
            notifications.toast(qsTr("OCR"), reason, EditorTypes.ToastState.Warning, 4000)
        }
    }

    Connections {
        target: notifications.document ? notifications.document.assetManager : null

        function onImageDownscaled(assetId: string, originalSize: var, newSize: var): void {
            notifications.toast(qsTr("Resized Large Image"),
                                qsTr("Image downscaled from %1 to %2").arg(notifications.sizeText(originalSize))
                                                                      .arg(notifications.sizeText(newSize)),
                                EditorTypes.ToastState.Warning, 0)
        }
        function onImportError(assetId: string, error: string): void {
            notifications.toast(qsTr("Import Failed"), error, EditorTypes.ToastState.Error, 0)
        }
    }

    Connections {
        target: notifications.document ? notifications.document.clipboardManager : null

        function onPasteError(reason: string): void {
            notifications.toast(qsTr("Paste Failed"), reason, EditorTypes.ToastState.Error, 4000)
        }
    }

    Connections {
        target: notifications.shadowBudget

        function onFullChanged() { notifications.tellOfShadowsLeftOut() }
    }

    Connections {
        target: ExportManager

        function onExportCompleted(destination: string): void {
            if (destination === "clipboard")
                notifications.toast(qsTr("Copied"), qsTr("Copied to clipboard"), EditorTypes.ToastState.Success, 2000)
        }
        function onExportFailed(error: string): void {
            notifications.toast(qsTr("Export Failed"), error, EditorTypes.ToastState.Error, 4000)
        }
        function onDragCompleted(success: bool): void {
            if (success)
                notifications.toast(qsTr("Drag & Drop"), qsTr("Image dropped"), EditorTypes.ToastState.Success, 2000)
        }
    }
}
