import QtQuick
import QtQuick.Shapes
import com.orvendale.annotations
import com.orvendale.components

// The crop's and the background's edges, carried across the visible canvas of an artboard overlay into
// its guide layer.
Item {
    id: guides

    // The overlay, an Artboard: a typed property would make the two files depend on each other.
    required property var artboard

    // Reparented as one, so that the background's strips stay above the crop's.
    parent: artboard.guideLayer ? artboard.guideLayer : artboard
    z: -1

    // The crop's edges carried across the visible canvas; faint until hovered or the tool is in use.
    // With the background on they show only on a hovered edge and during a crop gesture.
    Shape {
        id: guideLines
        objectName: "guideLines"

        readonly property real hitWidth: 8 / guides.artboard._zoom
        readonly property bool hovered: leftHitArea.containsMouse || rightHitArea.containsMouse
            || topHitArea.containsMouse || bottomHitArea.containsMouse
        readonly property bool isResizing: guides.artboard.activeHandle !== EditorTypes.ResizeSource.None
        readonly property real leftLineOpacity: _lineOpacity(leftHitArea.containsMouse)
        readonly property real rightLineOpacity: _lineOpacity(rightHitArea.containsMouse)
        readonly property real topLineOpacity: _lineOpacity(topHitArea.containsMouse)
        readonly property real bottomLineOpacity: _lineOpacity(bottomHitArea.containsMouse)
        readonly property real _left: guides.artboard.dimensions.x - guides.artboard.viewportLeft
        readonly property real _right: guides.artboard.dimensions.x + guides.artboard.dimensions.width
            - guides.artboard.viewportLeft
        readonly property real _top: guides.artboard.dimensions.y - guides.artboard.viewportTop
        readonly property real _bottom: guides.artboard.dimensions.y + guides.artboard.dimensions.height
            - guides.artboard.viewportTop

        function _lineOpacity(lineHovered: var): var {
            if (!guides.artboard.backgroundEnabled)
                return 1.0
            return isResizing || lineHovered ? 0.25 : 0
        }

        function _lineColor(c: var, alpha: var): var {
            return Qt.rgba(c.r, c.g, c.b, alpha)
        }

        x: guides.artboard.viewportLeft - guides.artboard.dimensions.x
        y: guides.artboard.viewportTop - guides.artboard.dimensions.y
        width: guides.artboard.viewportRight - guides.artboard.viewportLeft
        height: guides.artboard.viewportBottom - guides.artboard.viewportTop
        z: -1
        visible: guides.artboard.visible && guides.artboard.hasValidDimensions
        opacity: guides.artboard.backgroundEnabled ? 1.0
            : guides.artboard._artboardUIActive ? 0.8 : hovered ? 0.25 : 0.15
        Behavior on opacity {
            NumberAnimation { duration: Theme.animation.fast; easing.type: Easing.OutQuad }
        }

        GuideLine {
            strokeWidth: guides.artboard.strokeWidth
            strokeColor: guideLines._lineColor(guides.artboard.leftStrokeColor, guideLines.leftLineOpacity)
            x1: guideLines._left; y1: 0; x2: guideLines._left; y2: guideLines.height
        }
        GuideLine {
            strokeWidth: guides.artboard.strokeWidth
            strokeColor: guideLines._lineColor(guides.artboard.rightStrokeColor, guideLines.rightLineOpacity)
            x1: guideLines._right; y1: 0; x2: guideLines._right; y2: guideLines.height
        }
        GuideLine {
            strokeWidth: guides.artboard.strokeWidth
            strokeColor: guideLines._lineColor(guides.artboard.topStrokeColor, guideLines.topLineOpacity)
            x1: 0; y1: guideLines._top; x2: guideLines.width; y2: guideLines._top
        }
        GuideLine {
            strokeWidth: guides.artboard.strokeWidth
            strokeColor: guideLines._lineColor(guides.artboard.bottomStrokeColor, guideLines.bottomLineOpacity)
            x1: 0; y1: guideLines._bottom; x2: guideLines.width; y2: guideLines._bottom
        }

        EdgeHitArea {
            id: leftHitArea
            objectName: "leftHitArea"
            x: guideLines._left - guideLines.hitWidth / 2
            y: guideLines._top
            width: guideLines.hitWidth
            height: guides.artboard.dimensions.height
        }
        EdgeHitArea {
            id: rightHitArea
            objectName: "rightHitArea"
            x: guideLines._right - guideLines.hitWidth / 2
            y: guideLines._top
            width: guideLines.hitWidth
            height: guides.artboard.dimensions.height
        }
        EdgeHitArea {
            id: topHitArea
            objectName: "topHitArea"
            x: guideLines._left
            y: guideLines._top - guideLines.hitWidth / 2
            width: guides.artboard.dimensions.width
            height: guideLines.hitWidth
        }
        EdgeHitArea {
            id: bottomHitArea
            objectName: "bottomHitArea"
            x: guideLines._left
            y: guideLines._bottom - guideLines.hitWidth / 2
            width: guides.artboard.dimensions.width
            height: guideLines.hitWidth
        }
    }

    // The background's edges across the visible canvas, always in the accent colour. Declared after the
    // crop's, so that its strips take the mouse where the two coincide.
    Shape {
        id: bgGuideLines
        objectName: "bgGuideLines"

        readonly property real hitWidth: 8 / guides.artboard._zoom
        readonly property bool hovered: bgLeftHitArea.containsMouse || bgRightHitArea.containsMouse
            || bgTopHitArea.containsMouse || bgBottomHitArea.containsMouse
        readonly property rect _bounds: guides.artboard.backgroundDimensions
        readonly property real _left: _bounds.x - guides.artboard.viewportLeft
        readonly property real _right: _bounds.x + _bounds.width - guides.artboard.viewportLeft
        readonly property real _top: _bounds.y - guides.artboard.viewportTop
        readonly property real _bottom: _bounds.y + _bounds.height - guides.artboard.viewportTop

        x: guides.artboard.viewportLeft - guides.artboard.dimensions.x
        y: guides.artboard.viewportTop - guides.artboard.dimensions.y
        width: guides.artboard.viewportRight - guides.artboard.viewportLeft
        height: guides.artboard.viewportBottom - guides.artboard.viewportTop
        z: -1
        visible: guides.artboard.visible && guides.artboard.backgroundEnabled
            && guides.artboard.backgroundDimensions.width > 0
        opacity: guides.artboard._artboardUIActive ? 0.8 : hovered ? 0.25 : 0.15
        Behavior on opacity {
            NumberAnimation { duration: Theme.animation.fast; easing.type: Easing.OutQuad }
        }

        GuideLine {
            strokeWidth: guides.artboard.strokeWidth
            strokeColor: guides.artboard.strokeColor
            x1: bgGuideLines._left; y1: 0; x2: bgGuideLines._left; y2: bgGuideLines.height
        }
        GuideLine {
            strokeWidth: guides.artboard.strokeWidth
            strokeColor: guides.artboard.strokeColor
            x1: bgGuideLines._right; y1: 0; x2: bgGuideLines._right; y2: bgGuideLines.height
        }
        GuideLine {
            strokeWidth: guides.artboard.strokeWidth
            strokeColor: guides.artboard.strokeColor
            x1: 0; y1: bgGuideLines._top; x2: bgGuideLines.width; y2: bgGuideLines._top
        }
        GuideLine {
            strokeWidth: guides.artboard.strokeWidth
            strokeColor: guides.artboard.strokeColor
            x1: 0; y1: bgGuideLines._bottom; x2: bgGuideLines.width; y2: bgGuideLines._bottom
        }

        EdgeHitArea {
            id: bgLeftHitArea
            objectName: "bgLeftHitArea"
            x: bgGuideLines._left - bgGuideLines.hitWidth / 2
            y: bgGuideLines._top
            width: bgGuideLines.hitWidth
            height: bgGuideLines._bounds.height
        }
        EdgeHitArea {
            id: bgRightHitArea
            objectName: "bgRightHitArea"
            x: bgGuideLines._right - bgGuideLines.hitWidth / 2
            y: bgGuideLines._top
            width: bgGuideLines.hitWidth
            height: bgGuideLines._bounds.height
        }
        EdgeHitArea {
            id: bgTopHitArea
            objectName: "bgTopHitArea"
            x: bgGuideLines._left
            y: bgGuideLines._top - bgGuideLines.hitWidth / 2
            width: bgGuideLines._bounds.width
            height: bgGuideLines.hitWidth
        }
        EdgeHitArea {
            id: bgBottomHitArea
            objectName: "bgBottomHitArea"
            x: bgGuideLines._left
            y: bgGuideLines._bottom - bgGuideLines.hitWidth / 2
            width: bgGuideLines._bounds.width
            height: bgGuideLines.hitWidth
        }
    }

    // One dashed line of a guide-line set, from (x1, y1) to (x2, y2) in the set's viewport coordinates.
    component GuideLine: ShapePath {
        id: line

        property real x1
        property real y1
        property real x2
        property real y2

        fillColor: "transparent"
        strokeStyle: ShapePath.DashLine
        dashPattern: [1, 1]
        startX: x1
        startY: y1
        PathLine { x: line.x2; y: line.y2 }
    }

    // A strip along an edge: a click selects the Artboard tool; its hover brightens the lines.
    component EdgeHitArea: MouseArea {
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        acceptedButtons: Qt.LeftButton
        onClicked: EditorEvents.toolRequested(EditorTypes.ToolType.Artboard)
    }
}
