import QtQuick
import com.orvendale.analytics
import com.orvendale.annotations
import com.orvendale.components

// The editor canvas's keys: Shift and Alt held for the drawing tools, Space held to pan, Escape, the zoom
// keys, Ctrl+0, and Left and Right through the frames of a multi-frame capture. A key it has no use for is
// left to the items around the canvas.
QtObject {
    id: keys

    // Where the zoom keys zoom about, in the viewport's coordinates.
    required property point viewportCenter
    // Untyped: its capture model's type is not one the tooling sees.
    readonly property var _document: EditorSession.currentDocument

    function pressed(event: var): void {
        const shift = event.key === Qt.Key_Shift
        const alt = event.key === Qt.Key_Alt
        if ((shift || alt) && !event.isAutoRepeat) {
            if (shift)
                EditorSession.drawing.shiftHeld = true
            else
                EditorSession.drawing.altHeld = true
            event.accepted = false
            return
        }
        event.accepted = true
        switch (event.key) {
        case Qt.Key_Space:
            if (!event.isAutoRepeat)
                EditorSession.startPan()
            return
        case Qt.Key_Escape: {
            const editedId = EditorSession.editing.editingAnnotationId
            if (editedId !== "" && !EditorSession.editing.needsKeyboardFocus)
                EditorEvents.editFinished(editedId, "", "", true)
            else
                EditorEvents.clearSelectionRequested()
            return
        }
        case Qt.Key_Plus:
        case Qt.Key_Equal:
            EditorEvents.zoomRequested(1.1, keys.viewportCenter)
            return
        case Qt.Key_Minus:
            EditorEvents.zoomRequested(0.9, keys.viewportCenter)
            return
        case Qt.Key_0:
            if (event.modifiers & Qt.ControlModifier) {
                EditorEvents.resetViewRequested()
                return
            }
            break
        case Qt.Key_Left:
        case Qt.Key_Right:
            if (nudgeFrame(event.key === Qt.Key_Left ? -1 : 1))
                return
            break
        }
        event.accepted = false
    }

    function released(event: var): void {
        event.accepted = false
        if (event.isAutoRepeat) {
            event.accepted = event.key === Qt.Key_Space
            return
        }
        switch (event.key) {
        case Qt.Key_Shift:
            EditorSession.drawing.shiftHeld = false
            break
        case Qt.Key_Alt:
            EditorSession.drawing.altHeld = false
            break
        case Qt.Key_Space:
            EditorSession.endPan()
            event.accepted = true
            break
        }
    }

    // Left and Right step the frames of a multi-frame capture while the Timeline tool is selected.
    function nudgeFrame(delta: int): bool {
        const doc = _document
        if (EditorSession.tools.selectedToolType !== EditorTypes.Timeline || !doc || !doc.captureModel
                || !doc.captureModel.hasMultipleFrames)
            return false
        doc.commandStack.nudgeFrame(delta)
        EditorSession.recordEvent(AnalyticsEvents.frameNudged, {
            [AnalyticsEvents.keyAction]: delta < 0 ? AnalyticsEvents.valNudgeLeft : AnalyticsEvents.valNudgeRight
        })
        return true
    }
}
