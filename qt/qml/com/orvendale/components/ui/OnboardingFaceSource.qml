import QtQuick
import com.orvendale.components

// What the robot's visor emits: the face rig's artwork, squeezed into the top half of the face mesh's
// texture square and drawn as an LED dot matrix on black. Parked outside the window, still in its item
// tree, so that its layer keeps refreshing; the layer and the rig's live texture exist once `live` is set.
FocusScope {
    id: faceSource

    property bool live: false
    property bool sceneActive: true
    property real faceOffsetY: 40
    // 1 shows full dots, 0 the plain face.
    property real dotMix: 1
    readonly property FaceRig rig: faceRig
    readonly property size _layerSize: Qt.size(512, 1024)

    x: -4 * width
    y: 0
    width: 512
    height: 1024
    layer.enabled: live
    layer.textureSize: _layerSize
    layer.mipmap: true

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    // Always visible: an invisible source builds its nodes only partly. The live texture below keeps it
    // out of the direct rendering instead.
    FaceRig {
        id: faceRig
        objectName: "faceRig"
        x: 0
        y: 0
        ledColor: "white"
        expression: "neutral happy"
        sceneActive: faceSource.sceneActive
    }

    ShaderEffectSource {
        id: rigTexture
        sourceItem: faceSource.live ? faceRig : null
        hideSource: faceSource.live
        live: true
        visible: false
    }

    ShaderEffect {
        objectName: "ledPass"

        readonly property ShaderEffectSource source: rigTexture
        readonly property size gridSize: Qt.size(128, 128)
        readonly property real dotRadius: 0.5
        readonly property real softness: 0.06
        readonly property real dotMix: faceSource.dotMix

        x: 0
        y: faceSource.faceOffsetY
        width: 512
        height: 512
        visible: faceSource.live
        fragmentShader: "qrc:/shaders/ui/shaders/ledmatrix.frag.qsb"
    }
}
