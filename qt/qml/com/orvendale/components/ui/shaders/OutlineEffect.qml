import QtQuick

// A solid silhouette of the source's alpha grown outward by outlineWidth, in one colour, with a soft
// edge one unit wide: a separable distance dilation in two passes. It draws only inside its own
// rectangle, which is the source's, and does not fade with its ancestors' opacity.
Item {
    id: root

    property var source: null
    property color outlineColor: "#000000"
    property real outlineWidth: 4.0
    property real outlineOpacity: 1.0
    property vector2d sourceSize: source ? Qt.vector2d(source.width, source.height) : Qt.vector2d(100, 100)

    readonly property bool active: visible && source !== null

    visible: source !== null
    z: -1

    ShaderEffect {
        id: horizontalPass
        objectName: "outlineHorizontalPass"
        anchors.fill: parent
        opacity: 0
        visible: root.active
        layer.enabled: root.active
        layer.smooth: true

        property var source: root.source
        property real outlineWidth: root.outlineWidth
        property vector2d sourceSize: root.sourceSize

        vertexShader: "qrc:/shaders/ui/shaders/outlinedilate_h.vert.qsb"
        fragmentShader: "qrc:/shaders/ui/shaders/outlinedilate_h.frag.qsb"
    }

    ShaderEffect {
        objectName: "outlineOutputPass"
        anchors.fill: parent

        property var source: root.active ? horizontalPass : root.source
        property real outlineWidth: root.outlineWidth
        property vector2d sourceSize: root.sourceSize
        // Straight colour: a colour property reaches the shader premultiplied, and the alpha is not used.
        property vector4d outlineColor: Qt.vector4d(root.outlineColor.r, root.outlineColor.g, root.outlineColor.b, 1)
        property real outlineOpacity: root.outlineOpacity

        vertexShader: "qrc:/shaders/ui/shaders/outlinedilate_v.vert.qsb"
        fragmentShader: "qrc:/shaders/ui/shaders/outlinedilate_v.frag.qsb"
    }
}
