import QtQuick
import QtQuick.Controls.Basic
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The combo box's popup width from text metrics, its height, its rows and its bound index, the caret;
// the checkbox's two-way state, label tap, label colours, size and focus ring.
Item {
    id: page
    width: 600
    height: 500

    property int setting: 0

    Component {
        id: comboComponent
        ThemedComboBox {
            x: 20
            y: 20
            width: 120
            currentIndex: page.setting
            onActivated: index => page.setting = index
        }
    }

    Component {
        id: checkboxComponent
        ThemedCheckbox {
            x: 20
            y: 300
            text: "Copy after capture"
        }
    }

    TextMetrics {
        id: metrics
        font: Theme.typography.labelSmall
    }

    SignalSpy { id: activatedSpy; signalName: "activated" }
    SignalSpy { id: toggledSpy; signalName: "toggled" }

    UiTestCase {
        name: "ThemedComboBox"
        when: windowShown

        function init() {
            page.setting = 0
            activatedSpy.clear()
            mouseMove(page, 590, 490)
        }

        function cleanup() {
            clock.releaseAnimationClock()
        }

        function createCombo(properties) {
            const combo = createTemporaryObject(comboComponent, page, properties)
            verify(combo)
            activatedSpy.target = combo
            return combo
        }

        function open(combo) {
            mouseClick(combo)
            tryVerify(() => combo.popup.opened)
            // The list lays its rows out on its next polish.
            tryVerify(() => rowsOf(combo).length === combo.count)
        }

        function rowsOf(combo) {
            const children = combo.popup.contentItem.contentItem.children
            const rows = []
            for (let i = 0; i < children.length; ++i)
                if (children[i].objectName === "comboRow")
                    rows.push(children[i])
            return rows.sort((a, b) => a.index - b.index)
        }

        function textWidth(text) {
            metrics.text = text
            return metrics.advanceWidth
        }

        function extras() {
            return Theme.spacing.lg + Theme.spacing.md + 2 + 2
        }

        // Rows: the entries and the expected width from the widest of them.
        function test_popupWidth_data() {
            const longEntry = "A very long entry that no popup of this size could ever show whole"
            return [
                { tag: "short entries take the minimum", model: ["A", "B"], width: () => Theme.s(75) },
                { tag: "widest entry", model: ["Ask every time", "Move to Trash", "Delete permanently"],
                  width: () => textWidth("Delete permanently") + extras() },
                { tag: "a later entry past the rows that fit still counts",
                  model: ["a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "Reticle style crosshair wide"],
                  width: () => textWidth("Reticle style crosshair wide") + extras() },
                { tag: "too long takes the maximum", model: ["Short", longEntry], width: () => Theme.s(250), elided: 1 },
            ]
        }

        function test_popupWidth(data) {
            const combo = createCombo({ model: data.model })
            compare(combo.popup.width, Theme.s(75), "before the first show")
            open(combo)
            fuzzyCompare(combo.popup.width, data.width(), 0.5)
            if (data.elided !== undefined) {
                const row = rowsOf(combo)[data.elided]
                verify(row.contentItem.truncated, "the long entry is elided")
            }
        }

        function test_popupShowsAllRowsWithoutScrolling() {
            const combo = createCombo({ model: ["One", "Two", "Three", "Four", "Five"] })
            compare(rowsOf(combo).length, 0, "no rows while closed")
            open(combo)
            compare(combo.popup.height, 5 * Theme.s(24) + 2)
            compare(rowsOf(combo).length, 5)
            const list = combo.popup.contentItem
            compare(list.contentY, 0)
            mouseMove(list, list.width / 2, list.height - 2)
            mouseWheel(list, list.width / 2, list.height - 2, 0, -120)
            compare(list.contentY, 0, "the list does not scroll")
            combo.popup.close()
            tryVerify(() => !combo.popup.visible)
            compare(rowsOf(combo).length, 0, "closing drops the rows")
        }

        function test_activatedWritesTheSettingAndTheBindingStays() {
            const combo = createCombo({ model: ["Auto", "Light", "Dark"] })
            open(combo)
            const row = rowsOf(combo)[2]
            mouseClick(row)
            compare(activatedSpy.count, 1)
            compare(activatedSpy.signalArguments[0][0], 2)
            compare(page.setting, 2)
            tryVerify(() => !combo.popup.visible)
            page.setting = 1
            compare(combo.currentIndex, 1, "an outside change still moves the combo")
            compare(combo.displayText, "Light")
        }

        function test_objectModelShowsTextRole() {
            const combo = createCombo({ model: [{ text: "Auto", value: "auto" }, { text: "Dark", value: "dark" }],
                                        textRole: "text", valueRole: "value" })
            page.setting = 1
            compare(combo.displayText, "Dark")
            compare(combo.currentValue, "dark")
        }

        function test_caretTurnsIn100ms() {
            const combo = createCombo({ model: ["A", "B"] })
            const caret = findChild(combo, "comboIndicator")
            compare(caret.rotation, 0)
            clock.holdAnimationClock()
            mouseClick(combo)
            clock.stepAnimationClock(40)
            verify(caret.rotation > 0 && caret.rotation < 180, "turning: " + caret.rotation)
            clock.stepAnimationClock(60)
            compare(caret.rotation, 180)
            combo.popup.close()
            clock.stepAnimationClock(100)
            compare(caret.rotation, 0)
        }

        function test_hoverColours() {
            const combo = createCombo({ model: ["A"] })
            const background = findChild(combo, "comboBackground")
            const text = findChild(combo, "comboText")
            verify(Qt.colorEqual(background.color, Theme.colors.surface))
            verify(Qt.colorEqual(text.color, Theme.colors.foregroundSubtle))
            mouseMove(combo, combo.width - 4, combo.height / 2)
            tryVerify(() => Qt.colorEqual(background.color, Theme.colors.surfaceHover))
            verify(Qt.colorEqual(text.color, Theme.colors.foreground))
        }
    }

    UiTestCase {
        name: "ThemedCheckbox"
        when: windowShown

        function init() {
            toggledSpy.clear()
            mouseMove(page, 590, 490)
        }

        function createBox(properties) {
            const box = createTemporaryObject(checkboxComponent, page, properties)
            verify(box)
            toggledSpy.target = box
            return box
        }

        function test_userChangesEmitToggledOnce_data() {
            return [
                { tag: "label tap", part: "checkboxLabel" },
                { tag: "box click", part: "checkboxBox" },
            ]
        }

        function test_userChangesEmitToggledOnce(data) {
            const box = createBox({})
            mouseClick(findChild(box, data.part))
            compare(box.checked, true)
            compare(toggledSpy.count, 1)
            compare(toggledSpy.signalArguments[0][0], true)
            mouseClick(findChild(box, data.part))
            compare(box.checked, false)
            compare(toggledSpy.count, 2)
            compare(toggledSpy.signalArguments[1][0], false)
        }

        function test_spaceWithFocusToggles() {
            const box = createBox({})
            keyClick(Qt.Key_Tab)
            verify(findChild(box, "checkboxBox").activeFocus)
            keyClick(Qt.Key_Space)
            compare(box.checked, true)
            compare(toggledSpy.count, 1)
        }

        function test_outsideChangeAfterClickUpdatesWithoutToggled() {
            const box = createBox({})
            const inner = findChild(box, "checkboxBox")
            mouseClick(inner)
            toggledSpy.clear()
            box.checked = false
            compare(inner.checked, false)
            box.checked = true
            compare(inner.checked, true)
            compare(toggledSpy.count, 0)
        }

        // Rows: the textColor set (or not), and the label colour at rest and hovered.
        function test_labelColour_data() {
            return [
                { tag: "no override", textColor: undefined,
                  rest: () => Theme.colors.foregroundSubtle, hovered: () => Theme.colors.foreground },
                { tag: "override", textColor: "#bfffffff",
                  rest: () => "#bfffffff", hovered: () => "#bfffffff" },
            ]
        }

        function test_labelColour(data) {
            const box = createBox(data.textColor === undefined ? {} : { textColor: data.textColor })
            const label = findChild(box, "checkboxLabel")
            verify(Qt.colorEqual(label.color, data.rest()), "at rest: " + label.color)
            mouseMove(label, label.width / 2, label.height / 2)
            tryVerify(() => Qt.colorEqual(label.color, data.hovered()), 1000, "hovered: " + label.color)
        }

        function test_sizeWithAndWithoutText() {
            const bare = createBox({ text: "" })
            compare(bare.implicitWidth, Theme.s(14))
            verify(!findChild(bare, "checkboxLabel").visible)
            const labelled = createBox({})
            const label = findChild(labelled, "checkboxLabel")
            compare(labelled.implicitWidth, Theme.s(14) + Theme.spacing.sm + label.implicitWidth)
        }

        function test_tabShowsFocusRing() {
            const box = createBox({})
            const ring = findChild(box, "checkboxFocusRing")
            compare(ring.opacity, 0)
            keyClick(Qt.Key_Tab)
            tryCompare(ring, "opacity", 1, 500)
        }

        function test_checkMarkGrowsWithOvershoot() {
            const box = createBox({})
            const mark = findChild(box, "checkboxMark")
            compare(mark.scale, 0.5)
            compare(mark.opacity, 0)
            box.checked = true
            let peak = 0
            for (let elapsed = 0; elapsed < 400; elapsed += 10) {
                wait(10)
                peak = Math.max(peak, mark.scale)
            }
            verify(peak > 1, "overshoots: " + peak)
            tryCompare(mark, "scale", 1, 500)
            box.checked = false
            tryCompare(mark, "opacity", 0, 500)
            tryCompare(mark, "scale", 0.5, 500)
            compare(mark.item.width, Theme.s(8))
            verify(Qt.colorEqual(mark.item.color, Theme.colors.accentForeground))
        }
    }
}
