import QtQuick
import com.orvendale.components

// Placeholder of the editor window: the document's current frame under its title, size limits from the
// screen it is on, and the closing decision with its unsaved-changes prompt. The editor proper replaces it.
Window {
    id: editor

    property QtObject document: null
    property bool needsZoomAdjustment: false
    property real optimalZoom: 1.0

    property bool _discardChosen: false
    property bool _closeAfterSave: false
    readonly property rect _available: {
        // Read again when the window changes screens or its screen changes size or pixel ratio.
        void editor.screen
        void Screen.width
        void Screen.height
        void Screen.devicePixelRatio
        return WindowGeometry.availableGeometry(editor)
    }

    function requestViewportInitialization() {
        EditorEvents.viewportInitializationRequested()
    }

    function dismissClosePrompt() {
        _closeAfterSave = false
        closePrompt.visible = false
    }

    function saveForClose(path) {
        if (!document || document.isSaving || document.isCapturingThumbnail)
            return
        document.saveWithThumbnailAsync(frame, path)
    }

    function _mustAsk(status) {
        return (status.busy || (status.dirtyCount > 0 && !_discardChosen)) && !status.canCloseInBackground
    }

    function _decideClose() {
        const shown = document
        if (shown && documentManager) {
            const status = documentManager.closeStatus(shown)
            if (_mustAsk(status)) {
                windowManager.clearPendingOpen()
                closePrompt.message = status.busy ? status.busyReason : qsTr("This capture has unsaved changes.")
                closePrompt.visible = true
                return
            }
            if (status.canCloseInBackground)
                documentManager.detachEditorDocument(shown)
            else
                documentManager.closeDocument(shown)
        }
        _discardChosen = false
        dismissClosePrompt()
        windowManager.prepareEditorForHide()
        editor.hide()
        windowManager.destroyEditorWindow()
    }

    title: document ? document.title : ""
    width: Theme.s(900)
    height: Theme.s(600)
    minimumWidth: Math.min(900, Math.max(1, Math.floor(_available.width * 0.9)))
    minimumHeight: Math.min(600, Math.max(1, Math.floor(_available.height * 0.9)))
    maximumWidth: Math.max(1, _available.width)
    maximumHeight: Math.max(1, _available.height)
    color: Theme.colors.background

    onClosing: (close) => {
        close.accepted = false
        _decideClose()
    }

    Connections {
        target: editor.document
        ignoreUnknownSignals: true

        function onDocumentSaveCompleted() {
            if (!editor._closeAfterSave)
                return
            editor._closeAfterSave = false
            editor.close()
        }
    }

    Image {
        id: frame
        objectName: "editorFrame"
        anchors.fill: parent
        anchors.margins: Theme.s(16)
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        source: editor.document && editor.document.captureModel ? editor.document.captureModel.imageProviderUrl : ""
    }

    Rectangle {
        id: closePrompt
        objectName: "closePrompt"

        property string message

        visible: false
        anchors.centerIn: parent
        width: Theme.s(420)
        height: promptColumn.implicitHeight + Theme.s(32)
        radius: Theme.radius.sm
        color: Theme.colors.surface
        border.color: Theme.colors.border

        Column {
            id: promptColumn
            anchors.centerIn: parent
            spacing: Theme.spacing.md

            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: closePrompt.message
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: Theme.spacing.sm

                ThemedButton {
                    objectName: "closePromptSave"
                    text: qsTr("Save")
                    variant: ThemedButton.Variant.Accent
                    onClicked: {
                        editor._closeAfterSave = true
                        editor.saveForClose("")
                    }
                }
                ThemedButton {
                    objectName: "closePromptDiscard"
                    text: qsTr("Discard")
                    onClicked: {
                        editor._discardChosen = true
                        editor.close()
                    }
                }
                ThemedButton {
                    objectName: "closePromptCancel"
                    text: qsTr("Cancel")
                    onClicked: {
                        windowManager.clearPendingOpen()
                        editor.dismissClosePrompt()
                    }
                }
            }
        }
    }
}
