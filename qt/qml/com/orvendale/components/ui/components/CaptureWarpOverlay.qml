import QtQuick
import com.orvendale.components
import "../utils/WindowShapes.js" as WindowShapes

// The arrival of a finished capture: the captured image, a plane of 48 x 48 cells, morphs from where it was
// selected into its card's slot, over a card-coloured placeholder that fades in and pulses with it. The host
// sets every property, calls play() and drops the item on finished().
Item {
    id: overlay

    property string sourceImagePath: ""
    property rect sourceRect: Qt.rect(0, 0, 0, 0)
    // In image pixels; empty for the whole image.
    property rect nativeSourceRect: Qt.rect(0, 0, 0, 0)
    property rect targetRect: Qt.rect(0, 0, 0, 0)
    property rect cardRect: Qt.rect(0, 0, 0, 0)
    property point windowOrigin: Qt.point(0, 0)
    // 1 for the bottom-right corner, anything else for the bottom-left one.
    property int anchorCorner: 0
    property int durationMs: 500
    // Without a compositing manager a translucent pixel shows dark: the placeholder then has hard, opaque
    // edges, which the host's window mask follows, and shows only once the whole image lies on it, so that
    // no frame shows it bare; until then the image is drawn over the placeholder's colour.
    property bool opaqueEdges: false

    readonly property real _stretchEnd: 0.62
    readonly property real _bouncePeakAmplitude: 0.09
    readonly property real _clampedT: Math.max(0, Math.min(1, warp.t))
    readonly property real _bounceScale: _clampedT < _stretchEnd ? 1
        : 1 + _bouncePeakAmplitude * Math.sin(Math.PI * (_clampedT - _stretchEnd) / (1 - _stretchEnd))

    readonly property bool _crops: nativeSourceRect.width > 0 && nativeSourceRect.height > 0

    signal finished()

    // Where the image draws in this frame, a pixel in from its outline, for the host's window mask.
    function imageRows(): var {
        if (!visible)
            return []
        const origin = windowOrigin
        return CaptureWarpShape.rows(warp.t, Qt.rect(sourceRect.x - origin.x, sourceRect.y - origin.y,
                                                     sourceRect.width, sourceRect.height),
                                     Qt.rect(targetRect.x - origin.x, targetRect.y - origin.y,
                                             targetRect.width, targetRect.height), anchorCorner)
    }

    // Where the placeholder draws in this frame, a pixel short of its partly covered edges.
    function placeholderRows(): var {
        if (!visible || cardPlaceholder.opacity <= 0)
            return []
        const scale = cardPlaceholder.scale
        const w = cardPlaceholder.width * scale
        const h = cardPlaceholder.height * scale
        const left = Math.ceil(cardPlaceholder.x + (cardPlaceholder.width - w) / 2)
        const top = Math.ceil(cardPlaceholder.y + (cardPlaceholder.height - h) / 2)
        return WindowShapes.roundedRect(left, top, Math.floor(left + w) - left - 1, Math.floor(top + h) - top - 1,
                                        cardPlaceholder.radius * scale)
    }

    function play() {
        visible = true
        animator.restart()
    }

    anchors.fill: parent
    visible: false

    // At the file's own pixel size, so that nativeSourceRect counts image pixels.
    Image {
        id: srcImage
        visible: false
        cache: false
        asynchronous: false
        source: overlay.sourceImagePath
        // Frozen once the pixels are there; a later change of the image is not followed.
        onStatusChanged: {
            if (status === Image.Ready)
                croppedSrc.scheduleUpdate()
        }
    }

    // Only for a part of the image: the whole image is its own texture, and a copy of it would be drawn
    // offscreen in the first frame, on top of the upload.
    ShaderEffectSource {
        id: croppedSrc
        visible: false
        live: false
        hideSource: true
        sourceItem: overlay._crops ? srcImage : null
        sourceRect: overlay.nativeSourceRect
    }

    Rectangle {
        id: cardPlaceholder
        objectName: "cardPlaceholder"
        x: overlay.cardRect.x - overlay.windowOrigin.x
        y: overlay.cardRect.y - overlay.windowOrigin.y
        width: overlay.cardRect.width
        height: overlay.cardRect.height
        color: Theme.colors.surface
        radius: Theme.radius.sm
        border.width: 1
        border.color: overlay.opaqueEdges ? Qt.tint(color, _borderColor) : _borderColor
        antialiasing: !overlay.opaqueEdges
        opacity: overlay.opaqueEdges ? (warp.t >= overlay._stretchEnd ? 1 : 0) : _fadeIn
        transformOrigin: Item.Center
        scale: overlay._bounceScale

        readonly property color _borderColor: Qt.rgba(0.55, 0.55, 0.55, 0.6)
        readonly property real _fadeIn: Math.max(0, Math.min(1, 2 * warp.t))
    }

    ShaderEffect {
        id: warp
        objectName: "warp"

        readonly property Item source: overlay._crops ? croppedSrc : srcImage
        property real t: 0
        readonly property real staggerScale: 0.4
        readonly property point anchorUV: overlay.anchorCorner === 1 ? Qt.point(1, 1) : Qt.point(0, 1)
        readonly property point targetTopLeftPx: Qt.point(overlay.targetRect.x - overlay.windowOrigin.x - x,
                                                          overlay.targetRect.y - overlay.windowOrigin.y - y)
        readonly property size targetSizePx: Qt.size(overlay.targetRect.width, overlay.targetRect.height)
        readonly property size sizePx: Qt.size(width, height)
        // Before the placeholder shows, the landed image is drawn over its colour rather than over nothing.
        readonly property color backdrop: overlay.opaqueEdges ? cardPlaceholder.color : "transparent"

        x: overlay.sourceRect.x - overlay.windowOrigin.x
        y: overlay.sourceRect.y - overlay.windowOrigin.y
        width: overlay.sourceRect.width
        height: overlay.sourceRect.height
        mesh: GridMesh {
            resolution.width: 48
            resolution.height: 48
        }
        vertexShader: "qrc:/shaders/ui/shaders/capture_warp.vert.qsb"
        fragmentShader: "qrc:/shaders/ui/shaders/capture_warp.frag.qsb"
    }

    // OutCubic does not overshoot: the shader's phases need t within 0 to 1.
    NumberAnimation {
        id: animator
        target: warp
        property: "t"
        from: 0
        to: 1
        duration: overlay.durationMs
        easing.type: Easing.OutCubic
        onFinished: {
            overlay.visible = false
            overlay.finished()
        }
    }
}
