import QtQuick
import QtQuick.Layouts
import com.orvendale.annotations
import com.orvendale.components

// Edits one colour: an opacity slider and a row to read and type the colour as hex digits or as hue,
// saturation and lightness, with hue, saturation and lightness sliders on request. It keeps no colour of
// its own: it shows the host's selectedColor and reports every change; the host writes the colour back
// into selectedColor while it handles colorChanged.
ToolPopover {
    id: root

    property color selectedColor: "#FF0000"
    property string inputMode: "Hex"
    property bool showHslSliders: false
    readonly property bool colorInputFocused: hexInput.activeFocus || hueInput.activeFocus || satInput.activeFocus
        || lightInput.activeFocus

    // Every change the user makes, slider moves included.
    signal colorChanged(color newColor)
    // An accepted typed entry, right after its colorChanged.
    signal colorCommitted(color newColor)

    readonly property var _hsl: ColorUtil.getHsl(selectedColor)
    // Red, yellow, green, cyan, blue, magenta and red again: every hue at full saturation.
    readonly property var _hueStops: [
        { position: 0, color: Qt.hsla(0, 1, 0.5, 1) },
        { position: 1 / 6, color: Qt.hsla(1 / 6, 1, 0.5, 1) },
        { position: 2 / 6, color: Qt.hsla(2 / 6, 1, 0.5, 1) },
        { position: 3 / 6, color: Qt.hsla(3 / 6, 1, 0.5, 1) },
        { position: 4 / 6, color: Qt.hsla(4 / 6, 1, 0.5, 1) },
        { position: 5 / 6, color: Qt.hsla(5 / 6, 1, 0.5, 1) },
        { position: 1, color: Qt.hsla(1, 1, 0.5, 1) }
    ]
    // While the popup takes a field's focus after the field's own accept, the accept that focus loss
    // brings is the same entry and is not handled again.
    property bool _releasingField: false

    function clearInputFocus() {
        for (const field of [hexInput, hueInput, satInput, lightInput])
            field.focus = false
    }

    function _commit(colour: color) {
        colorChanged(colour)
        colorCommitted(colour)
    }

    function _release(field: Item) {
        _releasingField = true
        field.focus = false
        _releasingField = false
    }

    function _acceptHex() {
        if (_releasingField)
            return
        const typed = hexInput.text.length === 6 ? ColorUtil.fromHex(hexInput.text) : Qt.color("transparent")
        if (hexInput.text.length === 6 && typed.valid)
            _commit(Qt.rgba(typed.r, typed.g, typed.b, selectedColor.a))
        _release(hexInput)
    }

    // The colour's { h, s, l } in degrees and percent.
    function _hslOf(colour: color): var {
        return ColorUtil.getHsl(colour)
    }

    function _acceptComponent(field: TextInput, component: string) {
        if (_releasingField)
            return
        const typed = parseFloat(field.text)
        const hsl = _hslOf(selectedColor)
        hsl[component] = isNaN(typed) ? 0 : typed
        _commit(ColorUtil.fromHsl(hsl.h, hsl.s, hsl.l, selectedColor.a))
        _release(field)
    }

    function _sliderPressedChanged(pressed: bool) {
        if (pressed) {
            clearInputFocus()
            return
        }
        const document = EditorSession.currentDocument
        if (document && document.commandStack)
            document.commandStack.endDragSession()
    }

    opacity: visible ? 1 : 0
    scale: visible ? 1 : 0.95

    Behavior on opacity {
        NumberAnimation { duration: Theme.animation.fast; easing.type: Easing.OutQuad }
    }
    Behavior on scale {
        NumberAnimation { duration: Theme.animation.fast; easing.type: Easing.OutQuad }
    }

    Item {
        implicitWidth: contentColumn.width
        implicitHeight: contentColumn.implicitHeight
        width: implicitWidth
        height: implicitHeight

        // Under the controls: a press on the free space between them ends a field's edit.
        MouseArea {
            anchors.fill: parent
            onPressed: mouse => {
                root.clearInputFocus()
                mouse.accepted = false
            }
        }

        ColumnLayout {
            id: contentColumn
            objectName: "colorPopupContent"
            width: Theme.s(200)
            spacing: Theme.spacing.sm

            ToolColorSelectorSlider {
                id: hueSlider
                objectName: "hueSlider"
                visible: root.showHslSliders
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.s(18)
                from: 0
                to: 360
                stepSize: 1
                value: root._hsl.h
                gradientStops: root._hueStops
                handleColor: ColorUtil.fromHsl(value, 100, 50, 1)
                onPressedChanged: root._sliderPressedChanged(pressed)
                onMoved: root.colorChanged(ColorUtil.fromHsl(value, root._hsl.s, root._hsl.l, root.selectedColor.a))
            }

            ToolColorSelectorSlider {
                id: satSlider
                objectName: "satSlider"
                visible: root.showHslSliders
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.s(18)
                from: 0
                to: 100
                stepSize: 1
                value: root._hsl.s
                leftColor: ColorUtil.fromHsl(root._hsl.h, 0, root._hsl.l, 1)
                rightColor: ColorUtil.fromHsl(root._hsl.h, 100, root._hsl.l, 1)
                handleColor: ColorUtil.fromHsl(root._hsl.h, value, root._hsl.l, 1)
                onPressedChanged: root._sliderPressedChanged(pressed)
                onMoved: root.colorChanged(ColorUtil.fromHsl(root._hsl.h, value, root._hsl.l, root.selectedColor.a))
            }

            ToolColorSelectorSlider {
                id: lightSlider
                objectName: "lightSlider"
                visible: root.showHslSliders
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.s(18)
                from: 0
                to: 100
                stepSize: 1
                value: root._hsl.l
                leftColor: ColorUtil.fromHsl(root._hsl.h, root._hsl.s, 0, 1)
                middleColor: ColorUtil.fromHsl(root._hsl.h, root._hsl.s, 50, 1)
                rightColor: ColorUtil.fromHsl(root._hsl.h, root._hsl.s, 100, 1)
                handleColor: ColorUtil.fromHsl(root._hsl.h, root._hsl.s, value, 1)
                onPressedChanged: root._sliderPressedChanged(pressed)
                onMoved: root.colorChanged(ColorUtil.fromHsl(root._hsl.h, root._hsl.s, value, root.selectedColor.a))
            }

            ToolColorSelectorSlider {
                id: opacitySlider
                objectName: "opacitySlider"
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.s(18)
                from: 0
                to: 1
                stepSize: 0.01
                value: root.selectedColor.a
                showAlphaBackground: true
                leftColor: Qt.rgba(root.selectedColor.r, root.selectedColor.g, root.selectedColor.b, 0)
                rightColor: Qt.rgba(root.selectedColor.r, root.selectedColor.g, root.selectedColor.b, 1)
                handleColor: Qt.rgba(root.selectedColor.r, root.selectedColor.g, root.selectedColor.b, value)
                handleShowAlpha: true
                onPressedChanged: root._sliderPressedChanged(pressed)
                onMoved: root.colorChanged(Qt.rgba(root.selectedColor.r, root.selectedColor.g, root.selectedColor.b,
                                                   value))
            }

            RowLayout {
                objectName: "colorInputRow"
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.s(24)
                spacing: Theme.spacing.xs

                ToolOptionComboBox {
                    id: modeComboBox
                    objectName: "modeComboBox"
                    Layout.preferredWidth: Theme.s(50)
                    Layout.fillHeight: true
                    model: ["Hex", "HSL"]
                    currentIndex: root.inputMode === "HSL" ? 1 : 0
                    onItemSelected: (index, value) => root.inputMode = value
                }

                TextInput {
                    id: hexInput
                    objectName: "hexInput"
                    visible: root.inputMode === "Hex"
                    focus: false
                    Layout.preferredWidth: 3 * Theme.s(30) + 2 * Theme.spacing.xs
                    Layout.fillHeight: true
                    validator: RegularExpressionValidator { regularExpression: /^#?[0-9A-Fa-f]{0,6}$/ }
                    onTextChanged: {
                        if (text.startsWith("#"))
                            text = text.substring(1)
                    }
                    onAccepted: root._acceptHex()
                    onCanceled: text = ColorUtil.toHex(root.selectedColor, false, false)

                    Binding on text {
                        when: !hexInput.activeFocus
                        value: ColorUtil.toHex(root.selectedColor, false, false)
                        restoreMode: Binding.RestoreBinding
                    }
                }

                TextInput {
                    id: hueInput
                    objectName: "hueInput"
                    visible: root.inputMode === "HSL"
                    focus: false
                    Layout.preferredWidth: Theme.s(30)
                    Layout.fillHeight: true
                    numeric: true
                    decimals: 0
                    stepSize: 1
                    from: 0
                    to: 360
                    onAccepted: root._acceptComponent(hueInput, "h")
                    onCanceled: text = String(root._hsl.h)

                    Binding on text {
                        when: !hueInput.activeFocus
                        value: String(root._hsl.h)
                        restoreMode: Binding.RestoreBinding
                    }
                }

                TextInput {
                    id: satInput
                    objectName: "satInput"
                    visible: root.inputMode === "HSL"
                    focus: false
                    Layout.preferredWidth: Theme.s(30)
                    Layout.fillHeight: true
                    numeric: true
                    decimals: 0
                    stepSize: 1
                    from: 0
                    to: 100
                    onAccepted: root._acceptComponent(satInput, "s")
                    onCanceled: text = String(root._hsl.s)

                    Binding on text {
                        when: !satInput.activeFocus
                        value: String(root._hsl.s)
                        restoreMode: Binding.RestoreBinding
                    }
                }

                TextInput {
                    id: lightInput
                    objectName: "lightInput"
                    visible: root.inputMode === "HSL"
                    focus: false
                    Layout.preferredWidth: Theme.s(30)
                    Layout.fillHeight: true
                    numeric: true
                    decimals: 0
                    stepSize: 1
                    from: 0
                    to: 100
                    onAccepted: root._acceptComponent(lightInput, "l")
                    onCanceled: text = String(root._hsl.l)

                    Binding on text {
                        when: !lightInput.activeFocus
                        value: String(root._hsl.l)
                        restoreMode: Binding.RestoreBinding
                    }
                }
            }
        }
    }
}
