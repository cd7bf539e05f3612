import QtQuick
import com.orvendale.document
import com.orvendale.platform
import com.orvendale.annotations
import com.orvendale.capture
import com.orvendale.analytics
import com.orvendale.components

// The capture overlay: covers the screen under the pointer, starts the document's live capture, lets the
// user drag a region or pick a window, and commits the choice. Every action that can act later than it
// was asked for carries the lifecycle generation it belongs to and is dropped once that session is over.
// The visuals (selection, hints, reticles, miniature, countdown) are laid into `layers`, under the
// selection area.
Window {
    id: capture

    property Document document: null
    readonly property CaptureModel captureModel: document ? document.captureModel : null
    property int captureMode: EditorTypes.CaptureMode.Region
    property bool nativeCaptureInputActive: false
    property real sessionGeneration: 0
    property real countdownGeneration: 0

    readonly property bool isRegionMode: captureMode === EditorTypes.CaptureMode.Region
        || captureMode === EditorTypes.CaptureMode.OcrRegion || captureMode === EditorTypes.CaptureMode.DelayedRegion
        || captureMode === EditorTypes.CaptureMode.ScrollingRegion
    readonly property bool isWindowMode: captureMode === EditorTypes.CaptureMode.Window
        || captureMode === EditorTypes.CaptureMode.DelayedWindow
    readonly property bool canFreeze: captureMode === EditorTypes.CaptureMode.Region
        || captureMode === EditorTypes.CaptureMode.OcrRegion
    readonly property size captureScreenSize: _captureScreenSize()
    readonly property bool freezeEngaged: captureModel
        ? (captureModel.frozen || captureModel.freezePending || captureModel.spaceRefreshPending) : false

    property rect pendingDelayedRect: Qt.rect(0, 0, 0, 0)
    property var pendingDelayedWindow: null
    property bool delayedCapturePending: false
    property rect pendingScrollRect: Qt.rect(0, 0, 0, 0)
    property bool scrollCapturePending: false
    property var hoveredWindow: null
    property alias currentScreenIndex: mouseAreaComponent.currentScreenIndex
    readonly property real _dockClearance: _computeDockClearance()
    // Without a compositing manager transparent pixels show black: the overlay then draws the desktop
    // itself while it takes input, and cuts itself down to its outlines while it lets the pointer
    // through. Read on every show.
    property bool compositingActive: true
    readonly property bool clickThrough: delayedCapturePending || scrollCapturePending
    readonly property var clickThroughRects: _clickThroughRects()
    // Whether this show's screen and compositing were read before the window mapped, and the screen of
    // the still taken then (-1 for none).
    property bool _prepared: false
    property int _stillScreenIndex: -1

    readonly property alias selectionArea: mouseAreaComponent
    readonly property alias keyHandler: freezeKeyHandler
    default property alias layers: layerHost.data

    // The shell's objects, read here only; absent when the window is loaded without the shell.
    // qmllint disable unqualified
    readonly property CaptureLifecycle lifecycle: typeof captureLifecycle !== "undefined" ? captureLifecycle : null
    readonly property var platform: typeof platformManager !== "undefined" ? platformManager : null
    readonly property var initializer: typeof captureInitializer !== "undefined" ? captureInitializer : null
    readonly property var manager: typeof windowManager !== "undefined" ? windowManager : null
    // qmllint enable unqualified

    signal scrollRegionSelected(int globalX, int globalY, int width, int height, int screenIndex)

    visible: false
    color: "transparent"
    flags: Qt.FramelessWindowHint | Qt.Tool | Qt.WindowStaysOnTopHint
    objectName: "captureOverlay"
    title: qsTr("Kestrelio Capture")

    function acceptsSession(generation: var): bool {
        return visible && !!document && lifecycle !== null && lifecycle.accepts(generation)
    }

    function hideAfterCapture() {
        completion.hideAfterCapture()
    }

    function updateCaptureStage() {
        if (!initializer)
            return
        if (scrollCapturePending)
            initializer.setCaptureStage(AnalyticsEvents.valStageScrolling)
        else if (delayedCapturePending)
            initializer.setCaptureStage(AnalyticsEvents.valStageCountdown)
        else
            initializer.setCaptureStage(AnalyticsEvents.valStageSelection)
    }

    function applyScreenGeometry() {
        if (!captureModel || currentScreenIndex < 0)
            return
        WindowGeometry.coverScreen(capture, currentScreenIndex)
    }

    function updateWindowGeometry(stillTaken: var): void {
        _placeOnScreen(!!stillTaken)
        const generation = sessionGeneration
        nextTurn.schedule(() => capture.restoreFocusAfterPlacement(generation))
    }

    function _placeOnScreen(stillTaken: bool): void {
        applyScreenGeometry()
        if (!stillTaken && !compositingActive)
            _takeBackdropStill()
    }

    function restoreFocusAfterPlacement(generation: var): void {
        if (!acceptsSession(generation) || !captureModel || currentScreenIndex < 0)
            return
        CaptureUtility.restoreKeyboardFocus(capture)
        freezeKeyHandler.forceActiveFocus()
    }

    function nativeCaptureScreenChanged(index: var): var {
        const screenIndex = Number(index)
        if (!captureModel || mouseAreaComponent.selecting || delayedCapturePending || scrollCapturePending)
            return false
        if (screenIndex === currentScreenIndex)
            return true
        // A freeze grab or a refresh in flight: the snapshot lands for this screen first.
        if (freezeEngaged && (!captureModel.framesReady || captureModel.freezePending))
            return false
        switchToScreen(screenIndex)
        return true
    }

    // Moves the overlay, and in the region modes the capture, to another screen; a freeze is taken afresh there.
    function switchToScreen(index: var): void {
        currentScreenIndex = index
        const refreeze = freezeEngaged
        if (refreeze)
            captureModel.unfreeze()
        if (isRegionMode)
            captureModel.switchCaptureToScreen(index)
        updateWindowGeometry()
        if (refreeze && isRegionMode)
            captureModel.freeze()
    }

    function _captureScreenSize() {
        if (!captureModel || currentScreenIndex < 0)
            return Qt.size(width, height)
        const geometry = captureModel.getScreenGeometryForIndex(currentScreenIndex)
        return Qt.size(geometry.width, geometry.height)
    }

    function _computeDockClearance() {
        if (!platform || typeof platform.screenAvailableGeometry !== "function")
            return 0
        const generation = platform.screenGeometryGeneration
        if (generation === undefined || x === undefined)
            return 0
        const available = platform.screenAvailableGeometry(capture)
        if (available.width <= 0 || available.height <= 0)
            return 0
        return Math.max(0, y + height - (available.y + available.height))
    }

    // The pixels the outlines cover while the window lets the pointer through: the scrolling frame runs
    // from 1 px outside its region to 3 px inside; the delayed region's outline lists its own.
    function _clickThroughRects() {
        if (scrollCapturePending)
            return _ring(pendingScrollRect, 1, 3)
        if (delayedCapturePending)
            return selectionLayers.delayedOutlineRects
        return []
    }

    function _ring(rect: rect, outside: real, inside: real): var {
        const x = rect.x - outside
        const y = rect.y - outside
        const width = rect.width + 2 * outside
        const height = rect.height + 2 * outside
        const band = outside + inside
        return [Qt.rect(x, y, width, band), Qt.rect(x, y + height - band, width, band),
                Qt.rect(x, y + band, band, height - 2 * band), Qt.rect(x + width - band, y + band, band, height - 2 * band)]
    }

    // A still of the screen the window now covers, for the backdrop until the capture's frames of it come.
    // A full-screen countdown shows no backdrop, but its capture rebuilds the screen under the countdown
    // from the windows and the desktop as this still shows it.
    function _takeBackdropStill() {
        return !clickThrough && !!captureModel && currentScreenIndex >= 0
            && captureModel.takeLiveFrameStill(currentScreenIndex)
    }

    // The shell calls this as the window is shown, before it maps: the still is then a plain grab of the
    // screen, without the overlay on it to rebuild around. Under a compositing manager it backs nothing
    // on screen, but it holds the desktop as that paints it, which the frames rebuild under the overlay.
    function prepareBackdrop() {
        if (!captureModel)
            return
        compositingActive = platform ? platform.isCompositingActive() : true
        currentScreenIndex = captureModel.getScreenIndexAtCursor()
        _stillScreenIndex = _takeBackdropStill() ? currentScreenIndex : -1
        _prepared = true
    }

    function _cursorRatio() {
        return Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1
    }

    function _open() {
        sessionGeneration = lifecycle ? lifecycle.generation : 0
        captureModel.setCaptureOverlayWindow(capture)
        mouseAreaComponent.resetSelection()
        delayedCapturePending = false
        pendingDelayedRect = Qt.rect(0, 0, 0, 0)
        pendingDelayedWindow = null
        if (!_prepared) {
            currentScreenIndex = captureModel.getScreenIndexAtCursor()
            compositingActive = platform ? platform.isCompositingActive() : true
        }
        updateWindowGeometry(_prepared && _stillScreenIndex === currentScreenIndex)
        _prepared = false
        _stillScreenIndex = -1
        freezeKeyHandler.forceActiveFocus()

        if (captureMode === EditorTypes.CaptureMode.DelayedScreen)
            CaptureUtility.restoreDefaultCursor()
        else if (isRegionMode)
            CaptureUtility.setCrosshairCursor(_cursorRatio(), capture)
        else if (isWindowMode)
            CaptureUtility.setCameraCursor(_cursorRatio(), capture)

        if (captureMode === EditorTypes.CaptureMode.DelayedScreen) {
            pendingDelayedRect = Qt.rect(0, 0, width, height)
            delayedCapturePending = true
        } else if (isRegionMode) {
            const usesGlass = SettingsManager.reticleStyle === SettingsManager.Glass
            const needsRollingBuffer = captureMode !== EditorTypes.CaptureMode.ScrollingRegion
            const generation = sessionGeneration
            const model = captureModel
            nextTurn.schedule(() => {
                if (capture.acceptsSession(generation) && capture.captureModel === model)
                    model.startAsyncCapture(usesGlass, needsRollingBuffer)
            })
        }
        _followPointer()
        if (canFreeze)
            showFreezeHint()
    }

    // Where the pointer stands now, before it moves: the window under it, or the aim of the readout.
    function _followPointer() {
        hoveredWindow = null
        if (!platform)
            return
        const point = platform.cursorPosition()
        if (isWindowMode) {
            const found = platform.getWindowAtPoint(point.x, point.y)
            hoveredWindow = found && found.windowId !== undefined ? found : null
        } else if (isRegionMode) {
            mouseAreaComponent.currentPoint = Qt.point(point.x - x, point.y - y)
            previewCursorPoint = mouseAreaComponent.currentPoint
        }
    }

    function _close() {
        CaptureUtility.restoreDefaultCursor()
        if (captureModel && isRegionMode && captureModel.isCapturing)
            captureModel.stopAsyncCapture()
        if (freezeEngaged)
            captureModel.unfreeze()
        hoveredWindow = null
        freezeHint.reset()
        delayedCapturePending = false
        pendingDelayedWindow = null
        scrollCapturePending = false
        pendingScrollRect = Qt.rect(0, 0, 0, 0)
        if (platform)
            platform.setWindowClickThrough(capture, false)
        if (captureModel)
            captureModel.releaseLiveFrame()
    }

    function _refreshForActiveSpace(generation: var): void {
        if (!visible || !document)
            return
        sessionGeneration = generation
        mouseAreaComponent.cancelSelection()
        currentScreenIndex = captureModel.getScreenIndexAtCursor()
        _placeOnScreen(false)
        if (isRegionMode)
            captureModel.refreshForActiveSpace(SettingsManager.reticleStyle === SettingsManager.Glass,
                                               captureMode !== EditorTypes.CaptureMode.ScrollingRegion)
        _followPointer()
        // The window manager may focus a window of the new desktop after announcing the switch.
        focusRecovery.afterSpaceChange(generation)
    }

    onVisibleChanged: {
        Logger.debug("Capture", "Window visibility changed: " + visible + " mode: " + captureMode)
        if (visible && captureModel)
            _open()
        else
            _close()
    }

    onDelayedCapturePendingChanged: {
        if (platform)
            platform.setWindowClickThrough(capture, delayedCapturePending)
        if (delayedCapturePending) {
            countdownGeneration = sessionGeneration
            if (lifecycle)
                lifecycle.transition(sessionGeneration, CaptureLifecycle.Countdown)
            CaptureUtility.restoreDefaultCursor()
        }
        updateCaptureStage()
    }

    onScrollCapturePendingChanged: {
        if (platform)
            platform.setWindowClickThrough(capture, scrollCapturePending)
        if (scrollCapturePending) {
            if (lifecycle)
                lifecycle.transition(sessionGeneration, CaptureLifecycle.Scrolling)
            CaptureUtility.restoreDefaultCursor()
        }
        updateCaptureStage()
    }

    CaptureKeyboardFocusRecovery {
        id: focusRecovery
        targetWindow: capture
        focusItem: freezeKeyHandler
        acceptsSession: (generation) => capture.acceptsSession(generation)
        restoreNativeFocus: (window) => CaptureUtility.restoreKeyboardFocus(window)
        onAttempted: (generation, restored) => Logger.debug("Capture", "Keyboard focus after Space change: " + restored
                                                            + " generation: " + generation)
    }

    CaptureCompletion {
        id: completion
        targetWindow: capture
        lifecycle: capture.lifecycle
    }

    // Passive layers: the frozen backdrop, the window highlight and label, the scrolling outline, the freeze hint.
    property alias visibleRegionRects: windowHighlightCanvas.visibleRegionRects
    property alias freezeHintActive: freezeHint.active
    function showFreezeHint() { freezeHint.show() }
    CaptureFrozenBackdrop { id: frozenBackdrop; parent: layerHost; overlay: capture }
    CaptureScrollOutline { id: scrollOutline; parent: layerHost; overlay: capture }
    CaptureWindowHighlight { id: windowHighlightCanvas; parent: layerHost; overlay: capture }
    CaptureWindowLabel { id: windowLabel; parent: layerHost; overlay: capture }
    CaptureFreezeHint { id: freezeHint; parent: layerHost; overlay: capture }

    Connections {
        target: capture.lifecycle
        ignoreUnknownSignals: true

        function onRefreshRequested(generation: var): void {
            capture._refreshForActiveSpace(generation)
        }
    }

    NextTurnCall {
        id: nextTurn
    }

    // Follows the pointer to another screen before the first frames arrive, while input is still off.
    Timer {
        interval: 16
        repeat: true
        running: capture.visible && capture.isRegionMode && capture.captureModel !== null
            && !capture.captureModel.framesReady && !capture.freezeEngaged && !capture.scrollCapturePending
            && !capture.delayedCapturePending
        onTriggered: {
            const index = capture.captureModel.getScreenIndexAtCursor()
            if (index < 0 || index === capture.currentScreenIndex)
                return
            capture.currentScreenIndex = index
            capture.captureModel.switchCaptureToScreen(index)
            capture.updateWindowGeometry()
        }
    }

    // Follows the pointer during a full-screen countdown, when the window lets the pointer through.
    Timer {
        interval: 16
        repeat: true
        running: capture.delayedCapturePending && capture.captureMode === EditorTypes.CaptureMode.DelayedScreen
        onTriggered: {
            if (!capture.captureModel)
                return
            const index = capture.captureModel.getScreenIndexAtCursor()
            if (index < 0 || index === capture.currentScreenIndex)
                return
            capture.currentScreenIndex = index
            capture.updateWindowGeometry()
            capture.pendingDelayedRect = Qt.rect(0, 0, capture.width, capture.height)
        }
    }

    CaptureLiveBackdrop {
        objectName: "liveBackdrop"
        anchors.fill: parent
        z: -1
        captureModel: capture.captureModel
        active: !capture.compositingActive && !capture.clickThrough
    }

    // Renders the window once where nobody sees it, ahead of its first show (the shell starts it).
    CaptureRenderRehearsal {
        objectName: "renderRehearsal"
        anchors.fill: parent
        z: -1
        platform: capture.platform
    }

    WindowMask {
        window: capture
        active: capture.visible && !capture.compositingActive && capture.clickThrough
        rects: capture.clickThroughRects
    }

    Item {
        id: freezeKeyHandler

        anchors.fill: parent
        focus: true

        function handle(event: var, pressed: bool): void {
            if (event.key !== Qt.Key_Space)
                return
            event.accepted = true
            if (!pressed || event.isAutoRepeat || event.modifiers !== Qt.NoModifier)
                return
            if (!capture.captureModel || !capture.canFreeze)
                return
            if (capture.freezeEngaged)
                capture.captureModel.unfreeze()
            else
                capture.captureModel.freeze()
        }

        Keys.onPressed: (event) => handle(event, true)
        Keys.onReleased: (event) => handle(event, false)
    }

    Item {
        id: layerHost
        anchors.fill: parent
    }

    // Reticles, the preview miniature and the delayed capture's countdown.
    property point previewCursorPoint: Qt.point(0, 0)
    readonly property alias selectionLayers: selectionLayers

    function cancelDelayedCapture() {
        if (delayedCapturePending && manager)
            manager.requestCaptureCancel()
    }

    CaptureSelectionLayers {
        id: selectionLayers
        parent: layerHost
        overlay: capture
    }

    MouseArea {
        id: mouseAreaComponent

        property point startPoint: Qt.point(0, 0)
        property point currentPoint: Qt.point(0, 0)
        property bool selecting: false
        property real pressGeneration: 0
        property rect currentSelection: Qt.rect(0, 0, 0, 0)
        property int currentScreenIndex: -1

        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton
        enabled: capture.acceptsSession(capture.sessionGeneration) && !capture.delayedCapturePending
            && !capture.scrollCapturePending
            && (capture.isWindowMode || (capture.captureModel !== null && capture.captureModel.framesReady))

        function getNormalizedRect() {
            return Qt.rect(Math.min(startPoint.x, currentPoint.x), Math.min(startPoint.y, currentPoint.y),
                           Math.abs(currentPoint.x - startPoint.x), Math.abs(currentPoint.y - startPoint.y))
        }

        function updateSelectionRect(rect: var): void {
            currentSelection = rect !== undefined ? rect : getNormalizedRect()
        }

        function cancelSelection() {
            if (capture.lifecycle)
                capture.lifecycle.transition(capture.sessionGeneration, CaptureLifecycle.Choosing)
            selecting = false
            currentSelection = Qt.rect(0, 0, 0, 0)
        }

        function resetSelection() {
            startPoint = Qt.point(0, 0)
            currentPoint = Qt.point(0, 0)
            selecting = false
            currentSelection = Qt.rect(0, 0, 0, 0)
        }

        function pickWindow() {
            const picked = capture.hoveredWindow
            if (!picked || !capture.captureModel)
                return
            if (capture.captureMode === EditorTypes.CaptureMode.DelayedWindow) {
                capture.pendingDelayedWindow = picked
                capture.pendingDelayedRect = Qt.rect(picked.x - capture.x, picked.y - capture.y, picked.width, picked.height)
                capture.delayedCapturePending = true
                return
            }
            if (!capture.lifecycle.transition(pressGeneration, CaptureLifecycle.Committing))
                return
            capture.captureModel.captureWindowById(picked.windowId, picked.x, picked.y, picked.width, picked.height)
            capture.hideAfterCapture()
        }

        function commitRegion(rect: rect): void {
            const globalX = Math.trunc(rect.x + capture.x)
            const globalY = Math.trunc(rect.y + capture.y)
            const width = Math.trunc(rect.width)
            const height = Math.trunc(rect.height)
            if (capture.captureMode === EditorTypes.CaptureMode.DelayedRegion) {
                capture.pendingDelayedRect = rect
                capture.delayedCapturePending = true
            } else if (capture.captureMode === EditorTypes.CaptureMode.ScrollingRegion) {
                capture.captureModel.discardCaptureBuffer()
                capture.pendingScrollRect = rect
                capture.scrollCapturePending = true
                capture.scrollRegionSelected(globalX, globalY, width, height, currentScreenIndex)
            } else {
                if (!capture.lifecycle.transition(pressGeneration, CaptureLifecycle.Committing))
                    return
                capture.captureModel.setSelection(globalX, globalY, width, height)
                capture.hideAfterCapture()
            }
        }

        onPositionChanged: (mouse) => {
            if (capture.isWindowMode) {
                if (!capture.platform)
                    return
                const found = capture.platform.getWindowAtPoint(Math.round(mouse.x + capture.x), Math.round(mouse.y + capture.y))
                capture.hoveredWindow = found && found.windowId !== undefined ? found : null
                return
            }
            if (selecting) {
                currentPoint = Qt.point(Math.max(0, Math.min(mouse.x, width)), Math.max(0, Math.min(mouse.y, height)))
                updateSelectionRect()
            } else {
                currentPoint = Qt.point(mouse.x, mouse.y)
            }
        }

        onPressed: (mouse) => {
            if (!capture.acceptsSession(capture.sessionGeneration))
                return
            pressGeneration = capture.sessionGeneration
            if (capture.isWindowMode) {
                pickWindow()
                return
            }
            if (!capture.lifecycle.transition(pressGeneration, CaptureLifecycle.Dragging))
                return
            startPoint = Qt.point(mouse.x, mouse.y)
            currentPoint = startPoint
            selecting = true
            updateSelectionRect()
        }

        onReleased: {
            if (capture.isWindowMode || !capture.acceptsSession(pressGeneration) || !selecting)
                return
            selecting = false
            const finalRect = getNormalizedRect()
            if (finalRect.width > 10 && finalRect.height > 10)
                commitRegion(finalRect)
            else
                cancelSelection()
        }

        onExited: {
            if (capture.nativeCaptureInputActive || selecting || capture.scrollCapturePending
                || capture.delayedCapturePending || !capture.captureModel)
                return
            const index = capture.captureModel.getScreenIndexAtCursor()
            if (index >= 0 && index !== currentScreenIndex)
                capture.switchToScreen(index)
        }
    }
}
