import QtQuick
import com.orvendale.components

// A gradient fill drawn by the gradient noise shader. Every gradient of the program is one of these, so
// equal settings draw equal pixels. The colours go to the shader as straight red, green, blue and alpha,
// a missing one as opaque black; a colour property would reach it premultiplied.
ShaderEffect {
    id: root

    property var colors: []
    property int colorCount: 4
    property int preset: 0
    property real radius: 0
    // The noise scale; it takes the place of the item's own scale, which stays 1.
    property real scale: 1.0
    property real warp: 1.0
    property real grain: 0.015
    property real gradientRotation: 0.0

    property size size: Qt.size(width, height)
    readonly property vector4d color0: _colorAt(0)
    readonly property vector4d color1: _colorAt(1)
    readonly property vector4d color2: _colorAt(2)
    readonly property vector4d color3: _colorAt(3)
    readonly property vector4d color4: _colorAt(4)
    readonly property vector4d color5: _colorAt(5)

    function _colorAt(i: int): vector4d {
        const colours = colors
        if (!colours || i >= colours.length)
            return Qt.vector4d(0, 0, 0, 1)
        const colour = Qt.tint(colours[i], "transparent")
        return Qt.vector4d(colour.r, colour.g, colour.b, colour.a)
    }

    vertexShader: "qrc:/shaders/ui/shaders/gradientnoise.vert.qsb"
    fragmentShader: "qrc:/shaders/ui/shaders/gradientnoise.frag.qsb"
}
