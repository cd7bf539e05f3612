import QtQuick
import com.orvendale.annotations
import com.orvendale.components
import "../shaders"

// A redaction: the captured-image layer under the annotation's box, pixelated, blurred or filled black.
// Only that layer is sampled, by canvas rectangles, so other annotations and the spotlight darkening are
// never redacted. The samples are not live: they are grabbed again on every change of the region or the
// effect and after the layer announces a change.
Item {
    id: root

    property RedactAnnotation annotation: null
    property string annotationId: ""
    property Item wrapperRef: null
    property rect exportableBounds: Qt.rect(0, 0, 0, 0)
    property rect dimensions: Qt.rect(0, 0, 0, 0)

    readonly property real localMinX: annotation ? Math.min(annotation.startPoint.x, annotation.endPoint.x) : 0
    readonly property real localMinY: annotation ? Math.min(annotation.startPoint.y, annotation.endPoint.y) : 0
    readonly property real rectWidth: annotation ? Math.max(1, Math.abs(annotation.endPoint.x - annotation.startPoint.x)) : 1
    readonly property real rectHeight: annotation ? Math.max(1, Math.abs(annotation.endPoint.y - annotation.startPoint.y)) : 1
    readonly property Item sourceImage: EditorSession.combinedImageItem
    readonly property real wrapperX: wrapperRef ? wrapperRef.x : 0
    readonly property real wrapperY: wrapperRef ? wrapperRef.y : 0
    readonly property real srcX: wrapperX + localMinX
    readonly property real srcY: wrapperY + localMinY
    readonly property rect sourceRect: Qt.rect(srcX, srcY, rectWidth, rectHeight)
    readonly property int effectType: annotation ? annotation.effectType : 0
    // Both follow the region as well as the intensity, so that the default hides text of any size.
    readonly property real blockSize: annotation ? annotation.blockSize : 34
    readonly property real blurSigma: annotation ? annotation.blurSigma : 0
    readonly property size _texels: Qt.size(rectWidth, rectHeight)

    function scheduleSourceUpdates() {
        if (imageSource.sourceItem)
            imageSource.scheduleUpdate()
        if (blurImageSource.sourceItem)
            blurImageSource.scheduleUpdate()
    }

    onWrapperXChanged: scheduleSourceUpdates()
    onWrapperYChanged: scheduleSourceUpdates()
    onLocalMinXChanged: scheduleSourceUpdates()
    onLocalMinYChanged: scheduleSourceUpdates()
    onRectWidthChanged: scheduleSourceUpdates()
    onRectHeightChanged: scheduleSourceUpdates()
    onSourceRectChanged: scheduleSourceUpdates()
    onEffectTypeChanged: scheduleSourceUpdates()

    onAnnotationChanged: {
        if (sourceImage)
            nextTurn.schedule(() => root.scheduleSourceUpdates())
    }

    Component.onCompleted: {
        if (sourceImage)
            nextTurn.schedule(() => root.scheduleSourceUpdates())
    }

    NextTurnCall { id: nextTurn }

    Connections {
        target: EditorEvents
        // Deferred so that the session has stored the announced item before the grab is scheduled.
        function onCombinedImageChanged(combinedImage: var): void {
            if (root.sourceImage)
                nextTurn.schedule(() => root.scheduleSourceUpdates())
        }
    }

    ShaderEffectSource {
        id: imageSource
        objectName: "redactImageSource"
        sourceItem: root.sourceImage
        sourceRect: root.sourceRect
        // A size reaches it as QSizeF, which the linter of Qt 6.4 cannot see converted to its QSize.
        // qmllint disable type compiler
        textureSize: Qt.size(root.rectWidth, root.rectHeight)
        // qmllint enable type compiler
        live: false
        visible: false
        recursive: false
        hideSource: false
    }

    ShaderEffect {
        id: shaderEffect
        objectName: "redactShaderEffect"

        property var source: imageSource
        property int effectType: root.effectType
        property real blockSize: root.blockSize
        property size regionSize: Qt.size(root.rectWidth, root.rectHeight)
        property point regionOffset: Qt.point(root.srcX, root.srcY)
        readonly property color secureColor: Qt.rgba(0, 0, 0, 1)
        property vector4d exportableBounds: Qt.vector4d(root.exportableBounds.x, root.exportableBounds.y,
                                                        root.exportableBounds.width, root.exportableBounds.height)
        property vector4d cropBounds: Qt.vector4d(root.dimensions.x, root.dimensions.y,
                                                  root.dimensions.width, root.dimensions.height)

        x: root.localMinX
        y: root.localMinY
        width: root.rectWidth
        height: root.rectHeight
        visible: root.sourceImage !== null && root.effectType !== 1
        vertexShader: "qrc:/shaders/ui/shaders/redact.vert.qsb"
        fragmentShader: "qrc:/shaders/ui/shaders/redact.frag.qsb"
    }

    Item {
        id: blurContainer
        objectName: "redactBlurContainer"
        x: root.localMinX
        y: root.localMinY
        width: root.rectWidth
        height: root.rectHeight
        visible: root.sourceImage !== null && root.effectType === 1
        clip: true

        ShaderEffectSource {
            id: blurImageSource
            objectName: "redactBlurSource"
            anchors.fill: parent
            sourceItem: root.sourceImage
            sourceRect: root.sourceRect
            // A size reaches it as QSizeF, which the linter of Qt 6.4 cannot see converted to its QSize.
            // qmllint disable type compiler
            textureSize: root._texels
            // qmllint enable type compiler
            wrapMode: ShaderEffectSource.ClampToEdge
            mipmap: true
            live: false
            visible: false
        }

        RedactBlurPass {
            id: horizontalBlur
            anchors.fill: parent
            visible: blurContainer.visible
            input: blurImageSource
            texels: root._texels
            sigma: root.blurSigma
            vertical: false
        }

        RedactBlurPass {
            id: verticalBlur
            anchors.fill: parent
            visible: blurContainer.visible
            input: horizontalBlur
            texels: root._texels
            sigma: root.blurSigma
            vertical: true
        }

        ShaderEffect {
            objectName: "redactBlurEffect"
            anchors.fill: parent
            property var source: verticalBlur
            property var originalSource: blurImageSource
            fragmentShader: "qrc:/shaders/ui/shaders/redactblur.frag.qsb"
        }
    }
}
