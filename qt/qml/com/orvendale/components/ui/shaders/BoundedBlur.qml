import QtQuick
import "BlurLevels.js" as BlurLevels

// A soft, optionally tinted copy of another item (a sibling placed over the same rectangle): the item
// is captured with a transparent margin, blurred through five progressively softer levels and blended
// by weights that follow the blur amount. Every intermediate texture has its own per-side texel limit,
// so a large or zoomed item never allocates textures at its full device-pixel size. The composite
// reaches `padding` beyond the item on every side; it is drawn once into a layer on the capture's
// texel grid and shown from there, so a frame that only moves or scales the blur samples one texture,
// and the layer is drawn again only when the capture or a parameter changes. With `live` off the capture
// keeps its picture until refresh() asks for a new one.
Item {
    id: root

    property Item source: null
    property bool hideSource: false
    property bool live: true
    property real blur: 1
    property real blurMax: 64
    property bool autoPaddingEnabled: true
    property real brightness: 0
    property bool colorize: false
    property color color: "black"
    property size textureSize: Qt.size(Math.min(1024, Math.max(1, Math.ceil(width))),
                                       Math.min(1024, Math.max(1, Math.ceil(height))))

    readonly property bool active: visible && source !== null && width > 0 && height > 0
    readonly property bool blurActive: active && blur > 0 && blurMax > 0
    readonly property real padding: autoPaddingEnabled ? Math.max(0, blurMax) : 0
    readonly property real paddedWidth: width + 2 * padding
    readonly property real paddedHeight: height + 2 * padding
    readonly property int firstWidth: Math.max(8, Math.ceil(paddedWidth / 16) * 8)
    readonly property int firstHeight: Math.max(8, Math.ceil(paddedHeight / 16) * 8)
    readonly property size reducedSize: Qt.size(Math.max(1, Math.ceil(textureSize.width / 2)),
                                                Math.max(1, Math.ceil(textureSize.height / 2)))
    // w0 weighs the capture, w1 to w5 the levels.
    readonly property var weights: BlurLevels.weights(blur, blurMax)

    function refresh() {
        capture.scheduleUpdate()
    }

    ShaderEffectSource {
        id: capture
        objectName: "boundedBlurSource"
        width: root.paddedWidth
        height: root.paddedHeight
        sourceItem: root.active ? root.source : null
        sourceRect: Qt.rect(-root.padding, -root.padding, root.paddedWidth, root.paddedHeight)
        textureSize: root.textureSize
        hideSource: root.hideSource
        live: root.live
        smooth: true
        visible: false
    }

    BoundedBlurPass {
        id: level1
        objectName: "boundedBlurLevel1"
        active: root.blurActive
        input: capture
        targetSize: root.textureSize
        width: root.firstWidth
        height: root.firstHeight
    }

    BoundedBlurPass {
        id: level2
        objectName: "boundedBlurLevel2"
        active: root.blurActive
        input: root.blurActive ? level1 : capture
        targetSize: root.reducedSize
        width: root.firstWidth / 2
        height: root.firstHeight / 2
    }

    BoundedBlurPass {
        id: level3
        objectName: "boundedBlurLevel3"
        active: root.blurActive
        input: root.blurActive ? level2 : capture
        targetSize: root.reducedSize
        width: root.firstWidth / 4
        height: root.firstHeight / 4
    }

    BoundedBlurPass {
        id: level4
        objectName: "boundedBlurLevel4"
        active: root.blurActive
        input: root.blurActive ? level3 : capture
        targetSize: root.reducedSize
        width: root.firstWidth / 8
        height: root.firstHeight / 8
    }

    BoundedBlurPass {
        id: level5
        objectName: "boundedBlurLevel5"
        active: root.blurActive
        input: root.blurActive ? level4 : capture
        targetSize: root.reducedSize
        width: root.firstWidth / 16
        height: root.firstHeight / 16
    }

    ShaderEffect {
        objectName: "boundedBlurComposite"
        layer.enabled: root.active
        layer.smooth: true
        layer.textureSize: root.textureSize
        x: -root.padding
        y: -root.padding
        width: root.paddedWidth
        height: root.paddedHeight

        property var source: capture
        property var source1: root.blurActive ? level1 : capture
        property var source2: root.blurActive ? level2 : capture
        property var source3: root.blurActive ? level3 : capture
        property var source4: root.blurActive ? level4 : capture
        property var source5: root.blurActive ? level5 : capture
        property vector4d weights1: Qt.vector4d(root.weights[0], root.weights[1], root.weights[2], root.weights[3])
        property vector2d weights2: Qt.vector2d(root.weights[4], root.weights[5])
        property real brightness: root.brightness
        property bool colorize: root.colorize
        property color color: root.color

        fragmentShader: "qrc:/shaders/ui/shaders/boundedblur.frag.qsb"
    }
}
