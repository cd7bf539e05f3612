pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import com.orvendale.annotations
import com.orvendale.components

// The colour wheel: an upper half-disc whose left quarter picks the hue and whose right quarter picks how
// light, dark or grey the colour of that hue is. A shader draws the quarters; ColorWheelHelper computes
// the same colours on the CPU, so a pick is the colour drawn at its point. The wheel never writes
// selectedColor: it reports picks, and the host passes the colour back.
Item {
    id: root

    property color selectedColor: "#FF0000"
    // Centre of the colour dot on the drawing surface, set by the host.
    property point indicatorPosition: Qt.point(-1, -1)
    property real wheelPercentage: 0.8
    property bool hasEmittedReady: false
    // The quarter the current press started in: -1 none, 0 the hue quarter, 1 the tone quarter.
    property int activeQuarter: ColorWheelHelper.NoQuarter
    property bool isDragging: false
    property bool wasDragging: false
    property real lastKnownHue: 0.0
    readonly property real hueIndicatorPadding: 2.0
    readonly property real selectedHue: activeQuarter === ColorWheelHelper.ToneQuarter || !_hasHue
        || _wrapsAtRed(_colorHue) ? lastKnownHue : _colorHue

    signal sampleGridReady()
    signal wheelPressed()
    signal colorSelectedAtPosition(color selectedColor, point position)

    readonly property var _hsl: ColorUtil.getHsl(selectedColor)
    readonly property bool _hasHue: _hsl.s > 0
    readonly property real _colorHue: _hsl.h / 360
    readonly property real _huePaddingRadians: hueIndicatorPadding * Math.PI / 180
    readonly property real _centerX: wheelCanvas.width / 2
    readonly property real _centerY: wheelCanvas.height
    readonly property real _radius: wheelCanvas.width / 2
    readonly property real _hueAngle: 180 + hueIndicatorPadding + lastKnownHue * (90 - 2 * hueIndicatorPadding)
    readonly property bool _animated: activeQuarter === ColorWheelHelper.NoQuarter

    // The colour at a point of the drawing surface, or null off the quarters.
    function getPixelColor(x: real, y: real): var {
        return getWheelColorAt(x, y, _centerX, _centerY, _radius, selectedHue)
    }

    function getWheelColorAt(x: real, y: real, centerX: real, centerY: real, radius: real, hue: real): var {
        const colour = ColorWheelHelper.getWheelColorAt(x, y, centerX, centerY, radius, hue, _huePaddingRadians)
        return colour.valid ? colour : null
    }

    // Where a colour lies on the tone quarter for the current hue, or null.
    function getPositionForColor(colour: color): var {
        const position = ColorWheelHelper.getWheelPositionForColor(colour, _centerX, _centerY, _radius, selectedHue)
        return position.x < 0 ? null : position
    }

    // A red just past the start of the hue arc, seen while the needle stands at its end: the same red
    // across the wrap, which must not send the needle to the other end.
    function _wrapsAtRed(hue: real): bool {
        return Math.abs(hue + 1 - lastKnownHue) * 360 <= hueIndicatorPadding
    }

    // The colour's { h, s, l } in degrees and percent.
    function _hslOf(colour: color): var {
        return ColorUtil.getHsl(colour)
    }

    // Reads the colour afresh: a change handler may run before the bindings on the colour.
    function _followColorHue() {
        const hsl = _hslOf(selectedColor)
        const hue = hsl.h / 360
        if (hsl.s > 0 && !_wrapsAtRed(hue))
            lastKnownHue = hue
    }

    function _surfacePoint(x: real, y: real): point {
        return Qt.point(x - wheelCanvas.x, y - wheelCanvas.y)
    }

    function _quarterAt(p: point): int {
        return ColorWheelHelper.getQuarterAt(p.x, p.y, _centerX, _centerY, _radius, width / 2)
    }

    function _angleAt(p: point): real {
        const angle = Math.atan2(p.y - _centerY, p.x - _centerX)
        return angle < 0 ? angle + 2 * Math.PI : angle
    }

    function _inToneArc(angle: real): bool {
        return (angle >= 1.5 * Math.PI && angle <= 2 * Math.PI) || angle <= 0.01
    }

    function _pickHue(p: point) {
        const start = Math.PI + _huePaddingRadians
        const end = 1.5 * Math.PI - _huePaddingRadians
        const hue = Math.min(Math.max((_angleAt(p) - start) / (end - start), 0), 0.999)
        lastKnownHue = hue
        const hsl = _hslOf(selectedColor)
        colorSelectedAtPosition(ColorUtil.fromHsl(hue * 360, hsl.s, hsl.l, selectedColor.a), Qt.point(-1, -1))
    }

    // The point of the tone quarter nearest to p, 2 px inside its rim and above its bottom line.
    function _toneTarget(p: point): point {
        const buffer = 2
        const angle = _angleAt(p)
        if (Math.hypot(p.x - _centerX, p.y - _centerY) > _radius - buffer && _inToneArc(angle))
            return Qt.point(_centerX + (_radius - buffer) * Math.cos(angle),
                            _centerY + (_radius - buffer) * Math.sin(angle))
        if (p.x < _centerX + buffer)
            return Qt.point(_centerX + buffer, Math.min(Math.max(p.y, _centerY - _radius + buffer), _centerY - 1))
        if (p.y > _centerY - 1)
            return Qt.point(Math.min(Math.max(p.x, _centerX + buffer), _centerX + _radius - buffer), _centerY - 1)
        return p
    }

    function _pickTone(p: point) {
        const snapDistance = 4
        const white = Qt.point(_centerX + 2, _centerY)
        const black = Qt.point(_centerX + _radius, _centerY)
        let target = _toneTarget(p)
        let colour = null
        if (Math.hypot(target.x - white.x, target.y - white.y) <= snapDistance) {
            target = white
            colour = Qt.rgba(1, 1, 1, 1)
        } else if (Math.hypot(target.x - black.x, target.y - black.y) <= snapDistance) {
            target = black
            colour = Qt.rgba(0, 0, 0, 1)
        } else {
            colour = getPixelColor(target.x, target.y)
        }
        if (colour === null)
            return
        colorSelectedAtPosition(Qt.rgba(colour.r, colour.g, colour.b, selectedColor.a), target)
    }

    function updateColorFromPosition(x: real, y: real) {
        const p = _surfacePoint(x, y)
        const quarter = activeQuarter !== ColorWheelHelper.NoQuarter ? activeQuarter : _quarterAt(p)
        if (quarter === ColorWheelHelper.HueQuarter)
            _pickHue(p)
        else if (quarter === ColorWheelHelper.ToneQuarter)
            _pickTone(p)
    }

    function _endDragSession() {
        const document = EditorSession.currentDocument
        if (document && document.commandStack)
            document.commandStack.endDragSession()
    }

    implicitWidth: Theme.s(180)
    implicitHeight: Theme.s(90)

    onSelectedColorChanged: {
        if (activeQuarter !== ColorWheelHelper.ToneQuarter)
            _followColorHue()
    }
    Component.onCompleted: _followColorHue()

    // The upper half of a disc centred on the wheel's bottom edge, filled with a vertical gradient over the
    // wheel's height.
    component HalfDisc: Shape {
        id: disc

        required property real radius
        required property color topColor
        required property real middlePosition
        required property color middleColor
        required property color bottomColor

        anchors.fill: parent

        ShapePath {
            strokeColor: "transparent"
            strokeWidth: -1
            startX: disc.width / 2 - disc.radius
            startY: disc.height
            fillGradient: LinearGradient {
                x1: 0
                y1: 0
                x2: 0
                y2: disc.height
                GradientStop { position: 0; color: disc.topColor }
                GradientStop { position: disc.middlePosition; color: disc.middleColor }
                GradientStop { position: 1; color: disc.bottomColor }
            }

            PathArc {
                x: disc.width / 2 + disc.radius
                y: disc.height
                radiusX: disc.radius
                radiusY: disc.radius
            }
            PathLine {
                x: disc.width / 2 - disc.radius
                y: disc.height
            }
        }
    }

    component AnimatedFollow: NumberAnimation {
        duration: Theme.animation.fast
        easing.type: Easing.OutCubic
    }

    HalfDisc {
        objectName: "backgroundBorder"
        radius: root.width / 2
        topColor: Theme.colors.colorWheelHighlight
        middlePosition: 0.72
        middleColor: Theme.colors.colorWheelBGBorder
        bottomColor: Theme.colors.colorWheelBGBorderSubtle
    }

    HalfDisc {
        objectName: "backgroundFront"
        radius: (root.width - Theme.s(2)) / 2
        topColor: Theme.colors.colorWheelBG2
        middlePosition: 0.61
        middleColor: Theme.colors.colorWheelBG1
        bottomColor: Theme.colors.colorWheelBG
    }

    HalfDisc {
        objectName: "wheelCanvasBorder"
        radius: root.width / 2 * root.wheelPercentage + Theme.s(1)
        topColor: Theme.colors.colorWheelBG
        middlePosition: 0.72
        middleColor: Theme.colors.colorWheelBG1
        bottomColor: Theme.colors.accent
    }

    ShaderEffect {
        id: wheelCanvas
        objectName: "wheelCanvas"

        readonly property real selectedHue: root.selectedHue
        readonly property real centerX: width / 2
        readonly property real centerY: height
        readonly property real radius: width / 2
        readonly property real huePadding: root._huePaddingRadians

        width: root.width * root.wheelPercentage
        height: root.height * root.wheelPercentage
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        vertexShader: "qrc:/shaders/ui/shaders/colorwheel.vert.qsb"
        fragmentShader: "qrc:/shaders/ui/shaders/colorwheel.frag.qsb"

        Component.onCompleted: {
            if (root.hasEmittedReady)
                return
            root.hasEmittedReady = true
            root.sampleGridReady()
        }
    }

    // The needle on the hue arc. Its origin is the arc's point at the needle's angle; in the content's
    // frame -y points outward and +y toward the centre.
    Item {
        id: hueIndicator
        objectName: "hueIndicator"

        readonly property real topWidth: Theme.s(3)
        readonly property real topHeight: Theme.s(2)
        readonly property real angleRadians: root._hueAngle * Math.PI / 180

        x: wheelCanvas.x + root._centerX + Math.cos(angleRadians) * root._radius
        y: wheelCanvas.y + root._centerY + Math.sin(angleRadians) * root._radius
        rotation: root._hueAngle
        transformOrigin: Item.TopLeft

        Behavior on x { enabled: root._animated; AnimatedFollow {} }
        Behavior on y { enabled: root._animated; AnimatedFollow {} }
        Behavior on rotation { enabled: root._animated; AnimatedFollow {} }

        Item {
            rotation: 90
            transformOrigin: Item.TopLeft

            Repeater {
                objectName: "hueHandles"
                model: 6
                Rectangle {
                    required property int index
                    x: -Theme.s(3) + index * Theme.s(1)
                    y: -Theme.s(13)
                    width: Theme.s(1)
                    height: Theme.s(8)
                    color: index % 2 === 0 ? "white" : "black"
                    opacity: 0.2
                }
            }

            Shape {
                objectName: "hueIndicatorHighlight"
                ShapePath {
                    objectName: "hueIndicatorLight"
                    strokeColor: "transparent"
                    strokeWidth: -1
                    fillColor: ColorUtil.fromHsl(root.lastKnownHue * 360, 100, 85, 100)
                    startX: -hueIndicator.topWidth
                    startY: 0
                    PathLine { x: 0; y: hueIndicator.topHeight }
                    PathLine { x: 0; y: wheelCanvas.height / 2 }
                    PathLine { x: -hueIndicator.topWidth; y: 0 }
                }
                ShapePath {
                    objectName: "hueIndicatorDark"
                    strokeColor: "transparent"
                    strokeWidth: -1
                    fillColor: ColorUtil.fromHsl(root.lastKnownHue * 360, 100, 25, 100)
                    startX: hueIndicator.topWidth
                    startY: 0
                    PathLine { x: 0; y: hueIndicator.topHeight }
                    PathLine { x: 0; y: wheelCanvas.height / 2 }
                    PathLine { x: hueIndicator.topWidth; y: 0 }
                }
            }

            Shape {
                objectName: "hueIndicatorTop"
                ShapePath {
                    strokeColor: "transparent"
                    strokeWidth: -1
                    fillColor: Theme.colors.background
                    startX: -hueIndicator.topWidth
                    startY: 0
                    PathCubic {
                        x: hueIndicator.topWidth
                        y: 0
                        control1X: -0.2 * hueIndicator.topWidth
                        control1Y: -0.2 * hueIndicator.topWidth
                        control2X: 0.2 * hueIndicator.topWidth
                        control2Y: -0.2 * hueIndicator.topWidth
                    }
                    PathLine { x: 0; y: hueIndicator.topHeight }
                    PathLine { x: -hueIndicator.topWidth; y: 0 }
                }
            }
        }
    }

    ColorButton {
        id: colorIndicator
        objectName: "colorIndicator"

        width: Theme.s(17)
        height: Theme.s(17)
        x: wheelCanvas.x + root.indicatorPosition.x - width / 2
        y: wheelCanvas.y + root.indicatorPosition.y - height / 2
        enabled: false
        color: Qt.rgba(root.selectedColor.r, root.selectedColor.g, root.selectedColor.b, 1)
        showAlpha: false
        outlineColor: Theme.colors.foreground
        layer.enabled: true
        layer.effect: Theme.colors.shadowStrong

        Behavior on x { enabled: root._animated; AnimatedFollow {} }
        Behavior on y { enabled: root._animated; AnimatedFollow {} }
    }

    MouseArea {
        id: rootMouseArea
        objectName: "rootMouseArea"

        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor

        onPressed: mouse => {
            root.wheelPressed()
            root.isDragging = true
            root.wasDragging = false
            root.activeQuarter = root._quarterAt(root._surfacePoint(mouse.x, mouse.y))
        }
        onPositionChanged: mouse => {
            if (!pressed)
                return
            root.wasDragging = true
            root.updateColorFromPosition(mouse.x, mouse.y)
        }
        onReleased: mouse => {
            root.activeQuarter = ColorWheelHelper.NoQuarter
            root.isDragging = false
            root._endDragSession()
            if (!root.wasDragging)
                root.updateColorFromPosition(mouse.x, mouse.y)
        }
    }
}
