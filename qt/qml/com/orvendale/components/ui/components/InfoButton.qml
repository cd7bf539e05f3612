import QtQuick
import com.orvendale.components

// A small circled "?" whose explanation shows above it for as long as the pointer is over it. The circle
// keeps its size at every UI scale.
Rectangle {
    id: root

    property string tooltipText: ""
    // Widest the explanation grows before it wraps, in unscaled pixels.
    property int tooltipMaxWidth: 250
    property color ink: Theme.colors.foregroundMuted
    property color hoverFill: Theme.colors.surfaceHover

    implicitWidth: 16
    implicitHeight: 16
    radius: 8
    color: hover.hovered ? hoverFill : "transparent"
    border.width: 1
    border.color: ink

    HoverHandler {
        id: hover
    }

    Text {
        anchors.centerIn: parent
        text: "?"
        font: Theme.typography.labelSmall
        color: root.ink
    }

    ThemedToolTip {
        id: tip
        objectName: "infoButtonToolTip"
        visible: hover.hovered
        delay: 0
        timeout: -1
        implicitWidth: Math.min(root.tooltipMaxWidth, tip.contentItem.implicitWidth + tip.leftPadding + tip.rightPadding)
        contentItem: Text {
            text: root.tooltipText
            wrapMode: Text.WordWrap
            font: Theme.typography.labelSmall
            color: Theme.colors.foreground
        }
    }
}
