import QtQuick

// Qt 6.4 resolves a multisampled layer or item grab only inside the scissor of its last draw, so a texture
// whose last item is clipped keeps stale pixels everywhere outside that clip. Drawn last (above everything
// else in what the texture shows), this blank, unclipped draw makes the whole texture resolve.
ShaderEffect {
    width: 1
    height: 1
    fragmentShader: "qrc:/shaders/ui/shaders/blank.frag.qsb"
}
