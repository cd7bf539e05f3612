import QtQuick
import com.orvendale.components

// A colour dot: the colour inside a 1 px outline, over a faint checkerboard so that alpha shows. It shows
// the colour it is given and reports a click; the accent glow marks it as selected.
Item {
    id: root

    property color color: "#FF0000"
    property bool selected: false
    property bool showAlpha: true
    property string tooltip: ""
    property color outlineColor: "#000000"

    signal clicked()

    implicitWidth: Theme.s(17)
    implicitHeight: Theme.s(17)

    layer.enabled: selected
    layer.effect: Theme.colors.strongGlow

    Behavior on opacity {
        NumberAnimation { duration: Theme.animation.fast }
    }

    Rectangle {
        objectName: "colorButtonBackdrop"
        anchors.fill: parent
        radius: width / 2
        color: Theme.colors.background
        visible: root.showAlpha

        CheckerboardFill {
            anchors.fill: parent
            inset: 2
        }
    }

    Rectangle {
        objectName: "colorButtonDot"
        anchors.fill: parent
        radius: width / 2
        color: root.color
        border.width: 1
        border.color: root.outlineColor
        opacity: hover.hovered ? 0.9 : 1.0
    }

    // Hover reaches the handlers of a disabled item too: a disabled button shows no tint, cursor or tooltip.
    HoverHandler {
        id: hover
        enabled: root.enabled
        cursorShape: Qt.PointingHandCursor
    }

    TapHandler {
        enabled: root.enabled
        onTapped: root.clicked()
    }

    ThemedToolTip {
        objectName: "colorButtonTooltip"
        visible: hover.hovered && root.tooltip !== ""
        text: root.tooltip
        delay: 1000
    }
}
