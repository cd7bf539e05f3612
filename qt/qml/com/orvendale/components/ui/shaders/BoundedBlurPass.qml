import QtQuick
import QtQuick.Window

// One level of the bounded blur's pyramid. It is never seen itself: its layer holds the pass output
// for the next level and the composite, at no more texels than targetSize or its own physical size.
ShaderEffect {
    id: root

    required property bool active
    required property var input
    required property size targetSize

    property var source: input
    property vector2d sampleOffset: Qt.vector2d(1 / Math.max(1, width), 1 / Math.max(1, height))

    opacity: 0
    visible: active
    layer.enabled: active
    layer.smooth: true
    layer.textureSize: Qt.size(Math.min(targetSize.width, Math.max(1, Math.ceil(width * Screen.devicePixelRatio))),
                               Math.min(targetSize.height, Math.max(1, Math.ceil(height * Screen.devicePixelRatio))))
    fragmentShader: "qrc:/shaders/ui/shaders/boundedblurpass.frag.qsb"
}
