import QtQuick
import com.orvendale.platform
import com.orvendale.components
import "../utils/WindowShapes.js" as WindowShapes

// The capture flash: after a capture that only went to the clipboard, a hint pill at the bottom centre
// of the captured screen's available area for 3 seconds; a click on the pill opens the capture in the
// editor. The window shows and hides itself on the window manager's flash requests.
Window {
    id: overlay

    property real _anchorCenterX: 0
    property real _anchorBottom: 0
    property string hintText: ""
    // Held while the flash is up; a destroyed document reads as null.
    property QtObject hintDocument: null

    // qmllint disable unqualified
    readonly property var platform: typeof platformManager !== "undefined" ? platformManager : null
    readonly property var manager: typeof windowManager !== "undefined" ? windowManager : null
    // qmllint enable unqualified
    // Without a compositing manager the transparent margin would show black: the window is cut to the pill.
    property bool _cutToPill: false

    objectName: "captureInfoOverlay"
    title: qsTr("Kestrelio Capture Info")
    flags: Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.Tool | Qt.WindowDoesNotAcceptFocus
    color: "transparent"
    visible: false
    opacity: 0
    width: Math.floor(pill.implicitWidth + 2 * Theme.spacing.lg)
    height: Math.floor(pill.implicitHeight + 2 * Theme.spacing.lg)
    x: _anchorCenterX - width / 2
    y: _anchorBottom - height - Theme.spacing.xl

    function positionToScreen(geom: var): void {
        _anchorCenterX = geom.x + geom.width / 2
        _anchorBottom = geom.y + geom.height
    }

    function _applyPlatformOverrides() {
        if (!platform)
            return
        if (typeof platform.setWindowHasShadow === "function")
            platform.setWindowHasShadow(overlay, false)
        if (typeof platform.setWindowJoinsAllSpaces === "function")
            platform.setWindowJoinsAllSpaces(overlay, true)
        if (typeof platform.setWindowNonActivating === "function")
            platform.setWindowNonActivating(overlay, true)
    }

    function _flash(document: var, message: var, captureScreenGeometry: var): void {
        hintDocument = document
        hintText = message
        positionToScreen(captureScreenGeometry)
        _applyPlatformOverrides()
        fadeOut.stop()
        visible = true
        fadeIn.restart()
        hideTimer.restart()
    }

    onVisibleChanged: {
        if (!visible)
            return
        _cutToPill = platform !== null && typeof platform.isCompositingActive === "function"
            && !platform.isCompositingActive()
        _applyPlatformOverrides()
        if (platform)
            platform.setWindowZOrder(overlay, CrossPlatformManager.AboveOverlay)
    }

    Component.onCompleted: {
        _applyPlatformOverrides()
        // Above the overlay level the window bypasses the window manager. It does so before it is first
        // placed: a placement asked for while it was still managed would reach the window manager, which
        // may carry it out late, over the places asked for since.
        if (platform)
            platform.setWindowZOrder(overlay, CrossPlatformManager.AboveOverlay)
        if (platform && typeof platform.recreateNativeWindowAfterHide === "function")
            platform.recreateNativeWindowAfterHide(overlay)
    }

    Connections {
        target: overlay.manager
        ignoreUnknownSignals: true

        function onCaptureFlashRequested(document: var, message: var, captureScreenGeometry: var): void {
            overlay._flash(document, message, captureScreenGeometry)
        }

        // A flash is none of the next capture's business: it leaves the screen before the grab.
        function onCaptureStarted(): void {
            hideTimer.stop()
            fadeIn.stop()
            fadeOut.stop()
            overlay.visible = false
        }
    }

    WindowMask {
        window: overlay
        active: overlay._cutToPill
        rects: WindowShapes.roundedRect(pill.x, pill.y, pill.width, pill.height, pill.radius)
    }

    HintPill {
        id: pill
        objectName: "captureInfoPill"
        anchors.centerIn: parent
        text: overlay.hintText
        busy: false

        MouseArea {
            objectName: "captureInfoPillArea"
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: {
                if (overlay.manager)
                    overlay.manager.openFlashDocumentInEditor(overlay.hintDocument)
            }
        }
    }

    Timer {
        id: hideTimer
        interval: 3000
        onTriggered: fadeOut.restart()
    }

    NumberAnimation {
        id: fadeIn
        target: overlay
        property: "opacity"
        from: 0
        to: 1
        duration: Theme.animation.fast
        easing.type: Easing.Linear
    }

    NumberAnimation {
        id: fadeOut
        target: overlay
        property: "opacity"
        from: 1
        to: 0
        duration: Theme.animation.quick
        easing.type: Easing.Linear
        onFinished: overlay.visible = false
    }
}
