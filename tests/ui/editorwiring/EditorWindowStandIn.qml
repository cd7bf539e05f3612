import QtQuick
import com.orvendale.components

// Plays the editor window's own properties and functions around the part under test: the document with
// the window's order on a change, the artboard resize mark, the analytics maps, and records of the media annotations and
// dialogs it is asked for.
Item {
    id: window

    property var document: null
    readonly property var captureModel: document ? document.captureModel : null
    property bool isArtboardResizing: false
    property var _pendingAnnotationProps: ({})
    property var _pendingDocumentProps: ({})
    property var mediaAnnotations: []
    property var dialogsOpened: []
    property bool acceptMedia: true

    // The window's order on a new document: pixel ratio, session reset, tool manager reset, binding.
    function show(newDocument) {
        if (newDocument && newDocument.captureModel)
            EditorSession.viewport.devicePixelRatio = newDocument.captureModel.captureScaleFactor()
        EditorSession.reset()
        AnnotationToolManager.reset()
        document = newDocument
        EditorSession.currentDocument = newDocument
        return newDocument
    }

    function createMediaAnnotation(assetId, assetInfo) {
        mediaAnnotations = mediaAnnotations.concat([{ assetId: assetId, info: assetInfo }])
        return acceptMedia
    }

    function openMediaDialog() { dialogsOpened = dialogsOpened.concat(["media"]) }
    function openSaveAsDialog() { dialogsOpened = dialogsOpened.concat(["saveAs"]) }
    function openExportDialog() { dialogsOpened = dialogsOpened.concat(["export"]) }
}
