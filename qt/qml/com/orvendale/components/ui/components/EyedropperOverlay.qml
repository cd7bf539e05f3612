pragma ComponentBehavior: Bound
import QtQuick
import com.orvendale.platform
import com.orvendale.components
import "../utils/WindowShapes.js" as WindowShapes

// The screen eyedropper: while EditorSession.eyedropperActive is true, a small panel follows the pointer
// with the 7 x 7 screen points around it magnified, the centre colour as a swatch and as text; the next
// left press anywhere on screen picks the colour under the pointer and ends the eyedropper 150 ms later.
// Where the facade grabs the pointer, the press is consumed and Escape cancels; where it only watches,
// the press reaches the window beneath, and the editor's canvas ignores presses while it is active.
Window {
    id: overlay

    readonly property int _sampleRadius: 3
    readonly property int _gridExtent: 2 * _sampleRadius + 1
    readonly property int _gridCenterIndex: (_gridExtent * _gridExtent - 1) / 2
    readonly property real _sampleViewPx: Theme.s(63)
    readonly property real _cell: _sampleViewPx / _gridExtent
    property point _cursorPos: Qt.point(0, 0)
    property list<string> _gridColors: []
    property point _lastSampled: Qt.point(-1, -1)
    readonly property bool _hasSample: _gridColors.length === _gridExtent * _gridExtent
    // Without a compositing manager the card's transparent corners would show black: the window is cut
    // to the card, read again on every show.
    property bool _cutToCard: false
    // The platform facade, or whatever stands in for it; untyped so that a stand-in can take its place.
    // qmllint disable unqualified
    readonly property var _platform: typeof platformManager !== "undefined" ? platformManager : null
    // qmllint enable unqualified

    objectName: "eyedropperOverlay"
    title: qsTr("Kestrelio Color Picker")
    flags: Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.Tool | Qt.WindowDoesNotAcceptFocus
    color: "transparent"
    visible: false
    opacity: 0
    width: _sampleViewPx + Theme.spacing.sm + swatchRow.implicitWidth + 2 * Theme.spacing.lg
    height: _sampleViewPx + 2 * Theme.spacing.lg

    function _activate(): void {
        const position = _platform ? _platform.cursorPosition() : Qt.point(0, 0)
        _cursorPos = position
        _place()
        _lastSampled = Qt.point(-1, -1)
        _sampleAtCursor()
        if (_platform) {
            _platform.setGlobalMouseTrackingEnabled(overlay, true)
            _platform.setGlobalMousePressTrackingEnabled(overlay, true)
            _platform.setEyedropperCursor(overlay, true)
        }
        _prepareShow()
        visible = true
        fadeIn.restart()
    }

    function _deactivate(): void {
        visible = false
        // A pick's timer left running would end the next activation.
        deactivateTimer.stop()
        if (_platform) {
            _platform.setEyedropperCursor(overlay, false)
            _platform.setGlobalMousePressTrackingEnabled(overlay, false)
            _platform.setGlobalMouseTrackingEnabled(overlay, false)
        }
    }

    function _place(): void {
        EyedropperPlacement.movePanel(overlay, _cursorPos, Theme.s(20))
    }

    function _sample(at: point): var {
        return _platform ? _platform.sampleScreenColors(Math.round(at.x), Math.round(at.y), _sampleRadius) : []
    }

    function _sampleAtCursor(): void {
        _lastSampled = _cursorPos
        const colors = _sample(_cursorPos)
        if (colors.length === _gridExtent * _gridExtent)
            _gridColors = colors
    }

    function _throttledSample(): void {
        if (!visible || (_cursorPos.x === _lastSampled.x && _cursorPos.y === _lastSampled.y))
            return
        _sampleAtCursor()
    }

    function _pick(at: point): void {
        const colors = _sample(at)
        if (colors.length === _gridExtent * _gridExtent)
            EditorEvents.eyedropperColorPicked(colors[_gridCenterIndex])
        _gridColors = []
        deactivateTimer.restart()
    }

    // Black where the sample has no entry, as for a failed sample.
    function _cellColor(index: int): string {
        return index < _gridColors.length ? _gridColors[index] : "#000000"
    }

    // Read on every show, before the window maps: Window's visibleChanged arrives only later.
    function _prepareShow(): void {
        _cutToCard = _platform !== null && typeof _platform.isCompositingActive === "function"
            && !_platform.isCompositingActive()
        _removeNativeShadow()
    }

    function _removeNativeShadow(): void {
        if (_platform && typeof _platform.setWindowHasShadow === "function")
            _platform.setWindowHasShadow(overlay, false)
    }

    // The colour text sets the width ("—" is narrower than a colour): a panel that changes size is
    // placed again, so that it stays on the screen.
    onWidthChanged: {
        if (EditorSession.eyedropperActive)
            _place()
    }

    Connections {
        target: EditorSession

        function onEyedropperActiveChanged(): void {
            if (EditorSession.eyedropperActive)
                overlay._activate()
            else
                overlay._deactivate()
        }
    }

    Connections {
        target: overlay._platform
        enabled: EditorSession.eyedropperActive
        ignoreUnknownSignals: true

        function onGlobalMouseMoved(pos: point): void {
            overlay._cursorPos = pos
            overlay._place()
        }
        function onGlobalMousePressed(pos: point): void {
            overlay._pick(pos)
        }
        function onEyedropperCanceled(): void {
            EditorSession.eyedropperActive = false
        }
    }

    WindowMask {
        window: overlay
        active: overlay._cutToCard
        rects: WindowShapes.roundedRect(0, 0, overlay.width, overlay.height, Theme.radius.sm)
    }

    Timer {
        objectName: "eyedropperSampleTimer"
        interval: 50
        repeat: true
        running: overlay.visible
        onTriggered: overlay._throttledSample()
    }

    // On the system clock: the press it follows must not outlast the eyedropper's end, nor reach the canvas.
    WallClockTimer {
        id: deactivateTimer
        interval: 150
        onTriggered: EditorSession.eyedropperActive = false
    }

    NumberAnimation {
        id: fadeIn
        target: overlay
        property: "opacity"
        from: 0
        to: 1
        duration: 120
    }

    Rectangle {
        objectName: "eyedropperCard"
        anchors.fill: parent
        radius: Theme.radius.sm
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.border

        Row {
            anchors.centerIn: parent
            spacing: Theme.spacing.sm

            Item {
                id: magnifier
                objectName: "eyedropperMagnifier"
                width: overlay._sampleViewPx
                height: overlay._sampleViewPx
                clip: true

                Grid {
                    columns: overlay._gridExtent

                    Repeater {
                        model: overlay._gridExtent * overlay._gridExtent

                        Rectangle {
                            required property int index
                            objectName: "eyedropperCell"
                            width: overlay._cell
                            height: overlay._cell
                            color: overlay._cellColor(index)
                        }
                    }
                }

                Repeater {
                    model: overlay._gridExtent - 1

                    Rectangle {
                        required property int index
                        objectName: "eyedropperColumnLine"
                        x: Math.round((index + 1) * overlay._cell)
                        width: 1
                        height: magnifier.height
                        color: Theme.colors.border
                    }
                }

                Repeater {
                    model: overlay._gridExtent - 1

                    Rectangle {
                        required property int index
                        objectName: "eyedropperRowLine"
                        y: Math.round((index + 1) * overlay._cell)
                        width: magnifier.width
                        height: 1
                        color: Theme.colors.border
                    }
                }

                Rectangle {
                    objectName: "eyedropperCenterMarker"
                    x: Math.round(overlay._sampleRadius * overlay._cell)
                    y: Math.round(overlay._sampleRadius * overlay._cell)
                    width: Math.round(overlay._cell)
                    height: Math.round(overlay._cell)
                    color: "transparent"
                    border.width: 1
                    border.color: Theme.colors.foreground
                }

                // The view's rounded frame, over the cells it holds.
                Rectangle {
                    anchors.fill: parent
                    radius: Theme.radius.xs
                    color: "transparent"
                    border.width: 1
                    border.color: Theme.colors.border
                }
            }

            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.spacing.xs

                Row {
                    id: swatchRow
                    spacing: Theme.spacing.xs

                    Rectangle {
                        objectName: "eyedropperSwatch"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Theme.s(18)
                        height: Theme.s(18)
                        radius: Theme.radius.xs
                        border.width: 1
                        border.color: Theme.colors.border
                        color: overlay._hasSample ? overlay._cellColor(overlay._gridCenterIndex) : "#000000"
                    }

                    Text {
                        objectName: "eyedropperColorText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: overlay._hasSample ? overlay._gridColors[overlay._gridCenterIndex] : "—"
                        font: Theme.typography.labelMedium
                        color: Theme.colors.foreground
                    }
                }

                Text {
                    objectName: "eyedropperHint"
                    text: qsTr("Click to sample color")
                    font: Theme.typography.labelSmallCondensed
                    color: Theme.colors.foregroundMuted
                }
            }
        }
    }
}
