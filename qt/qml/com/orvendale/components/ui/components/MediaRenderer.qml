import QtQuick
import com.orvendale.annotations
import com.orvendale.document
import com.orvendale.export
import com.orvendale.components

// A media annotation: its asset stretched to the annotation's box, mirrored by the flip flags, and the
// part beyond the exported rectangle mixed toward the surround colour so that the user sees it will be
// cut off. The artboard padding counts as exported and is not darkened.
Item {
    id: root

    property MediaAnnotation annotation: null
    property rect exportableBounds: Qt.rect(0, 0, 0, 0)
    property color backgroundColor: "#1a1a1a"
    property Item wrapperRef: null
    property bool flipX: false
    property bool flipY: false
    property real dimAmount: 0.8

    readonly property string assetId: annotation ? annotation.assetId : ""
    readonly property point startPoint: annotation ? annotation.startPoint : Qt.point(0, 0)
    readonly property point endPoint: annotation ? annotation.endPoint : Qt.point(100, 100)
    readonly property real minX: Math.min(startPoint.x, endPoint.x)
    readonly property real minY: Math.min(startPoint.y, endPoint.y)
    readonly property real maxX: Math.max(startPoint.x, endPoint.x)
    readonly property real maxY: Math.max(startPoint.y, endPoint.y)
    readonly property real boundsWidth: maxX - minX
    readonly property real boundsHeight: maxY - minY
    readonly property string imageUrl: assetId === "" ? "" : "image://media/" + assetId
    readonly property AssetManager _assets: EditorSession.currentDocument ? EditorSession.currentDocument.assetManager : null
    // Decoded no larger than the view draws it, one halving of the asset at a time; an export draws it whole.
    readonly property size _decodeSize: _assets && assetId !== ""
        ? _assets.decodeSize(assetId, Qt.size(boundsWidth * EditorSession.viewport.zoom,
                                              boundsHeight * EditorSession.viewport.zoom))
        : Qt.size(-1, -1)
    readonly property real rotationRad: {
        const transform = wrapperRef ? wrapperRef.annotationTransform : null
        return transform ? Math.atan2(transform.m12, transform.m11) : 0
    }
    readonly property real wrapperX: wrapperRef ? wrapperRef.x : 0
    readonly property real wrapperY: wrapperRef ? wrapperRef.y : 0

    Image {
        id: mediaImage
        objectName: "mediaImage"
        x: root.minX
        y: root.minY
        width: root.boundsWidth
        height: root.boundsHeight
        source: root.imageUrl
        sourceSize.width: root._decodeSize.width
        sourceSize.height: root._decodeSize.height
        fillMode: Image.Stretch
        smooth: true
        asynchronous: true
        mirror: root.flipX
        mirrorVertically: root.flipY
        visible: !exportImage.visible

        onStatusChanged: {
            if (status === Image.Error)
                Logger.warn("MediaRenderer", "Failed to load image: " + Logger.quoted(root.imageUrl))
        }
    }

    // The whole asset while an export renders, loaded at once so that the render after it finds it ready.
    Image {
        id: exportImage
        objectName: "mediaExportImage"
        x: root.minX
        y: root.minY
        width: root.boundsWidth
        height: root.boundsHeight
        source: ExportManager.isExporting ? root.imageUrl : ""
        fillMode: Image.Stretch
        smooth: true
        asynchronous: false
        cache: false
        mirror: root.flipX
        mirrorVertically: root.flipY
        visible: status === Image.Ready
    }

    // Only a loaded image has a texture: a document's images that are left out hold none.
    ShaderEffectSource {
        id: imageSource
        sourceItem: mediaImage.status === Image.Ready ? mediaImage : null
        // As large as the image is drawn, up to 1024 pixels on a side.
        textureSize.width: root._decodeSize.width > 0 ? Math.min(1024, root._decodeSize.width) : 1024
        textureSize.height: root._decodeSize.height > 0 ? Math.min(1024, root._decodeSize.height) : 1024
        visible: false
    }

    ShaderEffect {
        objectName: "mediaDimOverlay"
        visible: mediaImage.status === Image.Ready
        x: root.minX
        y: root.minY
        width: root.boundsWidth
        height: root.boundsHeight

        property var source: imageSource
        property vector4d artboard: Qt.vector4d(root.exportableBounds.x, root.exportableBounds.y,
                                                root.exportableBounds.width, root.exportableBounds.height)
        property vector2d wrapperPos: Qt.vector2d(root.wrapperX, root.wrapperY)
        property real rotationRad: root.rotationRad
        property vector4d mediaBounds: Qt.vector4d(root.minX, root.minY, root.boundsWidth, root.boundsHeight)
        property vector4d bgColor: Qt.vector4d(root.backgroundColor.r, root.backgroundColor.g,
                                               root.backgroundColor.b, root.backgroundColor.a)
        property real dimAmount: root.dimAmount
        property real padding1: 0.0
        property vector3d padding2: Qt.vector3d(0, 0, 0)

        vertexShader: "qrc:/shaders/ui/shaders/mediaclip.vert.qsb"
        fragmentShader: "qrc:/shaders/ui/shaders/mediaclip.frag.qsb"
    }
}
