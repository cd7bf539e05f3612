pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import com.orvendale.components

// A row of option chips that slides out from under its trigger, to the right or to the left of it. A
// popup always draws above ordinary items, so the slide is a clip: the popup box stays parked beside the
// trigger and the chrome moves inside it, cut along the edge that faces the trigger. The chip that matches
// currentValue under compareValues is marked; a click reports the chip's value and closes the popup.
Popup {
    id: root

    required property var options
    required property var currentValue
    property var compareValues: function(optionValue, currentValue) { return optionValue === currentValue }
    property bool openToLeft: false
    property real anchorWidth: parent ? parent.width : 0
    property real anchorHeight: parent ? parent.height : 0
    readonly property real gap: Theme.spacing.xxs
    readonly property real bleed: Theme.s(8)
    readonly property real restX: openToLeft ? bleed : 0
    readonly property real tuckedX: openToLeft ? restX + chrome.width : restX - chrome.width
    property real slideX: restX

    // The row's size from its chips: a Row lays out nothing while the popup is hidden, and the opening
    // slide needs the chrome's width before its first frame.
    readonly property real _rowWidth: {
        let width = 0
        for (let i = 0; i < chipRepeater.count; ++i) {
            const chip = chipRepeater.itemAt(i)
            if (chip)
                width += chip.width
        }
        return width + Math.max(0, chipRepeater.count - 1) * popupRow.spacing
    }
    readonly property real _rowHeight: chipRepeater.count > 0 ? Theme.s(20) : 0

    signal selected(var value)

    // The trigger toggles the popup on its own click, so a press on the trigger must not close it first:
    // held past the closing slide, that press would let the release open the popup again.
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
    padding: 0
    x: openToLeft ? -(width + gap) : anchorWidth + gap
    y: (anchorHeight - chrome.height) / 2 - bleed
    // Qt 6.4 moves a popup with an implicit size back inside the window: the size is set outright.
    width: clipper.implicitWidth
    height: clipper.implicitHeight
    implicitWidth: 0
    implicitHeight: 0
    background: Item {}

    enter: Transition {
        NumberAnimation {
            property: "slideX"
            from: root.tuckedX
            to: root.restX
            duration: Theme.animation.fast
            easing.type: Easing.OutCubic
        }
    }

    exit: Transition {
        NumberAnimation {
            property: "slideX"
            from: root.restX
            to: root.tuckedX
            duration: Theme.animation.hover
            easing.type: Easing.InCubic
        }
    }

    contentItem: Item {
        id: clipper
        objectName: "clipper"
        implicitWidth: chrome.width + root.bleed
        implicitHeight: chrome.height + 2 * root.bleed
        clip: true

        // Qt 6.4 closes a popup on Escape only while it has the focus, which this one never takes. While
        // it is open the window's own Escape shortcuts are blocked, so this one is not ambiguous.
        Shortcut {
            sequence: "Escape"
            enabled: root.visible
            onActivated: root.close()
        }

        Item {
            id: chrome
            objectName: "chrome"
            x: root.slideX
            y: root.bleed
            width: root._rowWidth + 2 * Theme.spacing.xxs
            height: root._rowHeight + 2 * Theme.spacing.xxs
            layer.enabled: true
            layer.effect: Theme.colors.shadowStrong

            PanelSurface {
                objectName: "chromeRim"
                anchors.fill: parent
            }

            Row {
                id: popupRow
                objectName: "popupRow"
                anchors.centerIn: parent
                spacing: Theme.spacing.xxs

                Repeater {
                    id: chipRepeater
                    model: root.options

                    Rectangle {
                        id: optionButton
                        objectName: "optionButton"

                        required property var modelData
                        readonly property bool marked: root.compareValues(modelData.value, root.currentValue)
                        readonly property bool hovered: optionMouseArea.containsMouse

                        width: optionText.implicitWidth + 2 * Theme.spacing.xs
                        height: Theme.s(20)
                        radius: Theme.radius.xxs
                        color: marked ? Theme.colors.accent : hovered ? Theme.colors.surfaceHover : "transparent"

                        Behavior on color {
                            ColorAnimation { duration: Theme.animation.fast }
                        }

                        Text {
                            id: optionText
                            objectName: "optionText"
                            anchors.centerIn: parent
                            text: optionButton.modelData.text
                            font: Theme.typography.labelSmallCondensed
                            color: optionButton.marked ? Theme.colors.accentForeground
                                : optionButton.hovered ? Theme.colors.foreground : Theme.colors.foregroundSubtle

                            Behavior on color {
                                ColorAnimation { duration: Theme.animation.fast }
                            }
                        }

                        MouseArea {
                            id: optionMouseArea
                            objectName: "optionMouseArea"
                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: {
                                root.selected(optionButton.modelData.value)
                                root.close()
                            }
                        }
                    }
                }
            }
        }
    }
}
