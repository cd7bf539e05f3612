import QtQuick

// The default reticle: the selection left clear, a four-colour glow band that breathes and ripples just
// outside its border, everything beyond dimmed. Draws and animates only while `active`.
Item {
    id: root

    property rect selectionBounds: Qt.rect(0, 0, 0, 0)
    property bool active: false
    property bool animating: true
    property real saturation: 1.0
    property real glowIntensity: 1.0
    property real sweepBaseBrightness: 1.0
    property real glowPadding: 60
    property real glowRadius: 18

    ShaderEffect {
        id: effect
        objectName: "reticleShader"

        property real time
        property real glowIntensity: root.glowIntensity
        property real glowPadding: root.glowPadding
        property real glowRadius: root.glowRadius
        property real saturation: root.saturation
        property real sweepTime: 0.0
        property real sweepBaseBrightness: root.sweepBaseBrightness
        property vector2d resolution: Qt.vector2d(width, height)
        property vector2d selRectPos: Qt.vector2d(root.selectionBounds.x, root.selectionBounds.y)
        property vector2d selRectSize: Qt.vector2d(root.selectionBounds.width, root.selectionBounds.height)

        anchors.fill: parent
        visible: root.active
        vertexShader: "qrc:/shaders/ui/shaders/reticleglow.vert.qsb"
        fragmentShader: "qrc:/shaders/ui/shaders/reticleglow.frag.qsb"

        NumberAnimation on time {
            from: 0.0
            to: 12.0
            duration: 12000
            loops: Animation.Infinite
            running: root.active && root.animating
        }
    }
}
