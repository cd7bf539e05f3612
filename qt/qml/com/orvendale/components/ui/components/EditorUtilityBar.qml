import QtQuick
import QtQuick.Window
import com.orvendale.analytics
import com.orvendale.annotations
import com.orvendale.export
import com.orvendale.components

// The editor's utility bar: the export choices of the editor session in the three selectors, and the
// copy, drag, share, export and pin buttons wired to the export manager. A choice goes to the session
// through the bus; the bar never writes one itself.
UtilityBar {
    id: root

    required property var zoomableCanvas
    required property var editorWindow

    readonly property var _content: zoomableCanvas && zoomableCanvas.exportableContent
        ? zoomableCanvas.exportableContent : null
    // Asked once: the formats the image writer has do not change while the program runs.
    readonly property var _formatRows: Array.from(ExportManager.supportedFormats(), name => ({ value: name, text: name }))

    // The file name offered for a drag, a share or a pin: the document's title with the characters that
    // file systems refuse turned into "-", and the format's usual extension.
    function getExportFileName(format: var): var {
        const document = editorWindow ? editorWindow.document : null
        const title = document && document.title ? String(document.title) : ""
        let base = title.replace(/[:\/\\?*"<>|]/g, "-")
        // A blank base would give a hidden file such as ".png".
        if (base.trim() === "")
            base = "Screenshot"
        const suffix = String(format).toLowerCase()
        return base + "." + (suffix === "jpeg" ? "jpg" : suffix)
    }

    function _record(name: var, properties: var): void {
        EditorSession.recordEvent(name, properties)
    }

    function _recordPreference(setting: var, value: var): void {
        _record(AnalyticsEvents.exportPreferenceChanged,
                { [AnalyticsEvents.keySetting]: setting, [AnalyticsEvents.keyValue]: String(value) })
    }

    function _recordFromEditor(name: var): void {
        _record(name, { [AnalyticsEvents.keySource]: AnalyticsEvents.valSourceEditor })
    }

    // The user's pick, else the pixels of the screen the editor shows on.
    readonly property real exportDpi: EditorSession.exportDpi > 0 ? EditorSession.exportDpi : Screen.devicePixelRatio

    showShareButton: ShareManager.isShareAvailable
    shareMenuOpen: shareMenu.opened
    showExportButton: true

    scaleOptions: [
        { value: 0.25, text: "25%" },
        { value: 0.5, text: "50%" },
        { value: 1.0, text: "100%" },
        { value: 2.0, text: "200%" }
    ]
    scaleValue: EditorSession.exportScale
    scaleDisplayText: Math.floor(EditorSession.exportScale * 100 + 0.5) + "%"
    dpiOptions: [
        { value: 1.0, text: "LoDPI" },
        { value: 2.0, text: "HiDPI" }
    ]
    dpiValue: exportDpi
    dpiDisplayText: exportDpi >= 2.0 ? "HiDPI" : "LoDPI"
    formatOptions: _formatRows
    formatValue: EditorSession.exportFormat

    onScaleSelected: value => {
        EditorEvents.exportScaleChangeRequested(value)
        _recordPreference(AnalyticsEvents.valPrefScale, value)
    }
    onDpiSelected: value => {
        EditorEvents.exportDpiChangeRequested(value)
        _recordPreference(AnalyticsEvents.valPrefDpi, value)
    }
    onFormatSelected: value => {
        EditorEvents.exportFormatChangeRequested(value)
        _recordPreference(AnalyticsEvents.valPrefFormat, value)
    }
    onCopyClicked: {
        ExportManager.copyToClipboard(_content, EditorSession.exportScale)
        _recordFromEditor(AnalyticsEvents.copyToClipboard)
    }
    onDragStarted: {
        ExportManager.dragToExternal(_content, EditorSession.exportScale, getExportFileName("png"))
        _recordFromEditor(AnalyticsEvents.dragExported)
    }
    onShareClicked: {
        const format = EditorSession.exportFormat
        ExportManager.shareImage(_content, EditorSession.exportScale, format, editorWindow,
                                 getShareButtonScreenPosition(), getExportFileName(format))
        _recordFromEditor(AnalyticsEvents.sharedViaOs)
    }
    onExportClicked: EditorMenuModel.exportImage()
    // A pin is always made at scale 1.0; only its success is recorded.
    onPinClicked: {
        ExportManager.pinToScreen(_content, 1.0, getExportFileName("png"), (success, filePath, width, height) => {
            if (success) {
                editorWindow.createPinnedWindow(filePath, width, height)
                _record(AnalyticsEvents.pinnedToScreen)
            } else {
                EditorEvents.showToast(qsTr("Pin Failed"), qsTr("Failed to create pinned image"),
                                       EditorTypes.ToastState.Error, 3000)
            }
        })
    }

    // The session's choice, or the screen's ratio, governs every export.
    Binding {
        target: ExportManager
        property: "exportDPI"
        value: root.exportDpi
    }

    // A rendered share of this editor lists its applications in the program's menu style.
    Connections {
        target: ExportManager
        function onSharePanelRequested(entries: var, window: var, anchorPoint: var): void {
            if (window === root.editorWindow)
                shareMenu.openAbove(entries, anchorPoint)
        }
    }

    ShareMenu {
        id: shareMenu
        objectName: "shareMenu"
        onEntryChosen: index => ExportManager.chooseShareEntry(index)
        onDismissed: ExportManager.closeSharePanel()
    }
}
