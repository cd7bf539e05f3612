import QtQuick
import QtQuick.Controls.Basic
import com.orvendale.components

// A small bordered box centred above its parent. Centring uses the box's own width, so a caller that caps
// the width to make long text wrap still gets a centred box.
ToolTip {
    id: control

    property color backgroundColor: Theme.colors.surface

    timeout: Theme.animation.toolTipTimeout
    font: Theme.typography.labelSmall
    x: parent ? (parent.width - width) / 2 : 0
    y: -height - Theme.s(3)

    background: Rectangle {
        color: control.backgroundColor
        border.width: 1
        border.color: Theme.colors.border
        radius: Theme.radius.xs
    }

    contentItem: Text {
        text: control.text
        font: Theme.typography.labelSmall
        color: Theme.colors.foreground
        wrapMode: Text.WordWrap
    }
}
