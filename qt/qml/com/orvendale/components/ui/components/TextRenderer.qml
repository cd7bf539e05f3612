pragma ComponentBehavior: Bound
import QtQuick
import com.orvendale.annotations
import com.orvendale.components

// A text annotation, read-only on the canvas and typed into in place while the session edits it. Both
// modes draw at the bounds the annotation measured, with one font, wrapping and alignment, so the text
// stays put when the mode changes. The outlined style is drawn by the host's outline effect.
Item {
    id: root

    property string annotationId: ""
    property TextAnnotation annotation: null
    property AnnotationTransformWrapper wrapperRef: null
    property string originalText: ""

    property color textColor: annotation ? annotation.color : "#A2EAEB"
    property real fontSize: annotation ? annotation.fontSize : 16.0
    property string fontName: annotation ? annotation.fontName : "Inter"
    property var fontVariableAxes: {
        const axes = annotation ? annotation.variableAxes : null
        if (!axes)
            return ({})
        return { "wdth": axes.width || 100.0, "wght": axes.weight || 400.0, "opsz": axes.opticalSize || 0.0 }
    }
    // The weight axis itself, so that the drawn face is the one the annotation measured with.
    readonly property int fontWeight: Math.max(1, Math.min(1000, Math.round(fontVariableAxes["wght"] || 400)))
    readonly property bool isItalic: textFormattingIndices.indexOf(1) >= 0
    property string textContent: annotation ? annotation.text : ""
    property int fontStyle: annotation ? annotation.fontStyle : 0
    property var textAlignment: annotation ? annotation.textAlignment : null
    readonly property int textAlignmentValue: textAlignment && textAlignment.indices.length > 0
                                              ? textAlignment.indices[0] : 0
    property var textFormatting: annotation ? annotation.textFormatting : null
    readonly property var textFormattingIndices: textFormatting ? Array.from(textFormatting.indices) : []
    property point startPoint: annotation ? annotation.startPoint : Qt.point(0, 0)
    property point endPoint: annotation ? annotation.endPoint : Qt.point(100, 50)

    readonly property real minX: Math.min(startPoint.x, endPoint.x)
    readonly property real minY: Math.min(startPoint.y, endPoint.y)
    readonly property real maxX: Math.max(startPoint.x, endPoint.x)
    readonly property real maxY: Math.max(startPoint.y, endPoint.y)
    readonly property real boundsWidth: maxX - minX
    readonly property real boundsHeight: maxY - minY
    readonly property bool isTextClipped: textContent.length > 0
                                          && ((annotation && annotation.isHeightClamped === true)
                                              || textElement.contentHeight > boundsHeight + 1)
    readonly property int maxTextLength: TextAnnotation.MaxTextLength
    readonly property real largestWordWidth: annotation ? annotation.largestWordWidth : 0
    readonly property int wrapMode: largestWordWidth > 0 && boundsWidth >= largestWordWidth
                                    ? Text.WordWrap : Text.WrapAnywhere
    readonly property color contrastColor: textColor.a === 0 ? "#000000"
                                                             : (ColorUtil.isDark(textColor) ? "#FFFFFF" : "#000000")
    readonly property bool isEditing: annotationId !== "" && annotationId === EditorSession.editing.editingAnnotationId
    readonly property int _horizontalAlignment: textAlignmentValue === 1 ? Text.AlignHCenter
                                                : (textAlignmentValue === 2 ? Text.AlignRight : Text.AlignLeft)

    signal textOutlineRequested(bool enabled, color outlineColor, real outlineWidth, real opacity)

    function updateEffects() {
        if (fontStyle === EditorTypes.Outlined) {
            const width = Math.max(5, Math.round(Math.sqrt(fontSize) * 0.55) + 3)
            const alpha = textColor.a === 0 ? 1.0 : Math.max(0, Math.min(1, textColor.a))
            textOutlineRequested(true, contrastColor, width, alpha)
        } else {
            textOutlineRequested(false, "#000000", 4.0, 1.0)
        }
    }

    onFontStyleChanged: updateEffects()
    onFontSizeChanged: updateEffects()
    onAnnotationChanged: updateEffects()
    onTextColorChanged: updateEffects()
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
        nextTurn.schedule(() => root.updateEffects())
        if (isEditing)
            editContainer.enter()
    }

    function _commandStack() {
        const document = EditorSession.currentDocument
        return document && document.commandStack ? document.commandStack : null
    }

    // The type reported with a finished edit; empty without an annotation.
    function _type() {
        return annotation ? annotation.type : ""
    }

    function _applyLimit(): bool {
        return textLimit.apply()
    }

    function _pushText(text: var): void {
        const stack = _commandStack()
        if (!annotation || annotationId === "" || !stack || text === annotation.text)
            return
        stack.updateAnnotationProperty(annotationId, "text", text)
    }

    function _insertLineBreak() {
        const at = textInput.cursorPosition
        const text = textInput.text
        textInput.text = text.substring(0, at) + "\n" + text.substring(at)
        if (textInput.text.length > text.length)
            textInput.cursorPosition = at + 1
    }

    function _commit() {
        EditorEvents.editFinished(annotationId, _type(), annotation ? annotation.text : textInput.text, false)
    }

    // The original goes back through the stack, so that it lands in the period's merged step (which then
    // drops out when nothing changed) instead of behind the undo history's back.
    function _cancel() {
        if (annotation && annotationId !== "") {
            const stack = _commandStack()
            if (stack)
                stack.updateAnnotationProperty(annotationId, "text", originalText)
            else
                annotation.text = originalText
            originalText = annotation.text
        }
        EditorEvents.editFinished(annotationId, _type(), originalText, true)
    }

    NextTurnCall { id: nextTurn }

    Item {
        id: displayContainer
        objectName: "displayContainer"
        visible: !root.isEditing
        x: root.minX
        y: root.minY
        width: root.boundsWidth
        height: root.boundsHeight
        clip: true

        TextBoxBackground {
            z: 0
            visible: root.fontStyle === EditorTypes.Box
            color: root.contrastColor
            fontSize: root.fontSize
        }

        Text {
            id: textElement
            objectName: "textElement"
            z: 1
            anchors.fill: parent
            width: root.boundsWidth
            text: root.textContent
            color: root.textColor
            font.family: root.fontName
            font.pixelSize: Math.max(1, Math.floor(root.fontSize))
            font.weight: root.fontWeight
            font.italic: root.isItalic
            font.underline: root.textFormattingIndices.indexOf(2) >= 0
            font.strikeout: root.textFormattingIndices.indexOf(3) >= 0
            antialiasing: true
            smooth: true
            renderType: Text.NativeRendering
            wrapMode: root.wrapMode
            horizontalAlignment: root._horizontalAlignment
            verticalAlignment: Text.AlignTop
        }
    }

    OverflowBadge {
        id: clippingIndicator
        objectName: "clippingIndicator"
        parent: root.wrapperRef ? root.wrapperRef : root
        z: 9999
        boundsX: root.minX
        boundsY: root.minY
        boundsWidth: root.boundsWidth
        boundsHeight: root.boundsHeight
        visible: root.isTextClipped && !!root.wrapperRef && root.wrapperRef.boundingBoxVisible === true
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
        clip: true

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

        TextBoxBackground {
            z: 0
            visible: root.fontStyle === EditorTypes.Box
            color: root.contrastColor
            fontSize: root.fontSize
        }

        TextEdit {
            id: textInput
            objectName: "textInput"

            property alias previousText: textLimit.previousText

            z: 1
            anchors.fill: parent
            width: root.boundsWidth
            color: root.textColor
            font.family: root.fontName
            font.pixelSize: Math.max(1, Math.floor(root.fontSize))
            font.weight: root.fontWeight
            font.italic: root.isItalic
            font.underline: root.textFormattingIndices.indexOf(2) >= 0
            font.strikeout: root.textFormattingIndices.indexOf(3) >= 0
            antialiasing: true
            smooth: true
            wrapMode: root.wrapMode
            horizontalAlignment: root._horizontalAlignment
            verticalAlignment: TextEdit.AlignTop
            cursorVisible: true
            selectionColor: Theme.colors.accent
            cursorDelegate: TextCaret {
                caretColor: root.textColor
                fontSize: root.fontSize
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
