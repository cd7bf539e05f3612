import QtQuick
import com.orvendale.components

// The prompt between the user and lost work, for one editor's document or, when quitting, for every
// open document. Its texts follow the document manager's close status. A close or quit request and the
// Save button share a 300 ms grace period: a save that lands clean within it lets the exit go ahead on
// its own; anything slower, failed or overtaken by new edits needs another click.
ConfirmDialog {
    id: root

    required property var documents
    property var document: null
    property bool quitting: false
    property var status: ({ busy: false, busyReason: "", dirtyCount: 0, error: "" })
    readonly property bool waitingForSave: graceTimer.running
    // Milliseconds since the epoch at which the running grace period ends; 0 when none runs.
    property double requestDeadline: 0

    readonly property bool _busy: status.busy === true
    readonly property int _dirtyCount: status.dirtyCount || 0
    readonly property string _error: status.error || ""
    readonly property bool _needsPrompt: _dirtyCount > 0 || _error !== ""

    signal saveRequested()
    signal exitRequested(bool discard)

    width: Theme.s(400)
    title: quitting ? qsTr("Quit Kestrelio?") : qsTr("Close capture?")
    message: {
        if (_busy)
            return status.busyReason || ""
        if (_error !== "")
            return qsTr("Couldn't save your changes. %1").arg(_error)
        if (_dirtyCount > 0)
            return qsTr("You have unsaved changes.")
        return quitting ? qsTr("All changes are saved.") : qsTr("Your changes are saved.")
    }
    cancelText: qsTr("Keep working")
    confirmText: {
        if (_busy || _dirtyCount === 0)
            return quitting ? qsTr("Quit") : qsTr("Close")
        return quitting ? qsTr("Discard and quit") : qsTr("Discard and close")
    }
    confirmEnabled: !_busy
    saveText: {
        if (_busy || _dirtyCount === 0)
            return ""
        if (_error !== "")
            return qsTr("Retry")
        return quitting && _dirtyCount > 1 ? qsTr("Save all") : qsTr("Save")
    }
    saveEnabled: !_busy
    progressVisible: _busy
    destructive: _dirtyCount > 0

    function refresh() {
        status = documents.closeStatus(quitting ? null : document)
    }

    // A running grace period is never stretched.
    function startPendingRequest() {
        if (graceTimer.running)
            return
        requestDeadline = Date.now() + graceTimer.interval
        graceTimer.start()
    }

    function cancelPendingRequest() {
        graceTimer.stop()
        requestDeadline = 0
    }

    function dismiss() {
        cancelPendingRequest()
        if (visible)
            close()
        else
            cancelled()
    }

    function requestExit() {
        if (visible || waitingForSave)
            return
        refresh()
        if (!_busy) {
            if (_needsPrompt)
                open()
            else
                exitRequested(false)
            return
        }
        startPendingRequest()
    }

    function refreshPendingRequest() {
        refresh()
        if (!waitingForSave)
            return
        // A late callback must never turn the grace period into an exit, even when the save has landed.
        if (Date.now() >= requestDeadline) {
            cancelPendingRequest()
            open()
            return
        }
        if (_busy)
            return
        cancelPendingRequest()
        if (_needsPrompt) {
            open()
            return
        }
        exitRequested(false)
        if (visible)
            close()
    }

    onAboutToShow: {
        cancelPendingRequest()
        refresh()
    }
    onAboutToHide: cancelPendingRequest()
    onSaved: {
        refresh()
        if (!_busy && _dirtyCount > 0) {
            startPendingRequest()
            saveRequested()
        }
    }
    onConfirmed: {
        refresh()
        if (!_busy)
            exitRequested(_dirtyCount > 0)
    }
    // A reused editor window must never apply this prompt's answer to another document.
    onDocumentChanged: {
        if (!quitting && (visible || waitingForSave))
            dismiss()
    }

    Timer {
        id: graceTimer
        interval: 300
        onTriggered: {
            root.requestDeadline = 0
            root.open()
        }
    }

    // Several changes before the next turn of the event loop lead to one decision.
    Timer {
        id: laterRefresh
        interval: 0
        onTriggered: root.refreshPendingRequest()
    }

    Connections {
        target: root.documents
        // A finished save reports idle first and its outcome after; deciding on a later turn of the
        // event loop sees the whole change.
        function onDocumentStateChanged() {
            if (root.waitingForSave)
                laterRefresh.start()
            else if (root.visible)
                root.refresh()
        }
    }
}
