import QtQuick
import com.orvendale.components

// A compact, frameless value selector: the current choice as a short label, and an options popup to its
// right on a click. It keeps no choice of its own; its user stores the picked value and passes it back.
Item {
    id: root

    required property var options
    required property var currentValue
    property string displayText: String(currentValue)
    property string maxWidthText: options && options.length > 0 ? options[0].text : ""
    property var compareValues: function(optionValue, currentValue) { return optionValue === currentValue }
    property string tooltip: ""
    readonly property bool highlighted: triggerMouseArea.containsMouse || popup.visible

    signal selected(var value)

    implicitWidth: widthMeasure.implicitWidth + 2 * Theme.spacing.xs
    implicitHeight: Theme.s(16)

    Text {
        id: widthMeasure
        visible: false
        text: root.maxWidthText
        font: Theme.typography.labelXxsCondensed
    }

    Rectangle {
        id: triggerButton
        objectName: "triggerButton"
        anchors.fill: parent
        radius: Theme.radius.xs
        color: "transparent"
        border.width: 1
        border.color: root.highlighted ? Theme.colors.surfaceHover : "transparent"

        Behavior on border.color {
            ColorAnimation { duration: Theme.animation.fast }
        }

        Text {
            id: triggerText
            objectName: "triggerText"
            anchors.centerIn: parent
            text: root.displayText
            font: Theme.typography.labelXxsCondensed
            color: root.highlighted ? Theme.colors.foreground : Theme.colors.foregroundSubtle

            Behavior on color {
                ColorAnimation { duration: Theme.animation.fast }
            }
        }

        MouseArea {
            id: triggerMouseArea
            objectName: "triggerMouseArea"
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: popup.visible ? popup.close() : popup.open()
        }
    }

    OptionsPopup {
        id: popup
        objectName: "popup"
        options: root.options
        currentValue: root.currentValue
        compareValues: root.compareValues
        anchorWidth: triggerButton.width
        anchorHeight: triggerButton.height
        onSelected: value => root.selected(value)
    }

    ThemedToolTip {
        objectName: "selectorToolTip"
        visible: triggerMouseArea.containsMouse && root.tooltip !== "" && !popup.visible
        text: root.tooltip
        delay: 1000
        x: triggerButton.width + Theme.spacing.sm
        y: (triggerButton.height - implicitHeight) / 2
    }
}
