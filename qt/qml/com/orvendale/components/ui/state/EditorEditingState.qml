import QtQml
import com.orvendale.analytics

// The annotation in edit mode: typing in a text or sticky note, or node editing of a stroke.
QtObject {
    required property QtObject session

    property string editingAnnotationId: ""
    property var originalValue: null
    property bool needsKeyboardFocus: false

    function startEditing(annotationId: var, currentValue: var, keyboardFocus: var): var {
        editingAnnotationId = annotationId
        originalValue = currentValue
        needsKeyboardFocus = keyboardFocus === true
        const model = session.compositionModel()
        if (!annotationId || !model || !model.hasAnnotation(annotationId))
            return
        session.recordEvent(AnalyticsEvents.annotationEdited,
                            { [AnalyticsEvents.keyType]: model.getAnnotationObject(annotationId).type })
    }

    // The renderer has already restored the text of a cancelled edit; neither touches the annotation.
    function completeEditing() {
        endEditing()
    }

    function cancelEditing() {
        endEditing()
    }

    function isEditing(annotationId: var): var {
        return editingAnnotationId === annotationId
    }

    function endEditing() {
        editingAnnotationId = ""
        originalValue = null
        needsKeyboardFocus = false
    }
}
