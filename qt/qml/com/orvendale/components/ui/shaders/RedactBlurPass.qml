import QtQuick

// One direction of a redaction's blur. It is never seen itself: its layer, with a mipmap chain for the
// next pass, holds the result at one texel per canvas pixel.
ShaderEffect {
    id: root

    required property var input
    // The input's texels, one per canvas pixel.
    required property size texels
    // The Gaussian's standard deviation in canvas pixels; 0 passes the input on.
    required property real sigma
    required property bool vertical

    // The taps reach three deviations on either side.
    readonly property real _gap: sigma * 3 / 12

    property var source: input
    property vector2d tapStep: vertical ? Qt.vector2d(0, _gap / Math.max(1, texels.height))
                                        : Qt.vector2d(_gap / Math.max(1, texels.width), 0)
    property real tapTexels: _gap
    property real sigmaTaps: sigma > 0 ? 4 : 0

    opacity: 0
    layer.enabled: visible
    layer.mipmap: true
    layer.smooth: true
    // A size reaches it as QSizeF, which the linter of Qt 6.4 cannot see converted to its QSize.
    // qmllint disable type compiler
    layer.textureSize: texels
    // qmllint enable type compiler
    fragmentShader: "qrc:/shaders/ui/shaders/redactblurpass.frag.qsb"
}
