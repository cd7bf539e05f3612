import QtQuick
import com.orvendale.annotations
import com.orvendale.components

// The frame around a running scrolling capture's region R: black one pixel outside R, white on R's
// outer two pixels, black on the next one in, legible on light and dark content. Widths are fixed.
Item {
    id: root

    required property var overlay
    readonly property rect region: overlay.pendingScrollRect

    objectName: "scrollOutline"
    z: 1
    anchors.fill: parent
    visible: overlay.captureMode === EditorTypes.CaptureMode.ScrollingRegion && overlay.scrollCapturePending

    Rectangle {
        objectName: "scrollOutlineOuter"
        x: root.region.x - 1
        y: root.region.y - 1
        width: root.region.width + 2
        height: root.region.height + 2
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(0, 0, 0, 0.85)
    }

    Rectangle {
        objectName: "scrollOutlineMiddle"
        x: root.region.x
        y: root.region.y
        width: root.region.width
        height: root.region.height
        color: "transparent"
        border.width: 2
        border.color: "white"
    }

    Rectangle {
        objectName: "scrollOutlineInner"
        x: root.region.x + 2
        y: root.region.y + 2
        width: Math.max(0, root.region.width - 4)
        height: Math.max(0, root.region.height - 4)
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(0, 0, 0, 0.85)
    }
}
