import QtQuick
import "BlurLevels.js" as BlurLevels

// A soft, optionally tinted copy of another item (a sibling placed over the same rectangle) drawn in one
// pass: the item is captured once with a transparent margin and a mipmap chain, and the pass blends the
// capture with five levels read from the chain, each with four taps, by the bounded blur's weights, so it
// looks as the bounded blur does from one capture instead of a texture for every level. The capture
// holds no finer detail than the blur leaves (an eighth of its reach), and at most textureSize texels
// a side. The composite reaches `padding` beyond the item on every side and is kept in a layer of half
// the capture's texels a side, so that a frame which only moves it samples one texture: the blurred
// picture loses little at that size, and a document may hold thousands of shadows. With `live` off the
// capture keeps its picture until refresh() asks for a new one.
Item {
    id: root

    property Item source: null
    property bool live: true
    property real blur: 1
    property real blurMax: 64
    property bool colorize: false
    property color color: "black"
    property size textureSize: Qt.size(Math.min(1024, Math.max(1, Math.ceil(width))),
                                       Math.min(1024, Math.max(1, Math.ceil(height))))

    readonly property bool active: visible && source !== null && width > 0 && height > 0
    readonly property bool blurActive: active && blur > 0 && blurMax > 0
    readonly property real padding: Math.max(0, blurMax)
    readonly property real paddedWidth: width + 2 * padding
    readonly property real paddedHeight: height + 2 * padding
    // w0 weighs the capture, w1 to w5 the levels.
    readonly property var weights: BlurLevels.weights(blur, blurMax)
    // The finest detail the blurred picture keeps, in item pixels; 0 for a sharp copy.
    readonly property real detail: blurActive ? BlurLevels.detail(blur, blurMax) : 0
    readonly property size captureSize: Qt.size(BlurLevels.captureSide(textureSize.width, paddedWidth, detail),
                                                BlurLevels.captureSide(textureSize.height, paddedHeight, detail))

    function refresh() {
        capture.scheduleUpdate()
    }

    ShaderEffectSource {
        id: capture
        objectName: "mipmapBlurSource"
        width: root.paddedWidth
        height: root.paddedHeight
        sourceItem: root.active ? root.source : null
        sourceRect: Qt.rect(-root.padding, -root.padding, root.paddedWidth, root.paddedHeight)
        // A size reaches it as QSizeF, which the linter of Qt 6.4 cannot see converted to its QSize.
        // qmllint disable type compiler
        textureSize: root.captureSize
        // qmllint enable type compiler
        mipmap: root.blurActive
        live: root.live
        smooth: true
        visible: false
    }

    ShaderEffect {
        objectName: "mipmapBlurComposite"
        layer.enabled: root.blurActive
        layer.smooth: true
        // A QSizeF again, as for the capture.
        // qmllint disable type compiler
        layer.textureSize: Qt.size(Math.ceil(root.captureSize.width / 2), Math.ceil(root.captureSize.height / 2))
        // qmllint enable type compiler
        x: -root.padding
        y: -root.padding
        width: root.paddedWidth
        height: root.paddedHeight
        visible: root.active

        property var source: capture
        property vector4d weights1: Qt.vector4d(root.weights[0], root.weights[1], root.weights[2], root.weights[3])
        property vector2d weights2: Qt.vector2d(root.weights[4], root.weights[5])
        // One item pixel in texture coordinates, and the capture's texel in item pixels.
        property vector2d pixel: Qt.vector2d(1 / Math.max(1, root.paddedWidth), 1 / Math.max(1, root.paddedHeight))
        property real texelPixels: Math.max(root.paddedWidth / root.captureSize.width,
                                            root.paddedHeight / root.captureSize.height)
        property bool colorize: root.colorize
        property color color: root.color

        fragmentShader: "qrc:/shaders/ui/shaders/mipmapblur.frag.qsb"
    }
}
