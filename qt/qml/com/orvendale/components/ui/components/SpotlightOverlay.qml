pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import com.orvendale.components

// The one darkening of all spotlights over the artboard: the published boxes become white shapes in a
// single mask texture, and the document's spotlight colour covers the artboard wherever the mask is
// empty, so overlapping spotlights cut out their union and nothing is darkened twice.
Item {
    id: root

    required property var document
    required property rect dimensions
    // The capture's own corners, where nothing opaque lies beneath them: the darkening never covers a
    // transparent pixel.
    property real cornerRadius: 0
    property bool squareTopCorners: false

    readonly property bool hasActiveSpotlights: maskRows.anyVisible
    readonly property color _darkening: document ? document.spotlightColor : Qt.rgba(0, 0, 0, 0.7)

    visible: hasActiveSpotlights

    function findMaskIndex(annotationId: string): int {
        return maskRows.indexOf(annotationId)
    }

    ListModel {
        id: maskModel
    }

    SpotlightRows {
        id: maskRows
        model: maskModel
        visibleRole: "maskVisible"
    }

    Item {
        id: maskContent
        objectName: "spotlightMaskContent"
        anchors.fill: parent

        Repeater {
            model: maskModel

            delegate: Item {
                id: maskItem

                required property real boundsX
                required property real boundsY
                required property real boundsWidth
                required property real boundsHeight
                required property real angle
                required property int shape
                required property bool maskVisible

                x: boundsX - root.dimensions.x
                y: boundsY - root.dimensions.y
                width: boundsWidth
                height: boundsHeight
                visible: maskVisible
                transform: Rotation { origin.x: 0; origin.y: 0; angle: maskItem.angle }

                Rectangle {
                    anchors.fill: parent
                    visible: maskItem.shape === 1
                    color: "white"
                }

                Shape {
                    anchors.fill: parent
                    visible: maskItem.shape === 0
                    antialiasing: true
                    smooth: true
                    vendorExtensionsEnabled: true

                    ShapePath {
                        strokeColor: "transparent"
                        strokeWidth: 0
                        fillColor: "white"

                        PathAngleArc {
                            centerX: maskItem.width / 2
                            centerY: maskItem.height / 2
                            radiusX: maskItem.width / 2
                            radiusY: maskItem.height / 2
                            startAngle: 0
                            sweepAngle: 360
                        }
                    }
                }
            }
        }
    }

    ShaderEffectSource {
        id: maskSource
        objectName: "spotlightMaskSource"
        anchors.fill: parent
        sourceItem: root.hasActiveSpotlights ? maskContent : null
        live: true
        hideSource: true
        visible: false
        format: ShaderEffectSource.RGBA
        // A size reaches it as QSizeF, which the linter of Qt 6.4 cannot see converted to its QSize.
        // qmllint disable type compiler
        textureSize: Qt.size(2048, 2048)
        // qmllint enable type compiler
    }

    ShaderEffect {
        objectName: "spotlightDarkening"
        anchors.fill: parent

        property var mask: maskSource
        property color color: root._darkening
        property size size: Qt.size(width, height)
        property vector4d radius: {
            const top = root.squareTopCorners ? 0 : root.cornerRadius
            return Qt.vector4d(top, top, root.cornerRadius, root.cornerRadius)
        }

        vertexShader: "qrc:/shaders/ui/shaders/spotlightmask.vert.qsb"
        fragmentShader: "qrc:/shaders/ui/shaders/spotlightmask.frag.qsb"
    }
}
