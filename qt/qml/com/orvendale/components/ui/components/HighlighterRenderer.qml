import QtQuick
import com.orvendale.strokerenderer

// A highlighter stroke: the stroke item always draws opaque, and a translucent colour is applied to the whole stroke
// through a layer of this item, which covers the stroke's bounds exactly, so overlapping segments show no
// darker joints. An opaque stroke needs no layer.
Item {
    id: highlighterRenderer

    property var annotation: null
    readonly property color highlightColor: annotation ? annotation.color : "#FFF01F"

    x: strokeRenderer.strokeBounds.x
    y: strokeRenderer.strokeBounds.y
    width: strokeRenderer.strokeBounds.width
    height: strokeRenderer.strokeBounds.height
    opacity: highlightColor.a
    layer.enabled: highlightColor.a < 1.0
    layer.smooth: true

    StrokeRenderer {
        id: strokeRenderer
        x: -highlighterRenderer.x
        y: -highlighterRenderer.y
        annotation: highlighterRenderer.annotation
        strokeColor: Qt.rgba(highlighterRenderer.highlightColor.r, highlighterRenderer.highlightColor.g, highlighterRenderer.highlightColor.b, 1.0)
    }
}
