pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import com.orvendale.analytics
import com.orvendale.document
import com.orvendale.platform
import com.orvendale.components

// The preview folder: a folder of the latest captures in a bottom corner of one screen. The window covers
// that whole screen and never moves for a change of stage; clicks pass through it except on what it draws
// while the global cursor is inside the folder's catch zone. It follows the cursor to another screen while idle, and dims
// below the editor while a document is open there.
Window {
    id: folder

    // qmllint disable unqualified
    // Untyped: the facade, or a stand-in that records what the folder asks of it.
    readonly property var platform: typeof platformManager !== "undefined" ? platformManager : null
    readonly property WindowManager manager: typeof windowManager !== "undefined" ? windowManager : null
    readonly property CaptureHistoryModel history: typeof captureHistoryModel !== "undefined"
                                                   ? captureHistoryModel : null
    // qmllint enable unqualified

    property point _globalCursor: Qt.point(0, 0)
    property bool _hasGlobalCursor: false
    property bool _ignoringMouseEvents: true
    property bool _disabled: false
    property Window _editorWindowRef: null
    property bool _initialGeometryApplied: false
    readonly property string folderState: _stageState
    // Read through one guarded place: the stage goes first when the engine tears the window down.
    readonly property string _stageState: stage ? stage.state : ""
    property bool _debugShowHitAreas: false

    readonly property rect _uiHitRect: layout.catchZone(_stageState)
    readonly property bool _cursorInUIHitRect: !(_disabled && _editorActive) && _hasGlobalCursor
        && PreviewFolderGeometry.zoneContains(_uiHitRect, _globalCursor)
    readonly property bool _globalHovered: !_disabled && (actions.sharing || actions.confirmingDelete
        || (_hasGlobalCursor && PreviewFolderGeometry.zoneContains(layout.hoverRect, _globalCursor)))
    readonly property int _zOrder: _zOrderFor(actions.confirmingDelete, actions.sharing, _disabled)
    // A press anywhere closes the share menu, also on the desktop, which takes no focus from it.
    readonly property bool _wantsPressTracking: visible && (_stageState === "expanded" || actions.shareWindow.visible)
    readonly property bool _editorActive: manager !== null && manager.editorActive
    readonly property bool _cardsAnimate: _initialGeometryApplied && !screens.hopping && !actions.deleting

    // What the stage draws, taken once a frame, after the animations have moved everything and before the
    // frame is drawn: the window takes the pointer only there. Without a compositing manager the
    // transparent window would show black, so it is also cut to it.
    property bool _cutToShape: false
    property var _drawnMask: []

    objectName: "previewFolder"
    title: qsTr("Kestrelio Recent Captures")
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.WindowDoesNotAcceptFocus
    color: "transparent"
    visible: false

    // A hidden window takes no click-through: it is forced on when the window shows.
    function _applyIgnoreMouseEvents() {
        if (platform === null || !visible)
            return
        const wanted = !_cursorInUIHitRect
        if (wanted === _ignoringMouseEvents)
            return
        platform.setWindowClickThrough(folder, wanted)
        _ignoringMouseEvents = wanted
        _reapplyAfterFlagChange()
    }

    // Click-through changes the window's flags, which can recreate the native window.
    function _reapplyAfterFlagChange() {
        if (visible)
            _applyPlatformOverrides()
    }

    // Forced on when the folder appears and after a screen change. A cursor already resting over the folder
    // would then let its first click through, so the cursor is taken afresh on the next turn: a hidden
    // folder tracked nothing.
    function _forceClickThrough() {
        if (platform !== null)
            platform.setWindowClickThrough(folder, true)
        _ignoringMouseEvents = true
        _reapplyAfterFlagChange()
        nextTurn.schedule(() => folder._resampleCursor())
    }

    // Asked of the platform: the tracked cursor may be stale.
    function _resampleCursor() {
        if (!visible || platform === null)
            return
        const p = platform.cursorPosition()
        _globalCursor = Qt.point(p.x, p.y)
        _hasGlobalCursor = true
        _applyIgnoreMouseEvents()
    }

    function _applyPlatformOverrides() {
        if (platform === null)
            return
        platform.setWindowHidesOnDeactivate(folder, false)
        platform.setWindowHasShadow(folder, false)
        platform.setWindowAcceptsMouseMoved(folder, true)
        platform.setWindowJoinsAllSpaces(folder, true)
        platform.setWindowNonActivating(folder, true)
        // From the flags, not _zOrder: a change handler of a flag runs before that binding follows it.
        platform.setWindowZOrder(folder, _zOrderFor(actions.confirmingDelete, actions.sharing, _disabled),
                                 _editorWindowRef)
    }

    function _zOrderFor(confirmingDelete: bool, sharing: bool, disabled: bool): int {
        if (confirmingDelete || sharing)
            return CrossPlatformManager.BelowPopupMenu
        return disabled ? CrossPlatformManager.Normal : CrossPlatformManager.AboveOverlay
    }

    function _showOn(s: var) {
        arrival.endShaderPrewarm()
        arrival.endRehearsal()
        if (s !== null)
            screens.captureScreen = s
        screens.fitToCaptureScreen()
        stage.transitionTo("condensed")
        visible = true
    }

    function _enterDisabled(editorWindow: Window) {
        _editorWindowRef = editorWindow
        // Before the state change, so that hover cannot bump the stage straight back to "rollover".
        _disabled = true
        stage.transitionTo("condensed")
        // The editor was raised already: the folder is ordered explicitly below it.
        if (platform !== null)
            platform.setWindowZOrder(folder, CrossPlatformManager.Normal, _editorWindowRef)
    }

    function dismissFolder(source: string) {
        actions.record(AnalyticsEvents.uiAction, {
            [AnalyticsEvents.keyAction]: AnalyticsEvents.valDismissFolder,
            [AnalyticsEvents.keySource]: source
        })
        actions.dismissDeleteConfirmation()
        visible = false
        if (manager !== null)
            manager.destroyPreviewFolderWindow()
    }

    function _setTracking(on: bool) {
        if (platform !== null)
            platform.setGlobalMouseTrackingEnabled(folder, on)
    }

    on_CursorInUIHitRectChanged: _applyIgnoreMouseEvents()
    on_UiHitRectChanged: _applyIgnoreMouseEvents()
    on_WantsPressTrackingChanged: {
        if (platform !== null)
            platform.setGlobalMousePressTrackingEnabled(folder, _wantsPressTracking)
    }
    onActiveChanged: {
        if (visible)
            _applyPlatformOverrides()
    }
    onVisibleChanged: {
        _setTracking(visible)
        if (!visible) {
            actions.dismissDeleteConfirmation()
            return
        }
        _cutToShape = platform !== null && !platform.isCompositingActive()
        stage.shapeCards()
        _applyPlatformOverrides()
        _forceClickThrough()
    }
    onAfterAnimating: _drawnMask = stage.drawnFootprint()
    onScreenChanged: screens.settleSoon()

    Component.onCompleted: {
        Qt.callLater(arrival.prewarmWarpShader)
        // Neither click-through nor the native settings yet: the native window is made on the first show.
        _ignoringMouseEvents = true
        const editor = manager !== null ? manager.visibleEditorWindow() : null
        if (editor !== null)
            _enterDisabled(editor)
    }
    Component.onDestruction: _setTracking(false)

    NextTurnCall { id: nextTurn }

    Connections {
        target: folder.manager
        ignoreUnknownSignals: true

        function onShowPreviewFolderRequested(cursorPos: var): void {
            folder._globalCursor = cursorPos
            folder._hasGlobalCursor = true
            folder._showOn(screens.screenAt(cursorPos.x, cursorPos.y))
        }
        function onPreviewFolderRestackRequested() {
            if (folder.visible)
                nextTurn.schedule(() => folder._applyPlatformOverrides())
        }
        function onHidePreviewFolderRequested(source: string) {
            if (arrival.prewarmingShader || arrival.rehearsingArrival || actions.deleting || actions.sharing)
                return
            folder.dismissFolder(source === "" ? AnalyticsEvents.valSourceHotkey : source)
        }
        function onEditorOpenedForDocument(editorWindow: var): void {
            actions.dismissDeleteConfirmation()
            // A capture that ends in the editor brings nothing back later.
            arrival.wasVisibleBeforeCapture = false
            folder._enterDisabled(editorWindow)
        }
        function onEditorWindowDestroyed() {
            folder._editorWindowRef = null
            folder._disabled = false
            if (folder.visible && folder.platform !== null)
                folder.platform.setWindowZOrder(folder, CrossPlatformManager.AboveOverlay, null)
        }
        function onAppWindowClicked() {
            if (!actions.sharing && !folder._disabled && !actions.confirmingDelete)
                stage.tuckIn()
        }
        function onCaptureCompleted(document: var, captureScreenGeometry: var, captureSource: var): void {
            // Integer rectangles from the shell, taken apart: a typed rect parameter does not take them.
            const g = captureScreenGeometry
            const source = Qt.rect(captureSource.x, captureSource.y, captureSource.width, captureSource.height)
            arrival.begin()
            screens.captureScreen = screens.screenAtGeometry(Qt.rect(g.x, g.y, g.width, g.height))
            screens.cancelHop()
            stage.transitionTo("incoming")
            screens.fitToCaptureScreen()
            folder.visible = true
            // A window made for this capture is realised only when the event loop turns.
            Qt.callLater(arrival.playWarp, document as Document, source)
        }
        function onCaptureStarted() {
            actions.dismissDeleteConfirmation()
            arrival.captureStarted()
            stage.transitionTo("condensed")
            folder.visible = false
        }
        function onCaptureEscapePressed() {
            arrival.showAgainAfterCapture()
        }
        function onCaptureCancelled() {
            arrival.showAgainAfterCapture()
        }
    }

    Connections {
        target: folder.platform
        ignoreUnknownSignals: true

        function onGlobalMouseMoved(pos: point) {
            folder._globalCursor = pos
            folder._hasGlobalCursor = true
            screens.followCursorSoon()
        }
        // A click on the desktop or another application passes through the folder: this is how it learns.
        function onGlobalMousePressed(pos: point) {
            const shareWindow = actions.shareWindow
            if (shareWindow.visible) {
                if (!PreviewFolderGeometry.zoneContains(Qt.rect(shareWindow.x, shareWindow.y, shareWindow.width,
                                                                shareWindow.height), pos))
                    shareWindow.dismiss()
                return
            }
            if (stage.state === "expanded" && !actions.confirmingDelete
                    && !PreviewFolderGeometry.zoneContains(folder._uiHitRect, pos))
                stage.collapseFromExpanded()
        }
    }

    Connections {
        target: Qt.application

        function onStateChanged() {
            if (Qt.application.state !== Qt.ApplicationActive && !actions.sharing && !actions.confirmingDelete)
                stage.tuckIn()
        }
    }

    Connections {
        target: SettingsManager

        function onSaveDirectoryChanged() {
            if (folder.history !== null)
                folder.history.refresh()
        }
    }

    PreviewFolderScreens {
        id: screens
        window: folder
        application: Qt.application
        platform: folder.platform
        globalCursor: folder._globalCursor
        hasGlobalCursor: folder._hasGlobalCursor
        mayFollow: !arrival.warpPlaying && !folder._disabled && !actions.confirmingDelete
                   && !arrival.rehearsingArrival && (stage.state === "condensed" || stage.state === "expanded")
        maySettle: !arrival.prewarmingShader && !arrival.rehearsingArrival
        // A large geometry change can rebuild the native window, which loses its settings. The cards placed
        // against the new size did so without animating.
        onFitted: {
            folder._applyPlatformOverrides()
            folder._initialGeometryApplied = true
        }
        onSettling: {
            const s = screens.captureScreen
            Logger.debug("PreviewFolder", "hopSettle: win " + Math.round(folder.x) + "," + Math.round(folder.y) + " "
                         + Math.round(folder.width) + "x" + Math.round(folder.height) + " chromeBaseY="
                         + Math.round(layout.chromeBaseY) + " chromeY=" + Math.round(stage.chrome.y) + " chromeX="
                         + Math.round(stage.chrome.x) + " captureScreen="
                         + (s ? Math.round(s.width) + "x" + Math.round(s.height) : "null")
                         + " attachedDpr=" + Screen.devicePixelRatio)
        }
        onSettled: folder._forceClickThrough()
    }

    PreviewFolderLayout {
        id: layout
        captureScreenGeometry: screens.captureScreenGeometry
        zoneScreenGeometry: screens.zoneScreenGeometry
        windowSize: Qt.size(folder.width, folder.height)
        mirrored: SettingsManager.previewFolderCorner === SettingsManager.BottomRight
    }

    PreviewFolderActions {
        id: actions
        folderWindow: folder
        platform: folder.platform
        manager: folder.manager
        history: folder.history
        screens: screens
        onSaveFolderOpened: stage.tuckIn()
        onSharingChanged: {
            if (folder.visible)
                folder._applyPlatformOverrides()
        }
        onConfirmingDeleteChanged: {
            if (folder.visible)
                folder._applyPlatformOverrides()
        }
    }

    PreviewFolderArrival {
        id: arrival
        window: folder
        platform: folder.platform
        manager: folder.manager
        history: folder.history
        screens: screens
        layout: layout
        stage: stage
        cutToShape: folder._cutToShape
    }

    RecentCapturesProxyModel {
        id: visibleCaptures
        sourceModel: folder.history
        maxRows: layout.expandedCardCount
    }

    WindowInputRegion {
        window: folder
        rects: folder._drawnMask
    }

    WindowMask {
        window: folder
        active: folder._cutToShape
        rects: folder._drawnMask
        // A frame reaches the screen up to a frame after the shape it was drawn for.
        sharedFrames: 2
    }

    PreviewFolderStage {
        id: stage
        anchors.fill: parent
        layout: layout
        actions: actions
        captures: visibleCaptures
        history: folder.history
        globalCursor: folder._globalCursor
        hasGlobalCursor: folder._hasGlobalCursor
        windowOrigin: Qt.point(folder.x, folder.y)
        hovered: folder._globalHovered
        disabled: folder._disabled
        cardsAnimate: folder._cardsAnimate
        cutToShape: folder._cutToShape
        warpPlaying: arrival.warpPlaying
        topCardRevealed: arrival.topCardRevealed
        chromeRevealLevel: arrival.chromeRevealLevel
        chromeBumpX: arrival.chromeBumpX
        fadeLevel: screens.fadeLevel
        dimmedAsOne: dimmedStage.active
        onDismissRequested: folder.dismissFolder(AnalyticsEvents.valSourcePreviewFolder)
    }

    // The dimmed folder as one picture, so that overlapping chrome and cards dim as one.
    BoundedDimming {
        id: dimmedStage

        active: folder._disabled
        level: stage.dimLevel * stage.fadeLevel
        bounds: arrival.warpPlaying ? Qt.rect(0, 0, folder.width, folder.height)
                                    : layout.reachableBounds(Theme.s(48) + Math.max(layout.expandedMaxXOffset,
                                                                                    layout.fanLift) * 0.125)
    }

    // A dimmed folder still catches clicks while the editor is not the active window: a tap raises it.
    Item {
        anchors.fill: parent
        z: 1000

        TapHandler {
            enabled: folder._disabled && !folder._editorActive
            onTapped: {
                if (folder.manager !== null)
                    folder.manager.showWindow(WindowManager.Editor)
            }
        }
    }

    Item {
        anchors.fill: parent
        z: 2000
        visible: folder._debugShowHitAreas

        Repeater {
            model: [folder._uiHitRect, layout.hoverRect]

            delegate: Rectangle {
                required property rect modelData

                x: modelData.x - folder.x
                y: modelData.y - folder.y
                width: modelData.width
                height: modelData.height
                color: "transparent"
                border.width: 1
                border.color: Theme.colors.danger
            }
        }

        Text {
            text: stage.state + " cursor " + Math.round(folder._globalCursor.x) + "," + Math.round(folder._globalCursor.y)
                  + " ignoring " + folder._ignoringMouseEvents
            color: Theme.colors.danger
        }
    }
}
