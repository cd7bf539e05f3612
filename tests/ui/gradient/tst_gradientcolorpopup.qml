import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components

// The gradient colour popup in a window of its own, with and without its alpha slider; the test records
// what it reports, in order.
Item {
    id: page
    width: 100
    height: 100

    Window {
        id: win
        width: 500
        height: 420
        visible: true

        Rectangle {
            id: anchorButton
            x: 240
            y: 380
            width: 20
            height: 20
            color: "gray"
        }
    }

    QtObject {
        id: host
        property var events: []

        function changes(): var {
            return events.filter(e => e.kind === "changed")
        }

        function commits(): var {
            return events.filter(e => e.kind === "committed")
        }
    }

    Component {
        id: popupComponent
        GradientColorPopup {
            anchorItem: anchorButton
            onColorChanged: newColor => host.events = host.events.concat([{ kind: "changed", colour: newColor }])
            onColorCommitted: newColor => host.events = host.events.concat([{ kind: "committed", colour: newColor }])
        }
    }

    UiTestCase {
        name: "GradientColorPopup"
        when: windowShown

        property GradientColorPopup popup: null

        function initTestCase() {
            win.requestActivate()
            tryCompare(win, "active", true)
        }

        function open(showAlpha: bool, colour: color) {
            host.events = []
            popup = createTemporaryObject(popupComponent, win.contentItem, { showAlpha: showAlpha, selectedColor: colour })
            verify(popup)
            popup.open()
            tryCompare(popup, "opened", true)
            tryCompare(popup, "opacity", 1)
            waitForRendering(win.contentItem)
        }

        function child(name: string): var {
            const item = findChild(popup.contentItem, name)
            verify(item, name)
            return item
        }

        function field(name: string): var {
            return findChild(child(name), "textInputField")
        }

        function edit(name: string, typed: string) {
            const target = field(name)
            tryVerify(() => target.width > 0 && child(name).visible, 1000, name + " laid out")
            waitForRendering(win.contentItem)
            mouseClick(target)
            verify(target.activeFocus, name + " edits")
            keySequence(StandardKey.SelectAll)
            for (const character of typed)
                keyClick(character)
        }

        function sameColour(actual: var, wanted: var): bool {
            const expected = Qt.color(wanted)
            return Math.abs(actual.r - expected.r) < 0.003 && Math.abs(actual.g - expected.g) < 0.003
                && Math.abs(actual.b - expected.b) < 0.003 && Math.abs(actual.a - expected.a) < 0.003
        }

        function drag(slider: Item, from: real, to: real) {
            mousePress(slider, from, slider.height / 2)
            mouseMove(slider, (from + to) / 2, slider.height / 2)
            mouseMove(slider, to, slider.height / 2)
            mouseRelease(slider, to, slider.height / 2)
        }

        function test_alphaSetting_data() {
            return [
                { tag: "with alpha", showAlpha: true },
                { tag: "without alpha", showAlpha: false },
            ]
        }

        // Grey, hex entries, the refused digit, drags and the mode switch, each with and without alpha.
        function test_alphaSetting(data) {
            open(data.showAlpha, Qt.rgba(0.5, 0.5, 0.5, 0.4))
            compare(child("alphaSlider").visible, data.showAlpha)
            compare(child("hueSlider").value, 0, "a grey has hue 0")
            compare(child("hexInput").text, "808080", "six digits, no alpha")

            const sat = child("satSlider")
            drag(sat, sat.width * 0.2, sat.width * 0.8)
            const tinted = popup.selectedColor
            verify(tinted.r > tinted.g + 0.1 && Math.abs(tinted.g - tinted.b) < 0.01, "a red tint: " + tinted)
            compare(tinted.a, data.showAlpha ? 0.4 : 1, "alpha kept only when shown")

            host.events = []
            edit("hexInput", "#00ff80")
            compare(field("hexInput").text, "00ff80", "the hash goes at once")
            keyClick(Qt.Key_Return)
            compare(host.events.map(e => e.kind), ["changed", "committed"])
            verify(sameColour(host.events[1].colour, Qt.rgba(0, 1, 128 / 255, 1)), "opaque #00ff80: " + host.events[1].colour)
            verify(sameColour(popup.selectedColor, host.events[1].colour))

            host.events = []
            edit("hexInput", "8012345678")
            if (data.showAlpha) {
                compare(field("hexInput").text, "80123456")
                keyClick(Qt.Key_Return)
                compare(host.commits().length, 1)
                verify(sameColour(host.commits()[0].colour, Qt.rgba(0x12 / 255, 0x34 / 255, 0x56 / 255, 128 / 255)),
                       "alpha 128: " + host.commits()[0].colour)
            } else {
                compare(field("hexInput").text, "801234", "the seventh digit is refused")
                keyClick(Qt.Key_Return)
                compare(host.commits().length, 1)
                verify(sameColour(host.commits()[0].colour, Qt.rgba(0x80 / 255, 0x12 / 255, 0x34 / 255, 1)))
            }

            popup.inputMode = "HSL"
            waitForRendering(win.contentItem)
            const before = popup.selectedColor
            popup.inputMode = "Hex"
            verify(sameColour(popup.selectedColor, before), "HSL and back keeps the colour")
            compare(child("hexInput").text, ColorUtil.toHex(before, false, false))
        }

        function test_unusableAndCanceledEntries_data() {
            return [
                { tag: "three digits and Return", typed: "f00", key: Qt.Key_Return },
                { tag: "six digits and Escape", typed: "00ff00", key: Qt.Key_Escape },
                { tag: "not a digit", typed: "12g45", key: Qt.Key_Return },
            ]
        }

        function test_unusableAndCanceledEntries(data) {
            open(false, "#123456")
            edit("hexInput", data.typed)
            keyClick(data.key)
            compare(host.events.length, 0, "nothing committed")
            compare(child("hexInput").text, "123456", "the colour shows again")
            verify(sameColour(popup.selectedColor, "#123456"))
        }

        function test_lightnessDragCommitsOnce() {
            open(false, "#3366cc")
            const slider = child("lightSlider")
            mousePress(slider, 30, slider.height / 2)
            for (const x of [60, 90, 120, 150])
                mouseMove(slider, x, slider.height / 2)
            mouseRelease(slider, 150, slider.height / 2)
            verify(host.changes().length >= 3, "a stream of changes: " + host.changes().length)
            compare(host.commits().length, 1, "one commit")
            compare(host.events[host.events.length - 1].kind, "committed", "the commit comes last")
            verify(sameColour(host.commits()[0].colour, popup.selectedColor))
            verify(sameColour(host.commits()[0].colour, host.changes()[host.changes().length - 1].colour))
        }

        function test_sliderPressCommitsTypedEntryFirst() {
            open(false, "#3366cc")
            edit("hexInput", "00ff00")
            const slider = child("lightSlider")
            drag(slider, slider.width / 2, slider.width * 0.6)
            compare(host.events[0].kind, "changed")
            compare(host.events[1].kind, "committed")
            verify(sameColour(host.events[1].colour, "#00ff00"), "the typed entry first: " + host.events[1].colour)
            verify(host.events.length > 2, "then the slider's own changes")
            const last = host.events[host.events.length - 1]
            compare(last.kind, "committed")
            verify(!sameColour(last.colour, "#00ff00"))
        }

        function test_hidingReleasesFocusBeforeClosed() {
            open(false, "#3366cc")
            let focusedWhenClosed = true
            let committedBeforeClosed = false
            popup.closed.connect(() => {
                focusedWhenClosed = field("hexInput").activeFocus
                committedBeforeClosed = host.commits().length === 1
            })
            edit("hexInput", "00ff00")
            popup.visible = false
            tryCompare(popup, "opened", false)
            tryVerify(() => !popup.visible)
            verify(!focusedWhenClosed, "no field focused")
            verify(committedBeforeClosed, "the typed entry committed before closed()")
            for (const name of ["hexInput", "hueInput", "satInput", "lightInput"])
                verify(!field(name).activeFocus, name)
        }

        function test_opensWithAFadeAndGrowth() {
            open(false, "#3366cc")
            popup.close()
            tryCompare(popup, "opacity", 0)
            compare(popup.scale, 0.95)
            const started = Date.now()
            popup.open()
            verify(popup.opacity < 0.5 && popup.scale < 0.99, "starts faded and small")
            tryVerify(() => popup.opacity > 0.1 && popup.opacity < 0.95 && popup.scale > 0.95 && popup.scale < 1, 150)
            tryCompare(popup, "opacity", 1, 400)
            compare(popup.scale, 1)
            verify(Date.now() - started >= 120, "takes about 150 ms")
        }
    }
}
