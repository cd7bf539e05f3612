import QtQuick
import QtQuick.Window
import com.orvendale.document
import com.orvendale.platform
import com.orvendale.components

// A capture's arrival in the preview folder: the warp of its image onto the card slot, the top card fading
// in beneath the warp's end, the chrome's landing bump; and the unseen rehearsals that keep the first
// arrival as smooth as the next.
Item {
    id: arrival

    required property Window window
    // Untyped: the facade, or a stand-in that records what the folder asks of it.
    required property var platform
    required property WindowManager manager
    required property CaptureHistoryModel history
    required property PreviewFolderScreens screens
    required property PreviewFolderLayout layout
    required property PreviewFolderStage stage
    required property bool cutToShape

    property bool warpPlaying: false
    property bool prewarmingShader: false
    property bool rehearsingArrival: false
    property bool topCardRevealed: false
    property bool _settleNotifyPending: false
    property bool wasVisibleBeforeCapture: false
    property real chromeRevealLevel: 1
    property real chromeBumpX: 0
    readonly property int _warpDurationMs: 500
    readonly property int _topCardRevealAtMs: Math.round(_warpDurationMs * 0.85)
    readonly property bool rehearsalPending: rehearsalDelay.running
    readonly property bool prewarmPending: prewarmCleanup.running

    // The folder shows at once for a capture that lands; playWarp follows a turn later.
    function begin() {
        arrival.wasVisibleBeforeCapture = false
        arrival.endShaderPrewarm()
        arrival.endRehearsal()
        arrival.topCardRevealed = false
        arrival.warpPlaying = true
        arrival.chromeRevealLevel = 0
    }

    // One capture can announce its start more than once, the later times with the folder hidden.
    function captureStarted() {
        arrival.endRehearsal()
        arrival.wasVisibleBeforeCapture = arrival.wasVisibleBeforeCapture || arrival.window.visible
        rehearsalDelay.restart()
    }

    // Window-local rectangles: the window covers the capture's screen from its origin. Untyped: the tooling
    // does not see the type of a document's capture model.
    function playWarp(document: var, captureSource: rect) {
        if (document === null || document.captureModel === null) {
            arrival._landWithoutWarp("no capture model")
            return
        }
        // A scrolling capture's mask covers the whole stitched image: the on-screen rectangle comes first.
        const mask = document.captureModel.selectionMask
        const sel = captureSource.width > 0 && captureSource.height > 0 ? captureSource
                                                                        : Qt.rect(mask.x, mask.y, mask.width, mask.height)
        if (sel.width <= 0 || sel.height <= 0) {
            Logger.warn("PreviewFolder", "_playWarp: empty selection: " + JSON.stringify(sel))
            arrival._landWithoutWarp("empty selection")
            return
        }
        const path = document.filePath()
        if (path === "") {
            Logger.warn("PreviewFolder", "_playWarp: document has no file path")
            arrival._landWithoutWarp("no file path")
            return
        }
        const cardRect = arrival.layout.landingCardRect()
        const loader = arrival.stage.warpLoader
        loader.setSource(Qt.resolvedUrl("CaptureWarpOverlay.qml"), {
            sourceImagePath: "image://capturehistory/" + encodeURIComponent(path),
            sourceRect: sel,
            nativeSourceRect: Qt.rect(0, 0, 0, 0),
            targetRect: PreviewFolderGeometry.inscribedRect(cardRect, sel),
            cardRect: cardRect,
            windowOrigin: Qt.point(0, 0),
            anchorCorner: SettingsManager.previewFolderCorner,
            opaqueEdges: arrival.cutToShape
        })
        const overlay = loader.item as CaptureWarpOverlay
        if (overlay === null) {
            Logger.warn("PreviewFolder", "_playWarp: the warp overlay did not load")
            arrival._landWithoutWarp("overlay not loaded")
            return
        }
        arrival.warpPlaying = true
        overlay.finished.connect(arrival._land)
        overlay.play()
        topCardRevealTimer.restart()
        chromeRevealAnim.restart()
    }

    // The cards slide into the stack, the chrome recoils, and the shell hears of it when the recoil ends.
    function _land() {
        // Full before the chrome's own fade takes over again.
        chromeRevealAnim.stop()
        arrival.chromeRevealLevel = 1
        arrival.warpPlaying = false
        arrival.stage.warpLoader.source = ""
        topCardRevealTimer.stop()
        arrival.topCardRevealed = true
        arrival.stage.transitionTo("condensed")
        arrival._settleNotifyPending = true
        chromeBumpAnim.restart()
        if (arrival.history !== null)
            arrival.history.refresh()
    }

    // The warp's shaders compile on their first frame: played once, unseen, off every screen, so that the
    // first capture does not pay for it. Not for a window already shown for a request or a capture.
    function prewarmWarpShader() {
        const w = arrival.window
        if (arrival.prewarmingShader || String(arrival.stage.warpLoader.source) !== "" || w.visible)
            return
        arrival.prewarmingShader = true
        prewarmCleanup.origX = w.x
        prewarmCleanup.origY = w.y
        prewarmCleanup.origW = w.width
        prewarmCleanup.origH = w.height
        // Not yet realised, the window cannot be lifted above the overlay level, which bypasses the window
        // manager: it is asked to bypass it directly, or the window manager would place it on a screen.
        w.flags = w.flags | Qt.BypassWindowManagerHint
        WindowGeometry.place(w, Qt.rect(-10000, -10000, 4, 4))
        w.visible = true
        // Most selections have no side of a power of two.
        arrival._playStandInWarp(Qt.rect(0, 0, 1, 1), Qt.rect(0, 0, 2, 2), Qt.size(3, 3))
        prewarmCleanup.start()
    }

    // The warp of a stand-in for a capture's image, unseen: for the drawing code it needs, not for its look.
    // The whole image, as an arrival warps it, not a part copied through a layer.
    function _playStandInWarp(sourceRect: rect, cardRect: rect, imageSize: size) {
        const loader = arrival.stage.warpLoader
        loader.setSource(Qt.resolvedUrl("CaptureWarpOverlay.qml"), {
            sourceImagePath: arrival.standInImage(imageSize),
            sourceRect: sourceRect,
            nativeSourceRect: Qt.rect(0, 0, 0, 0),
            targetRect: PreviewFolderGeometry.inscribedRect(cardRect, sourceRect),
            cardRect: cardRect,
            windowOrigin: Qt.point(0, 0),
            anchorCorner: 0
        })
        const overlay = loader.item as CaptureWarpOverlay
        if (overlay !== null)
            overlay.play()
    }

    // The renderer builds the warp's drawing code anew for each kind of texture it samples: one texture of
    // its own, as a capture's image is (too wide for the atlas that small images share), and for an image
    // whether each side is a power of two. A stand-in of a few rows of the same kind as an image of this size.
    function standInImage(imageSize: size): url {
        return Qt.resolvedUrl("../../assets/warp_stand_in_%1x%2.png"
                              .arg(PreviewFolderGeometry.isPowerOfTwo(imageSize.width) ? 2048 : 2049)
                              .arg(PreviewFolderGeometry.isPowerOfTwo(imageSize.height) ? 4 : 3))
    }

    // The capture history serves a capture's image at most 2048 px on its longer side.
    function servedImageSize(captured: size): size {
        return PreviewFolderGeometry.servedImageSize(captured, 2048)
    }

    function _cleanupShaderPrewarm() {
        if (!arrival.prewarmingShader)
            return
        arrival.stage.warpLoader.source = ""
        arrival.window.visible = false
        // A window never fitted yet has no size: it keeps the small one until its first show fits it.
        WindowGeometry.place(arrival.window, Qt.rect(prewarmCleanup.origX, prewarmCleanup.origY,
                                                     Math.max(1, prewarmCleanup.origW),
                                                     Math.max(1, prewarmCleanup.origH)))
        arrival.prewarmingShader = false
    }

    // A capture or a show request ends the prewarm at once.
    function endShaderPrewarm() {
        prewarmCleanup.stop()
        arrival._cleanupShaderPrewarm()
    }

    // The first frame at a new size allocates the window's buffers, which at the size of a large screen
    // takes longer than many frames of the warp, and the first warp over a whole screen draws slower than
    // the next. While a capture is under way the folder is hidden: it draws such a frame then, unseen off
    // every screen at the size of the screen the cursor is on, so that the arrival's first frame costs
    // about what a later one does. Not at start-up: a folder that never shows would hold buffers of its
    // screen's size.
    function _rehearse() {
        const w = arrival.window
        if (w.visible || arrival.prewarmingShader || arrival.rehearsingArrival || arrival.wasVisibleBeforeCapture
                || arrival.platform === null)
            return
        const cursor = arrival.platform.cursorPosition()
        const s = arrival.screens.screenAt(cursor.x, cursor.y)
        const area = arrival.screens.screenRect(s)
        if (area.width <= 0 || (Math.round(w.width) === area.width && Math.round(w.height) === area.height))
            return
        arrival.rehearsingArrival = true
        // A hidden folder lives where the cursor is, as when it follows the cursor.
        arrival.screens.captureScreen = s
        // Where the prewarm drew, off every screen; the window bypasses the window manager since then. Moved
        // while hidden, it shows no geometry in between.
        w.x = -10000
        w.y = -10000
        w.width = area.width
        w.height = area.height
        w.visible = true
        // Over the whole window, as a full-screen capture warps, with the kind of image the history serves
        // of one (in the screen's pixels). In the first frame, which the showing waits for in any case.
        const ratio = (s as ScreenInfo).devicePixelRatio
        arrival._playStandInWarp(Qt.rect(0, 0, area.width, area.height), arrival.layout.landingCardRect(),
                                 arrival.servedImageSize(Qt.size(area.width * ratio, area.height * ratio)))
        rehearsalDeadline.start()
    }

    // Hidden, at its full size, on the screen it was drawn for.
    function endRehearsal() {
        rehearsalDelay.stop()
        rehearsalDeadline.stop()
        if (!arrival.rehearsingArrival)
            return
        arrival.stage.warpLoader.source = ""
        arrival.window.visible = false
        arrival.screens.fitToCaptureScreen()
        arrival.rehearsingArrival = false
    }

    // A capture that ended without an image brings back only a folder that was up when it started.
    function showAgainAfterCapture() {
        arrival.endRehearsal()
        if (arrival.wasVisibleBeforeCapture)
            arrival.window.visible = true
        arrival.wasVisibleBeforeCapture = false
    }

    // A warp that cannot play lands at once rather than leaving an empty window in "incoming".
    function _landWithoutWarp(reason: string) {
        Logger.info("PreviewFolder", "arrival lands without the warp: " + reason)
        arrival._land()
    }

    function _onChromeBumpFinished() {
        if (!arrival._settleNotifyPending)
            return
        arrival._settleNotifyPending = false
        if (arrival.manager !== null)
            arrival.manager.notifyCaptureRevealSettled()
    }

    Timer {
        id: prewarmCleanup

        property real origX: 0
        property real origY: 0
        property real origW: 0
        property real origH: 0

        interval: 150
        onTriggered: arrival._cleanupShaderPrewarm()
    }

    // Clear of the capture overlay's own first frames.
    Timer {
        id: rehearsalDelay
        interval: 300
        onTriggered: arrival._rehearse()
    }

    // A window that is never exposed swaps no frame.
    Timer {
        id: rehearsalDeadline
        interval: 1000
        onTriggered: arrival.endRehearsal()
    }

    Connections {
        target: arrival.window
        enabled: arrival.rehearsingArrival

        function onFrameSwapped() {
            arrival.endRehearsal()
        }
    }

    Timer {
        id: topCardRevealTimer
        interval: arrival._topCardRevealAtMs
        onTriggered: arrival.topCardRevealed = true
    }

    NumberAnimation {
        id: chromeRevealAnim
        target: arrival
        property: "chromeRevealLevel"
        from: 0
        to: 1
        duration: arrival._warpDurationMs
        easing.type: Easing.OutCubic
    }

    // Held back until the cards' 260 ms slide makes contact, then a sharp recoil toward the screen edge.
    SequentialAnimation {
        id: chromeBumpAnim
        PauseAnimation { duration: 260 }
        NumberAnimation {
            target: arrival
            property: "chromeBumpX"
            from: 0
            to: arrival.layout.mirrored ? 4 : -4
            duration: 80
            easing.type: Easing.OutQuad
        }
        NumberAnimation { target: arrival; property: "chromeBumpX"; to: 0; duration: 240; easing.type: Easing.OutCubic }
        onFinished: arrival._onChromeBumpFinished()
    }
}
