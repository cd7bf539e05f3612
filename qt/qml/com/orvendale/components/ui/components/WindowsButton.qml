import QtQuick
import QtQuick.Controls.Basic
import com.orvendale.components

// One caption button of a frameless title bar, 46 px wide and as high as its row, with the minimise bar or
// the maximise square drawn in its icon colour. It only reports clicks; its row acts on them.
Button {
    id: button

    property string iconType: ""
    property color hoverColor: Theme.colors.surfaceHover
    property color pressedColor: Theme.colors.surfaceActive
    readonly property color iconColor: enabled && hovered ? Theme.colors.foreground : Theme.colors.foregroundSubtle

    width: 46
    height: parent ? parent.height : 40
    padding: 0
    topPadding: 0
    bottomPadding: 0
    leftPadding: 0
    rightPadding: 0
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    hoverEnabled: true

    background: Rectangle {
        objectName: "captionBackground"
        color: button.pressed ? button.pressedColor : button.hovered ? button.hoverColor : "transparent"

        Behavior on color {
            ColorAnimation { duration: Theme.animation.hover }
        }
    }

    contentItem: Item {
        Rectangle {
            objectName: "minimizeGlyph"
            anchors.centerIn: parent
            width: 10
            height: 1
            color: button.iconColor
            visible: button.iconType === "minimize"
        }

        Rectangle {
            objectName: "maximizeGlyph"
            anchors.centerIn: parent
            width: 10
            height: 10
            color: "transparent"
            border.width: 1
            border.color: button.iconColor
            visible: button.iconType === "maximize"
        }
    }
}
