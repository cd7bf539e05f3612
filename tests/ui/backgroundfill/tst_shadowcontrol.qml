import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The shadow control with its sliders and dial driven by real mouse and key events, fed a real document's
// shadow or the panel's JSON text and maps, every edit recorded as it was emitted.
Item {
    id: page
    width: 400
    height: 100

    ToolOptionShadowControl {
        id: control
        x: 10
        y: 40
        height: Theme.s(22)
        width: implicitWidth
        onEdited: newValue => host.record(newValue)
        onEditingFinished: host.finished += 1
    }

    QtObject {
        id: host
        property var document: null
        property var edits: []
        property int finished: 0
        property bool writesBack: false

        function record(newValue: var) {
            edits = edits.concat([newValue])
            if (writesBack)
                document.commandStack.updateDocumentProperty("artboardShadow", newValue)
        }
    }

    UiTestCase {
        name: "ShadowControl"
        when: windowShown

        function init() {
            host.document = fixture.newDocument()
            EditorSession.currentDocument = host.document
            control.value = {}
            host.edits = []
            host.finished = 0
            host.writesBack = false
        }

        function cleanup() {
            EditorSession.currentDocument = null
            host.document = null
            fixture.release()
        }

        function part(name: string): var {
            const item = findChild(control, name)
            verify(item, name)
            return item
        }

        function shown(): var {
            const dial = part("angleDial")
            return [part("opacitySlider").value, part("blurSlider").value, dial._degrees, dial._distance]
        }

        function last(): var {
            verify(host.edits.length > 0, "nothing emitted")
            return host.edits[host.edits.length - 1]
        }

        function track(slider: var): var {
            return findChild(slider, "toolOptionSliderTrack")
        }

        function xOf(slider: var, value: real): real {
            const handle = track(slider)
            return handle._handleCenterStart + value / 100 * handle._handleCenterRange
        }

        function typeInto(slider: var, keys: string) {
            mouseClick(findChild(slider, "toolOptionSliderField"))
            wait(0)
            for (const key of keys)
                keyClick(key)
            keyClick(Qt.Key_Return)
        }

        function dragDial() {
            const dial = part("angleDial")
            mousePress(dial, dial.width / 2, dial.height / 2)
            mouseMove(dial, dial.width, dial.height / 2)
            mouseRelease(dial, dial.width, dial.height / 2)
        }

        function test_defaults_data() {
            return [
                { tag: "empty text", value: "{}" },
                { tag: "an empty map", value: {} },
                { tag: "text that does not parse", value: "{opacity: 3" },
                { tag: "text of no object", value: "null" },
            ]
        }

        function test_defaults(data) {
            control.value = data.value
            compare(shown(), [35, 90, 90, 15])
        }

        function test_showsTheValue() {
            control.value = "{\"opacity\":60,\"angle\":-45,\"blur\":20,\"distance\":40,\"color\":\"#ff0000\"}"
            compare(shown(), [60, 20, -45, 40])
        }

        // From an empty map each edit carries only what it changed.
        function test_partialEdits() {
            control.value = "{}"
            typeInto(part("opacitySlider"), "50")
            compare(JSON.stringify(last()), JSON.stringify({ opacity: 50 }))
            typeInto(part("blurSlider"), "40")
            compare(JSON.stringify(last()), JSON.stringify({ blur: 40 }))
            dragDial()
            compare(Object.keys(last()).sort(), ["angle", "distance"])
            fuzzyCompare(last().angle, 0, 0.001)
            compare(last().distance, 100)
        }

        // From the document's shadow every edit carries all five fields, the colour as it was.
        function test_editsOfAShadowValueCarryEveryField() {
            host.document.commandStack.updateDocumentProperty("artboardShadow",
                { opacity: 20, angle: 45, blur: 10, distance: 30, color: "#80ff8000" })
            control.value = Qt.binding(() => host.document.artboardShadow)
            compare(shown(), [20, 10, 45, 30])
            typeInto(part("opacitySlider"), "70")
            typeInto(part("blurSlider"), "5")
            dragDial()
            verify(host.edits.length >= 4, JSON.stringify(host.edits))
            for (const edit of host.edits) {
                compare(Object.keys(edit).sort(), ["angle", "blur", "color", "distance", "opacity"])
                verify(Qt.colorEqual(edit.color, "#80ff8000"), String(edit.color))
            }
            const opacityEdit = host.edits.find(edit => edit.opacity === 70)
            compare([opacityEdit.blur, opacityEdit.angle, opacityEdit.distance], [10, 45, 30])
            const blurEdit = host.edits.find(edit => edit.blur === 5)
            compare([blurEdit.opacity, blurEdit.angle], [20, 45])
            compare([last().opacity, last().blur], [20, 10], "the dial's edit keeps the sliders' fields")
        }

        // A value written back moves the sliders and the dial.
        function test_editsWrittenBackAreShown() {
            control.value = Qt.binding(() => host.document.artboardShadow)
            host.writesBack = true
            typeInto(part("blurSlider"), "12.5")
            dragDial()
            compare(shown(), [35, 12.5, 0, 100])
        }

        function test_opacityDragSendsWholeNumbers() {
            const slider = part("opacitySlider")
            const handle = track(slider)
            const y = handle.height / 2
            mousePress(handle, xOf(slider, 35), y)
            mouseMove(handle, xOf(slider, 40.4), y)
            mouseMove(handle, xOf(slider, 52.7), y)
            mouseRelease(handle, xOf(slider, 52.7), y)
            verify(host.edits.length >= 2)
            for (const edit of host.edits)
                compare(edit.opacity, Math.round(edit.opacity), JSON.stringify(edit))
            compare(host.finished, 1, "the release finishes the edit")
        }

        function test_typedValues_data() {
            return [
                { tag: "opacity 12.5", slider: "opacitySlider", field: "opacity", typed: "12.5", sent: 13 },
                { tag: "blur 12.5", slider: "blurSlider", field: "blur", typed: "12.5", sent: 12.5 },
                { tag: "blur 33.25", slider: "blurSlider", field: "blur", typed: "33.25", sent: 33.25 },
            ]
        }

        // The host writes each edit back, as the document's owner does, so the field's value is settled.
        function test_typedValues(data) {
            control.value = Qt.binding(() => host.document.artboardShadow)
            host.writesBack = true
            typeInto(part(data.slider), data.typed)
            compare(last()[data.field], data.sent)
            compare(host.finished, 1, "a committed value finishes the edit")
        }

        function test_layout() {
            const xs = Theme.spacing.xs
            compare(control.implicitWidth, Theme.s(110) + xs + Theme.s(110) + xs + control.height)
            compare(control.implicitHeight, Theme.s(22))
            compare(part("blurSlider").x, Theme.s(110) + xs)
            compare(part("angleDial").x, 2 * (Theme.s(110) + xs))
            compare([part("angleDial").width, part("angleDial").height], [control.height, control.height])
            compare(part("opacitySlider").height, control.height)
        }

        function test_theDialsReleaseFinishesNothing() {
            dragDial()
            verify(host.edits.length >= 2)
            compare(host.finished, 0)
        }
    }
}
