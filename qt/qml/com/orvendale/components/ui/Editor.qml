pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import com.orvendale.analytics
import com.orvendale.annotations
import com.orvendale.capture
import com.orvendale.document
import com.orvendale.export
import com.orvendale.platform
import com.orvendale.components

// The editor window: one document at a time on the canvas, with the title strip above, the floating tool
// bar below and the two side bars at the edges. The window manager owns it: it sets the document, shows
// it, and hides or deletes it once the close flow hands it back. One window object may serve many
// documents in turn, so everything per document follows the document property.
ApplicationWindow {
    id: editorWindow

    property Document document: null
    property bool needsZoomAdjustment: false
    property real optimalZoom: 1.0
    // The next close attempt discards unsaved changes; consumed by that attempt.
    property bool forceClose: false
    readonly property CaptureModel captureModel: document ? document.captureModel : null
    property rect availableScreenGeometry: _availableGeometry()
    readonly property bool canSave: !!document && document.isDirty && !document.isSaving
                                    && !document.isCapturingThumbnail
    readonly property var computedSnapGuides: documentSnapGuides.guides
    property bool isArtboardResizing: false
    property var _pendingAnnotationProps: ({})
    property var _pendingDocumentProps: ({})
    property bool _viewportRequestPending: false
    // The shell's context objects, read here only; null where a host has none.
    // qmllint disable unqualified
    readonly property var _windowManager: typeof windowManager !== "undefined" ? windowManager : null
    readonly property var _documentManager: typeof documentManager !== "undefined" ? documentManager : null
    readonly property var _barcodeService: typeof barcodeService !== "undefined" ? barcodeService : null
    readonly property var _captureInitializer: typeof captureInitializer !== "undefined" ? captureInitializer : null
    // qmllint enable unqualified
    // The content items the request handling, notifications and shortcuts reach through the window.
    readonly property alias zoomableCanvas: zoomableCanvas
    readonly property alias annotationCanvas: annotationCanvas
    readonly property alias toolbarContainer: toolbarContainer
    readonly property alias unsavedChangesDialog: unsavedChangesDialog

    function refreshScreenLimits() {
        availableScreenGeometry = _availableGeometry()
    }

    function _availableGeometry(): rect {
        const area = WindowGeometry.availableGeometry(editorWindow)
        return Qt.rect(area.x, area.y, area.width, area.height)
    }

    // The window manager asks right after showing; on X11 the window's new size reaches the content a moment
    // later, so the request waits until the content fills the window and the first view is centred in it.
    function requestViewportInitialization() {
        _viewportRequestPending = true
        _requestViewportWhenSized()
    }

    function _requestViewportWhenSized() {
        if (!_viewportRequestPending || contentItem.width !== width
                || contentItem.height + (header ? header.height : 0) + (menuBar ? menuBar.height : 0) !== height)
            return
        _viewportRequestPending = false
        EditorEvents.viewportInitializationRequested()
    }

    function dismissClosePrompt() {
        unsavedChangesDialog.dismiss()
    }

    function saveForClose(path: var): var {
        if (!document || document.isSaving || document.isCapturingThumbnail)
            return
        document.saveWithThumbnailAsync(zoomableCanvas.exportableContent, path)
    }

    // The pin opens beside the canvas, never over the image it shows.
    function createPinnedWindow(imagePath: var, width: var, height: var) {
        const corner = zoomableCanvas.mapToGlobal(0, 0)
        ExportManager.showPinnedWidget(imagePath, width, height,
                                       Qt.rect(corner.x, corner.y, zoomableCanvas.width, zoomableCanvas.height))
        Logger.info("Editor", "Created pinned widget: " + width + "x" + height)
    }

    // Adds an imported image as a media annotation centred on the artboard; images larger than the
    // artboard shrink to fit 1.1 times its longer side.
    function createMediaAnnotation(assetId: var, assetInfo: var): var {
        const info = assetInfo || {}
        if (!info.type || !(info.width > 0) || !(info.height > 0)) {
            Logger.warn("Editor", "Asset info validation failed - type: " + (info.type || "null")
                        + ", width: " + (info.width || "N/A") + ", height: " + (info.height || "N/A"))
            return false
        }
        const area = zoomableCanvas.dimensions
        const width = area.width > 0 ? area.width : zoomableCanvas.contentWidth
        const height = area.height > 0 ? area.height : zoomableCanvas.contentHeight
        const centreX = area.x + width / 2
        const centreY = area.y + height / 2
        let reference = area
        if (!(area.width > 0 && area.height > 0)) {
            reference = document ? Qt.rect(0, 0, document.dimensions.width, document.dimensions.height)
                                 : Qt.rect(0, 0, 1920, 1080)
        }
        const maxSize = 1.1 * Math.max(reference.width, reference.height)
        const longer = Math.max(info.width, info.height)
        const scale = longer > maxSize ? maxSize / longer : 1.0
        const w = info.width * scale
        const h = info.height * scale
        EditorEvents.annotationAddRequested(EditorTypes.mediaType, {
            assetId: assetId,
            originalWidth: info.width,
            originalHeight: info.height,
            position: Qt.point(centreX - w / 2, centreY - h / 2),
            startPoint: Qt.point(0, 0),
            endPoint: Qt.point(w, h)
        })
        return true
    }

    // The document's title, as the window shows it, as a file in a folder: the dialog takes the folder of a
    // bare name from the program's working directory.
    function _titleIn(folder: var): string {
        return document ? String(folder).replace(/\/$/, "") + "/" + document.displayTitle : ""
    }

    function openSaveAsDialog() {
        saveAsDialog.currentFolder = SettingsManager.saveDirectoryUrl
        saveAsDialog.selectedFile = _titleIn(saveAsDialog.currentFolder)
        saveAsDialog.open()
    }

    // A dialog remembers its last filter and name; the editor's export format decides the first type.
    function openExportDialog() {
        exportDialog.selectedNameFilterIndex = Math.max(0, exportDialog.formats.indexOf(EditorSession.exportFormat))
        exportDialog.selectedFile = _titleIn(exportDialog.currentFolder)
        exportDialog.open()
    }

    function openMediaDialog() {
        mediaFileDialog.open()
    }

    // The format from the file's extension when export can write it, else the chosen filter's.
    function exportFormatFor(fileUrl: var, filterIndex: int): var {
        const name = String(fileUrl)
        const dot = name.lastIndexOf(".")
        let extension = dot >= 0 ? name.substring(dot + 1).toUpperCase() : ""
        if (extension === "JPG")
            extension = "JPEG"
        else if (extension === "TIF")
            extension = "TIFF"
        return exportDialog.formats.indexOf(extension) >= 0 ? extension : exportDialog.formats[filterIndex]
    }

    function exportToFile(fileUrl: var, filterIndex: int): void {
        if (!document || String(fileUrl) === "")
            return
        const format = exportFormatFor(fileUrl, filterIndex)
        ExportManager.exportToFile(zoomableCanvas.exportableContent, EditorSession.exportScale, format, fileUrl)
        _record(AnalyticsEvents.imageExported, {
            [AnalyticsEvents.keyFormat]: format,
            [AnalyticsEvents.keyScale]: String(EditorSession.exportScale),
            [AnalyticsEvents.keySource]: AnalyticsEvents.valSourceEditor
        })
    }

    function saveAsFile(fileUrl: var): void {
        if (!document || String(fileUrl) === "")
            return
        document.saveWithThumbnailAsync(zoomableCanvas.exportableContent, fileUrl)
    }

    function importMediaFile(fileUrl: var): void {
        if (!document || !document.assetManager || String(fileUrl) === "")
            return
        const assetId = document.assetManager.importAsset(fileUrl)
        if (!assetId) {
            Logger.warn("Editor", "No assetId returned from import")
            return
        }
        createMediaAnnotation(assetId, document.assetManager.getAssetInfoMap(assetId))
    }

    function _windows() {
        return _windowManager
    }

    function _documents() {
        return _documentManager
    }

    function _clearPendingOpen() {
        if (_windows())
            _windows().clearPendingOpen()
    }

    // The dialog went while the editor stays: the request that waited for the close goes with it. After
    // an answer that let the editor go, the request runs.
    function _dropPendingOpenIfStaying() {
        if (visible)
            _clearPendingOpen()
    }

    function _record(name: string, properties: var): void {
        EditorSession.recordEvent(name, properties)
    }

    function _closeCounts(doc: Document): var {
        const annotations = doc && doc.compositionModel ? doc.compositionModel.rowCount() : 0
        const model = doc ? doc.captureModel : null
        return {
            [AnalyticsEvents.keyAnnotationCount]: String(annotations),
            [AnalyticsEvents.keyFrameCount]: String(model ? model.frameCount : 0)
        }
    }

    // Every close request: ask, close now, or close and let the first save finish without the editor.
    function _handleCloseRequest() {
        const doc = document
        const discard = forceClose
        forceClose = false
        const status = doc && _documents() ? _documents().closeStatus(doc) : { busy: false }
        const backgroundSave = status.canCloseInBackground === true
        if (!backgroundSave && (status.busy === true || (doc && doc.isDirty && !discard))) {
            // The window manager's pending request waits for the answer: a close lets it run, a cancel or
            // a failed save drops it.
            EditorEvents.dismissPopupsRequested()
            unsavedChangesDialog.requestExit()
            return
        }
        const counts = _closeCounts(doc)
        if (discard && doc && doc.isDirty)
            _record(AnalyticsEvents.documentClosedDirty, counts)
        _record(AnalyticsEvents.editorSessionEnded, counts)
        EditorClose.finish(editorWindow, doc, _documents(), _windows(), backgroundSave)
    }

    function _onDocumentChanged() {
        forceClose = false
        isArtboardResizing = false
        if (document && document.captureModel)
            EditorSession.viewport.devicePixelRatio = document.captureModel.captureScaleFactor()
        EditorSession.reset()
        AnnotationToolManager.reset()
        if (document && document.isSaved && !document.hasThumbnail())
            thumbnailBackfillTimer.restart()
        // An editor made ahead of its first document warms the export cache for it as a new one does.
        if (document)
            prewarmTimer.restart()
    }

    // Single-point tools create on a click; Select and multi-point tools need the drag.
    function _dragEnabled() {
        if (EditorSession.isSelecting)
            return true
        if (EditorSession.isCreating && AnnotationToolManager.hasSelectedTool) {
            const properties = AnnotationFactory.getProperties(
                EditorTypes.toolTypeToString(EditorSession.tools.selectedToolType)) || {}
            return (properties.requiredPoints || 0) > 1
        }
        return true
    }

    visible: false
    width: 900
    height: 600
    minimumWidth: Math.min(900, Math.max(1, Math.floor(availableScreenGeometry.width * 0.9)))
    minimumHeight: Math.min(600, Math.max(1, Math.floor(availableScreenGeometry.height * 0.9)))
    maximumWidth: Math.max(1, availableScreenGeometry.width)
    maximumHeight: Math.max(1, availableScreenGeometry.height)
    // Constant: changing flags re-creates the native frame and disturbs the title strip.
    flags: Qt.Window | Qt.WindowFullscreenButtonHint
    color: Theme.colors.background
    font: Theme.defaultFont
    title: document ? document.displayTitle : qsTr("Kestrelio Editor")
    menuBar: menuBarLoader.item as Item

    header: EditorTitleBar {
        id: titleBar
        objectName: "titleBar"
        windowAgent: windowAgent
        targetWindow: editorWindow
        document: editorWindow.document
        captureModel: editorWindow.captureModel
    }

    onClosing: (close) => {
        close.accepted = false
        _handleCloseRequest()
    }
    onDocumentChanged: _onDocumentChanged()
    onScreenChanged: refreshScreenLimits()
    onVisibleChanged: {
        if (visible) {
            requestActivate()
            focusTurn.schedule(zoomableCanvas.grabFocus)
        } else {
            EditorSession.eyedropperActive = false
        }
    }
    // Emitted on the render thread; QML runs the handler on the GUI thread.
    onSceneGraphInitialized: GPUInfo.queryGPUCapabilities(editorWindow)

    Component.onCompleted: {
        EditorSession.currentDocument = Qt.binding(() => editorWindow.document)
        EditorMenuModel.document = Qt.binding(() => editorWindow.document)
        windowAgent.setup(editorWindow)
        windowAgent.setWindowAttribute("dark-mode", Theme.currentTheme === "dark")
        prewarmTimer.start()
    }

    // A late deletion must not wipe the session a newer editor window has bound to its own document.
    Component.onDestruction: {
        if (EditorSession.currentDocument === document) {
            EditorSession.currentDocument = null
            EditorSession.combinedImageItem = null
        }
    }

    WindowAgent {
        id: windowAgent
    }

    Timer {
        id: prewarmTimer
        interval: 150
        onTriggered: {
            if (zoomableCanvas.exportableContent && editorWindow.captureModel
                    && editorWindow.captureModel.frameCount > 0)
                ExportManager.prewarmCache(zoomableCanvas.exportableContent, editorWindow.document)
        }
    }

    // Lets the canvas render a saved document that has no thumbnail before grabbing one.
    Timer {
        id: thumbnailBackfillTimer
        interval: 500
        onTriggered: {
            const doc = editorWindow.document
            if (doc && !doc.hasThumbnail() && zoomableCanvas.exportableContent)
                doc.saveWithThumbnailAsync(zoomableCanvas.exportableContent)
        }
    }

    NextTurnCall {
        id: focusTurn
    }

    Loader {
        id: menuBarLoader
        active: Qt.platform.os === "osx"
        sourceComponent: macMenuBar
    }

    Component {
        id: macMenuBar

        MacMenuBar {
            targetWindow: editorWindow
        }
    }

    Connections {
        target: editorWindow.screen
        ignoreUnknownSignals: true

        function onDesktopGeometryChanged() { editorWindow.refreshScreenLimits() }
        function onDevicePixelRatioChanged() { editorWindow.refreshScreenLimits() }
    }

    Connections {
        target: editorWindow.contentItem
        enabled: editorWindow._viewportRequestPending

        function onWidthChanged() { editorWindow._requestViewportWhenSized() }
        function onHeightChanged() { editorWindow._requestViewportWhenSized() }
    }

    Connections {
        target: Theme

        function onCurrentThemeChanged() {
            windowAgent.setWindowAttribute("dark-mode", Theme.currentTheme === "dark")
        }
    }

    DocumentSnapGuides {
        id: documentSnapGuides
        document: editorWindow.document
    }

    Connections {
        target: editorWindow.document

        function onDocumentSaveError(message: string, source: string): void {
            editorWindow._clearPendingOpen()
            EditorEvents.showToast(qsTr("Save Failed"), message, EditorTypes.ToastState.Error, 0)
        }
        function onSaveAlreadyInProgress() {
            EditorEvents.showToast(qsTr("Save in Progress"), qsTr("Please wait for the current save to complete."),
                                   EditorTypes.ToastState.Info, 0)
        }
        function onSaveAsNeeded() { editorWindow.openSaveAsDialog() }
    }

    DesktopFileDialog {
        id: mediaFileDialog
        objectName: "mediaFileDialog"
        title: qsTr("Select Media File")
        fileMode: DesktopFileDialog.OpenFile
        parentWindow: editorWindow
        nameFilters: editorWindow.document && editorWindow.document.assetManager
            ? editorWindow.document.assetManager.fileDialogFilters().split(";;") : []
        onAccepted: editorWindow.importMediaFile(selectedFile)
    }

    DesktopFileDialog {
        id: saveAsDialog
        objectName: "saveAsDialog"
        title: qsTr("Save Project As")
        fileMode: DesktopFileDialog.SaveFile
        parentWindow: editorWindow
        nameFilters: [KescaptureFormat.fileDialogFilter]
        defaultSuffix: KescaptureFormat.suffix
        onAccepted: editorWindow.saveAsFile(selectedFile)
    }

    DesktopFileDialog {
        id: exportDialog
        objectName: "exportDialog"

        // Read once: the formats the image writer has do not change while the program runs.
        readonly property var formats: ExportManager.supportedFormats()

        title: qsTr("Export Image")
        fileMode: DesktopFileDialog.SaveFile
        parentWindow: editorWindow
        nameFilters: formats.map(format => format + " Files (*." + format.toLowerCase() + ")")
        defaultSuffix: EditorSession.exportFormat.toLowerCase()
        currentFolder: SettingsManager.saveDirectoryUrl
        onAccepted: editorWindow.exportToFile(selectedFile, selectedNameFilterIndex)
    }

    Item {
        id: content
        objectName: "editorContent"
        anchors.fill: parent

        Rectangle {
            id: canvasArea
            objectName: "canvasArea"
            anchors.fill: parent
            color: Theme.colors.surface
            border.width: 1
            border.color: Theme.colors.border

            // The title strip's shadow over the canvas; it takes no input.
            Rectangle {
                objectName: "titleBarShadow"
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                height: 6
                z: 100
                gradient: Gradient {
                    GradientStop { position: 0.0; color: Qt.rgba(0, 0, 0, 0.22) }
                    GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0) }
                }
            }

            ZoomableCanvas {
                id: zoomableCanvas
                objectName: "zoomableCanvas"
                anchors.fill: parent

                readonly property var _model: editorWindow.captureModel
                readonly property bool _hasScreenshot: !!_model && _model.hasScreenshot

                contentWidth: _model && _model.mediaWidth ? _model.mediaWidth : 1920
                contentHeight: _model && _model.mediaHeight ? _model.mediaHeight : 1080
                dimensions: _model ? _model.nativeSelectionMask : Qt.rect(0, 0, 0, 0)
                showBackground: _hasScreenshot
                backgroundImageUrl: _hasScreenshot ? _model.imageProviderUrl : ""
                blurBackgroundImageUrl: _hasScreenshot ? _model.blurImageProviderUrl : ""
                blurBackgroundActive: EditorSession.tools.selectedToolType === EditorTypes.Artboard
                                      || editorWindow.isArtboardResizing
                dimArtboardBackground: editorWindow.isArtboardResizing
                optimalZoom: editorWindow.optimalZoom
                needsZoomAdjustment: editorWindow.needsZoomAdjustment
                toolbarAreaHeight: toolbarContainer.toolbarHeight + Theme.spacing.md + Theme.spacing.lg
                captureDevicePixelRatio: _model ? _model.captureScaleFactor() : 1.0
                backgroundColor: EditorSession.backgroundColor

                AnnotationCanvas {
                    id: annotationCanvas
                    objectName: "annotationCanvas"
                    anchors.fill: parent
                    document: editorWindow.document
                    compositionModel: editorWindow.document ? editorWindow.document.compositionModel : null
                    currentFrame: editorWindow.document ? (editorWindow.document.currentFrame || 0) : 0
                    zoomLevel: 1.0
                    imageUrl: zoomableCanvas.backgroundImageUrl
                    dimensions: zoomableCanvas.dimensions
                    viewportWidth: zoomableCanvas.width
                    viewportHeight: zoomableCanvas.height
                    viewRect: zoomableCanvas.visibleContentRect
                    snapGuides: editorWindow.computedSnapGuides
                    dragEnabled: editorWindow._dragEnabled()

                    onDragStarted: (point) => EditorSession.handleDragStarted(point)
                    onDragUpdated: (startPoint, currentPoint, distance, modifiers) =>
                        EditorSession.handleDragUpdated(startPoint, currentPoint, distance, modifiers)
                    onDragEnded: (startPoint, endPoint, modifiers) =>
                        EditorSession.handleDragEnded(startPoint, endPoint, modifiers)
                    onClicked: (point) => EditorSession.handleClick(point)
                }

                Rectangle {
                    id: selectionRectangle
                    objectName: "selectionRectangle"
                    visible: EditorSession.showSelectionUI && EditorSession.selection.isSelecting
                    x: EditorSession.selection.selectionRect.x
                    y: EditorSession.selection.selectionRect.y
                    width: EditorSession.selection.selectionRect.width
                    height: EditorSession.selection.selectionRect.height
                    color: "transparent"
                    border.width: 1
                    border.color: Theme.colors.accent
                    opacity: 0.8

                    Rectangle {
                        anchors.fill: parent
                        color: Theme.colors.accent
                        opacity: 0.1
                    }
                }
            }
        }

        // Canvas chrome: it stays put while the canvas pans and is never part of an exported image.
        Row {
            id: saveStatus
            objectName: "saveStatus"

            readonly property string statusText: editorWindow.captureModel
                                                 && editorWindow.captureModel.captureFinalizationPending
                                                 ? qsTr("Preparing") : qsTr("Saving")

            anchors.top: parent.top
            anchors.left: parent.left
            anchors.topMargin: Theme.spacing.lg
            anchors.leftMargin: Theme.spacing.lg
            spacing: Theme.spacing.sm
            visible: !!editorWindow.document
                     && (editorWindow.document.isSaving || editorWindow.document.isCapturingThumbnail)

            Spinner {
                objectName: "saveStatusSpinner"
                width: Theme.s(8)
                height: Theme.s(8)
                anchors.verticalCenter: parent.verticalCenter
                running: saveStatus.visible
                Accessible.name: saveStatus.statusText
            }

            Text {
                objectName: "saveStatusText"
                anchors.verticalCenter: parent.verticalCenter
                text: saveStatus.statusText
                font: Theme.typography.labelSmall
                color: Theme.colors.foregroundSubtle
            }
        }

        ExportOverlay {
            id: exportOverlay
            objectName: "exportOverlay"
            z: 2000
        }

        SaveCloseDialog {
            id: unsavedChangesDialog
            objectName: "unsavedChangesDialog"
            documents: editorWindow._documents()
            document: editorWindow.document

            onAboutToShow: {
                if (editorWindow._windows())
                    editorWindow._windows().dismissFirstCapturePrompt()
                editorWindow.show()
                editorWindow.raise()
                editorWindow.requestActivate()
            }
            onSaveRequested: editorWindow.saveForClose("")
            onExitRequested: (discard) => {
                editorWindow.forceClose = discard
                editorWindow.close()
            }
            onAboutToHide: editorWindow._dropPendingOpenIfStaying()
            onCancelled: editorWindow._dropPendingOpenIfStaying()
        }

        ToolBarContainer {
            id: toolbarContainer
            objectName: "toolbarContainer"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: Theme.spacing.md + Theme.spacing.lg
        }

        EditorUtilityBar {
            id: utilityBar
            objectName: "utilityBar"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            zoomableCanvas: zoomableCanvas
            editorWindow: editorWindow
        }

        EditorRequestHandling {
            editor: editorWindow
        }

        DamagedDocumentPrompt {
            objectName: "damagedDocumentPrompt"
            document: editorWindow.document
            content: zoomableCanvas.exportableContent
        }

        EditorNotifications {
            editor: editorWindow
            shadowBudget: annotationCanvas.shadowBudget
        }

        EditorShortcuts {
            editor: editorWindow
        }

        CaptureBar {
            objectName: "captureBar"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            showScanCodes: editorWindow._barcodeService !== null
            onCaptureRequested: (mode) => {
                if (editorWindow._captureInitializer)
                    editorWindow._captureInitializer.startCapture(mode, AnalyticsEvents.valSourceEditor)
            }
        }
    }
}
