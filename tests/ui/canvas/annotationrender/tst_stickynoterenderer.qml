import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components
import ".."

// The sticky-note renderer on real documents and command stacks, typed into with key events: the
// fitted size, the card that grows with the text and refuses what would not fit, colours and alignment.
Item {
    id: page
    width: 1400
    height: 1000

    AnnotationStage {
        id: stage
    }

    UiTestCase {
        name: "StickyNoteRenderer"
        when: windowShown

        function cleanup() {
            stage.close()
        }

        function open() {
            const document = stage.open(fixture.newDocument(1200, 900), 1)
            stage.initialize()
            return document
        }

        function addNote(properties) {
            return stage.add("sticky_note", Object.assign({ startPoint: Qt.point(40, 40), endPoint: Qt.point(215, 240),
                                                          shadowEnabled: false }, properties))
        }

        function rendererOf(id) {
            const wrapper = stage.wrapperOf(id)
            tryVerify(() => wrapper.renderer !== null, 2000, "the renderer is loaded")
            return wrapper.renderer
        }

        function edit(id) {
            const renderer = rendererOf(id)
            EditorEvents.editRequested(id)
            tryVerify(() => renderer.isEditing, 2000, "editing starts")
            const input = findChild(renderer, "textInput")
            tryVerify(() => input.activeFocus, 2000, "the field takes the focus")
            return input
        }

        function type(text) {
            for (const character of text)
                keyClick(character)
        }

        function setFormatting(annotation, indices) {
            const formatting = annotation.textFormatting
            formatting.indices = indices
            annotation.textFormatting = formatting
        }

        function test_newNote() {
            open()
            const id = addNote({})
            const renderer = rendererOf(id)
            compare(renderer.boundsWidth, 175)
            compare(renderer.boundsHeight, 200)
            compare(renderer.fittedFontSize, 24)
            const input = edit(id)
            const caret = Array.from(input.children).find(child => child.caretColor !== undefined)
            verify(caret !== undefined, "the caret delegate is shown")
            compare(caret.width, 2)
            compare(caret.caretColor, Qt.color("#000000"))
        }

        // The card keeps its height while the text fits, grows to twice it, then refuses keystrokes.
        function test_cardGrowsAndRefuses() {
            open()
            const id = addNote({})
            const renderer = rendererOf(id)
            const input = edit(id)
            type("word ")
            compare(renderer.boundsHeight, 200, "a short text fits the base card")
            let grew = false
            let refused = false
            for (let i = 0; i < 120 && !refused; ++i) {
                const before = input.text
                const caret = input.cursorPosition
                keyClick("w")
                keyClick(i % 5 === 4 ? Qt.Key_Space : Qt.Key_W)
                if (renderer.boundsHeight > 200)
                    grew = true
                verify(renderer.boundsHeight <= 400, `${renderer.boundsHeight} is past twice the base height`)
                if (input.text.length < before.length + 2) {
                    refused = true
                    verify(input.cursorPosition <= caret + 1, "the caret stays before the refused key")
                    compare(input.text, renderer.annotation.text)
                }
            }
            verify(grew, "the card grew")
            verify(refused, "a keystroke beyond the grown card is refused")
            const full = renderer.boundsHeight
            keyClick(Qt.Key_A, Qt.ControlModifier)
            keyClick(Qt.Key_Backspace)
            compare(renderer.annotation.text, "")
            compare(renderer.boundsHeight, 200, "the card shrinks back, never below its base height")
            verify(full > 200)
        }

        function test_formattingAndFit() {
            open()
            const id = addNote({ text: "Remember the milk" })
            const renderer = rendererOf(id)
            const annotation = renderer.annotation
            const regular = renderer.fittedFontSize
            setFormatting(annotation, [2])
            compare(renderer.fittedFontSize, regular, "underline never lowers the size")
            setFormatting(annotation, [0])
            verify(renderer.fittedFontSize <= regular, "bold can lower the size")
            verify(findChild(renderer, "textElement").font.bold)
        }

        function test_colours_data() {
            return [
                { tag: "default note", color: "#FCE19C", text: "#000000" },
                { tag: "black note", color: "#000000", text: "#ffffff" }
            ]
        }

        function test_colours(data) {
            open()
            const id = addNote({ color: data.color })
            compare(rendererOf(id).textColor, Qt.color(data.text))
        }

        function test_alignment_data() {
            return [
                { tag: "no index", indices: [], alignment: Text.AlignHCenter },
                { tag: "left", indices: [0], alignment: Text.AlignLeft },
                { tag: "centre", indices: [1], alignment: Text.AlignHCenter },
                { tag: "right", indices: [2], alignment: Text.AlignRight }
            ]
        }

        function test_alignment(data) {
            open()
            const id = addNote({ text: "aligned" })
            const renderer = rendererOf(id)
            const alignment = renderer.annotation.textAlignment
            alignment.indices = data.indices
            renderer.annotation.textAlignment = alignment
            compare(findChild(renderer, "textElement").horizontalAlignment, data.alignment)
        }

        function test_characterLimit() {
            open()
            const id = addNote({ endPoint: Qt.point(1040, 1040) })
            const input = edit(id)
            input.insert(0, "a ".repeat(400))
            compare(input.text.length, 500)
            compare(input.cursorPosition, 500)
            compare(rendererOf(id).annotation.text.length, 500)
            type("z")
            compare(input.text.length, 500, "the 501st character is refused")
        }

        // Escape restores the start of the period through the stack: nothing to undo or redo after it.
        function test_escapeRestoresWithoutAStep() {
            const document = open()
            const id = addNote({ text: "note" })
            edit(id)
            const before = fixture.undoCount(document)
            type("abc")
            const annotation = rendererOf(id).annotation
            compare(annotation.text, "noteabc")
            keyClick(Qt.Key_Escape)
            compare(annotation.text, "note")
            compare(stage.requestsNamed("editFinished")[0].args, [id, "sticky_note", "note", true])
            compare(fixture.undoCount(document), before)
            stage.stack.redo()
            compare(annotation.text, "note")
        }
    }
}
