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
    // The bounds of the visible rows' boxes, each turned by its angle about its corner; an empty rectangle
    // without a visible row.
    property rect visibleBounds: Qt.rect(0, 0, 0, 0)

    readonly property Connections _events: Connections {
        target: EditorEvents

        function onSpotlightMaskUpdated(annotationId: var, bounds: var, angle: var, shape: var, visible: var): void {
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
        function onSpotlightMaskRemoved(annotationId: var): void {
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
        let left = Infinity, top = Infinity, right = -Infinity, bottom = -Infinity
        for (let i = 0; i < model.count; ++i) {
            const row = model.get(i)
            if (row[visibleRole] !== true)
                continue
            const theta = row.angle * Math.PI / 180
            const c = Math.cos(theta)
            const s = Math.sin(theta)
            const wx = row.boundsWidth * c, wy = row.boundsWidth * s
            const hx = -row.boundsHeight * s, hy = row.boundsHeight * c
            left = Math.min(left, row.boundsX + Math.min(0, wx) + Math.min(0, hx))
            right = Math.max(right, row.boundsX + Math.max(0, wx) + Math.max(0, hx))
            top = Math.min(top, row.boundsY + Math.min(0, wy) + Math.min(0, hy))
            bottom = Math.max(bottom, row.boundsY + Math.max(0, wy) + Math.max(0, hy))
        }
        anyVisible = left <= right
        visibleBounds = anyVisible ? Qt.rect(left, top, right - left, bottom - top) : Qt.rect(0, 0, 0, 0)
    }
}
