import QtQuick

// Frosted glass around `selectionBounds`: the picture of `sourceItem` blurred, bent towards the selection's
// centre near its edge, grained and faded out 200 px from it. The selection stays clear and gets no outline.
// `sourceItem` must cover exactly this item's rectangle; it may itself be hidden.
Item {
    id: root

    property rect selectionBounds: Qt.rect(0, 0, 0, 0)
    property Item sourceItem: null

    ShaderEffectSource {
        id: glassTexture
        sourceItem: root.sourceItem
        mipmap: true
    }

    ShaderEffect {
        objectName: "reticleShader"
        anchors.fill: parent

        readonly property ShaderEffectSource source: glassTexture
        readonly property vector2d resolution: Qt.vector2d(root.width, root.height)
        readonly property vector2d selRectPos: Qt.vector2d(root.selectionBounds.x, root.selectionBounds.y)
        readonly property vector2d selRectSize: Qt.vector2d(root.selectionBounds.width, root.selectionBounds.height)

        vertexShader: "qrc:/shaders/ui/shaders/glassreticle.vert.qsb"
        fragmentShader: "qrc:/shaders/ui/shaders/glassreticle.frag.qsb"
    }
}
