import QtQuick
import QtQuick.Controls.Basic
import com.orvendale.components

// Plays the editor window around the part under test: its document with the window's order on a change,
// canSave, the artboard resize mark and the analytics maps, the three items of its layout that the parts
// reach (the canvas's exportable content, the annotation canvas's shadow budget, the close dialog on a
// scripted close status, the tool bar's colour flags), and records of the media annotations, dialogs and closes it is asked for.
ApplicationWindow {
    id: window

    property var document: null
    readonly property var captureModel: document ? document.captureModel : null
    readonly property bool canSave: !!document && document.isDirty && !document.isSaving && !document.isCapturingThumbnail
    property bool isArtboardResizing: false
    property var _pendingAnnotationProps: ({})
    property var _pendingDocumentProps: ({})
    property var mediaAnnotations: []
    property var dialogsOpened: []
    property bool acceptMedia: true
    property int closeRequests: 0

    readonly property alias zoomableCanvas: canvas
    readonly property alias annotationCanvas: annotations
    readonly property alias unsavedChangesDialog: dialog
    readonly property alias toolbarContainer: toolbar
    // What the close dialog hears from the document manager.
    property var closeStatus: ({ busy: false, busyReason: "", dirtyCount: 0, error: "", canCloseInBackground: false })

    width: 800
    height: 600

    onClosing: (close) => {
        close.accepted = false
        ++closeRequests
    }

    // The window's order on a new document: pixel ratio, session reset, tool manager reset, binding.
    function showDocument(newDocument) {
        if (newDocument && newDocument.captureModel)
            EditorSession.viewport.devicePixelRatio = newDocument.captureModel.captureScaleFactor()
        EditorSession.reset()
        AnnotationToolManager.reset()
        document = newDocument
        EditorSession.currentDocument = newDocument
        EditorMenuModel.document = newDocument
        return newDocument
    }

    function createMediaAnnotation(assetId, assetInfo) {
        mediaAnnotations = mediaAnnotations.concat([{ assetId: assetId, info: assetInfo }])
        return acceptMedia
    }

    function openMediaDialog() { dialogsOpened = dialogsOpened.concat(["media"]) }
    function openSaveAsDialog() { dialogsOpened = dialogsOpened.concat(["saveAs"]) }
    function openExportDialog() { dialogsOpened = dialogsOpened.concat(["export"]) }

    Item {
        id: canvas
        objectName: "canvasStandIn"
        anchors.fill: parent
        focus: true
        readonly property alias exportableContent: content

        Rectangle {
            id: content
            width: 64
            height: 48
            color: "#3080c0"
        }
    }

    QtObject {
        id: annotations
        readonly property ShadowBudget shadowBudget: ShadowBudget {}
    }

    QtObject {
        id: toolbar
        property bool isColorSelectorVisible: false
        property bool colorInputFocused: false
    }

    SaveCloseDialog {
        id: dialog
        documents: QtObject {
            signal documentStateChanged()
            function closeStatus(document) { return window.closeStatus }
        }
        document: window.document
    }
}
