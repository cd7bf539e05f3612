import QtQuick
import com.orvendale.components

// The tint over the hovered window in the window modes, cut to the parts of it no other window
// covers. Painted on request only: when the hovered window changes and when the theme does.
Canvas {
    id: root

    required property var overlay
    // The uncovered parts of the hovered window, in global logical pixels; empty when none were given.
    property var visibleRegionRects: []
    readonly property bool shown: overlay.isWindowMode && overlay.hoveredWindow !== null && !overlay.delayedCapturePending

    objectName: "windowHighlightCanvas"
    z: 2
    anchors.fill: parent
    visible: shown

    function _rectsToFill(hovered: var): var {
        if (visibleRegionRects && visibleRegionRects.length > 0)
            return visibleRegionRects
        return [{ x: hovered.x, y: hovered.y, width: hovered.width, height: hovered.height }]
    }

    onPaint: {
        const context = getContext("2d")
        context.clearRect(0, 0, width, height)
        const hovered = overlay.hoveredWindow
        if (!hovered)
            return
        const accent = Theme.colors.accent
        const channel = (value) => Math.round(value * 255)
        context.fillStyle = "rgba(" + channel(accent.r) + ", " + channel(accent.g) + ", " + channel(accent.b) + ", 0.3)"
        // Filled without an outline, so that neighbouring parts of one window meet without a seam.
        for (const rect of _rectsToFill(hovered))
            context.fillRect(rect.x - overlay.x, rect.y - overlay.y, rect.width, rect.height)
    }

    Connections {
        target: root.overlay

        function onHoveredWindowChanged() {
            const hovered = root.overlay.hoveredWindow
            const platform = root.overlay.platform
            if (root.overlay.isWindowMode && hovered && hovered.windowId !== undefined && platform)
                root.visibleRegionRects = platform.getVisibleWindowRegion(hovered.windowId)
            else
                root.visibleRegionRects = []
            if (root.overlay.isWindowMode)
                root.requestPaint()
        }
    }

    Connections {
        target: Theme

        function onCurrentThemeChanged() {
            if (root.visible)
                root.requestPaint()
        }
    }
}
