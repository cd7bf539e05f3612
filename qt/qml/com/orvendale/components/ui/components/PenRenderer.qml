import QtQuick
import com.orvendale.strokerenderer

// A pen stroke: the stroke item always draws opaque, and a translucent colour is applied to the whole stroke
// through a layer of this item, which covers the stroke's bounds exactly, so overlapping segments show no
// darker joints. An opaque stroke needs no layer.
Item {
    id: penRenderer

    property var annotation: null
    readonly property color penColor: annotation ? annotation.color : "#00BFFF"

    x: strokeRenderer.strokeBounds.x
    y: strokeRenderer.strokeBounds.y
    width: strokeRenderer.strokeBounds.width
    height: strokeRenderer.strokeBounds.height
    opacity: penColor.a
    layer.enabled: penColor.a < 1.0
    layer.smooth: true

    StrokeRenderer {
        id: strokeRenderer
        x: -penRenderer.x
        y: -penRenderer.y
        annotation: penRenderer.annotation
        strokeColor: Qt.rgba(penRenderer.penColor.r, penRenderer.penColor.g, penRenderer.penColor.b, 1.0)
    }
}
