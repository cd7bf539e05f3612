import QtQuick
import com.orvendale.annotations
import com.orvendale.capture
import com.orvendale.platform
import com.orvendale.components

// The capture overlay's reticles, preview miniature and delayed-capture countdown, laid over `overlay`.
Item {
    id: layers

    required property var overlay
    readonly property var area: overlay.selectionArea
    readonly property var platform: overlay.platform
    readonly property int reticleStyle: SettingsManager.reticleStyle
    readonly property alias captureFrameSource: captureFrameSource
    readonly property alias glowReticle: glowReticle
    readonly property alias rainbowReticle: rainbowReticle
    readonly property alias simpleReticle: simpleReticle
    readonly property alias glassReticle: glassReticle
    readonly property alias delayedOutline: delayedOutline
    readonly property alias capturePreview: capturePreview
    readonly property alias previewCursorSampler: previewCursorSampler
    readonly property alias pipHover: pipHover
    readonly property alias countdown: countdown
    // What is drawn while the overlay lets the pointer through: the delayed region's outline, as its four
    // 1 px bands in overlay-local pixels; empty while it is not shown.
    readonly property var delayedOutlineRects: {
        if (!delayedOutline.visible)
            return []
        const r = overlay.pendingDelayedRect
        return [Qt.rect(r.x, r.y, r.width, 1), Qt.rect(r.x, r.y + r.height - 1, r.width, 1),
                Qt.rect(r.x, r.y, 1, r.height), Qt.rect(r.x + r.width - 1, r.y, 1, r.height)]
    }

    // The end of the count, tied to the generation it was armed with.
    function finishCountdown() {
        const generation = overlay.countdownGeneration
        if (!overlay.delayedCapturePending || !overlay.acceptsSession(generation)
            || !overlay.lifecycle.transition(generation, CaptureLifecycle.Committing))
            return
        overlay.delayedCapturePending = false
        const model = overlay.captureModel
        if (!model) {
            overlay.visible = false
            return
        }
        const mode = overlay.captureMode
        if (mode === EditorTypes.CaptureMode.DelayedRegion) {
            const r = overlay.pendingDelayedRect
            model.setSelection(r.x + overlay.x, r.y + overlay.y, r.width, r.height)
        } else if (mode === EditorTypes.CaptureMode.DelayedScreen) {
            model.captureFullScreen()
        } else if (mode === EditorTypes.CaptureMode.DelayedWindow && overlay.pendingDelayedWindow) {
            const w = overlay.pendingDelayedWindow
            model.captureWindowById(w.windowId, w.x, w.y, w.width, w.height)
        }
        overlay.hideAfterCapture()
    }

    anchors.fill: parent
    z: 1

    Image {
        id: captureFrameSource
        anchors.fill: parent
        visible: false
        cache: false
        source: {
            const model = layers.overlay.captureModel
            if (!model)
                return ""
            if (model.frozen)
                return model.frozenFrameUrl
            return model.livePreviewVersion > 0 ? "image://capture/live_preview?" + model.livePreviewVersion : ""
        }
    }

    ReticleGlowEffect {
        id: glowReticle
        anchors.fill: parent
        z: 1
        visible: layers.overlay.isRegionMode && layers.reticleStyle === SettingsManager.Intelligence
        active: layers.area.selecting
        selectionBounds: layers.area.currentSelection
    }

    RainbowReticle {
        id: rainbowReticle
        anchors.fill: parent
        z: 1
        visible: layers.overlay.isRegionMode && layers.area.selecting && layers.reticleStyle === SettingsManager.Rainbow
        selectionBounds: layers.area.currentSelection
    }

    SimpleReticle {
        id: simpleReticle
        anchors.fill: parent
        z: 1
        visible: layers.overlay.isRegionMode && layers.area.selecting && layers.reticleStyle === SettingsManager.Simple
        selectionBounds: layers.area.currentSelection
    }

    GlassReticle {
        id: glassReticle
        anchors.fill: parent
        z: 1
        visible: layers.overlay.isRegionMode && layers.area.selecting && layers.reticleStyle === SettingsManager.Glass
        selectionBounds: layers.area.currentSelection
        sourceItem: captureFrameSource
    }

    Rectangle {
        id: delayedOutline
        z: 1
        visible: layers.overlay.captureMode === EditorTypes.CaptureMode.DelayedRegion && layers.overlay.delayedCapturePending
        x: layers.overlay.pendingDelayedRect.x
        y: layers.overlay.pendingDelayedRect.y
        width: layers.overlay.pendingDelayedRect.width
        height: layers.overlay.pendingDelayedRect.height
        color: "transparent"
        border.width: 1
        border.color: ColorUtil.alpha(Theme.colors.foreground, 0.7)
    }

    // While aiming only the miniature follows the pointer, so it is fed at its own rate, not per event.
    Timer {
        id: previewCursorSampler
        interval: Math.round(1000 / capturePreview.aimSampleHz)
        repeat: true
        running: layers.overlay.visible && layers.overlay.isRegionMode && !layers.area.selecting
            && !layers.overlay.delayedCapturePending
        onTriggered: layers.overlay.previewCursorPoint = layers.area.currentPoint
    }

    Connections {
        target: layers.area

        function onCurrentPointChanged() {
            if (layers.area.selecting)
                layers.overlay.previewCursorPoint = layers.area.currentPoint
        }
    }

    CapturePreview {
        id: capturePreview
        objectName: "capturePreview"

        readonly property bool _shouldShow: layers.overlay.visible && layers.overlay.isRegionMode
            && !layers.overlay.delayedCapturePending && !layers.overlay.scrollCapturePending
        readonly property real _margin: Theme.s(24)
        readonly property real _topY: Theme.s(48)
        readonly property real _bottomY: layers.height - height - _margin - layers.overlay._dockClearance
        readonly property var _slots: [
            Qt.point((layers.width - width) / 2, _topY),
            Qt.point(layers.width - width - _margin, _topY),
            Qt.point(_margin, _topY),
            Qt.point(layers.width - width - _margin, _bottomY),
            Qt.point(_margin, _bottomY)
        ]
        readonly property rect _avoid: layers.area.selecting
            ? layers.area.currentSelection
            : Qt.rect(layers.overlay.previewCursorPoint.x - _margin, layers.overlay.previewCursorPoint.y - _margin,
                      2 * _margin, 2 * _margin)
        readonly property point _slot: _firstClearSlot(_slots, _avoid, width, height)
        property bool _placed: false

        // Depends only on the sizes and `_avoid`, never on where the miniature is, so it cannot oscillate.
        function _firstClearSlot(slots: var, avoid: var, w: var, h: var): var {
            if (w <= 0 || h <= 0)
                return slots[0]
            for (const s of slots) {
                if (avoid.x >= s.x + w || avoid.x + avoid.width <= s.x || avoid.y >= s.y + h
                    || avoid.y + avoid.height <= s.y)
                    return s
            }
            return slots[0]
        }

        z: 2
        screenSize: layers.overlay.captureScreenSize
        cursorPoint: layers.overlay.previewCursorPoint
        selection: layers.area.currentSelection
        selecting: layers.area.selecting
        previewSource: {
            const model = layers.overlay.captureModel
            if (!model)
                return ""
            if (model.frozen)
                return model.frozenFrameUrl
            return model.liveThumbnailVersion > 0 ? "image://capture/live_thumb?" + model.liveThumbnailVersion : ""
        }
        opacity: _shouldShow ? 1 : 0
        visible: opacity > 0
        x: _slot.x
        y: _shouldShow ? _slot.y : -Theme.s(96)

        Behavior on opacity { NumberAnimation { duration: Theme.animation.settle } }
        Behavior on x {
            enabled: capturePreview._placed
            NumberAnimation { duration: 160; easing.type: Easing.OutCubic }
        }
        Behavior on y { NumberAnimation { duration: 260; easing.type: Easing.OutCubic } }

        NextTurnCall {
            id: placedTurn
        }

        Component.onCompleted: placedTurn.schedule(() => { capturePreview._placed = true })
    }

    // Held by a property, not declared among the items: a window declared in an item becomes the transient
    // of that item's window, and Qt does not hide a transient while its parent is hidden.
    readonly property CaptureCountdownWindow pipWindow: CaptureCountdownWindow {
        id: countdownWindow

        visible: layers.overlay.delayedCapturePending
        color: "transparent"
        flags: Qt.FramelessWindowHint | Qt.Tool | Qt.WindowStaysOnTopHint
        objectName: "capturePip"
        title: qsTr("Kestrelio Countdown")
        panelSize: Qt.size(Theme.s(200), Theme.s(240))
        topMargin: Theme.s(48)
        screenGeometry: layers.overlay.captureModel && layers.area.currentScreenIndex >= 0
            ? layers.overlay.captureModel.getScreenGeometryForIndex(layers.area.currentScreenIndex)
            : Qt.rect(0, 0, 0, 0)

        Component.onCompleted: {
            if (layers.platform && typeof layers.platform.recreateNativeWindowAfterHide === "function")
                layers.platform.recreateNativeWindowAfterHide(countdownWindow)
        }

        // Without a compositing manager the transparent window would draw black around what the pip draws.
        property bool compositing: true

        onVisibleChanged: {
            if (!visible)
                return
            compositing = !layers.platform || layers.platform.isCompositingActive()
            if (layers.platform) {
                layers.platform.excludeWindowFromCapture(countdownWindow)
                layers.platform.setWindowZOrder(countdownWindow, CrossPlatformManager.AboveOverlay)
                layers.platform.setWindowHidesOnDeactivate(countdownWindow, false)
                layers.platform.setWindowJoinsAllSpaces(countdownWindow, true)
                layers.platform.setWindowNonActivating(countdownWindow, true)
            }
            raise()
        }

        MouseArea {
            id: pipHover
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: layers.overlay.cancelDelayedCapture()
        }

        CountdownOverlay {
            id: countdown
            anchors.fill: parent
            durationSeconds: SettingsManager.captureDelaySeconds
            running: layers.overlay.delayedCapturePending && layers.overlay.lifecycle !== null
                && layers.overlay.lifecycle.active
            hovered: pipHover.containsMouse
            onFinished: layers.finishCountdown()
        }

        WindowMask {
            window: countdownWindow
            active: !countdownWindow.compositing
            rects: countdown.shapeRects
        }
    }
}
