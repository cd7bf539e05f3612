import QtQuick
import com.orvendale.annotations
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
        fillMode: Image.Stretch
        smooth: true
        asynchronous: true
        mirror: root.flipX
        mirrorVertically: root.flipY

        onStatusChanged: {
            if (status === Image.Error)
                Logger.warn("MediaRenderer", "Failed to load image: " + root.imageUrl)
        }
    }

    ShaderEffectSource {
        id: imageSource
        sourceItem: mediaImage
        textureSize: Qt.size(1024, 1024)
        visible: false
    }

    ShaderEffect {
        objectName: "mediaDimOverlay"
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
