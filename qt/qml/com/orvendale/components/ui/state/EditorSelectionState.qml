import QtQml
import com.orvendale.analytics
import com.orvendale.annotations

// Which annotations are selected, hovered and inside the marquee. Every change the user makes is
// asked of the document's command stack, which answers through updateSelection, so that undo and
// redo restore the selection too.
QtObject {
    // The editor session; untyped, as the session that owns this cannot be named here.
    required property var session

    property var selectedIds: []
    property string hoveredId: ""
    property point selectionStart: Qt.point(0, 0)
    property point selectionEnd: Qt.point(0, 0)
    property bool isSelecting: false
    readonly property rect selectionRect: isSelecting
        ? Qt.rect(Math.min(selectionStart.x, selectionEnd.x), Math.min(selectionStart.y, selectionEnd.y),
                  Math.abs(selectionEnd.x - selectionStart.x), Math.abs(selectionEnd.y - selectionStart.y))
        : Qt.rect(0, 0, 0, 0)

    signal selectionChanged()

    // A list of ids or one comma-joined text; list elements may themselves be comma-joined.
    function updateSelection(ids: var) {
        const list = []
        if (typeof ids === "string") {
            if (ids !== "")
                list.push(...ids.split(","))
        } else if (ids) {
            for (let i = 0; i < ids.length; ++i) {
                const element = ids[i]
                if (typeof element === "string" && element.indexOf(",") >= 0)
                    list.push(...element.split(","))
                else
                    list.push(element)
            }
        }
        selectedIds = list
        selectionChanged()
        if (list.length > 0)
            session.recordEvent(AnalyticsEvents.selectionChanged, { [AnalyticsEvents.keyCount]: String(list.length) })
    }

    function select(annotationId: var, multiSelect: var): var {
        leaveFrameTools()
        if (!multiSelect) {
            requestSelection([annotationId])
            return
        }
        if (selectedIds.indexOf(annotationId) >= 0)
            return
        requestSelection(selectedIds.concat([annotationId]))
    }

    function toggle(annotationId: var, multiSelect: var) {
        if (isSelected(annotationId))
            deselect(annotationId)
        else
            select(annotationId, multiSelect)
    }

    function deselect(annotationId: var) {
        if (selectedIds.indexOf(annotationId) >= 0)
            requestSelection(selectedIds.filter(id => id !== annotationId))
    }

    function clear() {
        if (selectedIds.length > 0)
            requestSelection([])
    }

    function selectAllOfType(type: var): var {
        const model = session.compositionModel()
        const ids = currentFrameIds()
        if (!ids)
            return
        const matching = ids.filter(id => {
            const annotation = model.getAnnotationObject(id)
            return annotation && annotation.type === type
        })
        if (matching.length > 0)
            requestSelection(matching)
    }

    function selectAll() {
        const ids = currentFrameIds()
        if (!ids)
            return
        leaveFrameTools()
        if (ids.length > 0)
            requestSelection(ids)
    }

    function isSelected(annotationId: var): var {
        if (selectedIds.indexOf(annotationId) < 0)
            return false
        const model = session.compositionModel()
        return model ? model.hasAnnotation(annotationId) : true
    }

    // Drops an id whose annotation has left the document, without an undo step.
    function forget(annotationId: var): var {
        if (selectedIds.indexOf(annotationId) < 0)
            return
        selectedIds = selectedIds.filter(id => id !== annotationId)
        selectionChanged()
    }

    function clearDirectly() {
        selectedIds = []
        selectionChanged()
    }

    // Null without a document, its composition model or its capture model.
    function currentFrameIds() {
        const document = session.currentDocument
        if (!document || !document.compositionModel || !document.captureModel)
            return null
        const ids = document.compositionModel.getAnnotationIdsForFrame(document.captureModel.currentFrameIndex)
        return Array.from(ids)
    }

    function leaveFrameTools() {
        const tool = session.tools.selectedToolType
        if (tool === EditorTypes.Artboard || tool === EditorTypes.Timeline)
            session.tools.selectedToolType = EditorTypes.Select
    }

    function requestSelection(newIds: var) {
        const stack = session.commandStack()
        if (stack)
            stack.changeSelection(selectedIds, newIds)
    }
}
