pragma ComponentBehavior: Bound
import QtQuick
import com.orvendale.components

// A row of square icon buttons, each an option that is on or off. Options that share a group act as
// radio buttons that can also all be off. A tap only reports the new selection; the buttons change
// when it comes back through currentValue.
ToolOptionControlBase {
    id: root

    property var options: []
    property var currentValue: []

    signal edited(var newValue)

    readonly property real _buttonSide: implicitHeight - 2 * Theme.spacing.xs

    implicitWidth: buttonRow.implicitWidth + 2 * Theme.spacing.xs
    implicitHeight: Theme.s(22)

    function _text(field: var): var {
        return field === undefined || field === null ? "" : field
    }

    function _groupOf(index: var): var {
        const option = options ? options[index] : undefined
        return option ? _text(option.group) : ""
    }

    function _selectedIndices() {
        return currentValue ? Array.from(currentValue) : []
    }

    function _isSelected(index: var): var {
        return _selectedIndices().some(selected => selected === index)
    }

    // The indices keep the order in which options were switched on.
    function _tap(index: var): void {
        const sent = Array.from(options || []).map(option => ({
            label: _text(option.label), icon: _text(option.icon), group: _text(option.group)
        }))
        const group = _groupOf(index)
        let indices = _selectedIndices()
        if (group !== "")
            indices = indices.filter(selected => selected === index || _groupOf(selected) !== group)
        if (indices.indexOf(index) >= 0)
            indices = indices.filter(selected => selected !== index)
        else
            indices.push(index)
        edited({ indices: indices, options: sent })
    }

    // Without a width of its own the flow never wraps.
    Flow {
        id: buttonRow
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.spacing.xs

        Repeater {
            model: root.options

            Rectangle {
                id: button
                objectName: "toolOptionToggle"

                required property int index
                required property var modelData
                readonly property bool selected: root._isSelected(index)
                readonly property string icon: root._text(modelData ? modelData.icon : undefined)

                width: root._buttonSide
                height: root._buttonSide
                color: selected ? Theme.colors.accent
                     : buttonHover.hovered ? Theme.colors.surfaceHover : Theme.colors.surface

                Behavior on color {
                    ColorAnimation { duration: Theme.animation.hover }
                }

                ThemedIconLoader {
                    objectName: "toolOptionToggleIcon"
                    anchors.centerIn: parent
                    visible: button.icon !== ""
                    source: button.icon !== "" ? "qrc:/qt/qml/com/orvendale/components/" + button.icon : ""
                    iconColor: button.selected ? Theme.colors.accentForeground : Theme.colors.foregroundSubtle
                }

                HoverHandler {
                    id: buttonHover
                    cursorShape: Qt.PointingHandCursor
                }

                TapHandler {
                    onTapped: root._tap(button.index)
                }
            }
        }
    }
}
