import QtQuick
import QtQuick.Shapes
import com.orvendale.components

// Guides for the parts of spotlights that reach beyond the exported rectangle, where no darkening shows
// them. The outlines are drawn only through four disjoint strips around that rectangle, so they never
// reach an export and no piece of a half-transparent stroke is drawn twice at a seam.
Item {
    id: root

    required property rect exportableBounds

    readonly property bool hasActiveOutlines: outlineRows.anyVisible
    readonly property rect guideBounds: {
        const b = outlineRows.visibleBounds
        return hasActiveOutlines ? Qt.rect(b.x - 2, b.y - 2, b.width + 4, b.height + 4) : Qt.rect(0, 0, 0, 0)
    }
    readonly property var outsideRegions: {
        const b = guideBounds
        const e = exportableBounds
        const bx2 = b.x + b.width
        const by2 = b.y + b.height
        const left = Math.max(b.x, Math.min(bx2, e.x))
        const right = Math.max(b.x, Math.min(bx2, e.x + e.width))
        const top = Math.max(b.y, Math.min(by2, e.y))
        const bottom = Math.max(b.y, Math.min(by2, e.y + e.height))
        const empty = Qt.rect(0, 0, 0, 0)
        if (right <= left || bottom <= top)
            return [b, empty, empty, empty]
        return [Qt.rect(b.x, b.y, b.width, top - b.y),
                Qt.rect(b.x, bottom, b.width, by2 - bottom),
                Qt.rect(b.x, top, left - b.x, bottom - top),
                Qt.rect(right, top, bx2 - right, bottom - top)]
    }

    visible: hasActiveOutlines

    function findOutlineIndex(annotationId: string): int {
        return outlineRows.indexOf(annotationId)
    }

    ListModel {
        id: outlineModel
    }

    SpotlightRows {
        id: outlineRows
        model: outlineModel
        visibleRole: "outlineVisible"
    }

    Component {
        id: outlinesComponent

        Item {
            Repeater {
                model: outlineModel

                delegate: Item {
                    id: outline

                    required property real boundsX
                    required property real boundsY
                    required property real boundsWidth
                    required property real boundsHeight
                    required property real angle
                    required property int shape
                    required property bool outlineVisible

                    x: boundsX
                    y: boundsY
                    width: boundsWidth
                    height: boundsHeight
                    visible: outlineVisible
                    transform: Rotation { origin.x: 0; origin.y: 0; angle: outline.angle }

                    Shape {
                        anchors.fill: parent
                        visible: outline.shape === 1
                        opacity: 0.5
                        antialiasing: true
                        smooth: true
                        vendorExtensionsEnabled: true

                        ShapePath {
                            strokeColor: Theme.colors.accent
                            strokeWidth: 2
                            fillColor: "transparent"
                            startX: 0
                            startY: 0

                            PathLine { x: outline.width; y: 0 }
                            PathLine { x: outline.width; y: outline.height }
                            PathLine { x: 0; y: outline.height }
                            PathLine { x: 0; y: 0 }
                        }
                    }

                    Shape {
                        anchors.fill: parent
                        visible: outline.shape === 0
                        opacity: 0.5
                        antialiasing: true
                        smooth: true
                        vendorExtensionsEnabled: true

                        ShapePath {
                            strokeColor: Theme.colors.accent
                            strokeWidth: 2
                            fillColor: "transparent"

                            PathAngleArc {
                                centerX: outline.width / 2
                                centerY: outline.height / 2
                                radiusX: outline.width / 2
                                radiusY: outline.height / 2
                                startAngle: 0
                                sweepAngle: 360
                            }
                        }
                    }
                }
            }
        }
    }

    Repeater {
        objectName: "outlineClipRepeater"
        model: 4

        delegate: Item {
            id: clipItem

            required property int index
            readonly property rect region: root.outsideRegions[index]

            objectName: "outlineClip"
            x: region.x
            y: region.y
            width: region.width
            height: region.height
            visible: width > 0 && height > 0
            clip: true

            Loader {
                x: -clipItem.x
                y: -clipItem.y
                width: root.width
                height: root.height
                active: clipItem.visible
                sourceComponent: outlinesComponent
            }
        }
    }
}
