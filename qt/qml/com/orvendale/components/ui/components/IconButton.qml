import QtQuick
import com.orvendale.components

// A square button around one icon, with an optional tooltip beside it: to the right, or to the left for
// the bars at a window's right edge. Side bars stack these buttons, so a tooltip above would cover the
// neighbour.
ButtonBase {
    id: root

    property string iconSource: ""
    // Any value up to 0 shows the icon at its own size.
    property real iconHeight: -1
    property real padding: Theme.spacing.sm
    property string tooltip: ""
    property bool tooltipOnLeft: false
    // Set while a menu the button opened is open: the tooltip would cover its rows.
    property bool tooltipSuppressed: false
    readonly property real iconSize: Math.max(icon.width, icon.height)

    showBackground: true
    implicitWidth: iconSize + 2 * padding
    implicitHeight: iconSize + 2 * padding

    ThemedIconLoader {
        id: icon
        objectName: "iconButtonIcon"
        anchors.centerIn: parent
        source: root.iconSource
        iconHeight: root.iconHeight
        iconColor: root.isHovered ? Theme.colors.foreground : Theme.colors.foregroundSubtle

        Behavior on iconColor {
            ColorAnimation { duration: Theme.animation.fast }
        }
    }

    ThemedToolTip {
        objectName: "iconButtonToolTip"
        visible: root.isHovered && root.tooltip !== "" && !root.tooltipSuppressed
        text: root.tooltip
        delay: 1000
        x: root.tooltipOnLeft ? -(implicitWidth + Theme.spacing.sm) : root.width + Theme.spacing.sm
        y: (root.height - implicitHeight) / 2
    }
}
