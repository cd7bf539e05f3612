import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The discrete options: the check box toggled from its label, the combo box opened by any click and
// flagging its open list, and the toggle group's rows of indices, which change only when they come back.
Item {
    id: page
    width: 500
    height: 400

    Component {
        id: checkboxComponent
        ToolOptionCheckbox {
            x: 20
            y: 20
            label: "Rounded"
        }
    }

    Component {
        id: comboComponent
        ToolOptionComboBox {
            x: 20
            y: 20
            model: ["Solid", "Dashed", "Dotted"]
        }
    }

    Component {
        id: toggleComponent
        ToolOptionToggleGroup {
            x: 20
            y: 20
        }
    }

    SignalSpy { id: editedSpy; signalName: "edited" }
    SignalSpy { id: secondSpy }

    function watch(control, second) {
        editedSpy.target = control
        editedSpy.clear()
        secondSpy.target = null
        secondSpy.signalName = second
        secondSpy.target = control
        secondSpy.clear()
    }

    UiTestCase {
        name: "ToolOptionCheckbox"
        when: windowShown

        function create(properties) {
            const control = createTemporaryObject(checkboxComponent, page, properties)
            verify(control)
            page.watch(control, "toggled")
            return control
        }

        // Rows: the part clicked.
        function test_clickTogglesOnce_data() {
            return [
                { tag: "label", part: "checkboxLabel" },
                { tag: "box", part: "checkboxBox" },
            ]
        }

        function test_clickTogglesOnce(data) {
            const control = create({ value: false })
            const box = findChild(control, "toolOptionCheckbox")
            mouseClick(findChild(control, data.part))
            compare(editedSpy.count, 1)
            compare(editedSpy.signalArguments[0][0], true)
            compare(secondSpy.count, 1)
            compare(secondSpy.signalArguments[0][0], true)
            verify(box.checked, "the click shows at once")
            compare(control.value, false, "the value is the caller's")
            // The model answers with its own state; the box follows it again.
            control.value = true
            control.value = false
            verify(!box.checked)
            mouseClick(findChild(control, data.part))
            compare(editedSpy.count, 2)
            compare(editedSpy.signalArguments[1][0], true)
        }

        function test_editedComesBeforeToggled() {
            const control = create({ value: true })
            const order = []
            control.edited.connect(() => order.push("edited"))
            control.toggled.connect(() => order.push("toggled"))
            mouseClick(findChild(control, "checkboxBox"))
            compare(order, ["edited", "toggled"])
            compare(editedSpy.signalArguments[0][0], false)
        }

        function test_sizeAndLabel() {
            const control = create({})
            const box = findChild(control, "toolOptionCheckbox")
            compare(box.text, "Rounded")
            compare(box.font.pixelSize, Theme.typography.labelSmall.pixelSize)
            compare(control.implicitWidth, box.implicitWidth + 2 * Theme.spacing.sm)
            compare(control.implicitHeight, Theme.s(22))
        }
    }

    UiTestCase {
        name: "ToolOptionComboBox"
        when: windowShown

        function cleanup() {
            EditorSession.toolOptionPopupOpen = false
        }

        function create(properties) {
            const control = createTemporaryObject(comboComponent, page, properties)
            verify(control)
            page.watch(control, "itemSelected")
            return control
        }

        function comboOf(control) {
            return findChild(control, "toolOptionCombo")
        }

        function rowsOf(combo) {
            const children = combo.popup.contentItem.contentItem.children
            const rows = []
            for (let i = 0; i < children.length; ++i)
                if (children[i].objectName === "comboRow")
                    rows.push(children[i])
            return rows.sort((a, b) => a.index - b.index)
        }

        // Rows: where in the control the clicks land.
        function test_anyClickOpensAndCloses_data() {
            return [
                { tag: "text", x: 0.2 },
                { tag: "middle", x: 0.5 },
                { tag: "drop-down arrow", x: 0.93 },
            ]
        }

        function test_anyClickOpensAndCloses(data) {
            const control = create({})
            const combo = comboOf(control)
            mouseClick(control, control.width * data.x, control.height / 2)
            tryVerify(() => combo.popup.opened)
            verify(EditorSession.toolOptionPopupOpen)
            mouseClick(control, control.width * data.x, control.height / 2)
            tryVerify(() => !combo.popup.visible)
            verify(!EditorSession.toolOptionPopupOpen)
            compare(editedSpy.count, 0)
        }

        function test_choiceIsReportedAndTheCallerKeepsTheIndex() {
            const control = create({ currentIndex: 0 })
            const combo = comboOf(control)
            const order = []
            control.edited.connect(() => order.push("edited"))
            control.itemSelected.connect(() => order.push("itemSelected"))
            mouseClick(control)
            tryVerify(() => rowsOf(combo).length === 3)
            mouseClick(rowsOf(combo)[2])
            compare(order, ["edited", "itemSelected"])
            compare(editedSpy.signalArguments[0][0], 2)
            compare([secondSpy.signalArguments[0][0], secondSpy.signalArguments[0][1]], [2, "Dotted"])
            compare(combo.displayText, "Dotted", "the choice shows at once")
            compare(control.currentIndex, 0, "the control never writes its own index")
            tryVerify(() => !combo.popup.visible)
            verify(!EditorSession.toolOptionPopupOpen)
            control.currentIndex = 1
            compare(combo.displayText, "Dashed", "then the caller's index decides")
        }

        // Rows: an activated index that names no entry.
        function test_indexOutsideTheListEmitsNothing_data() {
            return [
                { tag: "below", index: -1 },
                { tag: "past the end", index: 3 },
            ]
        }

        function test_indexOutsideTheListEmitsNothing(data) {
            const control = create({})
            comboOf(control).activated(data.index)
            compare(editedSpy.count, 0)
            compare(secondSpy.count, 0)
        }

        // The last list to open or close decides the flag.
        function test_theLastListDecidesTheFlag() {
            const first = create({})
            const second = createTemporaryObject(comboComponent, page, { y: 200 })
            comboOf(first).popup.open()
            verify(EditorSession.toolOptionPopupOpen)
            comboOf(second).popup.open()
            comboOf(first).popup.close()
            tryVerify(() => !comboOf(first).popup.visible)
            verify(!EditorSession.toolOptionPopupOpen)
        }

        function test_lookAndSize() {
            const control = create({})
            const combo = comboOf(control)
            compare(control.implicitWidth, Theme.s(90))
            compare(combo.background.children.length, 0, "the frame's surface shows through")
            compare(combo.width, control.width - 2 * Theme.spacing.xs)
        }
    }

    UiTestCase {
        name: "ToolOptionToggleGroup"
        when: windowShown

        readonly property var groupedOptions: [
            { label: "A", icon: "icons/chrome_macos.qml", group: "g" },
            { label: "B", icon: "icons/chrome_windows.qml", group: "g" },
            { label: "C" },
        ]

        function create(properties) {
            const control = createTemporaryObject(toggleComponent, page, properties)
            verify(control)
            page.watch(control, "edited")
            return control
        }

        function buttonsOf(control) {
            const buttons = []
            const search = item => {
                for (let i = 0; i < item.children.length; ++i) {
                    const child = item.children[i]
                    if (child.objectName === "toolOptionToggle")
                        buttons.push(child)
                    search(child)
                }
            }
            search(control)
            return buttons.sort((a, b) => a.index - b.index)
        }

        function tapButton(control, index) {
            const button = buttonsOf(control)[index]
            mouseMove(button)
            mouseClick(button)
        }

        // Rows: options, the current indices, the button tapped and the indices sent.
        function test_tapSendsIndices_data() {
            const independent = [{ label: "Bold", group: "" }, { label: "Italic" }, { label: "Underline" }]
            return [
                { tag: "B takes over its group", options: groupedOptions, current: [0, 2], tap: 1, sent: [2, 1] },
                { tag: "A switches its group off", options: groupedOptions, current: [0, 2], tap: 0, sent: [2] },
                { tag: "C toggles on its own", options: groupedOptions, current: [0, 2], tap: 2, sent: [0] },
                { tag: "the only selected of a group", options: groupedOptions, current: [1], tap: 1, sent: [] },
                { tag: "empty value", options: groupedOptions, current: [], tap: 1, sent: [1] },
                { tag: "new ones go last", options: independent, current: [2], tap: 0, sent: [2, 0] },
                { tag: "ungrouped options stay", options: independent, current: [0, 2], tap: 1, sent: [0, 2, 1] },
            ]
        }

        function test_tapSendsIndices(data) {
            const control = create({ options: data.options, currentValue: data.current })
            tapButton(control, data.tap)
            compare(editedSpy.count, 1)
            compare(editedSpy.signalArguments[0][0].indices, data.sent)
            compare(control.currentValue, data.current, "the value is the caller's")
        }

        function test_sentOptionsFillMissingFields() {
            const control = create({ options: groupedOptions, currentValue: [] })
            tapButton(control, 2)
            compare(editedSpy.signalArguments[0][0].options, [
                { label: "A", icon: "icons/chrome_macos.qml", group: "g" },
                { label: "B", icon: "icons/chrome_windows.qml", group: "g" },
                { label: "C", icon: "", group: "" },
            ])
        }

        function test_buttonsChangeOnlyWhenTheValueComesBack() {
            const control = create({ options: groupedOptions, currentValue: [0] })
            const buttons = buttonsOf(control)
            verify(buttons[0].selected)
            tapButton(control, 1)
            verify(buttons[0].selected && !buttons[1].selected)
            tryVerify(() => Qt.colorEqual(buttons[1].color, Theme.colors.surfaceHover), 1000, "only hovered")
            control.currentValue = editedSpy.signalArguments[0][0].indices
            verify(!buttons[0].selected && buttons[1].selected)
            tryVerify(() => Qt.colorEqual(buttons[1].color, Theme.colors.accent), 1000)
            tryVerify(() => Qt.colorEqual(buttons[0].color, Theme.colors.surface), 1000)
        }

        // Rows: a current value and which buttons it selects: numbers are compared strictly.
        function test_selectedButtons_data() {
            return [
                { tag: "none", current: [], selected: [false, false, false] },
                { tag: "two", current: [2, 0], selected: [true, false, true] },
                { tag: "text is not a number", current: ["1"], selected: [false, false, false] },
            ]
        }

        function test_selectedButtons(data) {
            const control = create({ options: groupedOptions, currentValue: data.current })
            compare(buttonsOf(control).map(button => button.selected), data.selected)
        }

        function test_iconsAndEmptySquares() {
            const control = create({ options: groupedOptions, currentValue: [1] })
            const buttons = buttonsOf(control)
            const side = Theme.s(22) - 2 * Theme.spacing.xs
            for (const button of buttons) {
                compare(button.width, side)
                compare(button.height, side)
            }
            const icons = buttons.map(button => findChild(button, "toolOptionToggleIcon"))
            verify(icons[0].visible && icons[1].visible)
            verify(!icons[2].visible, "an option without an icon is an empty square")
            compare(icons[0].width, icons[0].item.implicitWidth, "at the icon's own size")
            verify(Qt.colorEqual(icons[0].iconColor, Theme.colors.foregroundSubtle))
            verify(Qt.colorEqual(icons[1].iconColor, Theme.colors.accentForeground))
            compare(control.implicitWidth, 3 * side + 2 * Theme.spacing.xs + 2 * Theme.spacing.xs)
            compare(control.implicitHeight, Theme.s(22))
        }
    }
}
