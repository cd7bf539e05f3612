import QtQuick
import QtQuick.Window
import com.orvendale.analytics
import com.orvendale.annotations
import com.orvendale.document
import com.orvendale.export
import com.orvendale.platform
import com.orvendale.components
import "../utils/WindowShapes.js" as WindowShapes

// The preview folder: a folder of the latest captures in a bottom corner of one screen. The window covers
// that whole screen and never moves for a change of stage; clicks pass through it except while the global
// cursor is inside the folder's catch zone. It follows the cursor to another screen while idle, and dims
// below the editor while a document is open there.
Window {
    id: folder

    // Untyped: the facade, or a stand-in that records what the folder asks of it.
    readonly property var platform: typeof platformManager !== "undefined" ? platformManager : null
    readonly property WindowManager manager: typeof windowManager !== "undefined" ? windowManager : null
    readonly property CaptureHistoryModel history: typeof captureHistoryModel !== "undefined"
                                                   ? captureHistoryModel : null

    // The screen the folder lives on: that of the latest capture, or the one the cursor moved to.
    property var _captureScreen: null
    property point _globalCursor: Qt.point(0, 0)
    property bool _hasGlobalCursor: false
    property bool _ignoringMouseEvents: true
    property bool _disabled: false
    property Window _editorWindowRef: null
    readonly property real _disabledOpacity: 0.4
    property bool _initialGeometryApplied: false
    readonly property string folderState: _stageState
    // Read through one guarded place: the stage goes first when the engine tears the window down.
    readonly property string _stageState: stage ? stage.state : ""
    property bool _debugShowHitAreas: false

    // Set by the capture arrival and by the folder's actions.
    property bool _warpPlaying: false
    property bool _prewarmingShader: false
    property bool _rehearsingArrival: false
    property bool _topCardRevealed: false
    property bool _sharing: false
    property int _sharingCardIndex: -1
    property bool _confirmingDelete: false
    property bool _deleting: false
    property string _pendingSaveSource: ""
    // Read when the batch ends: the dialog that started it closed long before.
    property bool _pendingDeleteWasAll: false
    property bool _pendingDeleteWasTrash: false

    // The capture arrival: the warp, the top card fading in beneath its end, the chrome's landing bump.
    readonly property int _warpDurationMs: 500
    readonly property int _topCardRevealAtMs: Math.round(_warpDurationMs * 0.85)
    property bool _settleNotifyPending: false
    property bool _wasVisibleBeforeCapture: false
    property real _chromeRevealLevel: 1

    // Layout, at about 85 % of the design size; every pixel value follows the UI scale.
    readonly property int marginFromEdge: Theme.s(17)
    readonly property int folderWidth: Theme.s(136)
    readonly property int folderHeight: Theme.s(197)
    readonly property int cardHeight: Math.round(folderHeight * 0.72)
    readonly property int cardWidth: Math.round(cardHeight * 4 / 3)
    readonly property real folderBodyLeftFrac: 12 / 149
    readonly property real folderBodyRightFrac: 124 / 149
    readonly property real folderBodyBottomFrac: 191 / 216
    readonly property int rolloverTuckPx: Theme.s(8)
    readonly property int expandedYStep: cardHeight + Theme.s(3)
    readonly property int expandedXLinear: 0
    readonly property real expandedXQuadratic: Theme.s(3)
    readonly property real expandedRotationStep: 2.5
    readonly property int expandedCardCount: fittingCardCount(_screenLogicalH, chromeBaseY, Theme.s(10))
    readonly property int expandedMaxXOffset: (expandedCardCount - 1) * expandedXLinear
                                              + Math.pow(expandedCardCount - 1, 2) * expandedXQuadratic
    readonly property int fanLift: (expandedCardCount - 1) * expandedYStep + Math.round(cardHeight / 2)
    readonly property int condensedCardRelX: Math.round(folderBodyLeftFrac * folderWidth) + Theme.s(17)
    readonly property int rolloverCardRelX: Math.round(folderBodyRightFrac * folderWidth) - rolloverTuckPx
    property real _chromeBumpX: 0

    // Copies of the screens' rectangles: bindings on the screen objects themselves would run while the
    // engine destroys them.
    property rect _captureScreenGeometry: Qt.rect(0, 0, 0, 0)
    property rect _zoneScreenGeometry: Qt.rect(0, 0, 0, 0)
    readonly property bool _hasZoneScreen: _zoneScreenGeometry.width > 0
    readonly property real _screenLogicalW: _captureScreenGeometry.width > 0 ? _captureScreenGeometry.width : width
    readonly property real _screenLogicalH: _captureScreenGeometry.width > 0 ? _captureScreenGeometry.height : height
    readonly property bool _mirrored: SettingsManager.previewFolderCorner === SettingsManager.BottomRight
    readonly property real chromeBaseX: _mirrored ? _screenLogicalW - folderWidth - marginFromEdge : marginFromEdge
    readonly property real chromeBaseY: _screenLogicalH - folderHeight - marginFromEdge
    // The centre line of the folder's body, where the cards rest.
    readonly property real _cardBaseY: (2 * chromeBaseY + Math.round(folderBodyBottomFrac * folderHeight)) / 2
                                       - cardHeight / 2

    // The zones in screen coordinates, placed from the screen the folder lives on.
    readonly property real _chromeScreenX: _zoneScreenGeometry.x
        + (_mirrored ? _zoneScreenGeometry.width - folderWidth - marginFromEdge : marginFromEdge)
    readonly property real _chromeScreenY: _zoneScreenGeometry.y + _zoneScreenGeometry.height - folderHeight
                                           - marginFromEdge
    // Independent of the stage state, which it drives.
    readonly property rect _hoverRect: !_hasZoneScreen ? Qt.rect(-1, -1, 0, 0)
        : _zoneRect(0, Math.max(condensedCardRelX, rolloverCardRelX) + cardWidth, _chromeScreenY - cardHeight / 2)
    readonly property rect _uiHitRect: _catchZone(_stageState)
    readonly property bool _cursorInUIHitRect: !(_disabled && _editorActive) && _hasGlobalCursor
        && _rectContains(_uiHitRect, _globalCursor)
    readonly property bool _globalHovered: !_disabled && (_sharing || _confirmingDelete
        || (_hasGlobalCursor && _rectContains(_hoverRect, _globalCursor)))
    readonly property int _topHoveredCardIndex: _hoveredCard(_globalCursor, _hasGlobalCursor, _disabled, x, y,
                                                             cardStack ? cardStack.count : 0, expandedCardCount)
    readonly property int _zOrder: _zOrderFor(_confirmingDelete, _sharing, _disabled)
    // A press anywhere closes the share menu, also on the desktop, which takes no focus from it.
    readonly property bool _wantsPressTracking: visible && (_stageState === "expanded" || shareWindow.visible)
    readonly property bool _editorActive: manager !== null && manager.editorActive
    readonly property bool _cardsAnimate: _initialGeometryApplied && !monitorFadeTransition.running && !_deleting

    // Without a compositing manager the transparent window would show black: it is cut to what it draws,
    // taken once a frame, after the animations have moved everything and before the frame is drawn.
    property bool _cutToShape: false
    property var _drawnMask: []
    property var _pendingScreen: null
    // The folder's windows that take the keyboard: the delete confirmation and the share menu.
    readonly property int _keyboardWindowFlags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint

    objectName: "previewFolder"
    title: qsTr("Kestrelio Recent Captures")
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.WindowDoesNotAcceptFocus
    color: "transparent"
    visible: false

    // How many cards fan out below the screen's top margin, counting the growth of each card's bounding box
    // from its rotation.
    function fittingCardCount(windowHeight: real, chromeY: real, topMargin: real): int {
        if (windowHeight <= 0 || expandedYStep <= 0 || cardHeight <= 0)
            return 1
        const baseY = (2 * chromeY + Math.round(folderBodyBottomFrac * folderHeight)) / 2 - cardHeight / 2
        let count = 1
        while (count < 50) {
            const theta = count * expandedRotationStep * Math.PI / 180
            const boundingHeight = cardHeight * Math.abs(Math.cos(theta)) + cardWidth * Math.abs(Math.sin(theta))
            const rotatedTop = baseY - count * expandedYStep + cardHeight / 2 - boundingHeight / 2
            if (rotatedTop < topMargin)
                break
            ++count
        }
        return count
    }

    function expandedCardRelX(index: int): real {
        return rolloverCardRelX + index * expandedXLinear + index * index * expandedXQuadratic
    }

    // A card's left edge from the chrome's left edge, given for the left corner.
    function _cardRelX(leftLayoutRelX: real): real {
        return _mirrored ? folderWidth - leftLayoutRelX - cardWidth : leftLayoutRelX
    }

    // A horizontal span given for the left corner, mirrored about the chrome's centre in the right one.
    function _mirrorSpan(leftLayoutLeft: real, leftLayoutRight: real): point {
        return _mirrored ? Qt.point(folderWidth - leftLayoutRight, folderWidth - leftLayoutLeft)
                         : Qt.point(leftLayoutLeft, leftLayoutRight)
    }

    function _zoneRect(leftLayoutLeft: real, leftLayoutRight: real, top: real): rect {
        const span = _mirrorSpan(leftLayoutLeft, leftLayoutRight)
        return Qt.rect(_chromeScreenX + span.x, top, span.y - span.x, _chromeScreenY + folderHeight - top)
    }

    function _catchZone(stageState: string): rect {
        if (!_hasZoneScreen || stageState === "incoming")
            return Qt.rect(-9999, -9999, 0, 0)
        const pad = Theme.s(9)
        if (stageState === "expanded")
            return _zoneRect(-pad, rolloverCardRelX + cardWidth + expandedMaxXOffset + pad,
                             _chromeScreenY - (fanLift + cardHeight / 2))
        const cardsLeft = stageState === "condensed" ? condensedCardRelX : rolloverCardRelX
        return _zoneRect(-pad, cardsLeft + cardWidth + pad, _chromeScreenY - Theme.s(20))
    }

    function _rectContains(zone: rect, p: point): bool {
        return p.x >= zone.x && p.x <= zone.x + zone.width && p.y >= zone.y && p.y <= zone.y + zone.height
    }

    function _cardX(index: int, stageState: string): real {
        if (stageState === "condensed")
            return chromeBaseX + _cardRelX(condensedCardRelX)
        if (stageState === "expanded")
            return chromeBaseX + _cardRelX(expandedCardRelX(index))
        return chromeBaseX + _cardRelX(rolloverCardRelX)
    }

    function _cardY(index: int, stageState: string): real {
        return stageState === "expanded" ? _cardBaseY - index * expandedYStep : _cardBaseY
    }

    // The cards beneath the top one lean by a fixed pseudo-random angle; in the fan the angle grows steadily.
    function _cardRotation(index: int, stageState: string): real {
        if (stageState === "expanded")
            return (_mirrored ? -index : index) * expandedRotationStep
        return index === 0 ? 0 : Math.sin(index * 543.21 + 7.13) * 11
    }

    // Without a compositing manager the cards draw hard, opaque edges that the window's shape follows.
    function _shapeCards() {
        let i = 0
        while (i < cardStack.count)
            (cardStack.itemAt(i++) as PreviewFolderCard).opaqueEdges = _cutToShape
    }

    // Without a compositing manager a translucent pixel shows dark: a fade becomes a cut at its middle.
    function _shownLevel(level: real): real {
        return _cutToShape ? Math.round(level) : level
    }

    function _cardOpacity(index: int, stageState: string): real {
        if (stageState !== "incoming")
            return 1
        return index === 0 && _topCardRevealed ? 1 : 0
    }

    // The topmost card whose rotated footprint holds the cursor, -1 for none.
    function _hoveredCard(cursor: point, hasCursor: bool, disabled: bool, originX: real, originY: real,
                          cards: int, shown: int): int {
        if (disabled || !hasCursor)
            return -1
        const n = Math.min(cards, shown)
        for (let i = 0; i < n; ++i) {
            const card = cardStack.itemAt(i)
            if (card === null)
                continue
            const local = card.mapFromItem(stage, cursor.x - originX, cursor.y - originY)
            if (local.x >= 0 && local.x <= card.width && local.y >= 0 && local.y <= card.height)
                return i
        }
        return -1
    }

    // What the stage draws now, as whole-pixel rows for the window mask: the chrome's silhouette, the round
    // dismiss button and every card that shows, where its animations have it in this frame.
    function _drawnFootprint(): var {
        // The folder's silhouette in its 149 x 216 drawing: x 12 to 136.7, y 0 to 191.9, corners of 8.
        const bodyLeft = Math.round(12 / 149 * folderWidth)
        let rows = chrome.opacity > 0
            ? WindowShapes.roundedRect(Math.round(chrome.x) + bodyLeft, Math.round(chrome.y),
                                       Math.round(136.7 / 149 * folderWidth) - bodyLeft,
                                       Math.round(191.9 / 216 * folderHeight), Math.round(8 / 149 * folderWidth))
            : []
        // A pixel more round the button, whose circle is drawn smoothed.
        if (dismissBtn.visible && dismissBtn.opacity > 0)
            rows = rows.concat(WindowShapes.roundedRect(Math.floor(dismissBtn.x), Math.floor(dismissBtn.y),
                                                        dismissBtn.width + 1, dismissBtn.height + 1,
                                                        (dismissBtn.width + 1) / 2))
        const tip = chrome.shownToolTipRect
        if (tip.width > 0)
            rows.push(Qt.rect(chrome.x + tip.x, chrome.y + tip.y, tip.width, tip.height))
        const warp = warpLoader.item as CaptureWarpOverlay
        if (warp !== null)
            rows = rows.concat(warp.imageRows(), warp.placeholderRows())
        let i = 0
        while (i < cardStack.count)
            rows = rows.concat(_cardRows(cardStack.itemAt(i++) as PreviewFolderCard))
        return rows
    }

    // A card fading in shows dark over nothing: it joins the shape once it is whole.
    function _cardRows(card: PreviewFolderCard): var {
        if (card === null || !card.visible || card.opacity < 1)
            return []
        return WindowShapes.swungRoundedRect(card.x, card.y, card.width, card.height, card.radius, card.rotation,
                                             card.x + card.width / 2, card.y + card.height / 2)
    }

    // The application's screens; none while the engine is torn down.
    function _screens(): var {
        return Qt.application ? Qt.application.screens : []
    }

    function _captureScreenOrPrimary(): var {
        if (_captureScreen)
            return _captureScreen
        const screens = folder._screens()
        return screens.length > 0 ? screens[0] : null
    }

    // Left and top edges inclusive, right and bottom exclusive; a point on no screen counts as on the first.
    function _findScreenForPoint(px: real, py: real): var {
        const screens = folder._screens()
        for (let i = 0; i < screens.length; ++i) {
            const s = screens[i]
            const sx = s.virtualX || 0
            const sy = s.virtualY || 0
            if (px >= sx && px < sx + s.width && py >= sy && py < sy + s.height)
                return s
        }
        return screens.length > 0 ? screens[0] : null
    }

    function _findScreenForGeometry(area: rect): var {
        return _findScreenForPoint(area.x + area.width / 2, area.y + area.height / 2)
    }

    function _captureScreenRect(): rect {
        return _screenRect(_captureScreenOrPrimary())
    }

    function _screenRect(s: var): rect {
        return s ? Qt.rect(s.virtualX || 0, s.virtualY || 0, s.width, s.height) : Qt.rect(0, 0, 0, 0)
    }

    function _copyScreenGeometry() {
        _captureScreenGeometry = _screenRect(_captureScreen)
        _zoneScreenGeometry = _captureScreenRect()
    }

    // One geometry call: separate writes would move the window through mismatched intermediate geometries.
    function _fitToCaptureScreen() {
        const s = _captureScreenOrPrimary()
        if (s === null)
            return
        _copyScreenGeometry()
        WindowGeometry.place(folder, _captureScreenRect())
        // A large geometry change can rebuild the native window, which loses its settings.
        _applyPlatformOverrides()
        // After the geometry call, so that the cards placed against the new size did so without animating.
        _initialGeometryApplied = true
    }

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
        Qt.callLater(folder._resampleCursor)
    }

    // Asked of the platform: the tracked cursor may be stale.
    function _cursorNow(): point {
        const p = platform !== null ? platform.cursorPosition() : Qt.point(0, 0)
        return Qt.point(p.x, p.y)
    }

    function _resampleCursor() {
        if (!visible || platform === null)
            return
        _globalCursor = _cursorNow()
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
        platform.setWindowZOrder(folder, _zOrderFor(_confirmingDelete, _sharing, _disabled), _editorWindowRef)
    }

    function _zOrderFor(confirmingDelete: bool, sharing: bool, disabled: bool): int {
        if (confirmingDelete || sharing)
            return CrossPlatformManager.BelowPopupMenu
        return disabled ? CrossPlatformManager.Normal : CrossPlatformManager.AboveOverlay
    }

    function _followCursorIfIdle() {
        if (!_hasGlobalCursor || _warpPlaying || _disabled || _confirmingDelete || _rehearsingArrival)
            return
        if (stage.state !== "condensed" && stage.state !== "expanded")
            return
        const s = _findScreenForPoint(_globalCursor.x, _globalCursor.y)
        if (s === null || s === _captureScreen)
            return
        if (visible) {
            _pendingScreen = s
            monitorFadeTransition.restart()
        } else {
            _captureScreen = s
            _fitToCaptureScreen()
        }
    }

    // Hidden and shown again rather than moved in place, so that the scene renders at the new screen's scale.
    function _hopToPendingScreen() {
        if (_pendingScreen === null)
            return
        visible = false
        _captureScreen = _pendingScreen
        _pendingScreen = null
        _fitToCaptureScreen()
        visible = true
    }

    function _settleAfterScreenChange() {
        if (!visible || _prewarmingShader || _rehearsingArrival || platform === null)
            return
        const s = _captureScreen
        Logger.debug("PreviewFolder", "hopSettle: win " + Math.round(x) + "," + Math.round(y) + " "
                     + Math.round(width) + "x" + Math.round(height) + " chromeBaseY=" + Math.round(chromeBaseY)
                     + " chromeY=" + Math.round(chrome.y) + " chromeX=" + Math.round(chrome.x) + " captureScreen="
                     + (s ? Math.round(s.width) + "x" + Math.round(s.height) : "null")
                     + " attachedDpr=" + Screen.devicePixelRatio)
        if (s && (Math.round(width) !== Math.round(s.width) || Math.round(height) !== Math.round(s.height))) {
            Logger.debug("PreviewFolder", "hopSettle: logical size mismatch - refitting")
            _fitToCaptureScreen()
        }
        platform.fitWindowToItsMonitorNative(folder)
        _forceClickThrough()
    }

    function _showOn(s: var) {
        _endShaderPrewarm()
        _endArrivalRehearsal()
        if (s !== null)
            _captureScreen = s
        _fitToCaptureScreen()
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

    function _record(name: string, properties: var) {
        EditorSession.recordEvent(name, properties)
    }

    function _uiActionFromFolder(action: string) {
        _record(AnalyticsEvents.uiAction, {
            [AnalyticsEvents.keyAction]: action,
            [AnalyticsEvents.keySource]: AnalyticsEvents.valSourcePreviewFolder
        })
    }

    function dismissFolder(source: string) {
        _record(AnalyticsEvents.uiAction, {
            [AnalyticsEvents.keyAction]: AnalyticsEvents.valDismissFolder,
            [AnalyticsEvents.keySource]: source
        })
        deleteConfirm.dismiss()
        visible = false
        if (manager !== null)
            manager.destroyPreviewFolderWindow()
    }

    // The actions on the captures. A click that reaches the folder proves the share menu has closed, so
    // most of them end a lingering share first.
    function _endSharing() {
        _sharing = false
        _sharingCardIndex = -1
        shareWindow.dismiss()
    }

    // A document's base name: the text after the last slash or backslash, cut before its last full stop
    // unless that is its first character.
    function _displayNameFor(path: string): string {
        if (path === "")
            return ""
        const name = path.substring(Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\")) + 1)
        const dot = name.lastIndexOf(".")
        return dot > 0 ? name.substring(0, dot) : name
    }

    // Through the window manager, so that the editor opens on the folder's screen.
    function _openInEditor(path: string) {
        _endSharing()
        if (manager !== null)
            manager.openDocumentOnScreen(path, _captureScreenRect())
    }

    function _openFromDoubleClick(path: string, previewUnavailable: bool) {
        if (stage.state !== "expanded" || previewUnavailable)
            return
        _uiActionFromFolder(AnalyticsEvents.valEdit)
        _openInEditor(path)
    }

    // Copy, save and share hand out the stored thumbnail, extracted off the GUI thread.
    function _extractThumbnail(row: int, context: var) {
        if (history !== null)
            history.extractThumbnailToTempAsync(row, context)
    }

    function _requestExtraction(row: int, action: string, path: string) {
        _endSharing()
        _extractThumbnail(row, { action: action, name: _displayNameFor(path) })
    }

    function _requestShare(cardIndex: int, row: int, pos: point) {
        _sharingCardIndex = cardIndex
        _extractThumbnail(row, { action: "share", x: pos.x, y: pos.y })
    }

    function _revealCapture(row: int) {
        if (history !== null)
            history.revealInFinder(row)
    }

    // The file browser that opens gets the corner to itself.
    function _openSaveFolder() {
        _record(AnalyticsEvents.viewAction, {
            [AnalyticsEvents.keyAction]: AnalyticsEvents.valRevealInFinder,
            [AnalyticsEvents.keySource]: AnalyticsEvents.valSourcePreviewFolder
        })
        if (history !== null)
            history.openSaveDirectory()
        stage.tuckIn()
    }

    function _onThumbnailExtracted(context: var, tempPath: string) {
        if (tempPath === "")
            return
        switch (context.action) {
        case "copy":
            ExportManager.copyImageFile(tempPath)
            break
        case "save":
            _pendingSaveSource = tempPath
            _openSaveAsDialog(context.name)
            break
        case "share":
            // Before the menu opens, so that the folder is ordered for it first.
            _sharing = true
            ShareManager.showSharePanel(tempPath, folder, Qt.point(context.x, context.y))
            break
        }
    }

    // The capture's name in the save folder, as the default type's file: the dialog shows the extension the
    // chosen type gives a name without one.
    function _openSaveAsDialog(name: string) {
        saveAsDialog.currentFolder = SettingsManager.saveDirectoryUrl
        saveAsDialog.selectedNameFilterIndex = Math.max(0, saveAsDialog.formats.indexOf("JPEG"))
        const folderText = String(saveAsDialog.currentFolder)
        saveAsDialog.selectedFile = name === "" ? ""
            : folderText + (folderText.endsWith("/") ? "" : "/") + encodeURIComponent(name)
        saveAsDialog.open()
    }

    // The file written: the chosen name when its extension names a format export writes, else that name
    // with the chosen type's extension, so that the type, the name and the bytes agree.
    function _saveTarget(selected: string, filterIndex: int): string {
        const name = selected.substring(selected.lastIndexOf("/") + 1)
        const dot = name.lastIndexOf(".")
        const extension = dot > 0 ? name.substring(dot + 1).toUpperCase() : ""
        const named = extension === "JPG" ? "JPEG" : extension === "TIF" ? "TIFF" : extension
        const formats = saveAsDialog.formats
        if (formats.indexOf(named) >= 0)
            return selected
        const chosen = String(formats[filterIndex] ?? formats[0])
        return (selected.endsWith(".") ? selected.slice(0, -1) : selected) + "." + chosen.toLowerCase()
    }

    // The event's format is the written file's extension.
    function _saveAccepted(selected: url, filterIndex: int) {
        const source = _pendingSaveSource
        _pendingSaveSource = ""
        if (source === "" || String(selected) === "")
            return
        const target = _saveTarget(String(selected), filterIndex)
        _record(AnalyticsEvents.imageExported, {
            [AnalyticsEvents.keyFormat]: target.substring(target.lastIndexOf(".") + 1).toLowerCase(),
            [AnalyticsEvents.keySource]: AnalyticsEvents.valSourcePreviewFolder
        })
        ExportManager.saveImageFileAs(source, target)
    }

    // The path, never the row: a capture landing while the dialog is up shifts every row. "" is every capture.
    function _requestDelete(path: string, displayName: string) {
        const behavior = SettingsManager.deleteBehavior
        if (behavior === SettingsManager.AskEveryTime) {
            deleteConfirm.ask(path, displayName)
            return
        }
        deleteConfirm.targetPath = path
        _runDelete(behavior === SettingsManager.MoveToTrashWithoutAsking ? CaptureHistoryModel.MoveToTrash
                                                                         : CaptureHistoryModel.DeletePermanently)
        deleteConfirm.targetPath = ""
    }

    function _runDelete(disposition: int) {
        if (history === null)
            return
        _pendingDeleteWasAll = deleteConfirm.targetPath === ""
        _pendingDeleteWasTrash = disposition === CaptureHistoryModel.MoveToTrash
        if (_pendingDeleteWasAll)
            history.deleteAllCaptures(disposition)
        else
            history.deleteCapture(deleteConfirm.targetPath, disposition)
    }

    function _onDeleteStarted(count: int) {
        _deleting = true
        if (manager !== null)
            manager.showProcessingOverlay(_captureScreenRect(), count === 1 ? qsTr("Deleting capture...")
                                                                           : qsTr("Deleting captures..."), true)
    }

    // Counted when the batch ends, so that a cancelled confirmation is no delete.
    function _onDeleteFinished(deleted: int) {
        _deleting = false
        if (manager !== null)
            manager.hideProcessingOverlay()
        _record(AnalyticsEvents.uiAction, {
            [AnalyticsEvents.keyAction]: _pendingDeleteWasAll ? AnalyticsEvents.valDeleteAllCaptures
                                                              : AnalyticsEvents.valDeleteCapture,
            [AnalyticsEvents.keyType]: _pendingDeleteWasTrash ? AnalyticsEvents.valMoveToTrash
                                                              : AnalyticsEvents.valDeletePermanently,
            [AnalyticsEvents.keyCount]: String(deleted),
            [AnalyticsEvents.keySource]: AnalyticsEvents.valSourcePreviewFolder
        })
    }

    // The overlay is shared with other work: its Escape counts here only during a batch of the folder's.
    function _onProcessingOverlayCancelled() {
        if (!_deleting || history === null)
            return
        history.cancelDelete()
        if (manager !== null)
            manager.setProcessingOverlayMessage(qsTr("Cancelling..."))
    }

    // The card slot and the selection fitted into it at its own aspect, as the card shows its thumbnail.
    function _landingCardRect(): rect {
        const bodyBottom = chromeBaseY + Math.round(folderBodyBottomFrac * folderHeight)
        return Qt.rect(chromeBaseX + _cardRelX(rolloverCardRelX), (chromeBaseY + bodyBottom) / 2 - cardHeight / 2,
                       cardWidth, cardHeight)
    }

    function _inscribedRect(cardRect: rect, sel: rect): rect {
        const sourceAspect = sel.width / sel.height
        const wider = sourceAspect > cardRect.width / cardRect.height
        const w = wider ? cardRect.width : cardRect.height * sourceAspect
        const h = wider ? cardRect.width / sourceAspect : cardRect.height
        return Qt.rect(cardRect.x + (cardRect.width - w) / 2, cardRect.y + (cardRect.height - h) / 2, w, h)
    }

    // Window-local rectangles: the window covers the capture's screen from its origin.
    function _playWarp(document: Document, captureSource: rect) {
        if (document === null || document.captureModel === null) {
            _landWithoutWarp("no capture model")
            return
        }
        // A scrolling capture's mask covers the whole stitched image: the on-screen rectangle comes first.
        const mask = document.captureModel.selectionMask
        const sel = captureSource.width > 0 && captureSource.height > 0 ? captureSource
                                                                        : Qt.rect(mask.x, mask.y, mask.width, mask.height)
        if (sel.width <= 0 || sel.height <= 0) {
            Logger.warn("PreviewFolder", "_playWarp: empty selection: " + JSON.stringify(sel))
            _landWithoutWarp("empty selection")
            return
        }
        const path = document.filePath()
        if (path === "") {
            Logger.warn("PreviewFolder", "_playWarp: document has no file path")
            _landWithoutWarp("no file path")
            return
        }
        const cardRect = _landingCardRect()
        warpLoader.setSource(Qt.resolvedUrl("CaptureWarpOverlay.qml"), {
            sourceImagePath: "image://capturehistory/" + encodeURIComponent(path),
            sourceRect: sel,
            nativeSourceRect: Qt.rect(0, 0, 0, 0),
            targetRect: _inscribedRect(cardRect, sel),
            cardRect: cardRect,
            windowOrigin: Qt.point(0, 0),
            anchorCorner: SettingsManager.previewFolderCorner,
            opaqueEdges: _cutToShape
        })
        const overlay = warpLoader.item as CaptureWarpOverlay
        if (overlay === null) {
            Logger.warn("PreviewFolder", "_playWarp: the warp overlay did not load")
            _landWithoutWarp("overlay not loaded")
            return
        }
        _warpPlaying = true
        overlay.finished.connect(folder._land)
        overlay.play()
        topCardRevealTimer.restart()
        chromeRevealAnim.restart()
    }

    // The cards slide into the stack, the chrome recoils, and the shell hears of it when the recoil ends.
    function _land() {
        // Full before the chrome's own fade takes over again.
        chromeRevealAnim.stop()
        _chromeRevealLevel = 1
        _warpPlaying = false
        warpLoader.source = ""
        topCardRevealTimer.stop()
        _topCardRevealed = true
        stage.transitionTo("condensed")
        _settleNotifyPending = true
        chromeBumpAnim.restart()
        if (history !== null)
            history.refresh()
    }

    // The warp's shaders compile on their first frame: played once, unseen, off every screen, so that the
    // first capture does not pay for it. Not for a window already shown for a request or a capture.
    function _prewarmWarpShader() {
        if (_prewarmingShader || warpLoader.source.toString() !== "" || visible)
            return
        _prewarmingShader = true
        shaderPrewarmCleanup.origX = x
        shaderPrewarmCleanup.origY = y
        shaderPrewarmCleanup.origW = width
        shaderPrewarmCleanup.origH = height
        // Not yet realised, the window cannot be lifted above the overlay level, which bypasses the window
        // manager: it is asked to bypass it directly, or the window manager would place it on a screen.
        flags = flags | Qt.BypassWindowManagerHint
        WindowGeometry.place(folder, Qt.rect(-10000, -10000, 4, 4))
        visible = true
        // Most selections have no side of a power of two.
        _playStandInWarp(Qt.rect(0, 0, 1, 1), Qt.rect(0, 0, 2, 2), Qt.size(3, 3))
        shaderPrewarmCleanup.start()
    }

    // The warp of a stand-in for a capture's image, unseen: for the drawing code it needs, not for its look.
    // The whole image, as an arrival warps it, not a part copied through a layer.
    function _playStandInWarp(sourceRect: rect, cardRect: rect, imageSize: size) {
        warpLoader.setSource(Qt.resolvedUrl("CaptureWarpOverlay.qml"), {
            sourceImagePath: _standInImage(imageSize),
            sourceRect: sourceRect,
            nativeSourceRect: Qt.rect(0, 0, 0, 0),
            targetRect: _inscribedRect(cardRect, sourceRect),
            cardRect: cardRect,
            windowOrigin: Qt.point(0, 0),
            anchorCorner: 0
        })
        const overlay = warpLoader.item as CaptureWarpOverlay
        if (overlay !== null)
            overlay.play()
    }

    // The renderer builds the warp's drawing code anew for each kind of texture it samples: one texture of
    // its own, as a capture's image is (too wide for the atlas that small images share), and for an image
    // whether each side is a power of two. A stand-in of a few rows of the same kind as an image of this size.
    function _standInImage(imageSize: size): url {
        return Qt.resolvedUrl("../../assets/warp_stand_in_%1x%2.png".arg(_isPowerOfTwo(imageSize.width) ? 2048 : 2049)
                              .arg(_isPowerOfTwo(imageSize.height) ? 4 : 3))
    }

    function _pixelRatioOf(s: ScreenInfo): real {
        return s.devicePixelRatio
    }

    function _isPowerOfTwo(side: int): bool {
        return side > 0 && Math.pow(2, Math.round(Math.log2(side))) === side
    }

    // The capture history serves a capture's image at most 2048 px on its longer side.
    function _servedImageSize(captured: size): size {
        const scale = Math.min(1, 2048 / Math.max(captured.width, captured.height))
        return Qt.size(Math.round(captured.width * scale), Math.round(captured.height * scale))
    }

    function _cleanupShaderPrewarm() {
        if (!_prewarmingShader)
            return
        warpLoader.source = ""
        visible = false
        // A window never fitted yet has no size: it keeps the small one until its first show fits it.
        WindowGeometry.place(folder, Qt.rect(shaderPrewarmCleanup.origX, shaderPrewarmCleanup.origY,
                                              Math.max(1, shaderPrewarmCleanup.origW),
                                              Math.max(1, shaderPrewarmCleanup.origH)))
        _prewarmingShader = false
    }

    // A capture or a show request ends the prewarm at once.
    function _endShaderPrewarm() {
        shaderPrewarmCleanup.stop()
        _cleanupShaderPrewarm()
    }

    // The first frame at a new size allocates the window's buffers, which at the size of a large screen
    // takes longer than many frames of the warp, and the first warp over a whole screen draws slower than
    // the next. While a capture is under way the folder is hidden: it draws such a frame then, unseen off
    // every screen at the size of the screen the cursor is on, so that the arrival's first frame costs
    // about what a later one does. Not at start-up: a folder that never shows would hold buffers of its
    // screen's size.
    function _rehearseArrival() {
        if (visible || _prewarmingShader || _rehearsingArrival || _wasVisibleBeforeCapture || platform === null)
            return
        const cursor = _cursorNow()
        const s = _findScreenForPoint(cursor.x, cursor.y)
        const area = _screenRect(s)
        if (area.width <= 0 || (Math.round(width) === area.width && Math.round(height) === area.height))
            return
        _rehearsingArrival = true
        // A hidden folder lives where the cursor is, as when it follows the cursor.
        _captureScreen = s
        // Where the prewarm drew, off every screen; the window bypasses the window manager since then. Moved
        // while hidden, it shows no geometry in between.
        x = -10000
        y = -10000
        width = area.width
        height = area.height
        visible = true
        // Over the whole window, as a full-screen capture warps, with the kind of image the history serves
        // of one (in the screen's pixels). In the first frame, which the showing waits for in any case.
        _playStandInWarp(Qt.rect(0, 0, area.width, area.height), _landingCardRect(),
                         _servedImageSize(Qt.size(area.width * _pixelRatioOf(s), area.height * _pixelRatioOf(s))))
        arrivalRehearsalDeadline.start()
    }

    // Hidden, at its full size, on the screen it was drawn for.
    function _endArrivalRehearsal() {
        arrivalRehearsalDelay.stop()
        arrivalRehearsalDeadline.stop()
        if (!_rehearsingArrival)
            return
        warpLoader.source = ""
        visible = false
        _fitToCaptureScreen()
        _rehearsingArrival = false
    }

    // A capture that ended without an image brings back only a folder that was up when it started.
    function _showAgainAfterCapture() {
        _endArrivalRehearsal()
        if (_wasVisibleBeforeCapture)
            visible = true
        _wasVisibleBeforeCapture = false
    }

    // A warp that cannot play lands at once rather than leaving an empty window in "incoming".
    function _landWithoutWarp(reason: string) {
        Logger.info("PreviewFolder", "arrival lands without the warp: " + reason)
        _land()
    }

    function _onChromeBumpFinished() {
        if (!_settleNotifyPending)
            return
        _settleNotifyPending = false
        if (manager !== null)
            manager.notifyCaptureRevealSettled()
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
    on_SharingChanged: {
        if (visible)
            _applyPlatformOverrides()
    }
    on_ConfirmingDeleteChanged: {
        if (visible)
            _applyPlatformOverrides()
    }
    onActiveChanged: {
        if (visible)
            _applyPlatformOverrides()
    }
    onVisibleChanged: {
        _setTracking(visible)
        if (!visible) {
            deleteConfirm.dismiss()
            return
        }
        _cutToShape = platform !== null && !platform.isCompositingActive()
        _shapeCards()
        _applyPlatformOverrides()
        _forceClickThrough()
    }
    onAfterAnimating: {
        if (_cutToShape)
            _drawnMask = _drawnFootprint()
    }
    onScreenChanged: dpiRefitTimer.restart()
    on_CaptureScreenChanged: {
        if (_captureScreen)
            _copyScreenGeometry()
    }

    Component.onCompleted: {
        Qt.callLater(folder._prewarmWarpShader)
        _copyScreenGeometry()
        // Neither click-through nor the native settings yet: the native window is made on the first show.
        _ignoringMouseEvents = true
        const editor = manager !== null ? manager.visibleEditorWindow() : null
        if (editor !== null)
            _enterDisabled(editor)
    }
    Component.onDestruction: _setTracking(false)

    Connections {
        target: folder.manager
        ignoreUnknownSignals: true

        function onShowPreviewFolderRequested(cursorPos) {
            folder._globalCursor = cursorPos
            folder._hasGlobalCursor = true
            folder._showOn(folder._findScreenForPoint(cursorPos.x, cursorPos.y))
        }
        function onPreviewFolderRestackRequested() {
            if (folder.visible)
                Qt.callLater(folder._applyPlatformOverrides)
        }
        function onHidePreviewFolderRequested(source: string) {
            if (folder._prewarmingShader || folder._rehearsingArrival || folder._deleting || folder._sharing)
                return
            folder.dismissFolder(source === "" ? AnalyticsEvents.valSourceHotkey : source)
        }
        function onEditorOpenedForDocument(editorWindow) {
            deleteConfirm.dismiss()
            // A capture that ends in the editor brings nothing back later.
            folder._wasVisibleBeforeCapture = false
            folder._enterDisabled(editorWindow)
        }
        function onProcessingOverlayCancelled() {
            folder._onProcessingOverlayCancelled()
        }
        function onEditorWindowDestroyed() {
            folder._editorWindowRef = null
            folder._disabled = false
            if (folder.visible && folder.platform !== null)
                folder.platform.setWindowZOrder(folder, CrossPlatformManager.AboveOverlay, null)
        }
        function onAppWindowClicked() {
            if (!folder._sharing && !folder._disabled && !folder._confirmingDelete)
                stage.tuckIn()
        }
        function onCaptureCompleted(document, captureScreenGeometry, captureSource) {
            folder._wasVisibleBeforeCapture = false
            folder._endShaderPrewarm()
            folder._endArrivalRehearsal()
            // Integer rectangles from the shell, taken apart: a typed rect parameter does not take them.
            const g = captureScreenGeometry
            const source = Qt.rect(captureSource.x, captureSource.y, captureSource.width, captureSource.height)
            folder._captureScreen = folder._findScreenForGeometry(Qt.rect(g.x, g.y, g.width, g.height))
            monitorFadeTransition.stop()
            folder._pendingScreen = null
            folder._topCardRevealed = false
            folder._warpPlaying = true
            folder._chromeRevealLevel = 0
            stage.transitionTo("incoming")
            folder._fitToCaptureScreen()
            folder.visible = true
            // A window made for this capture is realised only when the event loop turns.
            Qt.callLater(folder._playWarp, document as Document, source)
        }
        function onCaptureStarted() {
            deleteConfirm.dismiss()
            folder._endArrivalRehearsal()
            // One capture can announce its start more than once, the later times with the folder hidden.
            folder._wasVisibleBeforeCapture = folder._wasVisibleBeforeCapture || folder.visible
            stage.transitionTo("condensed")
            folder.visible = false
            arrivalRehearsalDelay.restart()
        }
        function onCaptureEscapePressed() {
            folder._showAgainAfterCapture()
        }
        function onCaptureCancelled() {
            folder._showAgainAfterCapture()
        }
    }

    Connections {
        target: folder.platform
        ignoreUnknownSignals: true

        function onGlobalMouseMoved(pos: point) {
            folder._globalCursor = pos
            folder._hasGlobalCursor = true
            cursorFollowDebounce.restart()
        }
        // A click on the desktop or another application passes through the folder: this is how it learns.
        function onGlobalMousePressed(pos: point) {
            if (shareWindow.visible) {
                if (!folder._rectContains(Qt.rect(shareWindow.x, shareWindow.y, shareWindow.width,
                                                  shareWindow.height), pos))
                    shareWindow.dismiss()
                return
            }
            if (stage.state === "expanded" && !folder._confirmingDelete && !folder._rectContains(folder._uiHitRect, pos))
                stage.collapseFromExpanded()
        }
    }

    Connections {
        target: folder._captureScreen
        ignoreUnknownSignals: true

        function onWidthChanged() { folder._fitToCaptureScreen() }
        function onHeightChanged() { folder._fitToCaptureScreen() }
        function onVirtualXChanged() { folder._fitToCaptureScreen() }
        function onVirtualYChanged() { folder._fitToCaptureScreen() }
    }

    Connections {
        target: Qt.application

        function onStateChanged() {
            if (Qt.application.state !== Qt.ApplicationActive && !folder._sharing && !folder._confirmingDelete)
                stage.tuckIn()
        }
    }

    Connections {
        target: folder.history
        ignoreUnknownSignals: true

        function onThumbnailExtracted(row: int, context: var, tempPath: string) {
            folder._onThumbnailExtracted(context, tempPath)
        }
        function onDeleteStarted(count: int) {
            folder._onDeleteStarted(count)
        }
        function onDeleteFinished(deleted: int, failed: int, cancelled: bool) {
            folder._onDeleteFinished(deleted)
        }
    }

    Connections {
        target: ShareManager

        function onPanelRequested(entries: list<string>, window: Window, anchorPoint: point) {
            if (window === folder)
                shareWindow.openAbove(entries, anchorPoint)
        }
        function onShareCompleted() { folder._endSharing() }
        function onShareCancelled() { folder._endSharing() }
        function onShareFailed() { folder._endSharing() }
    }

    Connections {
        target: SettingsManager

        function onSaveDirectoryChanged() {
            if (folder.history !== null)
                folder.history.refresh()
        }
    }

    Timer {
        id: cursorFollowDebounce
        interval: 60
        onTriggered: folder._followCursorIfIdle()
    }

    // Not inside the screen-change notification, which arrives in the middle of the scale change.
    Timer {
        id: dpiRefitTimer
        interval: 80
        onTriggered: folder._settleAfterScreenChange()
    }

    Timer {
        id: shaderPrewarmCleanup

        property real origX: 0
        property real origY: 0
        property real origW: 0
        property real origH: 0

        interval: 150
        onTriggered: folder._cleanupShaderPrewarm()
    }

    // Clear of the capture overlay's own first frames.
    Timer {
        id: arrivalRehearsalDelay
        interval: 300
        onTriggered: folder._rehearseArrival()
    }

    // A window that is never exposed swaps no frame.
    Timer {
        id: arrivalRehearsalDeadline
        interval: 1000
        onTriggered: folder._endArrivalRehearsal()
    }

    Connections {
        target: folder
        enabled: folder._rehearsingArrival

        function onFrameSwapped() {
            folder._endArrivalRehearsal()
        }
    }

    Timer {
        id: topCardRevealTimer
        interval: folder._topCardRevealAtMs
        onTriggered: folder._topCardRevealed = true
    }

    NumberAnimation {
        id: chromeRevealAnim
        target: folder
        property: "_chromeRevealLevel"
        from: 0
        to: 1
        duration: folder._warpDurationMs
        easing.type: Easing.OutCubic
    }

    // Held back until the cards' 260 ms slide makes contact, then a sharp recoil toward the screen edge.
    SequentialAnimation {
        id: chromeBumpAnim
        PauseAnimation { duration: 260 }
        NumberAnimation {
            target: folder
            property: "_chromeBumpX"
            from: 0
            to: folder._mirrored ? 4 : -4
            duration: 80
            easing.type: Easing.OutQuad
        }
        NumberAnimation { target: folder; property: "_chromeBumpX"; to: 0; duration: 240; easing.type: Easing.OutCubic }
        onFinished: folder._onChromeBumpFinished()
    }

    SequentialAnimation {
        id: monitorFadeTransition
        NumberAnimation { target: stage; property: "fadeLevel"; to: 0; duration: 70; easing.type: Easing.OutCubic }
        ScriptAction { script: folder._hopToPendingScreen() }
        NumberAnimation { target: stage; property: "fadeLevel"; to: 1; duration: 110; easing.type: Easing.InCubic }
    }

    RecentCapturesProxyModel {
        id: visibleCaptures
        sourceModel: folder.history
        maxRows: folder.expandedCardCount
    }

    WindowMask {
        window: folder
        active: folder._cutToShape
        rects: folder._drawnMask
        // A frame reaches the screen up to a frame after the shape it was drawn for.
        sharedFrames: 2
    }

    Item {
        id: stage

        property string _lastState: "condensed"
        readonly property bool _fanMotion: state === "expanded" || (state === "condensed" && _lastState === "expanded")
        readonly property bool _uiHovered: folder._globalHovered
        // The easings of the change under way, chosen before the state changes so that every card's
        // animation starts with them.
        property int _xEasing: Easing.OutCubic
        property real _xOvershoot: 1.7
        property int _fanEasing: Easing.OutCubic
        property real dimLevel: folder._disabled ? folder._disabledOpacity : 1.0
        property real fadeLevel: 1.0

        function transitionTo(newState: string) {
            if (state === newState)
                return
            const fanMotion = newState === "expanded" || (newState === "condensed" && state === "expanded")
            // Sliding into the folder the cards tease right, then sweep left into the stack.
            _xEasing = newState === "condensed" && state !== "expanded" ? Easing.InBack
                : fanMotion ? Easing.OutBack : Easing.OutCubic
            _xOvershoot = fanMotion ? 1.0 : 1.7
            _fanEasing = fanMotion ? Easing.OutBack : Easing.OutCubic
            _lastState = state
            state = newState
        }

        // The destination is chosen before moving, so the cards take one straight path.
        function collapseFromExpanded() {
            if (state === "expanded")
                transitionTo(_uiHovered ? "rollover" : "condensed")
        }

        function tuckIn() {
            if (state === "expanded" || state === "rollover")
                transitionTo("condensed")
        }

        function _rollOutIfCondensed() {
            if (state === "condensed")
                transitionTo("rollover")
        }

        function _chromeTapped() {
            if (chrome.openFolderHovered || chrome.deleteAllHovered || dismissBtn._hovered)
                return
            if (state === "condensed" || state === "rollover")
                transitionTo("expanded")
            else if (state === "expanded")
                collapseFromExpanded()
        }

        anchors.fill: parent
        enabled: !folder._disabled && !folder._deleting
        // While dimmed as one picture the dimming is that picture's alone.
        opacity: dimmedStage.active ? 1 : dimLevel * fadeLevel
        state: "condensed"
        states: [
            State { name: "incoming" },
            State { name: "condensed" },
            State { name: "rollover" },
            State { name: "expanded" }
        ]

        Behavior on dimLevel {
            NumberAnimation { duration: Theme.animation.settle; easing.type: Easing.OutCubic }
        }

        onStateChanged: {
            // A state change from inside this notification is refused: the roll-out waits a turn.
            if (state === "condensed" && !folder._disabled && _lastState !== "expanded" && folder._hasGlobalCursor
                    && folder._rectContains(folder._hoverRect, folder._globalCursor))
                Qt.callLater(stage._rollOutIfCondensed)
        }
        on_UiHoveredChanged: {
            if (_uiHovered && state === "condensed")
                transitionTo("rollover")
            else if (!_uiHovered && state === "rollover")
                transitionTo("condensed")
        }

        MouseArea {
            id: backdrop
            anchors.fill: parent
            z: 0
            acceptedButtons: Qt.LeftButton
            propagateComposedEvents: true
            onPressed: (mouse) => { mouse.accepted = stage.state === "expanded" || folder._sharing }
            onClicked: {
                folder._endSharing()
                stage.collapseFromExpanded()
            }
        }

        Item {
            id: cardClipper
            z: 100
            width: folder._screenLogicalW
            height: folder._screenLogicalH

            Repeater {
                id: cardStack
                model: visibleCaptures
                onItemAdded: (index, item) => (item as PreviewFolderCard).opaqueEdges = folder._cutToShape

                delegate: PreviewFolderCard {
                    id: card

                    required property int index
                    required property string path
                    required property int frameCount
                    required property string loadError
                    required saveError
                    readonly property alias actionBar: cardActionBar

                    width: folder.cardWidth
                    height: folder.cardHeight
                    capturePath: path
                    captureIndex: index
                    cardIndex: index
                    captureFrameCount: frameCount
                    captureError: loadError
                    hoverUiActive: stage.state === "rollover" || stage.state === "expanded"
                    globalCursor: folder._globalCursor
                    hasGlobalCursor: folder._hasGlobalCursor
                    windowOriginX: folder.x
                    windowOriginY: folder.y
                    mapRoot: stage
                    hoveredIndex: folder._topHoveredCardIndex
                    visible: index < folder.expandedCardCount
                    loadEnabled: index < folder.expandedCardCount
                    z: 100 - index
                    transformOrigin: Item.Center
                    x: folder._cardX(index, stage.state)
                    y: folder._cardY(index, stage.state)
                    rotation: folder._cardRotation(index, stage.state)
                    opacity: folder._cardOpacity(index, stage.state)

                    Behavior on x {
                        enabled: folder._cardsAnimate
                        NumberAnimation { duration: 260; easing.type: stage._xEasing; easing.overshoot: stage._xOvershoot }
                    }
                    Behavior on y {
                        enabled: folder._cardsAnimate
                        NumberAnimation { duration: 260; easing.type: stage._fanEasing; easing.overshoot: 1.0 }
                    }
                    Behavior on rotation {
                        enabled: folder._cardsAnimate
                        NumberAnimation { duration: 240; easing.type: stage._fanEasing; easing.overshoot: 1.0 }
                    }
                    Behavior on opacity {
                        NumberAnimation { duration: Theme.animation.settle; easing.type: Easing.OutQuad }
                    }

                    onClicked: {
                        folder._endSharing()
                        if (stage.state !== "expanded")
                            stage.transitionTo("expanded")
                    }
                    onDoubleClicked: folder._openFromDoubleClick(card.capturePath, card.previewUnavailable)

                    PreviewFolderActionBar {
                        id: cardActionBar

                        readonly property bool shown: (card.isHovered
                                                       || (folder._sharing && folder._sharingCardIndex === card.cardIndex))
                                                      && (stage.state === "rollover" || stage.state === "expanded")

                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: Theme.s(7)
                        captureError: card.loadError !== "" ? card.loadError : card.saveError
                        previewAvailable: !card.previewUnavailable
                        globalCursor: folder._globalCursor
                        hasGlobalCursor: folder._hasGlobalCursor
                        windowOriginX: folder.x
                        windowOriginY: folder.y
                        mapRoot: stage
                        opacity: shown ? 1 : 0
                        visible: opacity > 0
                        onEditRequested: folder._openInEditor(card.capturePath)
                        onCopyRequested: folder._requestExtraction(card.captureIndex, "copy", card.capturePath)
                        onSaveRequested: folder._requestExtraction(card.captureIndex, "save", card.capturePath)
                        onShareRequested: (pos) => folder._requestShare(card.cardIndex, card.captureIndex, pos)
                        onRevealRequested: folder._revealCapture(card.captureIndex)
                        onDeleteRequested: {
                            folder._endSharing()
                            folder._requestDelete(card.capturePath, folder._displayNameFor(card.capturePath))
                        }

                        Behavior on opacity {
                            NumberAnimation { duration: 120 }
                        }
                    }
                }
            }
        }

        // The warp, between the cards and the chrome; loaded only while it plays.
        Loader {
            id: warpLoader
            anchors.fill: parent
            z: 199
            asynchronous: false
        }

        PreviewFolderChrome {
            id: chrome
            z: 200
            width: folder.folderWidth
            height: folder.folderHeight
            x: folder.chromeBaseX + folder._chromeBumpX
            y: folder.chromeBaseY
            mirrored: folder._mirrored
            captureCount: folder.history !== null ? folder.history.savedCount : 0
            sizeText: folder.history !== null ? folder.history.totalSizeText : ""
            opacity: stage.state === "incoming" ? folder._shownLevel(folder._chromeRevealLevel) : 1

            // The warp's fade-in drives the opacity itself.
            Behavior on opacity {
                enabled: !folder._warpPlaying && !folder._cutToShape
                NumberAnimation { duration: 220; easing.type: Easing.OutCubic }
            }

            onOpenFolderRequested: folder._openSaveFolder()
            onDeleteAllRequested: folder._requestDelete("", "")

            TapHandler {
                onTapped: stage._chromeTapped()
            }
        }

        Rectangle {
            id: dismissBtn

            // Position-based: the window stops receiving hover events while it lets clicks through.
            readonly property bool _hovered: folder._hasGlobalCursor
                && folder._rectContains(Qt.rect(x, y, width, height),
                                        Qt.point(folder._globalCursor.x - folder.x, folder._globalCursor.y - folder.y))

            z: 300
            width: Theme.s(17)
            height: Theme.s(17)
            radius: width / 2
            x: folder._mirrored ? chrome.x + chrome.width - Theme.s(7) - width : chrome.x + Theme.s(7)
            y: chrome.y - Theme.s(7)
            color: ColorUtil.alpha(Theme.colors.background, _hovered ? 0.85 : 0.70)
            border.width: 1
            border.color: ColorUtil.alpha(Theme.colors.background, 0.90)
            // Not while the delete dialog is up: hover is pinned then, and a dismiss would take the dialog along.
            visible: stage.state !== "incoming" && !folder._confirmingDelete
                     && (stage._uiHovered || stage.state === "expanded")
            opacity: visible ? 1 : 0

            Behavior on opacity {
                enabled: !folder._cutToShape
                NumberAnimation { duration: 120 }
            }

            Repeater {
                model: [45, -45]

                delegate: Rectangle {
                    required property int modelData

                    anchors.centerIn: parent
                    width: Theme.s(9)
                    height: 1
                    rotation: modelData
                    color: Theme.colors.foreground
                }
            }

            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton
                onClicked: folder.dismissFolder(AnalyticsEvents.valSourcePreviewFolder)
            }
        }
    }

    // The applications a shared capture can go to, above the share button, in a window of its own: the
    // folder never takes the keyboard, so a menu inside it would get no Escape.
    Window {
        id: shareWindow

        readonly property int _margin: Theme.s(24)
        property point _anchor: Qt.point(0, 0)
        // The screen the share button is on, which the menu stays inside.
        property rect _area: Qt.rect(0, 0, 0, 0)
        property bool _cutToMenu: false

        // The menu's bottom-left corner on the anchor, moved inside the screen where it would leave it.
        function openAbove(entries: var, anchor: point) {
            _anchor = anchor
            _area = folder._screenRect(folder._findScreenForPoint(anchor.x, anchor.y))
            shareMenu.entries = entries
            _applyPlatformOverrides()
            visible = true
            shareMenu.open()
            raise()
            requestActivate()
            shareMenu.forceActiveFocus()
        }

        // Safe at any time; the menu's close reports the share as cancelled unless a row was chosen.
        function dismiss() {
            if (shareMenu.visible)
                shareMenu.close()
            visible = false
        }

        function _applyPlatformOverrides() {
            const p = folder.platform
            if (p === null)
                return
            p.setWindowHidesOnDeactivate(shareWindow, false)
            p.setWindowHasShadow(shareWindow, false)
            p.setWindowJoinsAllSpaces(shareWindow, true)
            p.setWindowZOrder(shareWindow, CrossPlatformManager.AboveOverlay, null)
        }

        objectName: "shareMenuWindow"
        title: qsTr("Share")
        flags: folder._keyboardWindowFlags
        transientParent: null
        color: "transparent"
        width: shareMenu.width + 2 * _margin
        height: shareMenu.height + 2 * _margin
        x: Math.max(_area.x, Math.min(_anchor.x - _margin, _area.x + _area.width - width))
        y: Math.max(_area.y, Math.min(_anchor.y - height + _margin, _area.y + _area.height - height))
        visible: false
        onVisibleChanged: {
            if (!visible)
                return
            _cutToMenu = folder.platform !== null && !folder.platform.isCompositingActive()
            _applyPlatformOverrides()
        }
        // A click in another application's window takes the keyboard from it.
        onActiveChanged: {
            if (!active && visible)
                dismiss()
        }

        // Without a compositing manager the menu shows at once at its size: a fade or a growth would
        // show black inside the window's shape.
        Binding {
            target: shareMenu
            property: "enter"
            value: null
            when: shareWindow._cutToMenu
        }
        Binding {
            target: shareMenu
            property: "exit"
            value: null
            when: shareWindow._cutToMenu
        }

        WindowMask {
            window: shareWindow
            active: shareWindow._cutToMenu
            rects: WindowShapes.roundedRect(shareMenu.x, shareMenu.y, shareMenu.width, shareMenu.height,
                                            Theme.radius.sm)
        }

        ShareMenu {
            id: shareMenu
            objectName: "shareMenu"
            x: shareWindow._margin
            y: shareWindow._margin
            onEntryChosen: (index) => ShareManager.choose(index)
            onDismissed: {
                shareWindow.visible = false
                ShareManager.cancel()
            }
        }
    }

    // A top-level dialog that takes the keyboard: the folder never has it.
    DesktopFileDialog {
        id: saveAsDialog

        // Read once: the formats the image writer has do not change while the program runs.
        readonly property var formats: ExportManager.supportedFormats()

        title: qsTr("Save Image As")
        fileMode: DesktopFileDialog.SaveFile
        nameFilters: formats.map(format => format + " Files (*." + format.toLowerCase() + ")")
        defaultSuffix: "jpg"
        onAccepted: folder._saveAccepted(selectedFile, selectedNameFilterIndex)
        onRejected: folder._pendingSaveSource = ""
    }

    // The delete confirmation, a window of its own: the folder is non-activating, so a dialog inside it
    // would get no keyboard, and its dimming would cover the whole screen.
    Window {
        id: deleteConfirm

        property string targetPath: ""
        property string targetName: ""
        property bool _cutToCard: false

        function ask(path: string, displayName: string) {
            targetPath = path
            targetName = displayName
            folder._confirmingDelete = true
            const cursor = folder._cursorNow()
            const s = folder._findScreenForPoint(cursor.x, cursor.y) ?? folder._captureScreenOrPrimary()
            const area = folder._screenRect(s)
            x = area.x + Math.round((area.width - width) / 2)
            y = area.y + Math.round((area.height - height) / 2)
            // Before the window is first ordered in.
            _applyPlatformOverrides()
            visible = true
            confirmPopup.open()
            // After the show and the open, so that the very first prompt has the keyboard.
            raise()
            requestActivate()
            confirmPopup.forceActiveFocus()
            if (folder.platform !== null && typeof folder.platform.describeWindowPlacement === "function")
                Logger.debug("PreviewFolder", "deleteConfirm shown: " + folder.platform.describeWindowPlacement(deleteConfirm))
        }

        // Safe at any time.
        function dismiss() {
            if (confirmPopup.visible)
                confirmPopup.close()
            visible = false
            targetPath = ""
            targetName = ""
            folder._confirmingDelete = false
        }

        // Above the folder's level; not non-activating, since it must take the keyboard.
        function _applyPlatformOverrides() {
            const p = folder.platform
            if (p === null)
                return
            p.setWindowHidesOnDeactivate(deleteConfirm, false)
            p.setWindowHasShadow(deleteConfirm, false)
            p.setWindowJoinsAllSpaces(deleteConfirm, true)
            p.setWindowZOrder(deleteConfirm, CrossPlatformManager.AboveOverlay, null)
        }

        objectName: "deleteConfirm"
        title: qsTr("Delete Capture")
        flags: folder._keyboardWindowFlags
        transientParent: null
        color: "transparent"
        // Fixed: a size bound to the dialog's would race its first open, when it is still empty.
        width: Theme.s(560)
        height: Theme.s(320)
        minimumWidth: width
        maximumWidth: width
        minimumHeight: height
        maximumHeight: height
        visible: false
        onVisibleChanged: {
            if (!visible)
                return
            _cutToCard = folder.platform !== null && !folder.platform.isCompositingActive()
            _applyPlatformOverrides()
        }

        WindowMask {
            window: deleteConfirm
            active: deleteConfirm._cutToCard
            rects: WindowShapes.roundedRect(confirmPopup.x, confirmPopup.y, confirmPopup.width, confirmPopup.height,
                                            Theme.radius.sm)
        }

        ConfirmDialog {
            id: confirmPopup

            // Remembers the button pressed with the box ticked: "again" means this disposition.
            function _rememberDeleteChoice(behavior: int) {
                if (dontAskAgain)
                    SettingsManager.deleteBehavior = behavior
            }

            title: deleteConfirm.targetPath === "" ? qsTr("Delete all captures?") : qsTr("Delete this capture?")
            message: deleteConfirm.targetPath === ""
                     ? qsTr("Are you sure you want to delete every capture in this folder?")
                     : qsTr("Are you sure you want to delete “%1”?").arg(deleteConfirm.targetName)
            detailText: deleteConfirm.targetPath === "" && folder.history !== null ? folder.history.saveDirectory : ""
            saveText: qsTr("Move to Trash")
            confirmText: qsTr("Delete")
            cancelText: qsTr("Cancel")
            destructive: true
            showDontAskAgain: true
            modal: false
            focus: true
            onSaved: {
                _rememberDeleteChoice(SettingsManager.MoveToTrashWithoutAsking)
                folder._runDelete(CaptureHistoryModel.MoveToTrash)
                close()
            }
            onConfirmed: {
                _rememberDeleteChoice(SettingsManager.DeletePermanentlyWithoutAsking)
                folder._runDelete(CaptureHistoryModel.DeletePermanently)
            }
            // Follows every close, also after the two buttons above; a late one from an earlier close
            // leaves a dialog opened since alone.
            onCancelled: {
                if (!visible)
                    deleteConfirm.dismiss()
            }
        }
    }

    // The dimmed folder as one picture, so that overlapping chrome and cards dim as one.
    BoundedDimming {
        id: dimmedStage

        readonly property real _fanMargin: Theme.s(48) + Math.max(folder.expandedMaxXOffset, folder.fanLift) * 0.125

        active: folder._disabled
        level: stage.dimLevel * stage.fadeLevel
        bounds: folder._warpPlaying ? Qt.rect(0, 0, folder.width, folder.height) : _reachableBounds()

        function _reachableBounds(): rect {
            const span = folder._mirrorSpan(-_fanMargin, folder.folderWidth + folder.cardWidth
                                            + folder.expandedMaxXOffset + _fanMargin)
            const left = Math.max(0, Math.floor(folder.chromeBaseX + span.x))
            const top = Math.max(0, Math.floor(folder.chromeBaseY - folder.fanLift - _fanMargin))
            const right = Math.min(folder.width, Math.ceil(folder.chromeBaseX + span.y))
            const bottom = Math.min(folder.height, Math.ceil(folder.chromeBaseY + folder.folderHeight + _fanMargin))
            return Qt.rect(left, top, Math.max(1, right - left), Math.max(1, bottom - top))
        }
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
            model: [folder._uiHitRect, folder._hoverRect]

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
