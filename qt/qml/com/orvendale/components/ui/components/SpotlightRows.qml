import QtQuick
import com.orvendale.components

// Keeps the spotlight records that EditorEvents publishes in a list model, one row per annotation: a
// record replaces its annotation's row or is appended, a removal drops the row. The row's visibility
// field is named by visibleRole.
QtObject {
    id: rows

    required property ListModel model
    required property string visibleRole
    // Whether a row is visible, as of the last change.
    property bool anyVisible: false
    // Bumped on every change of the records: bindings over the rows see replaced rows too.
    property int revision: 0

    readonly property Connections _events: Connections {
        target: EditorEvents

        function onSpotlightMaskUpdated(annotationId, bounds, angle, shape, visible) {
            const row = { annotationId: annotationId, boundsX: bounds.x, boundsY: bounds.y,
                          boundsWidth: bounds.width, boundsHeight: bounds.height, angle: angle, shape: shape }
            row[rows.visibleRole] = visible
            const index = rows.indexOf(annotationId)
            if (index >= 0)
                rows.model.set(index, row)
            else
                rows.model.append(row)
            rows._changed()
        }
        function onSpotlightMaskRemoved(annotationId) {
            const index = rows.indexOf(annotationId)
            if (index >= 0)
                rows.model.remove(index)
            rows._changed()
        }
    }

    // The row of the annotation's record, or -1; a linear scan from the first row.
    function indexOf(annotationId: string): int {
        for (let i = 0; i < model.count; ++i) {
            if (model.get(i).annotationId === annotationId)
                return i
        }
        return -1
    }

    function _changed() {
        let shown = false
        for (let i = 0; i < model.count && !shown; ++i)
            shown = model.get(i)[visibleRole] === true
        anyVisible = shown
        ++revision
    }
}
