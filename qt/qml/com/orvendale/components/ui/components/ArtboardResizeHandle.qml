import QtQuick
import QtQuick.Shapes
import com.orvendale.annotations
import com.orvendale.components

// One of the crop's eight resize handles: an L at a corner, a bar along an edge.
Item {
    id: resizeHandle

    // The overlay, an Artboard: a typed property would make the two files depend on each other.
    required property var artboard
    required property int handleType
    property int cursorShape: Qt.PointingHandCursor
    property point pressPosition: Qt.point(0, 0)
    readonly property bool isCorner: handleType === EditorTypes.ResizeSource.NorthWest
        || handleType === EditorTypes.ResizeSource.NorthEast || handleType === EditorTypes.ResizeSource.SouthWest
        || handleType === EditorTypes.ResizeSource.SouthEast
    readonly property real cornerRotation: handleType === EditorTypes.ResizeSource.NorthEast ? 90
        : handleType === EditorTypes.ResizeSource.SouthEast ? 180
        : handleType === EditorTypes.ResizeSource.SouthWest ? 270 : 0
    readonly property real edgeRotation: handleType === EditorTypes.ResizeSource.East
        || handleType === EditorTypes.ResizeSource.West ? 90 : 0
    readonly property bool _tooSmallForEdge: isCorner ? false
        : edgeRotation === 0 ? artboard.width < 3 * artboard.handleSize : artboard.height < 3 * artboard.handleSize

    width: artboard.handleSize
    height: artboard.handleSize
    z: isCorner ? 11 : 10
    opacity: artboard._artboardUIActive && !_tooSmallForEdge ? 1 : 0
    visible: opacity > 0
    Behavior on opacity {
        NumberAnimation { duration: Theme.animation.fast; easing.type: Easing.OutQuad }
    }

    // An L whose corner lies half a handle outside the crop's corner, its arms along the two sides.
    Shape {
        visible: resizeHandle.isCorner
        x: resizeHandle.width / 2
        y: resizeHandle.height / 2
        transformOrigin: Item.TopLeft
        rotation: resizeHandle.cornerRotation

        ShapePath {
            strokeColor: Theme.colors.accentActive
            strokeWidth: resizeHandle.artboard.cropHandleThickness
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            startX: 0
            startY: resizeHandle.artboard.cornerArmLength
            PathLine { x: 0; y: 0 }
            PathLine { x: resizeHandle.artboard.cornerArmLength; y: 0 }
        }
    }

    Rectangle {
        visible: !resizeHandle.isCorner
        anchors.centerIn: parent
        width: resizeHandle.edgeRotation === 0 ? resizeHandle.artboard.edgeLengthHorizontal
                                               : resizeHandle.artboard.cropHandleThickness
        height: resizeHandle.edgeRotation === 0 ? resizeHandle.artboard.cropHandleThickness
                                                : resizeHandle.artboard.edgeLengthVertical
        radius: resizeHandle.artboard.cropHandleThickness / 2
        color: Theme.colors.foreground
        border.color: Theme.colors.accentActive
        border.width: Theme.s(1)
    }

    MouseArea {
        anchors.fill: parent
        anchors.margins: -resizeHandle.artboard.handleSize / 2
        hoverEnabled: true
        cursorShape: resizeHandle.cursorShape
        onPressed: mouse => resizeHandle.artboard._startCropResize(resizeHandle, mapToGlobal(mouse.x, mouse.y))
        onPositionChanged: mouse => resizeHandle.artboard._dragCropResize(resizeHandle, mapToGlobal(mouse.x, mouse.y))
        onReleased: resizeHandle.artboard._endCropResize(resizeHandle)
        onCanceled: resizeHandle.artboard._endCropResize(resizeHandle)
    }
}
