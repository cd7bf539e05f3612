import QtQuick
import Qt5Compat.GraphicalEffects

// The effect item the UI uses as a layer effect or over a hidden source: an optional blur, an alpha
// mask with a threshold, and a coloured shadow under the result. Blur amounts are fractions of blurMax
// pixels. With auto padding the shadow and the blur spread past the item instead of being clipped.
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

    function _samples(radius) {
        return 2 * Math.ceil(radius) + 1
    }

    // The blurs build their shaders when they are made, on the GUI thread: each is made only while used.
    Loader {
        objectName: "effectShadow"
        anchors.fill: parent
        active: root.shadowEnabled
        sourceComponent: DropShadow {
            source: root._content
            color: root.shadowColor
            radius: root.shadowBlur * root.blurMax
            samples: root._samples(radius)
            horizontalOffset: root.shadowHorizontalOffset
            verticalOffset: root.shadowVerticalOffset
            opacity: root.shadowOpacity
            scale: root.shadowScale
            transparentBorder: root.autoPaddingEnabled
        }
    }

    ShaderEffect {
        id: plain
        anchors.fill: parent
        visible: !root.blurEnabled && !root.maskEnabled
        property variant source: root.source
    }

    Loader {
        id: blurred
        objectName: "effectBlur"
        anchors.fill: parent
        active: root.blurEnabled
        sourceComponent: GaussianBlur {
            visible: !root.maskEnabled
            source: root.source
            radius: root.blur * root.blurMax
            samples: root._samples(radius)
            transparentBorder: root.autoPaddingEnabled
        }
    }

    ThresholdMask {
        id: masked
        anchors.fill: parent
        visible: root.maskEnabled
        source: root.blurEnabled ? blurred.item as Item : root.source
        maskSource: root.maskSource
        threshold: root.maskThresholdMin
        spread: root.maskSpreadAtMin
    }
}
