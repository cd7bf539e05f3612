import QtQuick
import QtQuick.Shapes
import com.orvendale.annotations
import com.orvendale.components

// A counter annotation: a badge with its position among the document's counters in the middle, drawn
// as a paper sticker, a filled ellipse or an outlined one. The number follows the composition order.
Item {
    id: root

    property CounterAnnotation annotation: null
    property string annotationId: ""
    property color counterColor: annotation ? annotation.color : "#A2EAEB"
    property int counterStyle: annotation ? annotation.counterStyle : 0
    property point startPoint: annotation ? annotation.startPoint : Qt.point(0, 0)
    property point endPoint: annotation ? annotation.endPoint : Qt.point(60, 60)

    readonly property real minX: Math.min(startPoint.x, endPoint.x)
    readonly property real minY: Math.min(startPoint.y, endPoint.y)
    readonly property real maxX: Math.max(startPoint.x, endPoint.x)
    readonly property real maxY: Math.max(startPoint.y, endPoint.y)
    readonly property real centerX: (minX + maxX) / 2
    readonly property real centerY: (minY + maxY) / 2
    readonly property real radiusX: (maxX - minX) / 2
    readonly property real radiusY: (maxY - minY) / 2
    readonly property real radius: Math.min(radiusX, radiusY)
    property int displayNumber: 0
    readonly property color contrastColor: ColorUtil.isDark(counterColor) ? "#FFFFFF" : "#000000"

    function updateDisplayNumber() {
        const document = EditorSession.currentDocument
        if (annotationId === "" || !document || !document.compositionModel)
            return
        displayNumber = document.compositionModel.getCounterDisplayNumber(annotationId)
    }

    Component.onCompleted: updateDisplayNumber()
    onAnnotationIdChanged: updateDisplayNumber()

    Connections {
        target: EditorSession.currentDocument ? EditorSession.currentDocument.compositionModel : null
        function onAnnotationsChanged() { root.updateDisplayNumber() }
    }

    Connections {
        target: EditorSession
        function onCurrentDocumentChanged() { root.updateDisplayNumber() }
    }

    ShaderEffect {
        id: stickerEffect
        objectName: "stickerEffect"

        readonly property real stickerPadding: 0.15 * root.radius
        property real padding: stickerPadding / Math.max(1, width)
        property real aaWidth: Math.max(0.005, 1.5 / Math.max(1, width))
        property real rimHighlight: 0.2
        property real rimShadow: 0.3
        property real rimHighlightSoftness: 0.05
        property real rimShadowSoftness: 0.05
        // Opaque: the scene graph premultiplies colours, and the sticker ignores the colour's alpha.
        property color stickerColor: Qt.rgba(root.counterColor.r, root.counterColor.g, root.counterColor.b, 1)
        property real stickerSize: width

        visible: root.counterStyle === 0
        x: root.centerX - root.radius - stickerPadding
        y: root.centerY - root.radius - stickerPadding
        width: 2 * (root.radius + stickerPadding)
        height: width
        vertexShader: "qrc:/shaders/ui/shaders/sticker.vert.qsb"
        fragmentShader: "qrc:/shaders/ui/shaders/sticker.frag.qsb"
    }

    // Qt 6.4 has no curve renderer: the window's multisampled surface smooths the ellipse.
    Shape {
        id: circleShape
        objectName: "circleShape"
        anchors.fill: parent
        visible: root.counterStyle !== 0
        antialiasing: true
        smooth: true
        vendorExtensionsEnabled: true
        asynchronous: false

        ShapePath {
            id: mainPath
            objectName: "mainPath"
            strokeColor: root.counterColor
            strokeWidth: root.counterStyle === 2 ? Math.max(2, 0.08 * root.radius) : 0
            fillColor: root.counterStyle === 2 ? "transparent" : root.counterColor
            startX: root.centerX + root.radiusX
            startY: root.centerY

            PathArc {
                x: root.centerX - root.radiusX
                y: root.centerY
                radiusX: root.radiusX
                radiusY: root.radiusY
                direction: PathArc.Counterclockwise
            }
            PathArc {
                x: root.centerX + root.radiusX
                y: root.centerY
                radiusX: root.radiusX
                radiusY: root.radiusY
                direction: PathArc.Counterclockwise
            }
        }
    }

    Text {
        id: numberText
        objectName: "numberText"
        anchors.centerIn: parent
        anchors.horizontalCenterOffset: root.centerX - root.width / 2
        anchors.verticalCenterOffset: root.centerY - root.height / 2
        text: root.displayNumber > 0 ? String(root.displayNumber) : ""
        color: root.counterStyle === 2 ? root.counterColor : root.contrastColor
        font.pixelSize: Math.max(8, 0.85 * root.radius)
        font.weight: Font.Bold
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        renderType: Text.NativeRendering
        antialiasing: true
    }
}
