import QtQuick
import com.orvendale.annotations
import com.orvendale.components

// One handle of the selection UI: a square for an anchor point or a resize handle, a circle for a curve
// point or the rotation handle. The user sizes it in its own units (already divided by the zoom) and
// places it; its border stays 1.5 viewport pixels (followed only while shown: hidden handles cost a zoom
// step nothing).
Item {
    id: root

    property int type: EditorTypes.ControlPointType.Anchor
    property color handleColor: Theme.colors.accentActive
    property real handleSize: 8

    width: handleSize
    height: handleSize

    Rectangle {
        objectName: "handleShape"
        anchors.fill: parent
        antialiasing: true
        color: Theme.colors.foreground
        border.color: root.handleColor
        border.width: visible ? Math.max(0.1, 1.5 / EditorSession.viewport.zoom) : 0
        radius: root.type === EditorTypes.ControlPointType.Anchor ? 0 : width / 2
    }
}
