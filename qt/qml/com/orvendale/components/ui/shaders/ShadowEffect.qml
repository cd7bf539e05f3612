import QtQuick
import com.orvendale.components
import "ShadowLook.js" as ShadowLook

// The drop shadow of one annotation: its drawing blurred, tinted with the document's shadow colour and
// moved by the document's offset, turned against the annotation's rotation so that the shadow always
// falls the same way on the canvas. The caller gives it the source's geometry. One capture and one pass
// make it, at no finer detail than its blur leaves. With `live` off the shadow keeps its picture until
// refresh().
Item {
    id: root

    property Item source: null
    property real rotationAngle: 0
    property bool live: true

    readonly property var _doc: EditorSession.currentDocument
    readonly property color shadowColor: _doc ? _doc.shadowColor : "#80000000"
    readonly property real shadowBlur: _doc ? _doc.shadowBlur : 15
    readonly property real shadowOffsetX: _doc ? _doc.shadowOffsetX : 4
    readonly property real shadowOffsetY: _doc ? _doc.shadowOffsetY : 4
    readonly property size shadowTextureSize: ShadowLook.textureSize(width, height)
    readonly property real angleRad: -rotationAngle * Math.PI / 180
    readonly property real adjustedOffsetX: shadowOffsetX * Math.cos(angleRad) - shadowOffsetY * Math.sin(angleRad)
    readonly property real adjustedOffsetY: shadowOffsetX * Math.sin(angleRad) + shadowOffsetY * Math.cos(angleRad)

    function refresh() {
        blur.refresh()
    }

    MipmapBlur {
        id: blur
        objectName: "shadowBlur"
        x: root.adjustedOffsetX
        y: root.adjustedOffsetY
        width: root.width
        height: root.height
        source: root.source
        live: root.live
        colorize: true
        color: root.shadowColor
        blur: ShadowLook.blur(root.shadowBlur)
        blurMax: ShadowLook.blurMax()
        textureSize: root.shadowTextureSize
    }
}
