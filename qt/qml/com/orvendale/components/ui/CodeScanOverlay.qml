import QtQuick
import QtQuick.Shapes
import com.orvendale.analytics
import com.orvendale.components

// The scan-codes overlay of one screen: darkens it at once, swaps in the screen's grab when it arrives,
// cuts a clear hole for every code found and lays a callout on it, and shows the screen's progress in a
// pill. It is a view of the scan session; every way out asks the shell to end the scan on all screens.
Window {
    id: scanWindow

    property int screenIndex: -1
    property rect screenGeometry: Qt.rect(0, 0, 0, 0)
    property string phase: "capturing"
    property string backdropUrl: ""
    property var results: []
    property string failureText: ""
    readonly property bool busy: phase === "capturing" || phase === "scanning"
    readonly property real nativeScale: backdrop.sourceSize.width > 0
        ? screenGeometry.width / backdrop.sourceSize.width : 1
    readonly property real _dockClearance: _computeDockClearance()
    property bool _everActivated: false
    property bool _overlapPassPending: false
    readonly property real _boxInset: Theme.spacing.xs
    readonly property real _boxRadius: Theme.radius.sm
    readonly property string _scrimPath: _buildScrimPath()

    // The shell's objects, read here only; absent when the window is loaded without the shell.
    // qmllint disable unqualified
    readonly property var session: typeof codeScanSession !== "undefined" ? codeScanSession : null
    readonly property var platform: typeof platformManager !== "undefined" ? platformManager : null
    readonly property var manager: typeof windowManager !== "undefined" ? windowManager : null
    readonly property var history: typeof codeHistoryModel !== "undefined" ? codeHistoryModel : null
    readonly property var barcodes: typeof barcodeService !== "undefined" ? barcodeService : null
    // qmllint enable unqualified
    readonly property alias keyHandler: keyHandler

    visible: false
    color: "transparent"
    flags: Qt.FramelessWindowHint | Qt.Tool | Qt.WindowStaysOnTopHint
    objectName: "codeScanOverlay"
    title: qsTr("Kestrelio Code Scan")

    function dismiss() {
        if (!visible)
            return
        if (manager)
            manager.requestCodeScanDismiss()
    }

    function updateWindowGeometry() {
        applyScreenGeometry()
    }

    function applyScreenGeometry() {
        WindowGeometry.coverScreen(scanWindow, screenIndex)
    }

    function _applyPlatformOverrides() {
        if (!platform)
            return
        platform.excludeWindowFromCapture(scanWindow)
        platform.setWindowHidesOnDeactivate(scanWindow, false)
        platform.setWindowMovable(scanWindow, false)
        platform.setWindowJoinsAllSpaces(scanWindow, true)
        platform.setWindowNonActivating(scanWindow, true)
    }

    function _computeDockClearance() {
        if (!platform || typeof platform.screenAvailableGeometry !== "function")
            return 0
        // Read so that a change of the screens' layout, and every move or resize, recomputes it.
        void platform.screenGeometryGeneration
        const placement = Qt.rect(x, y, width, height)
        const available = platform.screenAvailableGeometry(scanWindow)
        if (available.width <= 0 || available.height <= 0)
            return 0
        return Math.max(0, placement.y + placement.height - (available.y + available.height))
    }

    function _roundedRectPath(x: real, y: real, w: real, h: real, r: real): string {
        const radius = Math.max(0, Math.min(r, w / 2, h / 2))
        const arc = (dx, dy) => "a" + radius + " " + radius + " 0 0 1 " + dx + " " + dy
        return "M" + (x + radius) + " " + y
            + "h" + (w - 2 * radius) + arc(radius, radius)
            + "v" + (h - 2 * radius) + arc(-radius, radius)
            + "h" + -(w - 2 * radius) + arc(-radius, -radius)
            + "v" + -(h - 2 * radius) + arc(radius, -radius)
            + "z"
    }

    // The screen with one sub-path per code: the odd-even fill leaves each hole clear.
    function _buildScrimPath() {
        const scale = nativeScale
        let path = "M0 0H" + screenGeometry.width + "V" + screenGeometry.height + "H0Z"
        for (let i = 0; i < results.length; ++i) {
            const bounds = results[i].boundingRect
            path += _roundedRectPath(bounds.x * scale - _boxInset, bounds.y * scale - _boxInset,
                                     bounds.width * scale + 2 * _boxInset, bounds.height * scale + 2 * _boxInset,
                                     _boxRadius)
        }
        return path
    }

    function _codeRect(entry: var): rect {
        const bounds = entry.boundingRect
        const scale = nativeScale
        return Qt.rect(bounds.x * scale, bounds.y * scale, bounds.width * scale, bounds.height * scale)
    }

    function _pillText() {
        if (phase === "capturing")
            return qsTr("Capturing screen…")
        if (phase === "scanning")
            return qsTr("Scanning for codes…")
        if (phase === "failed")
            return failureText
        const count = results.length
        if (count === 0)
            return qsTr("No codes on this screen · Esc to close")
        if (count === 1) {
            const copiedHere = session !== null && session.autoCopiedScreen === screenIndex
            return copiedHere ? qsTr("1 code found · copied to clipboard · Esc to close")
                              : qsTr("1 code found · Esc to close")
        }
        return qsTr("%1 codes found · Esc to close").arg(count)
    }

    function _recordUse(action: string): void {
        let properties = {}
        properties[AnalyticsEvents.keyAction] = action
        properties[AnalyticsEvents.keySource] = "scan_overlay"
        EditorSession.recordEvent(AnalyticsEvents.barcodeScanUsed, properties)
    }

    function _recordInHistory(text: var, format: var): void {
        if (history)
            history.record(text, format)
    }

    function _copyCode(payload: string, format: var): void {
        if (barcodes)
            barcodes.copyToClipboard(payload)
        _recordInHistory(payload, format)
        _recordUse(AnalyticsEvents.valCopy)
    }

    function _openCode(target: url, text: var, format: var): void {
        _recordUse(AnalyticsEvents.valOpenUrl)
        _recordInHistory(text, format)
        Qt.openUrlExternally(target)
        dismiss()
    }

    function _intersects(a: rect, b: rect): bool {
        if (a.width <= 0 || a.height <= 0 || b.width <= 0 || b.height <= 0)
            return false
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height
    }

    // Moves cards apart vertically: each avoids the cards placed before it and every other code's box.
    function _resolveCardOverlaps() {
        const step = Theme.spacing.sm
        const topBound = 0
        const bottomBound = screenGeometry.height - _dockClearance
        const count = calloutRepeater.count
        let boxes = []
        for (let i = 0; i < count; ++i) {
            const callout = calloutRepeater.itemAt(i)
            boxes.push(callout ? callout.boxRect : Qt.rect(0, 0, 0, 0))
        }
        let placed = []
        for (let i = 0; i < count; ++i) {
            const callout = calloutRepeater.itemAt(i)
            if (!callout)
                continue
            callout.cardShiftX = 0
            callout.cardShiftY = 0
            const isClear = function() {
                const card = callout.cardRect
                for (let p = 0; p < placed.length; ++p) {
                    if (_intersects(card, placed[p]))
                        return false
                }
                for (let j = 0; j < boxes.length; ++j) {
                    if (j !== i && _intersects(card, boxes[j]))
                        return false
                }
                return true
            }
            let clear = isClear()
            if (!clear) {
                callout.cardShiftY = callout.cardBelowY - callout.cardBaseY
                clear = isClear()
            }
            for (let k = 1; !clear && k <= 40; ++k) {
                if (callout.cardBaseY - k * step < topBound)
                    break
                callout.cardShiftY = -k * step
                clear = isClear()
            }
            for (let k = 1; !clear && k <= 40; ++k) {
                if (callout.cardBaseY + k * step + callout.cardRect.height > bottomBound)
                    break
                callout.cardShiftY = k * step
                clear = isClear()
            }
            if (!clear)
                callout.cardShiftY = 0
            placed.push(callout.cardRect)
        }
    }

    function _logShown() {
        const geometry = screenGeometry
        const ratio = scanWindow.screen ? scanWindow.Screen.devicePixelRatio : "?"
        Logger.debug("CodeScan", "shown: screen " + screenIndex
                     + " geometry " + geometry.x + "," + geometry.y + " " + geometry.width + "x" + geometry.height
                     + " window " + x + "," + y + " " + width + "x" + height
                     + " dpr " + ratio)
    }

    // Hidden until its screen's grab is in; a pooled window beyond the scan's screens has no index.
    function _accepts(index: int): bool {
        return index === screenIndex
    }

    Component.onCompleted: {
        _applyPlatformOverrides()
        if (platform && typeof platform.recreateNativeWindowAfterHide === "function")
            platform.recreateNativeWindowAfterHide(scanWindow)
    }

    // A pooled window keeps no screen-sized texture between scans.
    function _reset(): void {
        phase = "capturing"
        backdropUrl = ""
        results = []
        failureText = ""
        _everActivated = false
        _overlapPassPending = false
    }

    // The window shows once its screen's grab is in: the scan's state is reset as a scan starts and as
    // the window hides.
    onVisibleChanged: {
        if (visible) {
            _everActivated = false
            _applyPlatformOverrides()
            updateWindowGeometry()
            keyHandler.forceActiveFocus()
            _logShown()
        } else {
            _reset()
        }
    }

    onActiveChanged: {
        if (active)
            _everActivated = true
        else if (visible && _everActivated)
            focusLossCheck.restart()
    }

    // The pass waits for the callouts' cards to be laid out: the window's next frame, after its layouts and
    // before it is drawn. Requests before that frame make one pass.
    onResultsChanged: {
        if (results.length > 1)
            _overlapPassPending = true
    }

    onAfterAnimating: {
        if (!_overlapPassPending)
            return
        _overlapPassPending = false
        _resolveCardOverlaps()
    }

    // Focus may only have moved to the overlay of another screen.
    Timer {
        id: focusLossCheck
        interval: 0
        onTriggered: {
            if (scanWindow.visible && !scanWindow.manager.isAnyCodeScanWindowActive())
                scanWindow.dismiss()
        }
    }

    Connections {
        target: scanWindow.session
        ignoreUnknownSignals: true

        function onActiveChanged(): void {
            if (scanWindow.session.active)
                scanWindow._reset()
        }

        function onScreenBackdropReady(index: int, url: string): void {
            if (!scanWindow._accepts(index))
                return
            scanWindow.phase = "scanning"
            scanWindow.backdropUrl = url
        }

        function onScreenResultsReady(index: int, found: var): void {
            if (!scanWindow._accepts(index))
                return
            scanWindow.phase = "done"
            scanWindow.results = found
        }

        function onScreenScanFailed(index: int, reason: string): void {
            if (!scanWindow._accepts(index))
                return
            scanWindow.phase = "failed"
            scanWindow.failureText = reason
        }
    }

    Image {
        id: backdrop
        objectName: "backdrop"
        z: 0
        width: scanWindow.screenGeometry.width
        height: scanWindow.screenGeometry.height
        visible: scanWindow.backdropUrl !== ""
        source: scanWindow.backdropUrl
        asynchronous: false
        cache: false
        fillMode: Image.Stretch
    }

    // Built anew on every show: a kept shape may not draw again after the window was hidden.
    Loader {
        id: scrim
        objectName: "scrim"
        z: 1
        anchors.fill: parent
        active: scanWindow.visible
        opacity: scanWindow.visible ? 1 : 0

        Behavior on opacity {
            NumberAnimation { duration: 220; easing.type: Easing.Linear }
        }

        sourceComponent: Shape {
            id: scrimShape
            objectName: "scrimShape"

            property string svgPath: ""

            ShapePath {
                fillRule: ShapePath.OddEvenFill
                fillColor: Qt.rgba(0, 0, 0, 0.62)
                strokeColor: "transparent"

                PathSvg {
                    path: scrimShape.svgPath
                }
            }
        }
    }

    Binding {
        target: scrim.item
        property: "svgPath"
        value: scanWindow._scrimPath
    }

    MouseArea {
        id: clickArea
        objectName: "clickArea"
        z: 2
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onClicked: scanWindow.dismiss()
    }

    Repeater {
        id: calloutRepeater
        objectName: "calloutRepeater"
        model: scanWindow.results

        BarcodeCallout {
            required property var modelData

            z: 3
            x: 0
            y: 0
            width: scanWindow.screenGeometry.width
            height: scanWindow.screenGeometry.height
            codeRect: scanWindow._codeRect(modelData)
            text: modelData.text
            format: modelData.format
            actionUrl: modelData.url
            glowEnabled: true
            clampRect: Qt.rect(0, 0, scanWindow.screenGeometry.width,
                               scanWindow.screenGeometry.height - scanWindow._dockClearance)
            onCopyRequested: payload => scanWindow._copyCode(payload, modelData.format)
            onOpenRequested: target => scanWindow._openCode(target, modelData.text, modelData.format)
        }
    }

    HintPill {
        id: pill
        objectName: "pill"
        z: 4
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: scanWindow._dockClearance + Theme.s(40)
        busy: scanWindow.busy
        text: scanWindow._pillText()
    }

    Item {
        id: keyHandler
        objectName: "keyHandler"
        z: 0
        anchors.fill: parent
        focus: true
        Keys.onPressed: event => {
            if (event.key !== Qt.Key_Escape)
                return
            event.accepted = true
            scanWindow.dismiss()
        }
    }
}
