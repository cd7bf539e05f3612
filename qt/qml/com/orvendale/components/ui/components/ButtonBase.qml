import QtQuick
import com.orvendale.components

// The shared base of the toolbar-style buttons: the rounded fill that follows selection, hover and press,
// the accent glow of a selected button, the accent ring of the emphasised style, the dimmed
// disabled look, and left-button presses and clicks as signals. Derived buttons add their content as
// children, drawn above all of this; presses pass through them to the mouse area.
Item {
    id: root

    enum Style {
        Default,
        Emphasized
    }

    property bool isSelected: false
    property bool handleMouseEvents: true
    property bool showBackground: false
    property bool sunken: false
    property int style: ButtonBase.Default
    property int cursorShape: Qt.PointingHandCursor
    readonly property bool isHovered: enabled && mouseArea.containsMouse
    readonly property bool isPressed: enabled && mouseArea.pressed

    signal clicked()
    signal pressed()

    opacity: enabled ? 1.0 : 0.5

    function _fill() {
        if (isSelected)
            return isPressed ? Theme.colors.accentActive : Theme.colors.accent
        if (isPressed)
            return showBackground && sunken ? Theme.colors.surface : Theme.colors.surfaceActive
        if (isHovered)
            return showBackground && sunken ? Theme.colors.surfacePressed : Theme.colors.surfaceHover
        if (!showBackground)
            return "transparent"
        return sunken ? Theme.colors.background : Theme.colors.surface
    }

    Rectangle {
        id: background
        objectName: "buttonBackground"
        anchors.fill: parent
        radius: Theme.radius.xs
        color: root._fill()
        border.width: root.isSelected ? 1 : 0
        border.color: root.isSelected ? Theme.colors.accentActive : "transparent"
        layer.enabled: root.isSelected
        layer.effect: Theme.colors.strongGlow

        Behavior on color {
            ColorAnimation { duration: Theme.animation.fast }
        }
        Behavior on border.color {
            ColorAnimation { duration: Theme.animation.fast }
        }
    }

    // The default action's ring: the accent along the whole rounded outline.
    Rectangle {
        objectName: "defaultRing"
        anchors.fill: parent
        visible: root.style === ButtonBase.Emphasized && !root.isSelected
        radius: Theme.radius.xs
        color: "transparent"
        border.width: 1
        border.color: Theme.colors.accent
    }

    MouseArea {
        id: mouseArea
        objectName: "buttonMouseArea"
        anchors.fill: parent
        enabled: root.enabled && root.handleMouseEvents
        hoverEnabled: root.enabled
        acceptedButtons: Qt.LeftButton
        cursorShape: root.enabled ? root.cursorShape : Qt.ArrowCursor
        onPressed: root.pressed()
        onClicked: root.clicked()
    }
}
