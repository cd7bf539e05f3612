pragma ComponentBehavior: Bound
import QtQuick
import com.orvendale.annotations
import com.orvendale.export
import com.orvendale.components

// The captured frame cut to the crop, spanning the whole canvas so that its own coordinates are canvas
// coordinates (the redaction renderer samples it by canvas rectangles). It also owns the opacities of the
// editor's blur backdrop: a hold and fade when a document is shown, a steady veil while the artboard is
// edited, and a short flash after the frame is turned or mirrored.
Item {
    id: root

    required property string imageUrl
    required property rect dimensions
    required property real canvasWidth
    required property real canvasHeight
    property bool blurBackgroundActive: false
    property int cornerRadius: 0
    property bool squareTopCorners: false

    property bool initialFadeComplete: false
    readonly property real blurTargetOpacity: blurBackgroundActive ? 0.7 : 0
    property real blurOpacity: initialFadeComplete ? blurTargetOpacity : 1.0
    property real flashOpacity: 0
    property bool _suppressBlurAnimation: false
    readonly property var _fadeDocument: EditorSession.currentDocument

    // The rounded crop's layer: as large as the crop, within what the GPU can hold.
    readonly property int _textureLimit: Math.max(1, GPUInfo.maxTextureSize)
    readonly property size _textureSize: Qt.size(Math.min(_textureLimit, Math.max(1, Math.ceil(imageContainer.width))),
                                                 Math.min(_textureLimit, Math.max(1, Math.ceil(imageContainer.height))))
    readonly property real _scale: Math.min(1.0, _textureLimit / Math.max(1, imageContainer.width),
                                            _textureLimit / Math.max(1, imageContainer.height))
    readonly property real _r: cornerRadius * _scale
    readonly property real _rTop: squareTopCorners ? 0 : _r
    readonly property bool _fillShown: !!_fadeDocument && _fadeDocument.backgroundEnabled === true
    // A large frame is decoded no larger than the view draws it, one halving at a time; an export draws it whole.
    readonly property size _decodeSize: {
        const capture = _fadeDocument && !ExportManager.isExporting ? _fadeDocument.captureModel : null
        if (!capture || capture.currentFrameIndex < 0)
            return Qt.size(-1, -1)
        const scale = EditorSession.viewport.zoom * EditorSession.viewport.devicePixelRatio
        return capture.frameDecodeSize(Qt.size(canvasWidth * scale, canvasHeight * scale))
    }

    // Set once created: the first values of the inputs are announced by the one creation notice.
    property bool _created: false

    function announce() {
        EditorEvents.combinedImageChanged(root)
    }

    function announceChange() {
        if (_created)
            announce()
    }

    function beginHold() {
        _suppressBlurAnimation = true
        initialFadeComplete = false
        _suppressBlurAnimation = false
        if (visible)
            initialFadeTimer.restart()
    }

    function startHoldTimer() {
        if (visible && !initialFadeComplete && !initialFadeTimer.running)
            initialFadeTimer.start()
    }

    function frameTransformed() {
        announce()
        flashAnimation.restart()
    }

    Behavior on blurOpacity {
        enabled: !root._suppressBlurAnimation
        NumberAnimation { duration: Theme.animation.verySlow; easing.type: Easing.InOutQuad }
    }

    on_FadeDocumentChanged: {
        if (_fadeDocument)
            beginHold()
    }
    onVisibleChanged: startHoldTimer()
    Component.onCompleted: {
        _created = true
        announce()
        startHoldTimer()
    }

    onDimensionsChanged: {
        if (dimensions.width > 0 && dimensions.height > 0)
            announceChange()
    }
    // What a sampler of the layer sees changes with the corners and the fill behind the frame.
    onCornerRadiusChanged: announceChange()
    onSquareTopCornersChanged: announceChange()
    on_FillShownChanged: announceChange()

    Item {
        id: imageContainer
        objectName: "imageContainer"
        x: root.dimensions.x
        y: root.dimensions.y
        width: root.dimensions.width
        height: root.dimensions.height
        clip: root.cornerRadius <= 0

        layer.enabled: root.cornerRadius > 0
        layer.smooth: true
        // A size reaches it as QSizeF, which the linter of Qt 6.4 cannot see converted to its QSize.
        // qmllint disable type compiler
        layer.textureSize: root._textureSize
        // qmllint enable type compiler
        layer.effect: ShaderEffect {
            property size size: Qt.size(imageContainer.width * root._scale, imageContainer.height * root._scale)
            property vector4d radius: Qt.vector4d(root._rTop, root._rTop, root._r, root._r)
            property rect sourceRect: Qt.rect(0, 0, 1, 1)
            vertexShader: "qrc:/shaders/ui/shaders/roundedimage.vert.qsb"
            fragmentShader: "qrc:/shaders/ui/shaders/roundedimage.frag.qsb"
        }

        Rectangle {
            objectName: "backgroundFill"
            anchors.fill: parent
            color: EditorSession.backgroundColor
            visible: root._fillShown
        }

        Image {
            id: sourceImage
            objectName: "sourceImage"
            x: -root.dimensions.x
            y: -root.dimensions.y
            width: root.canvasWidth
            height: root.canvasHeight
            source: root.imageUrl
            sourceSize.width: root._decodeSize.width
            sourceSize.height: root._decodeSize.height
            fillMode: Image.Stretch
            cache: false
            smooth: true
            mipmap: false
            asynchronous: false
            rotation: root._fadeDocument ? root._fadeDocument.frameRotation : 0
            transform: Scale {
                origin.x: sourceImage.width / 2
                origin.y: sourceImage.height / 2
                xScale: root._fadeDocument && root._fadeDocument.frameFlipX ? -1 : 1
                yScale: root._fadeDocument && root._fadeDocument.frameFlipY ? -1 : 1
            }

            onSourceChanged: {
                if (String(source) !== "")
                    root.announceChange()
            }
        }
    }

    Timer {
        id: initialFadeTimer
        interval: 300
        repeat: false
        onTriggered: root.initialFadeComplete = true
    }

    SequentialAnimation {
        id: flashAnimation
        PropertyAction { target: root; property: "flashOpacity"; value: 0.5 }
        NumberAnimation { target: root; property: "flashOpacity"; to: 0; duration: 650; easing.type: Easing.InOutQuad }
    }

    Connections {
        target: root._fadeDocument
        ignoreUnknownSignals: true

        function onFrameRotationChanged() { root.frameTransformed() }
        function onFrameFlipXChanged() { root.frameTransformed() }
        function onFrameFlipYChanged() { root.frameTransformed() }
    }
}
