pragma ComponentBehavior: Bound
import QtQuick
import com.orvendale.annotations
import com.orvendale.document
import com.orvendale.platform
import com.orvendale.components

// Everything of the artboard beneath the captured image: the surround bake in the document's colour, the
// background fill (solid, gradient or image) with the artboard's outer corners, and the shadow that the
// crop and its chrome strip cast onto it. Placed in the exportable content, so every grab shows it; it
// keeps no state and follows the document.
Item {
    id: root

    required property Document document
    required property rect cropDimensions
    required property rect exportableBounds
    property string captureImageUrl: ""
    property bool dimmed: false
    property bool blurBackdropShowing: false

    readonly property bool bgEnabled: !!document && document.backgroundEnabled === true
    readonly property rect artboard: computeArtboard()
    readonly property int cornerRadius: document ? document.cornerRadius : 0
    readonly property int outerRadius: bgEnabled ? document.backgroundCornerRadius : 0
    readonly property var fill: document ? document.backgroundFill : null
    readonly property int fillType: fill ? fill.type : -1
    readonly property bool hasImageFill: bgEnabled && fillType === 2

    readonly property var _shadow: document ? document.artboardShadow : null
    readonly property int shadowOpacity: bgEnabled && _shadow ? _shadow.opacity : 0
    readonly property real shadowBlurPx: _shadow ? _shadow.blur : 0
    readonly property real shadowDistance: _shadow ? _shadow.distance : 0
    readonly property real shadowAngleDeg: _shadow ? _shadow.angle : 90.0
    readonly property color shadowCastColor: _shadow ? _shadow.color : "#000000"
    readonly property real _shadowAngleRad: shadowAngleDeg * Math.PI / 180
    readonly property real _shadowOffsetX: shadowDistance * Math.cos(_shadowAngleRad)
    readonly property real _shadowOffsetY: shadowDistance * Math.sin(_shadowAngleRad)
    readonly property bool shadowActive: shadowOpacity > 0 && bgEnabled && artboard.width > 0

    readonly property var _chromeIndices: document && document.windowChrome && document.windowChrome.indices
        ? document.windowChrome.indices : []
    readonly property bool _chromeActive: _chromeIndices.length > 0
    readonly property int _chromeStyle: _chromeActive ? Number(_chromeIndices[0]) : -1
    readonly property real _chromeDpr: EditorSession.viewport.devicePixelRatio || 1.0
    readonly property int _chromeHeight: _chromeActive ? Math.round((_chromeStyle === 1 ? 32 : 28) * _chromeDpr) : 0

    readonly property int presetIndex: Math.max(0, Math.min(GradientPresets.count - 1, fill ? fill.presetIndex : 0))
    readonly property var _captureModel: document ? document.captureModel : null
    // The capture's palette is read only while the Capture preset shows it.
    readonly property var _harmonizedColors: {
        const own = GradientPresets.colorsFor(GradientPresets.harmonizedIndex)
        if (presetIndex !== GradientPresets.harmonizedIndex || !_captureModel)
            return own
        const palette = _captureModel.harmonizedPalette
        return palette && palette.length >= 4 ? palette : own
    }
    readonly property var _activeColors: {
        if (presetIndex === GradientPresets.harmonizedIndex)
            return _harmonizedColors
        const stored = fill ? fill.gradientColors : null
        return stored && stored.length > 0 ? stored : GradientPresets.colorsFor(presetIndex)
    }

    // The image fill's rounded layer: as large as the artboard, within what the GPU can hold.
    readonly property int _textureLimit: Math.max(1, GPUInfo.maxTextureSize)
    readonly property size _imageTextureSize: Qt.size(Math.min(_textureLimit, Math.max(1, Math.ceil(width))),
                                                      Math.min(_textureLimit, Math.max(1, Math.ceil(height))))
    readonly property real _imageScale: Math.min(1.0, _textureLimit / Math.max(1, width),
                                                 _textureLimit / Math.max(1, height))

    readonly property bool _onArtboard: bgEnabled && artboard.width > 0

    // The stored artboard grown upward by the chrome strip, so chrome and crop stand as one block inside it.
    function computeArtboard() {
        if (!document)
            return Qt.rect(0, 0, 0, 0)
        const base = document.artboardRect
        if (base.width <= 0 || !_chromeActive)
            return Qt.rect(base.x, base.y, base.width, base.height)
        return Qt.rect(base.x, base.y - _chromeHeight, base.width, base.height + _chromeHeight)
    }

    x: _onArtboard ? artboard.x - exportableBounds.x : 0
    y: _onArtboard ? artboard.y - exportableBounds.y : 0
    width: _onArtboard ? artboard.width : (parent ? parent.width : 0)
    height: _onArtboard ? artboard.height : (parent ? parent.height : 0)

    // The surround bake: no transparent pixel in an opaque export.
    Rectangle {
        id: canvasRect
        objectName: "canvasRect"
        anchors.fill: parent
        visible: !SettingsManager.exportTransparent && !root.blurBackdropShowing
        color: root.document ? root.document.backgroundColor : "#1c1c1c"
    }

    Rectangle {
        id: solidRect
        objectName: "solidRect"
        anchors.fill: parent
        visible: root.bgEnabled && root.fillType === 0
        color: root.fill ? root.fill.solidColor : "#ffffff"
        radius: root.outerRadius
        opacity: root.dimmed ? 0.1 : 1.0

        Behavior on opacity {
            NumberAnimation { duration: Theme.animation.quick; easing.type: Easing.OutCubic }
        }
    }

    GradientNoiseFill {
        id: gradientRect
        objectName: "gradientRect"
        anchors.fill: parent
        visible: root.bgEnabled && root.fillType === 1
        opacity: root.dimmed ? 0.1 : 1.0
        radius: root.outerRadius
        preset: root.presetIndex
        colors: root._activeColors
        colorCount: root._activeColors ? root._activeColors.length : 4
        scale: root.fill ? root.fill.noiseScale : 1.0
        warp: root.fill ? root.fill.noiseIntensity : 1.0
        grain: root.fill ? root.fill.gradientGrain : 0.015
        gradientRotation: root.fill ? root.fill.gradientRotation : 0.0

        Behavior on opacity {
            NumberAnimation { duration: Theme.animation.quick; easing.type: Easing.OutCubic }
        }
    }

    Item {
        id: imageItem
        objectName: "imageItem"
        anchors.fill: parent
        visible: root.hasImageFill
        opacity: root.dimmed ? 0.1 : 1.0
        clip: !layer.enabled

        readonly property int imageMode: root.fill ? root.fill.imageMode : 0
        readonly property string assetId: root.fill ? root.fill.imageAssetId : ""

        layer.enabled: visible && root.outerRadius > 0
        layer.smooth: true
        // A size reaches it as QSizeF, which the linter of Qt 6.4 cannot see converted to its QSize.
        // qmllint disable type compiler
        layer.textureSize: root._imageTextureSize
        // qmllint enable type compiler
        layer.effect: ShaderEffect {
            property size size: Qt.size(imageItem.width * root._imageScale, imageItem.height * root._imageScale)
            property vector4d radius: Qt.vector4d(root.outerRadius * root._imageScale, root.outerRadius * root._imageScale,
                                                  root.outerRadius * root._imageScale, root.outerRadius * root._imageScale)
            property rect sourceRect: Qt.rect(0, 0, 1, 1)
            vertexShader: "qrc:/shaders/ui/shaders/roundedimage.vert.qsb"
            fragmentShader: "qrc:/shaders/ui/shaders/roundedimage.frag.qsb"
        }

        Behavior on opacity {
            NumberAnimation { duration: Theme.animation.quick; easing.type: Easing.OutCubic }
        }

        Item {
            id: blurContainer
            objectName: "blurContainer"
            anchors.fill: parent

            // The whole frame (not only the crop), unturned, or the imported image; decoded only while shown.
            Image {
                id: bgImage
                objectName: "bgImage"
                anchors.fill: parent
                source: !imageItem.visible ? ""
                    : imageItem.imageMode === 0 ? root.captureImageUrl
                    : (imageItem.imageMode === 1 && imageItem.assetId !== "" ? "image://media/" + imageItem.assetId : "")
                fillMode: Image.PreserveAspectCrop
                cache: false
                smooth: true
            }

            // The frame at the strongest blur, darkened a little; the sharp frame itself is not drawn.
            BoundedBlur {
                objectName: "imageBlur"
                anchors.fill: parent
                visible: imageItem.visible && imageItem.imageMode === 0
                source: bgImage
                hideSource: true
                blurMax: 128
                blur: 1.0
                brightness: -0.05
            }
        }
    }

    // The crop and its chrome strip, moved by the offset and blurred; only the blurred copy is drawn.
    Item {
        id: shadowRect
        objectName: "shadowRect"
        z: 0.5
        visible: root.shadowActive
        opacity: root.shadowOpacity / 100
        x: root.cropDimensions.x - root.exportableBounds.x - root.x + root._shadowOffsetX
        y: root.cropDimensions.y - root.exportableBounds.y - root.y + root._shadowOffsetY - root._chromeHeight
        width: root.cropDimensions.width
        height: root.cropDimensions.height + root._chromeHeight

        Rectangle {
            id: shadowShape
            objectName: "shadowShape"
            anchors.fill: parent
            color: root.shadowCastColor
            radius: root.cornerRadius
        }

        BoundedBlur {
            objectName: "shadowBlur"
            anchors.fill: parent
            source: shadowShape
            hideSource: true
            blurMax: 128
            blur: Math.min(1.0, root.shadowBlurPx / 128)
        }
    }
}
