import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components
import ".."

// The text renderer on real documents and command stacks, typed into with key events: its two modes,
// its styles, the overflow badge, and one undo step per editing period.
Item {
    id: page
    width: 1400
    height: 1000

    AnnotationStage {
        id: stage
    }

    // Plays the editor window, which removes what the session asks it to.
    Connections {
        target: EditorEvents
        function onAnnotationRemoveRequested(annotationId) { stage.stack.removeAnnotations([annotationId]) }
    }

    UiTestCase {
        name: "TextRenderer"
        when: windowShown

        readonly property string sentence: "The quick brown fox jumps over the lazy dog again and again"

        function cleanup() {
            stage.close()
        }

        function open() {
            const document = stage.open(fixture.newDocument(1200, 900), 1)
            stage.initialize()
            return document
        }

        function addText(properties) {
            return stage.add("text", Object.assign({ startPoint: Qt.point(40, 40), shadowEnabled: false },
                                                   properties))
        }

        function rendererOf(id) {
            const wrapper = stage.wrapperOf(id)
            tryVerify(() => wrapper.renderer !== null, 2000, "the renderer is loaded")
            return wrapper.renderer
        }

        function hostOf(id) {
            return findChild(stage.wrapperOf(id), "baseRenderer")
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

        function finished() {
            return stage.requestsNamed("editFinished").map(request => request.args)
        }

        function test_modesBreakLinesAlike_data() {
            const rows = []
            for (const size of [8, 16, 24, 100]) {
                for (const style of [[], [0], [1]]) {
                    const name = style.length === 0 ? "regular" : (style[0] === 0 ? "bold" : "italic")
                    rows.push({ tag: `${size} ${name}`, size: size, formatting: style })
                }
            }
            return rows
        }

        // The ink of both modes stays in the measured bounds, line for line.
        function test_modesBreakLinesAlike(data) {
            open()
            const id = addText({ text: sentence, fontSize: data.size })
            const annotation = stage.model.getAnnotationObject(id)
            const formatting = annotation.textFormatting
            formatting.indices = data.formatting
            annotation.textFormatting = formatting
            annotation.updateFromBounds(Qt.rect(40, 40, data.size * 12, 10), EditorTypes.East)
            const renderer = rendererOf(id)
            const display = findChild(renderer, "textElement")
            tryVerify(() => display.lineCount > 1, 2000, "the sentence wraps")
            verify(display.contentWidth <= renderer.boundsWidth + 1, `${display.contentWidth} > ${renderer.boundsWidth}`)
            verify(display.contentHeight <= renderer.boundsHeight + 1,
                   `${display.contentHeight} > ${renderer.boundsHeight}`)
            const lines = display.lineCount
            const input = edit(id)
            compare(input.lineCount, lines, "edit mode breaks where display mode does")
            verify(input.contentWidth <= renderer.boundsWidth + 1)
            verify(input.contentHeight <= renderer.boundsHeight + 1)
        }

        function test_wrapMode_data() {
            return [
                { tag: "words fit", text: "short words only", width: 200, mode: Text.WordWrap },
                { tag: "a word wider than the box", text: "Pneumonoultramicroscopic", width: 60, mode: Text.WrapAnywhere }
            ]
        }

        function test_wrapMode(data) {
            open()
            const id = addText({ text: data.text, fontSize: 24 })
            stage.model.getAnnotationObject(id).updateFromBounds(Qt.rect(40, 40, data.width, 10), EditorTypes.East)
            const renderer = rendererOf(id)
            compare(renderer.wrapMode, data.mode)
            compare(findChild(renderer, "textElement").wrapMode, data.mode)
            if (data.mode === Text.WrapAnywhere)
                verify(findChild(renderer, "textElement").lineCount > 1, "the long word breaks between characters")
        }

        function test_boxAndOutline_data() {
            return [
                { tag: "black box text", color: "#000000", style: EditorTypes.Box, contrast: "#ffffff", outlined: false },
                { tag: "white box text", color: "#ffffff", style: EditorTypes.Box, contrast: "#000000", outlined: false },
                { tag: "transparent box text", color: "#00ffffff", style: EditorTypes.Box, contrast: "#000000", outlined: false },
                { tag: "outlined 8", color: "#000000", style: EditorTypes.Outlined, size: 8, contrast: "#ffffff",
                  outlined: true, width: 5, opacity: 1 },
                { tag: "outlined 16", color: "#66000000", style: EditorTypes.Outlined, size: 16, contrast: "#ffffff",
                  outlined: true, width: 5, opacity: 0.4 },
                { tag: "outlined 100", color: "#ffffff", style: EditorTypes.Outlined, size: 100, contrast: "#000000",
                  outlined: true, width: 9, opacity: 1 },
                { tag: "outlined 300 transparent", color: "#00000000", style: EditorTypes.Outlined, size: 300,
                  contrast: "#000000", outlined: true, width: 13, opacity: 1 }
            ]
        }

        function test_boxAndOutline(data) {
            open()
            const id = addText({ text: "Box", fontSize: data.size || 24, color: data.color, fontStyle: data.style })
            const renderer = rendererOf(id)
            compare(renderer.contrastColor, Qt.color(data.contrast))
            const host = hostOf(id)
            tryCompare(host, "textOutlineEnabled", data.outlined)
            if (data.outlined) {
                compare(host.textOutlineColor, Qt.color(data.contrast))
                compare(host.textOutlineWidth, data.width)
                fuzzyCompare(host.textOutlineOpacity, data.opacity, 0.01)
            }
        }

        // Only while the text is cut and its box is on screen, and outside the host's effects.
        function test_overflowBadge() {
            open()
            const id = addText({ text: "Overflow check", fontSize: 24 })
            const renderer = rendererOf(id)
            const badge = findChild(stage.wrapperOf(id), "clippingIndicator")
            verify(badge !== null, "the badge sits in the wrapper")
            verify(!badge.visible)
            const annotation = stage.model.getAnnotationObject(id)
            annotation.text = Array(200).fill("line").join("\n")
            tryVerify(() => renderer.isTextClipped, 2000, "the text reached the maximum height")
            verify(!badge.visible, "hidden while the box is not shown")
            EditorSession.selection.select(id, false)
            tryVerify(() => badge.visible, 2000, "shown with the bounding box")
            compare(badge.unit, 12)
            fuzzyCompare(badge.x + badge.width / 2, renderer.minX + renderer.boundsWidth / 2, 0.5)
            verify(badge.y > renderer.minY + renderer.boundsHeight)
            compare(badge.parent, stage.wrapperOf(id), "outside the host's outline and shadow")
            annotation.text = "short"
            tryVerify(() => !badge.visible, 2000, "gone once the text fits")
        }

        function test_typingIsOneStepAndReturnCommits() {
            const document = open()
            const id = addText({ text: "ab" })
            const input = edit(id)
            const before = fixture.undoCount(document)
            compare(input.cursorPosition, 2, "the caret starts at the end")
            compare(input.selectedText, "")
            type("cde")
            const annotation = stage.model.getAnnotationObject(id)
            compare(annotation.text, "abcde")
            compare(fixture.undoCount(document), before + 1, "one step for the editing period")
            keyClick(Qt.Key_Return, Qt.ShiftModifier)
            type("f")
            compare(annotation.text, "abcde\nf")
            keyClick(Qt.Key_A, Qt.ControlModifier)
            compare(input.selectedText.length, 7)
            keyClick(Qt.Key_Return)
            compare(finished()[0], [id, "text", "abcde\nf", false])
            verify(!rendererOf(id).isEditing)
            stage.stack.undo()
            compare(annotation.text, "ab")
        }

        function test_returnOnSpacesRemoves() {
            open()
            const id = addText({ text: "" })
            edit(id)
            type("   ")
            keyClick(Qt.Key_Return)
            tryVerify(() => !stage.model.hasAnnotation(id), 2000, "the session removes it")
        }

        // Escape goes back through the stack: nothing is left to undo or redo, and the document is clean.
        function test_escapeRestoresWithoutAStep() {
            const document = open()
            const id = addText({ text: "start" })
            edit(id)
            stage.stack.setClean()
            const before = fixture.undoCount(document)
            type("XYZ")
            const annotation = stage.model.getAnnotationObject(id)
            compare(annotation.text, "startXYZ")
            verify(stage.stack.isDirty)
            keyClick(Qt.Key_Escape)
            compare(annotation.text, "start")
            compare(finished()[0], [id, "text", "start", true])
            compare(fixture.undoCount(document), before, "the period's step dropped out")
            verify(!stage.stack.isDirty, "unchanged is clean")
            stage.stack.redo()
            compare(annotation.text, "start", "redo brings nothing back")
            stage.stack.undo()
            compare(annotation.text, "start", "undo passes over the period")
        }

        function test_characterLimit_data() {
            const emoji = "\uD83D\uDE00"
            return [
                { tag: "paste 3000", paste: "a".repeat(3000), kept: "a".repeat(2500) },
                { tag: "emoji across the limit", paste: "a".repeat(2499) + emoji + "b",
                  kept: "a".repeat(2499) },
                { tag: "emoji ending at the limit", paste: "a".repeat(2498) + emoji + "b",
                  kept: "a".repeat(2498) + emoji }
            ]
        }

        function test_characterLimit(data) {
            open()
            const id = addText({ text: "" })
            const input = edit(id)
            input.insert(0, data.paste)
            compare(input.text, data.kept)
            compare(input.cursorPosition, data.kept.length, "the caret at the end")
            const annotation = stage.model.getAnnotationObject(id)
            compare(annotation.text, data.kept)
            if (data.kept.length === 2500) {
                type("z")
                compare(input.text, data.kept, "the 2,501st character is refused")
                keyClick(Qt.Key_Return, Qt.ShiftModifier)
                compare(input.text.length, 2500, "no line break at the limit")
            }
        }

        // The caret goes back where it was after another item held the focus.
        function test_caretAfterRefocus() {
            open()
            const id = addText({ text: "hello" })
            const input = edit(id)
            compare(input.cursorPosition, 5)
            input.cursorPosition = 2
            page.forceActiveFocus()
            verify(!input.activeFocus)
            input.forceActiveFocus()
            compare(input.cursorPosition, 2)
            verify(rendererOf(id).isEditing, "losing the focus ends nothing")
        }
    }
}
