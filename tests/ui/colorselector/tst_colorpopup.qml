import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components

// The colour popup in a window of its own, with a host that writes every colour back as the editor's
// colour selector does, and records what the popup reports.
Item {
    id: page
    width: 100
    height: 100

    Window {
        id: win
        width: 500
        height: 400
        visible: true

        Rectangle {
            id: anchorButton
            x: 240
            y: 340
            width: 20
            height: 20
            color: "gray"
        }
    }

    QtObject {
        id: host
        property var changed: []
        property var committed: []
        property var document: null

        function reset() {
            changed = []
            committed = []
        }
    }

    Component {
        id: popupComponent
        ToolColorSelectorPopup {
            id: popup
            anchorItem: anchorButton
            selectedColor: Qt.rgba(1, 0, 0, 0.5)
            onColorChanged: newColor => {
                host.changed = host.changed.concat([newColor])
                popup.selectedColor = newColor
                if (host.document)
                    host.document.commandStack.updateDocumentProperty("backgroundColor", newColor)
            }
            onColorCommitted: newColor => host.committed = host.committed.concat([newColor])
        }
    }

    UiTestCase {
        name: "ColorPopup"
        when: windowShown

        property ToolColorSelectorPopup popup: null

        function initTestCase() {
            win.requestActivate()
            tryCompare(win, "active", true)
        }

        function init() {
            host.reset()
            popup = createTemporaryObject(popupComponent, win.contentItem)
            verify(popup)
            popup.open()
            tryCompare(popup, "opened", true)
            tryCompare(popup, "opacity", 1)
        }

        function cleanup() {
            clock.releaseAnimationClock()
            EditorSession.currentDocument = null
            host.document = null
            fixture.release()
        }

        function child(name) {
            const item = findChild(popup.contentItem, name)
            verify(item, name)
            return item
        }

        function field(name) {
            return findChild(child(name), "textInputField")
        }

        function edit(name, keys) {
            const target = field(name)
            tryVerify(() => target.width > 0 && child(name).visible, 5000, name + " laid out")
            waitForRendering(win.contentItem)
            mouseClick(target)
            verify(target.activeFocus, name + " edits")
            keySequence(StandardKey.SelectAll)
            keys()
        }

        function typeText(text) {
            for (const character of text)
                keyClick(character)
        }

        function showSliders() {
            popup.showHslSliders = true
            tryVerify(() => child("opacitySlider").y > child("lightSlider").y, 5000, "the sliders laid out")
            waitForRendering(win.contentItem)
        }

        function sameColour(actual, expected) {
            const want = Qt.color(expected)
            return Math.abs(actual.r - want.r) < 0.003 && Math.abs(actual.g - want.g) < 0.003
                && Math.abs(actual.b - want.b) < 0.003 && Math.abs(actual.a - want.a) < 0.003
        }

        function test_rows_data() {
            return [
                { tag: "opacity and input", hsl: false, shown: ["opacitySlider"], hidden: ["hueSlider", "satSlider", "lightSlider"] },
                { tag: "every slider", hsl: true, shown: ["hueSlider", "satSlider", "lightSlider", "opacitySlider"], hidden: [] },
            ]
        }

        function test_rows(data) {
            popup.showHslSliders = data.hsl
            waitForRendering(win.contentItem)
            let lastY = -1
            for (const name of data.shown.concat(["colorInputRow"])) {
                const row = child(name)
                verify(row.visible, name)
                verify(row.y > lastY, name + " below the row before it")
                lastY = row.y
            }
            for (const name of data.hidden)
                verify(!child(name).visible, name)
            compare(child("colorPopupContent").height, data.hsl ? 4 * 18 + 24 + 4 * 8 : 18 + 24 + 8)
        }

        function test_layoutAtScaleOne() {
            compare(child("colorPopupContent").width, 200)
            compare(child("modeComboBox").width, 50, "mode selector")
            compare(child("hexInput").width, 98, "hex field")
            const hexX = child("hexInput").x
            popup.inputMode = "HSL"
            waitForRendering(win.contentItem)
            for (const name of ["hueInput", "satInput", "lightInput"])
                compare(child(name).width, 30)
            compare(child("hueInput").x, hexX, "a change of mode moves nothing")
            compare(child("lightInput").x + 30, hexX + 98)
            compare(child("modeComboBox").x, 0)
        }

        function test_opensWithAFadeAndGrowth() {
            popup.close()
            tryCompare(popup, "visible", false)
            tryCompare(popup, "opacity", 0)
            clock.holdAnimationClock()
            popup.open()
            verify(popup.opacity < 0.5 && popup.scale < 0.99, "starts faded and small: " + popup.opacity)
            // A third of the way through the 150 ms, eased out.
            clock.stepAnimationClock(50)
            fuzzyCompare(popup.opacity, 5 / 9, 0.01)
            fuzzyCompare(popup.scale, 0.95 + 0.05 * 5 / 9, 0.001)
            clock.stepAnimationClock(100)
            compare(popup.opacity, 1)
            compare(popup.scale, 1)
        }

        function test_hexEntries_data() {
            return [
                { tag: "six digits", typed: "00ff00", colour: Qt.rgba(0, 1, 0, 0.5), shown: "00FF00" },
                { tag: "pasted with a hash", typed: "#1A2B3C", colour: Qt.rgba(0x1a / 255, 0x2b / 255, 0x3c / 255, 0.5), shown: "1A2B3C" },
                { tag: "short form", typed: "F00", colour: null, shown: "FF0000" },
                { tag: "a seventh digit", typed: "1234567", colour: Qt.rgba(0x12 / 255, 0x34 / 255, 0x56 / 255, 0.5), shown: "123456" },
                { tag: "not a digit", typed: "12G45", colour: null, shown: "FF0000" },
            ]
        }

        function test_hexEntries(data) {
            edit("hexInput", () => typeText(data.typed))
            if (data.typed.startsWith("#"))
                compare(child("hexInput").text, data.typed.substring(1), "the hash goes at once")
            keyClick(Qt.Key_Return)
            compare(host.changed.length, data.colour ? 1 : 0)
            compare(host.committed.length, data.colour ? 1 : 0, "one Enter, one commit")
            if (data.colour)
                verify(sameColour(host.committed[0], data.colour), "committed " + host.committed[0])
            compare(child("hexInput").text, data.shown)
            verify(!popup.colorInputFocused)
        }

        function test_numberEntries_data() {
            return [
                { tag: "hue over the range", field: "hueInput", typed: "400", keys: [], hsl: [360, 100, 50] },
                { tag: "hue under the range", field: "hueInput", typed: "-5", keys: [], hsl: [0, 100, 50] },
                { tag: "hue rounded", field: "hueInput", typed: "12.6", keys: [], hsl: [13, 100, 50] },
                { tag: "empty lightness", field: "lightInput", typed: "", keys: [], hsl: [0, 0, 0] },
                { tag: "up at the top", field: "hueInput", typed: "360", keys: [Qt.Key_Up], hsl: [360, 100, 50] },
                { tag: "down", field: "satInput", typed: "40", keys: [Qt.Key_Down], hsl: [0, 39, 50] },
            ]
        }

        function test_numberEntries(data) {
            popup.inputMode = "HSL"
            edit(data.field, () => {
                if (data.typed === "")
                    keyClick(Qt.Key_Delete)
                typeText(data.typed)
            })
            verify(popup.colorInputFocused)
            if (data.keys.length > 0)
                keyClick(data.keys[0])
            else
                keyClick(Qt.Key_Return)
            compare(host.committed.length, 1, "one commit")
            compare(host.changed.length, 1)
            const expected = ColorUtil.fromHsl(data.hsl[0], data.hsl[1], data.hsl[2], 0.5)
            verify(sameColour(host.committed[0], expected), "committed " + host.committed[0] + ", want " + expected)
            verify(!field(data.field).activeFocus, "the entry ends the edit")
            verify(!popup.colorInputFocused)
        }

        function test_greyKeepsItsHue() {
            showSliders()
            popup.selectedColor = Qt.rgba(0.5, 0.5, 0.5, 1)
            popup.inputMode = "HSL"
            compare(child("hueInput").text, "0")
            edit("hueInput", () => typeText("200"))
            keyClick(Qt.Key_Return)
            verify(sameColour(host.committed[0], Qt.rgba(0.5, 0.5, 0.5, 1)), "still grey")
            const slider = child("hueSlider")
            mouseClick(slider, slider.width * 0.7, slider.height / 2)
            verify(sameColour(popup.selectedColor, Qt.rgba(0.5, 0.5, 0.5, 1)), "the hue slider leaves a grey grey")
        }

        function test_escapeRestoresAndStaysOpen() {
            edit("hexInput", () => typeText("00ff00"))
            keyClick(Qt.Key_Escape)
            compare(child("hexInput").text, "FF0000")
            compare(host.changed.length, 0)
            compare(host.committed.length, 0)
            verify(popup.opened, "the popup stays open")
        }

        function test_tabCommitsTheTypedText() {
            edit("hexInput", () => typeText("0000ff"))
            keyClick(Qt.Key_Tab)
            compare(host.committed.length, 1)
            verify(sameColour(host.committed[0], Qt.rgba(0, 0, 1, 0.5)))
            compare(child("hexInput").text, "0000FF")
        }

        function test_clearInputFocusCommits() {
            edit("hexInput", () => typeText("00ffff"))
            popup.clearInputFocus()
            compare(host.committed.length, 1)
            verify(sameColour(host.committed[0], Qt.rgba(0, 1, 1, 0.5)))
        }

        function test_textStaysWhileEditing() {
            edit("hexInput", () => typeText("12"))
            popup.selectedColor = "#00ff00"
            compare(child("hexInput").text, "12", "the typed text is kept while editing")
            keyClick(Qt.Key_Escape)
            compare(child("hexInput").text, "00FF00")
        }

        function test_sliderMovesEmitChangesOnly() {
            showSliders()
            const slider = child("lightSlider")
            mousePress(slider, 20, slider.height / 2)
            mouseMove(slider, 60, slider.height / 2)
            mouseMove(slider, 120, slider.height / 2)
            mouseRelease(slider, 120, slider.height / 2)
            verify(host.changed.length >= 2, "each move: " + host.changed.length)
            compare(host.committed.length, 0)
            const last = host.changed[host.changed.length - 1]
            verify(Math.abs(last.a - 0.5) < 0.003, "the alpha is kept: " + last)
        }

        function test_opacityToZeroKeepsTheColour() {
            const slider = child("opacitySlider")
            mousePress(slider, 100, slider.height / 2)
            mouseMove(slider, -50, slider.height / 2)
            mouseRelease(slider, -50, slider.height / 2)
            verify(sameColour(popup.selectedColor, Qt.rgba(1, 0, 0, 0)), "transparent red: " + popup.selectedColor)
            edit("hexInput", () => typeText("0000ff"))
            keyClick(Qt.Key_Return)
            verify(sameColour(host.committed[0], Qt.rgba(0, 0, 1, 0)), "the alpha carries over")
        }

        function test_releaseEndsTheDragSession() {
            host.document = fixture.newDocument()
            EditorSession.currentDocument = host.document
            const slider = child("opacitySlider")
            for (const target of [40, 150]) {
                mousePress(slider, 100, slider.height / 2)
                mouseMove(slider, (100 + target) / 2, slider.height / 2)
                mouseMove(slider, target, slider.height / 2)
                mouseRelease(slider, target, slider.height / 2)
            }
            compare(fixture.undoTexts(host.document).length, 2, "two drags, two undo steps")
        }

        function test_withoutADocumentSlidersStillEmit() {
            const slider = child("opacitySlider")
            mouseClick(slider, 40, slider.height / 2)
            verify(host.changed.length > 0)
            verify(Math.abs(popup.selectedColor.a - slider.value) < 0.001)
        }

        function test_handleColours() {
            popup.showHslSliders = true
            popup.selectedColor = Qt.rgba(0.2, 0.4, 0.6, 0.3)
            const hue = child("hueSlider")
            verify(sameColour(hue.handleColor, ColorUtil.fromHsl(hue.value, 100, 50, 1)), "the pure hue of the handle's value")
            verify(sameColour(child("opacitySlider").handleColor, Qt.rgba(0.2, 0.4, 0.6, 0.3)), "the colour with its alpha")
            verify(child("opacitySlider").handleShowAlpha)
        }
    }
}
