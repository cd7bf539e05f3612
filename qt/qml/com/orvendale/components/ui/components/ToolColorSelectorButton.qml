import QtQuick
import com.orvendale.components

// The small icon button of the colour selector's control row: an icon on a themed square or circle, lit
// while the control it stands for is open or running, with a tooltip while it is not. Its owner decides
// what `active` is; a click only reports.
Item {
    id: root

    property Component iconComponent: null
    property string tooltip: ""
    property bool active: false
    property bool circular: false
    property real buttonSize: Theme.s(20)
    property real iconSize: Theme.s(12)
    property bool bordered: false
    property color borderColor: Theme.colors.border
    property real backgroundOpacity: 1.0
    property color iconColor: active ? Theme.colors.foreground : Theme.colors.foregroundSubtle

    signal clicked()

    property bool _tintable: false

    implicitWidth: buttonSize
    implicitHeight: buttonSize

    Rectangle {
        objectName: "selectorButtonBackground"
        anchors.fill: parent
        radius: root.circular ? width / 2 : Theme.radius.xxs
        color: root.active || input.containsMouse ? Theme.colors.surfaceHover : Theme.colors.surface
        border.width: root.active || root.bordered ? 1 : 0
        border.color: root.active ? Theme.colors.accent : root.borderColor
        opacity: input.containsMouse && !root.active ? root.backgroundOpacity * 0.9 : root.backgroundOpacity

        Behavior on color {
            ColorAnimation { duration: Theme.animation.fast }
        }
        Behavior on opacity {
            NumberAnimation { duration: Theme.animation.fast }
        }
    }

    Loader {
        id: icon
        objectName: "selectorButtonIcon"
        anchors.centerIn: parent
        width: root.iconSize
        height: root.iconSize
        sourceComponent: root.iconComponent
        // Read once per icon: a test that reads the colour would follow the colour written below.
        onItemChanged: root._tintable = item !== null && "color" in item
    }

    // An icon without a colour of its own to set keeps its own colours.
    Binding {
        target: root._tintable ? icon.item : null
        property: "color"
        value: root.iconColor
        when: root._tintable
    }

    MouseArea {
        id: input
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }

    ThemedToolTip {
        objectName: "selectorButtonTooltip"
        visible: input.containsMouse && root.tooltip !== "" && !root.active
        text: root.tooltip
        delay: 1000
    }
}
