pragma ComponentBehavior: Bound
import QtQuick
import com.orvendale.annotations
import com.orvendale.components

// A sticky note: a card shaded at its top edge with its text at the largest size the annotation fits,
// typed into in place while the session edits it. The annotation grows the card with the text and
// refuses what would not fit; the edit field takes back a refused keystroke.
Item {
    id: root

    property string annotationId: ""
    property StickyNoteAnnotation annotation: null
    property string originalText: ""

    property string textContent: annotation ? annotation.text : ""
    property color noteColor: annotation ? annotation.color : "#FCE19C"
    property var textAlignment: annotation ? annotation.textAlignment : null
    readonly property int textAlignmentValue: textAlignment && textAlignment.indices.length > 0
                                              ? textAlignment.indices[0] : 1
    property var textFormatting: annotation ? annotation.textFormatting : null
    readonly property var textFormattingIndices: textFormatting ? Array.from(textFormatting.indices) : []
    readonly property bool isBold: textFormattingIndices.indexOf(0) >= 0
    readonly property bool isItalic: textFormattingIndices.indexOf(1) >= 0
    readonly property bool isUnderline: textFormattingIndices.indexOf(2) >= 0
    readonly property bool isStrikethrough: textFormattingIndices.indexOf(3) >= 0
    property point startPoint: annotation ? annotation.startPoint : Qt.point(0, 0)
    property point endPoint: annotation ? annotation.endPoint : Qt.point(200, 200)

    readonly property real minX: Math.min(startPoint.x, endPoint.x)
    readonly property real minY: Math.min(startPoint.y, endPoint.y)
    readonly property real boundsWidth: Math.abs(endPoint.x - startPoint.x)
    readonly property real boundsHeight: Math.abs(endPoint.y - startPoint.y)
    // The padding the annotation measures with.
    readonly property real notePadding: 24
    readonly property real fittedFontSize: annotation ? annotation.fittedFontSize : 18
    readonly property color textColor: ColorUtil.isDark(noteColor) ? "#FFFFFF" : "#000000"
    readonly property bool isEditing: annotationId !== "" && annotationId === EditorSession.editing.editingAnnotationId
    readonly property int maxTextLength: StickyNoteAnnotation.MaxTextLength
    readonly property color noteColorDark: Qt.darker(noteColor, 1.2)
    readonly property int _horizontalAlignment: textAlignmentValue === 0 ? Text.AlignLeft
                                                : (textAlignmentValue === 2 ? Text.AlignRight : Text.AlignHCenter)
    readonly property int _pixelSize: Math.max(1, Math.floor(fittedFontSize))

    // However the edit ended (Return, Escape, a click elsewhere, another tool), the hidden field lets go.
    onIsEditingChanged: {
        if (!isEditing && textInput.activeFocus)
            EditorEvents.canvasFocusRequested()
    }
    Component.onDestruction: {
        if (textInput.activeFocus)
            EditorEvents.canvasFocusRequested()
    }
    Component.onCompleted: {
        if (isEditing)
            editContainer.enter()
    }

    function _commandStack() {
        const document = EditorSession.currentDocument
        return document && document.commandStack ? document.commandStack : null
    }

    function _type() {
        return annotation ? annotation.type : ""
    }

    function _applyLimit(): bool {
        return textLimit.apply()
    }

    // What the annotation refuses (the card would outgrow twice its base height) leaves the field again,
    // with the caret where it stood before the refused input.
    function _pushText(candidate: var): void {
        const stack = _commandStack()
        if (!annotation || annotationId === "" || !stack || candidate === annotation.text)
            return
        stack.updateAnnotationProperty(annotationId, "text", candidate)
        const accepted = annotation.text
        if (accepted === candidate)
            return
        const caret = textInput.cursorPosition - (candidate.length - accepted.length)
        textInput.text = accepted
        textInput.cursorPosition = Math.max(0, Math.min(caret, accepted.length))
    }

    function _insertLineBreak() {
        const at = textInput.cursorPosition
        const text = textInput.text
        textInput.text = text.substring(0, at) + "\n" + text.substring(at)
        if (textInput.text.length > text.length)
            textInput.cursorPosition = at + 1
    }

    function _commit() {
        EditorEvents.editFinished(annotationId, _type(), annotation ? (annotation.text || "") : "", false)
    }

    // Through the stack, so that the restore lands in the period's merged step.
    function _cancel() {
        if (annotation && annotationId !== "") {
            const stack = _commandStack()
            if (stack)
                stack.updateAnnotationProperty(annotationId, "text", originalText)
            else
                annotation.text = originalText
            originalText = annotation.text || ""
        }
        EditorEvents.editFinished(annotationId, _type(), originalText, true)
    }

    component NoteCard: Rectangle {
        anchors.fill: parent
        radius: 2
        border.width: 0
        gradient: Gradient {
            GradientStop { position: 0.0; color: root.noteColorDark }
            GradientStop { position: 0.2; color: root.noteColor }
            GradientStop { position: 1.0; color: root.noteColor }
        }
    }

    Item {
        id: displayContainer
        objectName: "displayContainer"
        visible: !root.isEditing
        x: root.minX
        y: root.minY
        width: root.boundsWidth
        height: root.boundsHeight

        NoteCard {
            objectName: "noteBackground"
        }

        Text {
            id: textElement
            objectName: "textElement"
            anchors.fill: parent
            anchors.margins: root.notePadding
            text: root.textContent
            color: root.textColor
            font.family: "Inter"
            font.pixelSize: root._pixelSize
            font.bold: root.isBold
            font.italic: root.isItalic
            font.underline: root.isUnderline
            font.strikeout: root.isStrikethrough
            wrapMode: Text.Wrap
            horizontalAlignment: root._horizontalAlignment
            verticalAlignment: Text.AlignVCenter
            antialiasing: true
            smooth: true
            renderType: Text.NativeRendering
        }
    }

    Item {
        id: editContainer
        objectName: "editContainer"

        property bool hasInitiallyFocused: false
        property int savedCursorPosition: 0

        visible: root.isEditing
        x: root.minX
        y: root.minY
        width: root.boundsWidth
        height: root.boundsHeight

        onVisibleChanged: {
            if (visible)
                enter()
        }

        // Also run when the renderer is created for an annotation already being edited.
        function enter() {
            hasInitiallyFocused = false
            savedCursorPosition = 0
            root.originalText = root.annotation ? (root.annotation.text || "") : ""
            textInput.previousText = root.originalText
            textInput.text = root.originalText
            textInput.forceActiveFocus()
        }

        NoteCard {}

        TextEdit {
            id: textInput
            objectName: "textInput"

            property alias previousText: textLimit.previousText

            z: 1
            anchors.fill: parent
            anchors.margins: root.notePadding
            color: root.textColor
            font.family: "Inter"
            font.pixelSize: root._pixelSize
            font.bold: root.isBold
            font.italic: root.isItalic
            font.underline: root.isUnderline
            font.strikeout: root.isStrikethrough
            wrapMode: TextEdit.Wrap
            horizontalAlignment: root._horizontalAlignment
            verticalAlignment: TextEdit.AlignVCenter
            antialiasing: true
            smooth: true
            cursorVisible: true
            selectionColor: Theme.colors.accent
            cursorDelegate: TextCaret {
                caretColor: root.textColor
                fontSize: root.fittedFontSize
                running: root.isEditing
            }

            TextLimit {
                id: textLimit
                field: textInput
                maxLength: root.maxTextLength
                previousText: root.textContent
            }

            onTextChanged: {
                if (root._applyLimit())
                    root._pushText(text)
            }

            onActiveFocusChanged: {
                if (!root.isEditing)
                    return
                if (!activeFocus) {
                    editContainer.savedCursorPosition = cursorPosition
                } else if (!editContainer.hasInitiallyFocused) {
                    editContainer.hasInitiallyFocused = true
                    deselect()
                    cursorPosition = length
                } else {
                    cursorPosition = Math.min(editContainer.savedCursorPosition, length)
                }
            }

            Keys.onPressed: event => {
                const enter = event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                if (event.key === Qt.Key_A && (event.modifiers & (Qt.ControlModifier | Qt.MetaModifier))) {
                    selectAll()
                } else if (enter && (event.modifiers & Qt.ShiftModifier)) {
                    root._insertLineBreak()
                } else if (enter) {
                    root._commit()
                } else if (event.key === Qt.Key_Escape) {
                    root._cancel()
                } else {
                    return
                }
                event.accepted = true
            }
        }
    }
}
