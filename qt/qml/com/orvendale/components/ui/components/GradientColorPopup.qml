import QtQuick
import QtQuick.Layouts
import com.orvendale.annotations
import com.orvendale.components

// Edits one colour of its own: hue, saturation and lightness sliders, an optional alpha slider, and a row
// to type the colour as hex digits or as hue, saturation and lightness. Every live change writes
// selectedColor and emits colorChanged; a released slider or a confirmed entry emits colorCommitted.
ToolPopover {
    id: root

    property color selectedColor: "#ff0000ff"
    property bool showAlpha: true
    property string inputMode: "Hex"
    // Red, yellow, green, cyan, blue, magenta and red again.
    readonly property var _rainbowStops: [
        { position: 0.000, color: "#ff0000" },
        { position: 0.166, color: "#ffff00" },
        { position: 0.333, color: "#00ff00" },
        { position: 0.500, color: "#00ffff" },
        { position: 0.666, color: "#0000ff" },
        { position: 0.833, color: "#ff00ff" },
        { position: 1.000, color: "#ff0000" }
    ]
    readonly property var _hslNow: ColorUtil.getHsl(selectedColor)
    // While a field gives up focus after its own accept, the accept that focus loss brings is not handled again.
    property bool _releasingField: false

    signal colorChanged(color newColor)
    signal colorCommitted(color newColor)

    function _hsl(): var {
        return _hslNow
    }

    function _clearInputFocus() {
        for (const field of [hexInput, hueInput, satInput, lightInput])
            field.focus = false
    }

    function _change(colour: color) {
        selectedColor = colour
        colorChanged(colour)
    }

    function _commitFromHsl(h: real, s: real, l: real) {
        _change(ColorUtil.fromHsl(h, s, l, showAlpha ? selectedColor.a : 1.0))
    }

    function _release(field: Item) {
        _releasingField = true
        field.focus = false
        _releasingField = false
    }

    function _acceptHex() {
        if (_releasingField)
            return
        const text = hexInput.text
        const usable = text.length === 6 || (showAlpha && text.length === 8)
        const typed = usable ? ColorUtil.fromHex(text) : Qt.color("transparent")
        if (usable && typed.valid) {
            const colour = Qt.rgba(typed.r, typed.g, typed.b, showAlpha && text.length === 8 ? typed.a : 1.0)
            _change(colour)
            colorCommitted(colour)
        }
        _release(hexInput)
    }

    function _acceptComponent(field: TextInput, component: string) {
        if (_releasingField)
            return
        const typed = parseFloat(field.text)
        const hsl = Object.assign({}, ColorUtil.getHsl(selectedColor))
        hsl[component] = isNaN(typed) ? 0 : typed
        _commitFromHsl(hsl["h"], hsl["s"], hsl["l"])
        colorCommitted(selectedColor)
        _release(field)
    }

    function _sliderPressedChanged(pressed: bool) {
        if (pressed)
            _clearInputFocus()
        else
            colorCommitted(selectedColor)
    }

    opacity: visible ? 1 : 0
    scale: visible ? 1 : 0.95
    // Before closed() reaches the owner: a pending typed entry commits while its slot is still known.
    onAboutToHide: _clearInputFocus()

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
                root._clearInputFocus()
                mouse.accepted = false
            }
        }

        ColumnLayout {
            id: contentColumn
            objectName: "gradientColorContent"
            width: Theme.s(220)
            spacing: Theme.spacing.sm

            ToolColorSelectorSlider {
                objectName: "hueSlider"
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.s(18)
                from: 0
                to: 360
                stepSize: 1
                value: root._hsl().h
                gradientStops: root._rainbowStops
                handleColor: ColorUtil.fromHsl(value, 100, 50, 1)
                onPressedChanged: root._sliderPressedChanged(pressed)
                onMoved: root._commitFromHsl(value, root._hsl().s, root._hsl().l)
            }

            ToolColorSelectorSlider {
                objectName: "satSlider"
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.s(18)
                from: 0
                to: 100
                stepSize: 1
                value: root._hsl().s
                leftColor: ColorUtil.fromHsl(root._hsl().h, 0, root._hsl().l, 1)
                rightColor: ColorUtil.fromHsl(root._hsl().h, 100, root._hsl().l, 1)
                handleColor: Qt.rgba(root.selectedColor.r, root.selectedColor.g, root.selectedColor.b, 1)
                onPressedChanged: root._sliderPressedChanged(pressed)
                onMoved: root._commitFromHsl(root._hsl().h, value, root._hsl().l)
            }

            ToolColorSelectorSlider {
                objectName: "lightSlider"
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.s(18)
                from: 0
                to: 100
                stepSize: 1
                value: root._hsl().l
                leftColor: "#000000"
                middleColor: ColorUtil.fromHsl(root._hsl().h, root._hsl().s, 50, 1)
                rightColor: "#ffffff"
                handleColor: Qt.rgba(root.selectedColor.r, root.selectedColor.g, root.selectedColor.b, 1)
                onPressedChanged: root._sliderPressedChanged(pressed)
                onMoved: root._commitFromHsl(root._hsl().h, root._hsl().s, value)
            }

            ToolColorSelectorSlider {
                objectName: "alphaSlider"
                visible: root.showAlpha
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.s(18)
                from: 0
                to: 1
                stepSize: 0.01
                value: root.selectedColor.a
                showAlphaBackground: true
                leftColor: Qt.rgba(root.selectedColor.r, root.selectedColor.g, root.selectedColor.b, 0)
                rightColor: Qt.rgba(root.selectedColor.r, root.selectedColor.g, root.selectedColor.b, 1)
                handleColor: root.selectedColor
                handleShowAlpha: true
                onPressedChanged: root._sliderPressedChanged(pressed)
                onMoved: root._change(Qt.rgba(root.selectedColor.r, root.selectedColor.g, root.selectedColor.b, value))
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
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    validator: RegularExpressionValidator {
                        regularExpression: root.showAlpha ? /^#?[0-9A-Fa-f]{0,8}$/ : /^#?[0-9A-Fa-f]{0,6}$/
                    }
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

                HslField {
                    id: hueInput
                    objectName: "hueInput"
                    component: "h"
                    to: 360
                    hsl: root._hsl()
                    visible: root.inputMode === "HSL"
                    onAccepted: root._acceptComponent(hueInput, "h")
                }

                HslField {
                    id: satInput
                    objectName: "satInput"
                    component: "s"
                    hsl: root._hsl()
                    visible: root.inputMode === "HSL"
                    onAccepted: root._acceptComponent(satInput, "s")
                }

                HslField {
                    id: lightInput
                    objectName: "lightInput"
                    component: "l"
                    hsl: root._hsl()
                    visible: root.inputMode === "HSL"
                    onAccepted: root._acceptComponent(lightInput, "l")
                }
            }
        }
    }

    // One of the three number fields: shows and edits the "h", "s" or "l" of the colour in hsl.
    component HslField: TextInput {
        id: field

        required property string component
        property var hsl: ({})

        focus: false
        Layout.fillWidth: true
        Layout.fillHeight: true
        numeric: true
        decimals: 0
        stepSize: 1
        from: 0
        to: 100
        onCanceled: text = String(hsl[component])

        Binding on text {
            when: !field.activeFocus
            value: String(field.hsl[field.component])
            restoreMode: Binding.RestoreBinding
        }
    }
}
