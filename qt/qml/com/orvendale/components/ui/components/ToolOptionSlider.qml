import QtQuick
import QtQuick.Layouts
import com.orvendale.components

// A number option: a text field for typing it and a slider beside it. Only the user's drags and
// committed entries are reported; a value set from outside is shown and never sent back.
ToolOptionControlBase {
    id: root

    property real value: 0
    property real from: 0
    property real to: 100
    property real stepSize: 1
    readonly property bool _decimalMode: stepSize > 0 && stepSize < 1
    // The field reports every change of its text; only the user's typing previews the handle.
    property bool _writingText: false
    // The longest text of the range at the step's decimals, or the shown text when that is longer: the
    // field is as wide as it, so that no digit is cut off.
    readonly property int _stepDecimals: _decimalMode && String(stepSize).indexOf(".") >= 0
        ? String(stepSize).length - String(stepSize).indexOf(".") - 1 : 0
    readonly property string _rangeText: (from < 0 ? "-" : "")
        + "0".repeat(Math.max(String(Math.trunc(Math.abs(from))).length, String(Math.trunc(Math.abs(to))).length))
        + (_stepDecimals > 0 ? "." + "0".repeat(_stepDecimals) : "")
    readonly property string _widestText: valueField.text.length > _rangeText.length ? valueField.text : _rangeText

    signal edited(real newValue)
    signal editingFinished()

    implicitWidth: Theme.s(140)

    function _clamp(number: var): var {
        return Math.max(from, Math.min(to, number))
    }

    // The shortest text that reads back as the same number; the handle is the user's while held.
    function _showValue() {
        _writingText = true
        valueField.text = String(value)
        _writingText = false
        if (!slider.pressed)
            slider.value = value
    }

    function _commitTypedValue() {
        const typed = parseFloat(valueField.text)
        if (isNaN(typed))
            return
        const result = _clamp(typed)
        if (result === value)
            return
        edited(result)
        editingFinished()
    }

    onValueChanged: _showValue()
    onFromChanged: _showValue()
    onToChanged: _showValue()
    Component.onCompleted: _showValue()

    TextMetrics {
        id: widestText
        font: valueField.font
        text: root._widestText
    }

    RowLayout {
        anchors.fill: parent
        spacing: Theme.spacing.xs

        TextInput {
            id: valueField
            objectName: "toolOptionSliderField"
            focus: false
            numeric: true
            from: root.from
            to: root.to
            decimals: 2
            stepSize: root.stepSize
            Layout.preferredWidth: Math.max(Theme.s(24), Math.ceil(widestText.advanceWidth)
                                                 + 2 * valueField.padding)
            Layout.fillHeight: true

            onTextEdited: newText => {
                if (root._writingText)
                    return
                const preview = parseFloat(newText)
                if (!isNaN(preview))
                    slider.value = root._clamp(preview)
            }
            onAccepted: root._commitTypedValue()
            onCanceled: root._showValue()
        }

        VerticalDivider {
            Layout.fillHeight: true
            Layout.topMargin: -Theme.spacing.xs
            Layout.bottomMargin: -Theme.spacing.xs
        }

        ThemedSlider {
            id: slider
            objectName: "toolOptionSliderTrack"
            from: root.from
            to: root.to
            stepSize: root.stepSize
            live: true
            activeFocusOnTab: true
            Layout.fillWidth: true
            Layout.fillHeight: true

            // Halves round up: Math.round(-2.5) is -2.
            onMoved: root.edited(root._decimalMode ? value : Math.round(value))
            // The slider is also pressed while a key steps it. A pending entry commits before the
            // drag: the field loses its focus, here or already to the slider's own click focus.
            onPressedChanged: {
                if (pressed) {
                    if (valueField.activeFocus)
                        root._contentArea.forceActiveFocus()
                    return
                }
                root._showValue()
                root.editingFinished()
            }
        }
    }
}
