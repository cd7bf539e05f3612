import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components
import "../editorsession"

// The artboard size fields on a real document: the height with the window-chrome strip, typed sizes
// limited and rounded, the aspect lock's pairs, the lock tap, one record per Return and arrow steps.
Item {
    id: page
    width: 400
    height: 200

    EditorStandIn { id: editor }

    // The overlay's answer to an edit: the stored rect, without the strip.
    property bool passBack: true

    Component {
        id: inputComponent
        ToolOptionDimensionInput {
            id: input
            x: 20
            y: 20
            onEdited: record => {
                if (!page.passBack)
                    return
                const stored = record.height > 0 ? record.height - EditorSession.chromeHeight : 0
                input.value = JSON.stringify({ x: record.x, y: record.y, width: record.width, height: stored,
                                               maxValue: record.maxValue })
            }
        }
    }

    Rectangle {
        id: elsewhere
        x: 300
        y: 150
        width: 40
        height: 40
    }

    SignalSpy { id: editedSpy; signalName: "edited" }
    SignalSpy { id: finishedSpy; signalName: "editingFinished" }

    UiTestCase {
        name: "ToolOptionDimensionInput"
        when: windowShown

        function init() {
            page.passBack = true
            // Pixel ratio 2: the macOS-style strip is 56 canvas pixels high.
            editor.open(2)
            mouseMove(page, 5, 5)
        }

        function cleanup() {
            EditorSession.aspectRatio = 0
            editor.close()
        }

        function chromeOn(on) {
            fixture.setWindowChrome(editor.document, on ? [0] : [])
        }

        function create(value) {
            const input = createTemporaryObject(inputComponent, page, { value: value })
            verify(input)
            for (const spy of [editedSpy, finishedSpy]) {
                spy.target = input
                spy.clear()
            }
            return input
        }

        function record(width, height, extra) {
            return JSON.stringify(Object.assign({ x: 10, y: 20, width: width, height: height }, extra || {}))
        }

        function field(input, which) {
            return findChild(input, which === "w" ? "dimensionWidthField" : "dimensionHeightField")
        }

        function typeInto(input, which, text) {
            mouseClick(field(input, which))
            wait(0)
            for (const character of text)
                keyClick(character)
        }

        function sent(index) {
            return editedSpy.signalArguments[index === undefined ? editedSpy.count - 1 : index][0]
        }

        function test_heightIncludesTheChromeStrip() {
            chromeOn(true)
            compare(EditorSession.chromeHeight, 56)
            const input = create(record(800, 600))
            compare(field(input, "w").text, "800")
            compare(field(input, "h").text, "656")
            chromeOn(false)
            compare(field(input, "h").text, "600", "the strip goes without an edit")
            chromeOn(true)
            compare(field(input, "h").text, "656")
            compare(editedSpy.count, 0)
            typeInto(input, "h", "700")
            keyClick(Qt.Key_Return)
            compare(editedSpy.count, 1)
            compare(sent(), { x: 10, y: 20, width: 800, height: 700, locked: false, maxValue: 8192,
                              fromArrow: false, lockToggle: false })
        }

        // Without an answer from the receiver the focus loss after Return commits the text again.
        function test_returnWithoutAnAnswerSendsTwice() {
            page.passBack = false
            const input = create(record(800, 600))
            typeInto(input, "w", "700")
            keyClick(Qt.Key_Return)
            compare(editedSpy.count, 2)
            compare(sent(0), sent(1))
            compare(finishedSpy.count, 1)
        }

        function test_storedHeightZeroShowsZero() {
            chromeOn(true)
            const input = create(record(800, 0))
            compare(field(input, "h").text, "0")
        }

        function test_aChangeFromElsewhereReachesTheFocusedField() {
            const input = create(record(800, 600))
            typeInto(input, "w", "55")
            input.value = record(640, 600)
            compare(field(input, "w").text, "640")
            verify(findChild(field(input, "w"), "textInputField").activeFocus)
        }

        // Rows: the field typed into, the number, and the pair sent at ratio 1.5.
        function test_lockedPairsFollowTheFixedRatio_data() {
            return [
                { tag: "width", which: "w", typed: "300", width: 300, height: 200 },
                { tag: "height rounds half up", which: "h", typed: "201", width: 302, height: 201 },
                { tag: "width rounds", which: "w", typed: "301", width: 301, height: 201 },
            ]
        }

        function test_lockedPairsFollowTheFixedRatio(data) {
            EditorSession.aspectRatio = 1.5
            const input = create(record(600, 400))
            typeInto(input, data.which, data.typed)
            keyClick(Qt.Key_Return)
            compare(editedSpy.count, 1)
            const edit = sent()
            compare([edit.width, edit.height, edit.locked], [data.width, data.height, true])
        }

        // Rows: the record's limit, what is typed into the width and what is sent.
        function test_typedWidthIsLimitedAndRounded_data() {
            return [
                { tag: "zero", typed: "0", width: 1 },
                { tag: "negative", typed: "-5", width: 1 },
                { tag: "fraction", typed: "12.6", width: 13 },
                { tag: "above the record's limit", maxValue: 500, typed: "600", width: 500 },
                { tag: "no limit in the record", typed: "9000", width: 8192 },
            ]
        }

        function test_typedWidthIsLimitedAndRounded(data) {
            const extra = data.maxValue === undefined ? {} : { maxValue: data.maxValue }
            const input = create(record(100, 80, extra))
            typeInto(input, "w", data.typed)
            keyClick(Qt.Key_Return)
            compare(field(input, "w").text, String(data.width))
            compare(editedSpy.count, 1)
            compare(sent().width, data.width)
            compare(sent().maxValue, data.maxValue === undefined ? 8192 : data.maxValue)
        }

        function test_heightIsLimitedLikeTheWidth() {
            const input = create(record(100, 80))
            typeInto(input, "h", "9000")
            keyClick(Qt.Key_Return)
            compare([sent().width, sent().height], [100, 8192])
        }

        // Rows: a value the control cannot read, and what both fields show.
        function test_unreadableValueShowsZero_data() {
            return [
                { tag: "invalid JSON", value: "{width: 3" },
                { tag: "JSON that is no record", value: "null" },
                { tag: "empty text", value: "" },
                { tag: "null", value: null },
            ]
        }

        function test_unreadableValueShowsZero(data) {
            const input = create(data.value)
            compare(field(input, "w").text, "0")
            compare(field(input, "h").text, "0")
        }

        function test_anObjectRecordIsRead() {
            chromeOn(true)
            const input = create({ x: 1, y: 2, width: 320, height: 200, maxValue: 4000, locked: true })
            compare(field(input, "w").text, "320")
            compare(field(input, "h").text, "256")
            verify(!input._locked, "the record's lock flag is ignored")
        }

        // Rows: the lock state before the tap.
        function test_lockTapSendsTheShownNumbers_data() {
            return [
                { tag: "unlocked", ratio: 0, locks: true },
                { tag: "locked", ratio: 2, locks: false },
            ]
        }

        function test_lockTapSendsTheShownNumbers(data) {
            chromeOn(true)
            EditorSession.aspectRatio = data.ratio
            const input = create(record(800, 600))
            const button = findChild(input, "dimensionLockButton")
            tryVerify(() => Qt.colorEqual(button.color, data.ratio > 0 ? Theme.colors.accent : "transparent"), 1000)
            mouseClick(button)
            compare(editedSpy.count, 1)
            compare(sent(), { x: 10, y: 20, width: 800, height: 656, locked: data.locks, maxValue: 8192,
                              fromArrow: false, lockToggle: true })
            compare(field(input, "w").text, "800")
            compare(EditorSession.aspectRatio, data.ratio, "only the receiver changes the lock")
            compare(finishedSpy.count, 0)
        }

        function test_lockButtonFollowsTheEditorsRatio() {
            const input = create(record(800, 600))
            const button = findChild(input, "dimensionLockButton")
            const glyph = findChild(input, "dimensionLockGlyph")
            verify(Qt.colorEqual(glyph.iconColor, Theme.colors.foregroundMuted))
            EditorSession.aspectRatio = 4 / 3
            verify(input._locked)
            tryVerify(() => Qt.colorEqual(button.color, Theme.colors.accent), 1000)
            verify(Qt.colorEqual(glyph.iconColor, Theme.colors.accentForeground))
            compare(glyph.width, Theme.s(11))
            compare(button.width, button.height)
        }

        function test_returnSendsOneRecordThenFinishes() {
            chromeOn(true)
            const input = create(record(800, 600))
            const order = []
            input.edited.connect(() => order.push("edited"))
            input.editingFinished.connect(() => order.push("finished"))
            typeInto(input, "h", "700")
            keyClick(Qt.Key_Return)
            compare(order, ["edited", "finished"])
            compare(field(input, "h").text, "700")
            compare(JSON.parse(input.value).height, 644)
        }

        // Rows: the field, what Up and Down send from 100.
        function test_arrowsSendAtOnceFromArrow_data() {
            return [
                { tag: "up in the width", which: "w", key: Qt.Key_Up, width: 101, height: 100 },
                { tag: "down in the height", which: "h", key: Qt.Key_Down, width: 100, height: 99 },
            ]
        }

        function test_arrowsSendAtOnceFromArrow(data) {
            const input = create(record(100, 100))
            mouseClick(field(input, data.which))
            wait(0)
            keyClick(data.key)
            compare(editedSpy.count, 1)
            compare(sent(), { x: 10, y: 20, width: data.width, height: data.height, locked: false, maxValue: 8192,
                              fromArrow: true, lockToggle: false })
            compare(finishedSpy.count, 0, "the field is still being edited")
        }

        function test_arrowAtTheLimitSendsNothing() {
            const input = create(record(1, 100))
            mouseClick(field(input, "w"))
            wait(0)
            keyClick(Qt.Key_Down)
            compare(editedSpy.count, 0)
        }

        function test_escapeRestoresWithoutSending() {
            const input = create(record(800, 600))
            typeInto(input, "w", "555")
            keyClick(Qt.Key_Escape)
            compare(field(input, "w").text, "800")
            compare(editedSpy.count, 0)
            compare(finishedSpy.count, 1, "leaving the field still finishes")
        }

        function test_unchangedTextSendsNothing() {
            const input = create(record(800, 600))
            mouseClick(field(input, "w"))
            wait(0)
            elsewhere.forceActiveFocus()
            compare(editedSpy.count, 0)
            compare(finishedSpy.count, 1)
        }

        function test_fieldsAreMarkedForTheEditorShortcut() {
            const input = create(record(800, 600))
            for (const which of ["w", "h"]) {
                const inner = findChild(field(input, which), "textInputField")
                verify(inner.isDimensionInput)
                compare(field(input, which).width, Theme.s(30))
                compare(field(input, which).decimals, 0)
                compare(field(input, which).from, 1)
            }
            compare(input.implicitWidth, Theme.s(140))
            verify(!findChild(input, "toolOptionIcon").visible)
        }
    }
}
