import QtQuick
import com.orvendale.annotations
import com.orvendale.components

// One of the background's eight resize handles: a square at a corner, a dot along an edge.
Item {
    id: outerHandle

    // The overlay, an Artboard: a typed property would make the two files depend on each other.
    required property var artboard
    required property int handleType
    property int cursorShape: Qt.PointingHandCursor
    property point pressPosition: Qt.point(0, 0)
    readonly property bool isCorner: handleType === EditorTypes.ResizeSource.NorthWest
        || handleType === EditorTypes.ResizeSource.NorthEast || handleType === EditorTypes.ResizeSource.SouthWest
        || handleType === EditorTypes.ResizeSource.SouthEast
    readonly property bool _tooSmallForEdge: isCorner ? false
        : handleType === EditorTypes.ResizeSource.North || handleType === EditorTypes.ResizeSource.South
        ? artboard.backgroundDimensions.width < 3 * artboard.handleSize
        : artboard.backgroundDimensions.height < 3 * artboard.handleSize

    width: artboard.handleSize
    height: artboard.handleSize
    z: isCorner ? 21 : 20
    visible: artboard.backgroundEnabled && artboard._artboardUIActive && artboard.backgroundDimensions.width > 0
        && !_tooSmallForEdge
    opacity: artboard._artboardUIActive && !_tooSmallForEdge ? 1 : 0
    Behavior on opacity {
        NumberAnimation { duration: Theme.animation.fast; easing.type: Easing.OutQuad }
    }

    Rectangle {
        anchors.centerIn: parent
        width: outerHandle.isCorner ? 1.2 * outerHandle.artboard.cropHandleThickness
                                    : outerHandle.artboard.cropHandleThickness
        height: width
        radius: outerHandle.isCorner ? 1 / outerHandle.artboard._zoom : width / 2
        color: Theme.colors.foregroundMuted
        border.color: Theme.colors.foreground
        border.width: Theme.s(1)
    }

    MouseArea {
        anchors.fill: parent
        anchors.margins: -outerHandle.artboard.handleSize / 2
        hoverEnabled: true
        cursorShape: outerHandle.cursorShape
        onPressed: mouse => outerHandle.artboard._startBackgroundResize(outerHandle, mapToGlobal(mouse.x, mouse.y))
        onPositionChanged: mouse => outerHandle.artboard._dragBackgroundResize(
                               outerHandle, mapToGlobal(mouse.x, mouse.y), (mouse.modifiers & Qt.ShiftModifier) !== 0)
        onReleased: outerHandle.artboard._endBackgroundResize(outerHandle)
        onCanceled: outerHandle.artboard._endBackgroundResize(outerHandle)
    }
}
