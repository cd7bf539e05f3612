import QtQuick
import QtQuick.Shapes
import com.orvendale.components

// An icon button whose left edge is an options trigger: a thin band marked with a small triangle toggles
// the options popup, and the rest of the face is an ordinary button. Both keep to the footprint of
// IconButton, so the icon sits where IconButton puts it and the band lives in the left padding.
ButtonBase {
    id: root

    property string iconSource: ""
    // Any value up to 0 shows the icon at its own size.
    property real iconHeight: -1
    property real padding: Theme.spacing.sm
    property string tooltip: ""
    property bool tooltipOnLeft: false
    required property var options
    required property var currentValue
    property var compareValues: function(optionValue, currentValue) { return optionValue === currentValue }
    property bool openToLeft: tooltipOnLeft
    readonly property real bandWidth: Math.max(width * 0.15, padding - 1)
    readonly property real iconSize: Math.max(iconLoader.width, iconLoader.height)
    readonly property bool bandHovered: enabled && pointerWatch.hovered && pointerWatch.point.position.x < bandWidth
    readonly property bool bandLit: enabled && (bandHovered || popup.visible)
    readonly property bool hovered: isHovered || (enabled && bandHovered)

    signal selected(var value)

    showBackground: true
    implicitWidth: iconSize + 2 * padding
    implicitHeight: iconSize + 2 * padding

    // A press on the face is a press outside the popup too, but inside its parent, where the popup's own
    // close policy leaves it open.
    onPressed: popup.close()

    RoundedRectangle {
        id: bandHighlight
        objectName: "bandHighlight"
        width: root.bandWidth
        height: root.height
        topLeftRadius: Theme.radius.xs
        bottomLeftRadius: Theme.radius.xs
        topRightRadius: 0
        bottomRightRadius: 0
        color: root.bandLit ? Theme.colors.surfaceActive : "transparent"

        Behavior on color {
            ColorAnimation { duration: Theme.animation.fast }
        }
    }

    Shape {
        id: arrow
        objectName: "arrow"
        readonly property color fill: root.bandLit ? Theme.colors.foreground : Theme.colors.foregroundSubtle
        readonly property bool pointsLeft: root.openToLeft
        width: Theme.s(3)
        height: Theme.s(5)
        x: (root.bandWidth - width) / 2
        anchors.verticalCenter: parent.verticalCenter
        antialiasing: true
        layer.enabled: true
        layer.samples: 4

        // The winding rule: the triangulator can drop an odd-even fill closed on its start point.
        ShapePath {
            strokeWidth: 0
            strokeColor: "transparent"
            fillColor: arrow.fill
            fillRule: ShapePath.WindingFill
            startX: arrow.pointsLeft ? arrow.width : 0
            startY: 0
            PathLine { x: arrow.pointsLeft ? 0 : arrow.width; y: arrow.height / 2 }
            PathLine { x: arrow.pointsLeft ? arrow.width : 0; y: arrow.height }
            PathLine { x: arrow.pointsLeft ? arrow.width : 0; y: 0 }
        }
    }

    ThemedIconLoader {
        id: iconLoader
        objectName: "iconLoader"
        anchors.centerIn: parent
        source: root.iconSource
        iconHeight: root.iconHeight
        iconColor: root.hovered ? Theme.colors.foreground : Theme.colors.foregroundSubtle

        Behavior on iconColor {
            ColorAnimation { duration: Theme.animation.fast }
        }
    }

    // A passive watcher on the whole button: a hover handler on the band would take the hover from the
    // base's area beneath, which must count the whole button as hovered.
    HoverHandler {
        id: pointerWatch
        enabled: root.enabled
    }

    // Presses stop here, so the base sees none.
    MouseArea {
        id: bandArea
        objectName: "bandArea"
        width: root.bandWidth
        height: root.height
        enabled: root.enabled
        hoverEnabled: false
        acceptedButtons: Qt.LeftButton
        cursorShape: root.enabled ? root.cursorShape : Qt.ArrowCursor
        onClicked: popup.visible ? popup.close() : popup.open()
    }

    OptionsPopup {
        id: popup
        objectName: "popup"
        options: root.options
        currentValue: root.currentValue
        compareValues: root.compareValues
        openToLeft: root.openToLeft
        onSelected: value => root.selected(value)
    }

    ThemedToolTip {
        objectName: "splitButtonToolTip"
        visible: root.hovered && !root.bandHovered && !popup.visible && root.tooltip !== ""
        text: root.tooltip
        delay: 1000
        x: root.tooltipOnLeft ? -(implicitWidth + Theme.spacing.sm) : root.width + Theme.spacing.sm
        y: (root.height - implicitHeight) / 2
    }
}
