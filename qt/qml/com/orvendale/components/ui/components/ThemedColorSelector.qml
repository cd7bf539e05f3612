import QtQuick
import com.orvendale.components

// Placeholder until the colour controls are built: a colour chip inside a ring, square at its implicit
// height, with a delayed tooltip and a tap.
Item {
    id: root

    property color color: "#FF0000"
    property string tooltip: ""

    signal clicked()

    implicitHeight: Theme.s(22)
    implicitWidth: implicitHeight

    Rectangle {
        objectName: "colorSelectorRing"
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: Math.max(1, Theme.s(2))
        border.color: Theme.colors.foregroundSubtle

        Rectangle {
            objectName: "colorSelectorChip"
            anchors.fill: parent
            anchors.margins: Theme.s(4)
            radius: width / 2
            color: root.color
        }
    }

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }

    TapHandler {
        onTapped: root.clicked()
    }

    ThemedToolTip {
        visible: hover.hovered && root.tooltip !== ""
        text: root.tooltip
        delay: 1000
    }
}
