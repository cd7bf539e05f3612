import QtQuick
import QtQuick.Controls.Basic
import com.orvendale.components

// A checkbox with a label. It is a plain row, so it is exactly as wide as box, spacing and label.
// toggled comes only from the user: a click or Space on the box, or a tap on the label.
Row {
    id: root

    property string text: ""
    property bool checked: false
    property font font: Theme.typography.bodySmall
    property color textColor: "transparent"

    signal toggled(bool checked)

    readonly property bool _hasTextColor: !Qt.colorEqual(textColor, "transparent")

    spacing: Theme.spacing.sm

    onCheckedChanged: {
        if (box.checked !== checked)
            box.checked = checked
    }

    HoverHandler {
        id: hoverHandler
    }

    CheckBox {
        id: box
        objectName: "checkboxBox"
        anchors.verticalCenter: parent.verticalCenter
        width: Theme.s(14)
        height: Theme.s(14)
        padding: 0
        focusPolicy: Qt.StrongFocus
        checked: root.checked
        contentItem: Item {}
        background: null

        onCheckedChanged: {
            if (root.checked !== checked)
                root.checked = checked
        }
        onToggled: root.toggled(checked)

        indicator: Rectangle {
            objectName: "checkboxIndicator"
            width: Theme.s(14)
            height: Theme.s(14)
            radius: Theme.radius.xxs
            border.width: 1
            color: box.checked ? Theme.colors.accent : "transparent"
            border.color: box.checked ? Theme.colors.accent : Theme.colors.foregroundMuted

            Behavior on color {
                ColorAnimation { duration: Theme.animation.fast; easing.type: Easing.OutCubic }
            }
            Behavior on border.color {
                ColorAnimation { duration: Theme.animation.fast; easing.type: Easing.OutCubic }
            }

            Rectangle {
                objectName: "checkboxFocusRing"
                anchors.fill: parent
                anchors.margins: -3
                radius: Theme.radius.xxs + 3
                color: "transparent"
                border.width: 2
                border.color: Theme.colors.borderFocus
                opacity: box.activeFocus ? 1 : 0

                Behavior on opacity {
                    NumberAnimation { duration: Theme.animation.badgeFade; easing.type: Easing.OutCubic }
                }
            }

            Loader {
                objectName: "checkboxMark"
                anchors.centerIn: parent
                source: "qrc:/qt/qml/com/orvendale/components/icons/check.qml"
                layer.enabled: !WindowSurface.multisampled
                layer.samples: 4
                opacity: box.checked ? 1 : 0
                scale: box.checked ? 1 : 0.5
                onLoaded: {
                    item.width = Theme.s(8)
                    item.height = Theme.s(9)
                    item.color = Theme.colors.accentForeground
                }

                Behavior on opacity {
                    NumberAnimation { duration: Theme.animation.fast; easing.type: Easing.OutCubic }
                }
                Behavior on scale {
                    NumberAnimation { duration: Theme.animation.fast; easing.type: Easing.OutBack }
                }
            }
        }
    }

    Text {
        objectName: "checkboxLabel"
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        font: root.font
        visible: root.text !== ""
        color: root._hasTextColor ? root.textColor
             : hoverHandler.hovered ? Theme.colors.foreground : Theme.colors.foregroundSubtle

        TapHandler {
            onTapped: {
                box.checked = !box.checked
                root.toggled(box.checked)
            }
        }
    }
}
