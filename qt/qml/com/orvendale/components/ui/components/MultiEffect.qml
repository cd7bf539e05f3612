import QtQuick
import "../shaders"

// The effect item the UI uses as a layer effect or over a hidden source: an optional blur, an alpha
// mask with a threshold, and a coloured shadow under the result. Blur amounts are fractions of blurMax
// pixels. With auto padding the shadow and the blur spread past the item instead of being clipped.
// Every shader is built with the program, so making an effect compiles nothing on the GUI thread.
Item {
    id: root

    property variant source
    property bool shadowEnabled: false
    property color shadowColor: "black"
    property real shadowBlur: 1.0
    property real shadowHorizontalOffset: 0
    property real shadowVerticalOffset: 0
    property real shadowOpacity: 1.0
    property real shadowScale: 1.0
    property bool autoPaddingEnabled: true
    property bool blurEnabled: false
    property real blur: 0.0
    property int blurMax: 32
    property bool maskEnabled: false
    property variant maskSource
    property real maskThresholdMin: 0.0
    property real maskSpreadAtMin: 0.0

    readonly property Item _content: maskEnabled ? masked : blurEnabled ? blurred.item as Item : plain

    clip: !autoPaddingEnabled

    // The shadow and the blur hold textures of their own: each is made only while used.
    Loader {
        objectName: "effectShadow"
        anchors.fill: parent
        active: root.shadowEnabled
        sourceComponent: BoundedBlur {
            x: root.shadowHorizontalOffset
            y: root.shadowVerticalOffset
            source: root._content
            colorize: true
            color: root.shadowColor
            blur: root.shadowBlur
            blurMax: root.blurMax
            opacity: root.shadowOpacity
            scale: root.shadowScale
        }
    }

    // The source as an item: the blur captures it (a layer's own texture cannot be captured), hiding it.
    ShaderEffect {
        id: plain
        anchors.fill: parent
        visible: !root.maskEnabled || root.blurEnabled
        property variant source: root.source
    }

    Loader {
        id: blurred
        objectName: "effectBlur"
        anchors.fill: parent
        active: root.blurEnabled
        sourceComponent: BoundedBlur {
            source: plain
            hideSource: true
            blur: root.blur
            blurMax: root.blurMax
            autoPaddingEnabled: root.autoPaddingEnabled
        }
    }

    // The mask samples what it cuts as a texture; the blur is an item tree, captured for it and hidden.
    ShaderEffectSource {
        id: blurredTexture
        anchors.fill: parent
        sourceItem: root.maskEnabled && root.blurEnabled ? blurred.item as Item : null
        hideSource: true
        visible: false
    }

    ShaderEffect {
        id: masked
        anchors.fill: parent
        visible: root.maskEnabled
        property variant source: root.blurEnabled ? blurredTexture : root.source
        property variant maskSource: root.maskSource
        property real threshold: root.maskThresholdMin
        property real spread: root.maskSpreadAtMin
        fragmentShader: "qrc:/shaders/ui/shaders/thresholdmask.frag.qsb"
    }
}
