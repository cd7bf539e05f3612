import QtQuick
import QtQuick.Window
import com.orvendale.components

// The small always-on-top window of the delayed capture's countdown, at the top centre of the screen being
// captured. It anchors to that screen, never to the capture overlay window, whose move between screens
// passes through intermediate positions and sizes.
Window {
    id: root

    required property rect screenGeometry
    property size panelSize: Qt.size(200, 240)
    property real topMargin: 48

    // Placed again on every show: the native window may have been made afresh since the last countdown.
    function placeOnScreen(): void {
        if (screenGeometry.width <= 0 || screenGeometry.height <= 0)
            return
        const x = screenGeometry.x + Math.round((screenGeometry.width - panelSize.width) / 2)
        WindowGeometry.place(root, Qt.rect(x, screenGeometry.y + topMargin, panelSize.width, panelSize.height))
    }

    width: panelSize.width
    height: panelSize.height

    onScreenGeometryChanged: placeOnScreen()
    onPanelSizeChanged: placeOnScreen()
    onTopMarginChanged: placeOnScreen()
    onVisibleChanged: {
        if (visible)
            placeOnScreen()
    }
    Component.onCompleted: placeOnScreen()
}
