import QtQuick
import QtQuick.Window

// Stand-in for the delayed capture's countdown window: a top level of `panelSize`, centred on
// `screenGeometry` and `topMargin` below its top edge.
Window {
    id: root

    required property rect screenGeometry
    property size panelSize: Qt.size(200, 240)
    property real topMargin: 48

    function place() {
        if (screenGeometry.width <= 0 || screenGeometry.height <= 0)
            return
        x = Math.round(screenGeometry.x + (screenGeometry.width - panelSize.width) / 2)
        y = screenGeometry.y + topMargin
    }

    width: panelSize.width
    height: panelSize.height

    onScreenGeometryChanged: place()
    onPanelSizeChanged: place()
    onTopMarginChanged: place()
    onVisibleChanged: {
        if (visible)
            place()
    }
    Component.onCompleted: place()
}
