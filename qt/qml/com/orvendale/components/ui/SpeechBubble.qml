import QtQuick
import QtQuick.Shapes
import com.orvendale.components

// The robot's speech bubble: it types an utterance letter by letter on the animation clock, sized to the
// whole utterance before the first letter shows, and points a tail at an anchor with its body wholly on
// one side of it. Utterances carry bold, italic and link spans; a queue of steps (say, wait, call, hide)
// times them against the robot. A tap off a live link is reported, never acted on.
Item {
    id: bubble

    property point anchorPoint: Qt.point(0, 0)
    property string placement: "top"
    property real gap: Theme.s(6)
    property real topTipDx: -Theme.s(12)
    property real topTipDy: Theme.s(12)
    property real sideTipDy: Theme.s(16)
    property real minY: 0
    property real minX: Theme.s(8)
    property real maxY: 1.7976931348623157e308
    property real maxTextWidth: Theme.s(210)
    property real preferredCenterX: NaN
    property real cps: 28
    property bool sceneActive: true
    property real bgOpacity: 0.95
    readonly property color textColor: Theme.colors.accentForeground
    readonly property bool typing: typingTimer.running || _pendingText !== null

    // The robot's nodes the holder aims the tail with: the crown and the two ears.
    property QtObject _head: null
    property QtObject _earL: null
    property QtObject _earR: null

    property var _segs: []
    property string _plain: ""
    property int _shown: 0
    property var _queue: []
    property int _qi: 0
    property var _pendingText: null
    property real _motionY: 0

    readonly property real _pad: Theme.s(14)
    readonly property real _triW: Theme.s(16)
    readonly property real _triH: Theme.s(11)
    readonly property real _swooshH: Theme.s(11)
    readonly property real _edge: Theme.s(8)

    readonly property real _parentWidth: parent ? parent.width : 0
    readonly property bool _sideways: placement === "left" || placement === "right"
    readonly property bool _inLane: placement === "left" && isFinite(preferredCenterX)
    readonly property real _w: Math.ceil(meas.contentWidth) + 2 * _pad
    readonly property real _h: Math.ceil(meas.contentHeight) + 2 * _pad
    readonly property real _cy: Math.max(Theme.s(16), Math.min(_h - Theme.s(16), _h / 2))
    readonly property point _tip: _tipInParent()
    readonly property point _tipOnBody: _tipInBubble()
    readonly property real _laneRight: Math.min(_parentWidth - _edge, _tip.x - _triH)
    readonly property real _laneLeft: Math.max(minX, 2 * preferredCenterX - _laneRight)

    signal finished()
    signal tapped()

    function say(text: string): void {
        play([{ say: text }])
    }

    function play(steps: var): void {
        typingTimer.stop()
        waitTimer.stop()
        appearAnim.stop()
        hideAnim.stop()
        _pendingText = null
        _queue = steps
        _qi = 0
        _next()
    }

    function skip(): void {
        if (_pendingText !== null) {
            hideAnim.stop()
            _showPendingText()
        }
        if (typingTimer.running) {
            typingTimer.stop()
            _shown = _plain.length
            _next()
        }
    }

    function hide(): void {
        typingTimer.stop()
        waitTimer.stop()
        appearAnim.stop()
        _pendingText = null
        hideAnim.restart()
    }

    function hideNow(): void {
        appearAnim.stop()
        hideAnim.stop()
        typingTimer.stop()
        waitTimer.stop()
        _queue = []
        _qi = 0
        _pendingText = null
        opacity = 0
        _motionY = 0
    }

    function _has(step: var, key: string): bool {
        return typeof step === "object" && step !== null && key in step
    }

    function _next(): void {
        if (_qi >= _queue.length) {
            finished()
            return
        }
        const step = _queue[_qi]
        ++_qi
        if (_has(step, "say")) {
            appearAnim.stop()
            _pendingText = String(step.say)
            if (opacity > 0)
                hideAnim.restart()
            else
                _showPendingText()
        } else if (_has(step, "wait")) {
            waitTimer.interval = Math.max(1, step.wait)
            waitTimer.restart()
        } else if (_has(step, "call")) {
            step.call()
            _next()
        } else if (_has(step, "hide")) {
            hide()
        } else {
            Logger.warn("SpeechBubble", "unknown step " + JSON.stringify(step))
            _next()
        }
    }

    function _showPendingText(): void {
        _segs = _parse(_pendingText)
        _plain = _segs.map(segment => segment.t).join("")
        _shown = 0
        opacity = 0
        _motionY = -Theme.s(6)
        appearAnim.restart()
        typingTimer.interval = Math.floor(1000 / cps)
        typingTimer.restart()
        _pendingText = null
    }

    function _typeNext(): void {
        if (_shown < _plain.length)
            ++_shown
        if (_shown >= _plain.length) {
            typingTimer.stop()
            _next()
            return
        }
        const revealed = _plain.charAt(_shown - 1)
        const factor = ".!?".indexOf(revealed) >= 0 ? 6 : (revealed === "," ? 3 : 1)
        typingTimer.interval = Math.floor(1000 / cps * factor)
    }

    // Bold, italic and link spans, flat: whatever else the text holds stays characters of its segment.
    function _parse(text: string): var {
        const spans = /<b>([\s\S]*?)<\/b>|<i>([\s\S]*?)<\/i>|<a\s+href="([^"]*)"\s*>([\s\S]*?)<\/a>/g
        let segments = []
        let last = 0
        let match
        while ((match = spans.exec(text)) !== null) {
            if (match.index > last)
                segments.push({ t: text.slice(last, match.index), b: false, i: false })
            if (match[1] !== undefined)
                segments.push({ t: match[1], b: true, i: false })
            else if (match[2] !== undefined)
                segments.push({ t: match[2], b: false, i: true })
            else
                segments.push({ t: match[4], b: false, i: false, href: match[3] })
            last = spans.lastIndex
        }
        if (last < text.length)
            segments.push({ t: text.slice(last), b: false, i: false })
        return segments
    }

    function _hex(channel: real): string {
        const value = Math.round(channel * 255).toString(16)
        return value.length < 2 ? "0" + value : value
    }

    // The rich text of the first `count` visible characters: every span the builder opens is closed, and a
    // link is clickable only once its whole label shows.
    function _visibleText(count: int): string {
        let budget = count
        let result = ""
        for (const segment of _segs) {
            if (budget <= 0)
                break
            const chunk = segment.t.slice(0, budget)
            budget -= chunk.length
            let styled = chunk
            if (segment.b)
                styled = "<span style=\"font-family:'" + heavyFont.name + "';font-weight:800;\">" + styled + "</span>"
            if (segment.i)
                styled = "<i>" + styled + "</i>"
            if (segment.href !== undefined) {
                styled = chunk.length === segment.t.length
                    ? "<a href=\"" + segment.href + "\"><span style=\"color:#" + _hex(textColor.r) + _hex(textColor.g)
                      + _hex(textColor.b) + ";\">" + styled + "</span></a>"
                    : "<u>" + styled + "</u>"
            }
            result += styled
        }
        return result
    }

    function _tipInParent(): point {
        const ax = anchorPoint.x, ay = anchorPoint.y
        switch (placement) {
        case "left":
            return Qt.point(ax - gap, ay + sideTipDy)
        case "right":
            return Qt.point(ax + gap, ay + sideTipDy)
        case "caption":
            return Qt.point(ax, ay + gap)
        default:
            return Qt.point(ax + topTipDx, ay - gap + topTipDy)
        }
    }

    function _tipInBubble(): point {
        switch (placement) {
        case "left":
            return Qt.point(_w + _triH, _cy)
        case "right":
            return Qt.point(-_triH, _cy)
        case "caption":
            return Qt.point(_w / 2, 0)
        default:
            return Qt.point(_w - Theme.s(20.5), _h + _swooshH - 1)
        }
    }

    function _textWidth(): real {
        if (placement === "caption") {
            const room = Math.min(anchorPoint.x - minX, _parentWidth - _edge - anchorPoint.x)
            return Math.min(maxTextWidth, Math.max(1, 2 * room - 2 * _pad))
        }
        if (_inLane)
            return Math.min(maxTextWidth, Math.max(1, _laneRight - _laneLeft - 2 * _pad))
        return maxTextWidth
    }

    // The wedge off a side edge, in the bubble's coordinates, pointing away from the body.
    function _wedgePath(): string {
        const d = placement === "left" ? 1 : -1
        const b = placement === "left" ? _w - 1 : 1
        const along = t => b + d * _triH * t
        const across = t => _cy + _triW * t
        return `M${b} ${_cy - _triW / 2}`
            + `C${along(0.38)} ${across(-0.20)} ${along(0.80)} ${across(-0.05)} ${along(1)} ${_cy}`
            + `C${along(0.80)} ${across(0.05)} ${along(0.38)} ${across(0.20)} ${b} ${_cy + _triW / 2}Z`
    }

    x: Math.max(minX, Math.min(_parentWidth - _w - _edge,
                               _inLane ? (_laneLeft + _laneRight - _w) / 2 : _tip.x - _tipOnBody.x))
    y: Math.min(maxY - _h, Math.max(minY, _tip.y - _tipOnBody.y)) + _motionY
    z: 10
    width: _w
    height: _h
    opacity: 0

    FontLoader {
        id: heavyFont

        source: "qrc:/qt/qml/com/orvendale/components/assets/Archivo-Heavy.ttf"
    }

    PausableTimer {
        id: typingTimer

        repeat: true
        paused: typingTimer.running && !bubble.sceneActive
        onTriggered: bubble._typeNext()
    }

    PausableTimer {
        id: waitTimer

        paused: waitTimer.running && !bubble.sceneActive
        onTriggered: bubble._next()
    }

    ParallelAnimation {
        id: appearAnim

        paused: appearAnim.running && !bubble.sceneActive

        NumberAnimation {
            target: bubble
            property: "opacity"
            to: 1
            duration: 150
            easing.type: Easing.OutCubic
        }
        NumberAnimation {
            target: bubble
            property: "_motionY"
            to: 0
            duration: 150
            easing.type: Easing.OutCubic
        }
    }

    ParallelAnimation {
        id: hideAnim

        paused: hideAnim.running && !bubble.sceneActive
        onFinished: {
            if (bubble._pendingText !== null)
                bubble._showPendingText()
            else if (bubble._qi < bubble._queue.length)
                bubble._next()
        }

        NumberAnimation {
            target: bubble
            property: "opacity"
            to: 0
            duration: 100
            easing.type: Easing.OutCubic
        }
        NumberAnimation {
            target: bubble
            property: "_motionY"
            to: Theme.s(6)
            duration: 100
            easing.type: Easing.OutCubic
        }
    }

    Text {
        id: meas

        visible: false
        width: bubble._textWidth()
        textFormat: Text.RichText
        wrapMode: Text.Wrap
        font: Theme.typography.bodyMedium
        text: bubble._visibleText(bubble._plain.length)
    }

    // Body and tails as one layer, drawn opaque and then at bgOpacity, so their overlap shows no seam.
    Item {
        id: chrome

        objectName: "chrome"

        x: -bubble._triH
        width: bubble._w + 2 * bubble._triH + 1
        height: bubble._h + bubble._swooshH
        opacity: bubble.bgOpacity
        layer.enabled: true
        layer.samples: 4

        Rectangle {
            id: bg

            x: bubble._triH
            width: bubble._w
            height: bubble._h
            radius: Theme.s(12)
            color: Theme.colors.accent
        }

        Item {
            id: tail

            objectName: "tail"

            x: bubble._triH + bubble._w - Theme.s(38)
            y: bubble._h - 1
            width: Theme.s(18)
            height: Theme.s(11)
            visible: bubble.placement === "top"

            Shape {
                transform: Scale {
                    origin.x: 9
                    xScale: Theme.s(1)
                    yScale: Theme.s(1)
                }

                ShapePath {
                    strokeWidth: -1
                    strokeColor: "transparent"
                    fillColor: Theme.colors.accent
                    PathSvg {
                        path: "M17.5097 10.6778C11.1097 10.6778 1.01012 4.01112 0.0101246 0.177782C-0.389875 -0.222218 "
                              + "11.1764 0.177765 14.5097 0.177765C11.0097 5.67776 18.0097 10.6778 17.5097 10.6778Z"
                    }
                }
            }
        }

        Shape {
            id: sideTail

            objectName: "sideTail"

            x: bubble._triH
            visible: bubble._sideways

            ShapePath {
                strokeWidth: -1
                strokeColor: "transparent"
                fillColor: Theme.colors.accent
                PathSvg {
                    path: bubble._sideways ? bubble._wedgePath() : ""
                }
            }
        }
    }

    Text {
        id: label

        objectName: "label"

        x: bubble._pad
        y: bubble._pad
        width: bubble._w - 2 * bubble._pad
        textFormat: Text.RichText
        wrapMode: Text.Wrap
        font: Theme.typography.bodyMedium
        color: bubble.textColor
        text: bubble._visibleText(bubble._shown)
        // A press on a live link goes to the text and never reaches the tap handler below.
        onLinkActivated: link => Qt.openUrlExternally(link)

        HoverHandler {
            cursorShape: label.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
        }
    }

    TapHandler {
        onTapped: eventPoint => {
            if (label.linkAt(eventPoint.position.x - label.x, eventPoint.position.y - label.y) === "")
                bubble.tapped()
        }
    }
}
