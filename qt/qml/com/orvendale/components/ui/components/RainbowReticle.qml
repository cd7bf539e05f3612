import QtQuick

// A white outline and a rainbow glow around the selection with a bright spot sweeping around it once a
// second; everything outside dimmed.
Item {
    id: root

    property rect selectionBounds: Qt.rect(0, 0, 0, 0)
    property bool animating: true
    property real saturation: 1.0
    property real glowIntensity: 0.85
    property real sweepBaseBrightness: 1.0
    property real glowPadding: 15
    property real glowRadius: 10

    ShaderEffect {
        id: effect
        objectName: "reticleShader"

        property real time: 0.0
        property real glowIntensity: root.glowIntensity
        property real glowPadding: root.glowPadding
        property real glowRadius: root.glowRadius
        property real saturation: root.saturation
        property real sweepTime
        property real sweepBaseBrightness: root.sweepBaseBrightness
        property vector2d resolution: Qt.vector2d(width, height)
        property vector2d selRectPos: Qt.vector2d(root.selectionBounds.x, root.selectionBounds.y)
        property vector2d selRectSize: Qt.vector2d(root.selectionBounds.width, root.selectionBounds.height)

        anchors.fill: parent
        vertexShader: "qrc:/shaders/ui/shaders/reticleglow.vert.qsb"
        fragmentShader: "qrc:/shaders/ui/shaders/rainbowreticle.frag.qsb"

        NumberAnimation on sweepTime {
            from: 0.0
            to: 1.0
            duration: 1000
            loops: Animation.Infinite
            running: root.visible && root.animating
        }
    }
}
