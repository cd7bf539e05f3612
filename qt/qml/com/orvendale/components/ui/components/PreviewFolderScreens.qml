import QtQuick
import QtQuick.Window
import com.orvendale.components

// The screen the preview folder lives on: that of the latest capture, or the one the cursor moved to
// while the folder was idle. The folder's window covers that whole screen.
Item {
    id: screens

    required property Window window
    // Untyped: the tooling's application object has no screens, the running one has.
    required property var application
    // Untyped: the facade, or a stand-in that records what the folder asks of it.
    required property var platform
    required property point globalCursor
    required property bool hasGlobalCursor
    // Whether the folder may move to the cursor's screen now, and settle after a change of scale.
    required property bool mayFollow
    required property bool maySettle

    property var captureScreen: null
    property rect captureScreenGeometry: Qt.rect(0, 0, 0, 0)
    property rect zoneScreenGeometry: Qt.rect(0, 0, 0, 0)
    property var _pendingScreen: null
    // Dips to 0 while a shown folder hops to another screen.
    property real fadeLevel: 1.0
    readonly property bool hopping: hopTransition.running

    // After every fit to the capture's screen, which can rebuild the native window.
    signal fitted()
    // Before and after a settle on a screen of another scale.
    signal settling()
    signal settled()

    // The application's screens; none while the engine is torn down.
    function _screens(): var {
        return screens.application ? screens.application.screens : []
    }

    function captureScreenOrPrimary(): var {
        if (screens.captureScreen)
            return screens.captureScreen
        const all = screens._screens()
        return all.length > 0 ? all[0] : null
    }

    // Left and top edges inclusive, right and bottom exclusive; a point on no screen counts as on the first.
    function screenAt(px: real, py: real): var {
        const all = screens._screens()
        for (let i = 0; i < all.length; ++i) {
            const s = all[i]
            const sx = s.virtualX || 0
            const sy = s.virtualY || 0
            if (px >= sx && px < sx + s.width && py >= sy && py < sy + s.height)
                return s
        }
        return all.length > 0 ? all[0] : null
    }

    function screenAtGeometry(area: rect): var {
        return screens.screenAt(area.x + area.width / 2, area.y + area.height / 2)
    }

    function screenRect(s: var): rect {
        return s ? Qt.rect(s.virtualX || 0, s.virtualY || 0, s.width, s.height) : Qt.rect(0, 0, 0, 0)
    }

    function captureScreenRect(): rect {
        return screens.screenRect(screens.captureScreenOrPrimary())
    }

    // The area of the screen the point is on.
    function areaAt(p: point): rect {
        return screens.screenRect(screens.screenAt(p.x, p.y))
    }

    function _copyScreenGeometry() {
        screens.captureScreenGeometry = screens.screenRect(screens.captureScreen)
        screens.zoneScreenGeometry = screens.captureScreenRect()
    }

    // One geometry call: separate writes would move the window through mismatched intermediate geometries.
    function fitToCaptureScreen() {
        if (screens.captureScreenOrPrimary() === null)
            return
        screens._copyScreenGeometry()
        WindowGeometry.place(screens.window, screens.captureScreenRect())
        screens.fitted()
    }

    function followCursorSoon() {
        followDebounce.restart()
    }

    function settleSoon() {
        settleTimer.restart()
    }

    // A capture takes the folder to its own screen at once.
    function cancelHop() {
        hopTransition.stop()
        screens._pendingScreen = null
    }

    function _followCursorIfIdle() {
        if (!screens.hasGlobalCursor || !screens.mayFollow)
            return
        const s = screens.screenAt(screens.globalCursor.x, screens.globalCursor.y)
        if (s === null || s === screens.captureScreen)
            return
        if (screens.window.visible) {
            screens._pendingScreen = s
            hopTransition.restart()
        } else {
            screens.captureScreen = s
            screens.fitToCaptureScreen()
        }
    }

    // Hidden and shown again rather than moved in place, so that the scene renders at the new screen's scale.
    function _hopToPendingScreen() {
        if (screens._pendingScreen === null)
            return
        screens.window.visible = false
        screens.captureScreen = screens._pendingScreen
        screens._pendingScreen = null
        screens.fitToCaptureScreen()
        screens.window.visible = true
    }

    function _settleAfterScreenChange() {
        const w = screens.window
        if (!w.visible || !screens.maySettle || screens.platform === null)
            return
        const s = screens.captureScreen
        screens.settling()
        if (s && (Math.round(w.width) !== Math.round(s.width) || Math.round(w.height) !== Math.round(s.height))) {
            Logger.debug("PreviewFolder", "hopSettle: logical size mismatch - refitting")
            screens.fitToCaptureScreen()
        }
        screens.platform.fitWindowToItsMonitorNative(w)
        screens.settled()
    }

    onCaptureScreenChanged: {
        if (screens.captureScreen)
            screens._copyScreenGeometry()
    }
    Component.onCompleted: screens._copyScreenGeometry()

    Connections {
        target: screens.captureScreen
        ignoreUnknownSignals: true

        function onWidthChanged() { screens.fitToCaptureScreen() }
        function onHeightChanged() { screens.fitToCaptureScreen() }
        function onVirtualXChanged() { screens.fitToCaptureScreen() }
        function onVirtualYChanged() { screens.fitToCaptureScreen() }
    }

    Timer {
        id: followDebounce
        interval: 60
        onTriggered: screens._followCursorIfIdle()
    }

    // Not inside the screen-change notification, which arrives in the middle of the scale change.
    Timer {
        id: settleTimer
        interval: 80
        onTriggered: screens._settleAfterScreenChange()
    }

    SequentialAnimation {
        id: hopTransition
        NumberAnimation { target: screens; property: "fadeLevel"; to: 0; duration: 70; easing.type: Easing.OutCubic }
        ScriptAction { script: screens._hopToPendingScreen() }
        NumberAnimation { target: screens; property: "fadeLevel"; to: 1; duration: 110; easing.type: Easing.InCubic }
    }
}
