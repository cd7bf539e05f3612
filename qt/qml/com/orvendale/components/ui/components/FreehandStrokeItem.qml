import QtQuick
import QtQuick.Window
import com.orvendale.annotations
import com.orvendale.export
import com.orvendale.strokerenderer
import com.orvendale.components

// A freehand stroke: the stroke item always draws opaque, and a translucent colour is applied to the whole
// stroke through a layer of this item, which covers the stroke's bounds exactly, so overlapping segments show
// no darker joints. An opaque stroke needs no layer.
// While the stroke is being drawn, its settled segments are drawn once into a texture of the scale and
// sample count of the surface they land on (this item's layer, or the multisampled window at the view's
// zoom), so that only the tail is drawn again for each new point. Exports and thumbnails are grabbed from
// the whole stroke, never from the texture.
Item {
    id: root

    property FreehandAnnotation annotation: null
    property string annotationId: ""
    property color defaultColor: "black"
    readonly property color strokeColor: annotation ? annotation.color : defaultColor
    readonly property bool beingDrawn: !!annotation && annotationId !== ""
        && EditorSession.drawing.activeCreatingAnnotationId === annotationId
    readonly property bool translucent: strokeColor.a < 1.0
    readonly property bool _grabbing: ExportManager.isExporting
        || (!!EditorSession.currentDocument && EditorSession.currentDocument.isCapturingThumbnail === true)

    readonly property real _settledScale: (translucent ? 1 : EditorSession.viewport.zoom) * Screen.devicePixelRatio
    readonly property size _settledTextureSize: Qt.size(Math.ceil(strokeRenderer.settledBounds.width * _settledScale),
                                                        Math.ceil(strokeRenderer.settledBounds.height * _settledScale))

    x: strokeRenderer.strokeBounds.x
    y: strokeRenderer.strokeBounds.y
    width: strokeRenderer.strokeBounds.width
    height: strokeRenderer.strokeBounds.height
    opacity: strokeColor.a
    layer.enabled: translucent
    layer.smooth: true

    StrokeSettledPart {
        id: settledPart
        objectName: "settledPart"
        x: strokeRenderer.x + strokeRenderer.settledBounds.x
        y: strokeRenderer.y + strokeRenderer.settledBounds.y
        width: strokeRenderer.settledBounds.width
        height: strokeRenderer.settledBounds.height
        stroke: strokeRenderer
        visible: strokeRenderer.tailOnly
        layer.enabled: visible
        // A size reaches it as QSizeF, which the linter of Qt 6.4 cannot see converted to its QSize.
        // qmllint disable type compiler
        layer.textureSize: root._settledTextureSize
        // qmllint enable type compiler
        layer.samples: root.translucent ? 0 : settledPart.surfaceSamples
        layer.smooth: true
    }

    StrokeRenderer {
        id: strokeRenderer
        objectName: "strokeRenderer"
        x: -root.x
        y: -root.y
        annotation: root.annotation
        strokeColor: Qt.rgba(root.strokeColor.r, root.strokeColor.g, root.strokeColor.b, 1.0)
        tailOnly: root.beingDrawn && !root._grabbing && settledVertexCount > 0
            && Math.max(root._settledTextureSize.width, root._settledTextureSize.height) <= GPUInfo.maxTextureSize
    }
}
