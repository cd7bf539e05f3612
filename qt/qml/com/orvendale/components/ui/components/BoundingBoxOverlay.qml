pragma ComponentBehavior: Bound
import QtQuick
import com.orvendale.annotations
import com.orvendale.components

// The frame around an annotation with its eight resize handles and its rotation handle. It changes
// nothing: each gesture leaves as a signal, in the coordinates of the overlay's parent, computed from
// the state at the press, so the receiver may move and resize the overlay during a drag.
Item {
    id: root

    property rect bounds: Qt.rect(0, 0, 0, 0)
    property bool isVisible: false
    property bool showRotationControls: true
    property bool showResizeHandles: true
    property int visibleHandles: 0xFF
    property real cursorRotation: 0
    property color strokeColor: Theme.colors.accentActive
    property real customAspectRatio: 0
    property bool constrainedByDefault: false
    property bool alwaysConstrained: false

    readonly property int handleNorth: 1
    readonly property int handleSouth: 2
    readonly property int handleEast: 4
    readonly property int handleWest: 8
    readonly property int handleNorthWest: 16
    readonly property int handleNorthEast: 32
    readonly property int handleSouthWest: 64
    readonly property int handleSouthEast: 128

    readonly property bool _shown: isVisible && (bounds.width > 0 || bounds.height > 0)
    // Counter-scaled, and 0 while hidden so that a zoom change costs hidden boxes nothing.
    readonly property real strokeWidth: _shown ? Math.max(0.1, 1 / EditorSession.viewport.zoom) : 0
    readonly property real handleSize: _shown ? 8 / EditorSession.viewport.zoom : 0

    property int activeHandle: EditorTypes.ResizeSource.None
    property rect dragOriginalBounds: Qt.rect(0, 0, 0, 0)
    property point rotationCenter: Qt.point(0, 0)
    property bool isConstrainedResize: false

    signal handlePressed(int handleType, point position, rect originalBounds)
    signal handleDragged(int handleType, point delta, rect newBounds)
    signal handleReleased(int handleType)
    signal rotatePressed(point centerPoint, real startAngle)
    signal rotateDragged(real angleDegrees, point centerPoint, real snapIncrement)
    signal rotateReleased()

    x: bounds.width < 0.001 ? bounds.x - handleSize / 2 : bounds.x
    y: bounds.height < 0.001 ? bounds.y - handleSize / 2 : bounds.y
    width: Math.max(bounds.width, handleSize)
    height: Math.max(bounds.height, handleSize)
    visible: _shown
    opacity: _shown ? 1.0 : 0.0
    Behavior on opacity { NumberAnimation { duration: Theme.animation.fast; easing.type: Easing.OutQuad } }

    // The base angle of each handle's outward direction, y pointing down.
    readonly property var _baseAngles: ({
        [EditorTypes.ResizeSource.NorthWest]: 225,
        [EditorTypes.ResizeSource.North]: 270,
        [EditorTypes.ResizeSource.NorthEast]: 315,
        [EditorTypes.ResizeSource.East]: 0,
        [EditorTypes.ResizeSource.SouthEast]: 45,
        [EditorTypes.ResizeSource.South]: 90,
        [EditorTypes.ResizeSource.SouthWest]: 135,
        [EditorTypes.ResizeSource.West]: 180
    })

    function resizeCursorFor(handleType: var): var {
        const base = _baseAngles[handleType]
        if (base === undefined)
            return Qt.ArrowCursor
        // A double arrow points both ways: half a turn is enough.
        const angle = (((base + cursorRotation) % 180) + 180) % 180
        const step = Math.floor(angle / 45 + 0.5) % 4
        return [Qt.SizeHorCursor, Qt.SizeFDiagCursor, Qt.SizeVerCursor, Qt.SizeBDiagCursor][step]
    }

    function isHandleVisible(handleFlag: var): var {
        if (visibleHandles === 0)
            return showResizeHandles
        return showResizeHandles && (visibleHandles & handleFlag) !== 0
    }

    function getEffectiveHandle(originalHandle: var, invertedX: var, invertedY: var): var {
        const S = EditorTypes.ResizeSource
        if (!invertedX && !invertedY)
            return originalHandle
        const table = {
            [S.NorthWest]: [S.SouthEast, S.NorthEast, S.SouthWest],
            [S.NorthEast]: [S.SouthWest, S.NorthWest, S.SouthEast],
            [S.SouthWest]: [S.NorthEast, S.SouthEast, S.NorthWest],
            [S.SouthEast]: [S.NorthWest, S.SouthWest, S.NorthEast],
            [S.North]: [S.South, S.North, S.South],
            [S.South]: [S.North, S.South, S.North],
            [S.East]: [S.West, S.West, S.East],
            [S.West]: [S.East, S.East, S.West]
        }
        const row = table[originalHandle]
        if (!row)
            return originalHandle
        return invertedX && invertedY ? row[0] : (invertedX ? row[1] : row[2])
    }

    // The box proposed for a displacement (dx, dy) of a handle since the press.
    function proposedBounds(handleType: var, dx: var, dy: var, constrain: var): var {
        const S = EditorTypes.ResizeSource
        const o = dragOriginalBounds
        if (!constrain) {
            switch (handleType) {
            case S.NorthWest: return Qt.rect(o.x + dx, o.y + dy, o.width - dx, o.height - dy)
            case S.North: return Qt.rect(o.x, o.y + dy, o.width, o.height - dy)
            case S.NorthEast: return Qt.rect(o.x, o.y + dy, o.width + dx, o.height - dy)
            case S.East: return Qt.rect(o.x, o.y, o.width + dx, o.height)
            case S.SouthEast: return Qt.rect(o.x, o.y, o.width + dx, o.height + dy)
            case S.South: return Qt.rect(o.x, o.y, o.width, o.height + dy)
            case S.SouthWest: return Qt.rect(o.x + dx, o.y, o.width - dx, o.height + dy)
            case S.West: return Qt.rect(o.x + dx, o.y, o.width - dx, o.height)
            }
            return o
        }
        const ratio = customAspectRatio > 0 ? customAspectRatio : 1.0
        let w = o.width
        let h = o.height
        switch (handleType) {
        case S.North: h = o.height - dy; w = h * ratio; break
        case S.South: h = o.height + dy; w = h * ratio; break
        case S.East: w = o.width + dx; h = w / ratio; break
        case S.West: w = o.width - dx; h = w / ratio; break
        default:
            w = (handleType === S.NorthWest || handleType === S.SouthWest) ? o.width - dx : o.width + dx
            h = (handleType === S.NorthWest || handleType === S.NorthEast) ? o.height - dy : o.height + dy
            if (Math.abs(dx) > Math.abs(dy))
                h = w / ratio
            else
                w = h * ratio
        }
        const maxW = SizeConstraints.maxAnnotationWidth
        const maxH = SizeConstraints.maxAnnotationHeight
        if (w > maxW || h > maxH) {
            const s = Math.min(maxW / w, maxH / h)
            w *= s
            h *= s
        }
        return _anchoredBox(handleType, w, h)
    }

    // Edge handles keep the opposite edge and stay centred across their axis; corners keep the opposite corner.
    function _anchoredBox(handleType: var, w: var, h: var): var {
        const S = EditorTypes.ResizeSource
        const o = dragOriginalBounds
        const cx = o.x + o.width / 2
        const cy = o.y + o.height / 2
        switch (handleType) {
        case S.North: return Qt.rect(cx - w / 2, o.y + o.height - h, w, h)
        case S.South: return Qt.rect(cx - w / 2, o.y, w, h)
        case S.East: return Qt.rect(o.x, cy - h / 2, w, h)
        case S.West: return Qt.rect(o.x + o.width - w, cy - h / 2, w, h)
        case S.NorthWest: return Qt.rect(o.x + o.width - w, o.y + o.height - h, w, h)
        case S.NorthEast: return Qt.rect(o.x, o.y + o.height - h, w, h)
        case S.SouthEast: return Qt.rect(o.x, o.y, w, h)
        case S.SouthWest: return Qt.rect(o.x + o.width - w, o.y, w, h)
        }
        return o
    }

    function _toParent(item: var, mouse: var): var {
        return item.mapToItem(root.parent, mouse.x, mouse.y)
    }

    function _pressResize(handle: var, mouse: var): void {
        handle.pressPosition = _toParent(handle, mouse)
        activeHandle = handle.handleType
        dragOriginalBounds = bounds
        handlePressed(handle.handleType, handle.pressPosition, bounds)
    }

    function _moveResize(handle: var, mouse: var): void {
        if (activeHandle !== handle.handleType)
            return
        const shift = (mouse.modifiers & Qt.ShiftModifier) !== 0
        const constrain = alwaysConstrained || (constrainedByDefault !== shift)
        isConstrainedResize = constrain
        const p = _toParent(handle, mouse)
        const dx = p.x - handle.pressPosition.x
        const dy = p.y - handle.pressPosition.y
        const box = proposedBounds(handle.handleType, dx, dy, constrain)
        handleDragged(getEffectiveHandle(handle.handleType, box.width < 0, box.height < 0), Qt.point(dx, dy), box)
    }

    // A cancelled grab ends the drag as a release does, so that every press has its release.
    function _releaseResize(handle: var): void {
        if (activeHandle !== handle.handleType)
            return
        handleReleased(handle.handleType)
        activeHandle = EditorTypes.ResizeSource.None
        dragOriginalBounds = Qt.rect(0, 0, 0, 0)
        isConstrainedResize = false
    }

    function _angleTo(point: var): var {
        return Math.atan2(point.y - rotationCenter.y, point.x - rotationCenter.x) * 180 / Math.PI
    }

    function _pressRotation(mouse: var): void {
        rotationCenter = Qt.point(x + width / 2, y + height / 2)
        rotationHandle.pressPosition = _toParent(rotationHandle, mouse)
        rotationHandle.pressAngle = _angleTo(rotationHandle.pressPosition)
        activeHandle = EditorTypes.ResizeSource.Floating
        rotatePressed(rotationCenter, rotationHandle.pressAngle)
    }

    function _moveRotation(mouse: var): void {
        if (activeHandle !== EditorTypes.ResizeSource.Floating)
            return
        let delta = _angleTo(_toParent(rotationHandle, mouse)) - rotationHandle.pressAngle
        while (delta > 180)
            delta -= 360
        while (delta < -180)
            delta += 360
        rotateDragged(delta, rotationCenter, (mouse.modifiers & Qt.ShiftModifier) !== 0 ? 45 : 0)
    }

    function _releaseRotation() {
        if (activeHandle !== EditorTypes.ResizeSource.Floating)
            return
        rotateReleased()
        activeHandle = EditorTypes.ResizeSource.None
        rotationHandle.pressPosition = Qt.point(0, 0)
    }

    component ResizeHandle: Item {
        id: handle

        required property int handleType
        required property int handleFlag
        required property real centerX
        required property real centerY
        readonly property int cursorShape: root.resizeCursorFor(handleType)
        property point pressPosition: Qt.point(0, 0)

        z: 10
        x: centerX - width / 2
        y: centerY - height / 2
        width: root.handleSize
        height: root.handleSize
        visible: root.isHandleVisible(handleFlag)

        ControlPoint {
            anchors.centerIn: parent
            type: EditorTypes.ControlPointType.Anchor
            handleSize: root.handleSize
            handleColor: root.strokeColor
        }

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            hoverEnabled: true
            preventStealing: true
            cursorShape: handle.cursorShape
            onPressed: (mouse) => root._pressResize(handle, mouse)
            onPositionChanged: (mouse) => root._moveResize(handle, mouse)
            onReleased: root._releaseResize(handle)
            onCanceled: root._releaseResize(handle)
        }
    }

    Rectangle {
        objectName: "boundingBoxFrame"
        z: 0
        anchors.fill: parent
        antialiasing: true
        color: "transparent"
        border.color: root.strokeColor
        border.width: root.strokeWidth
    }

    ResizeHandle {
        objectName: "handleNorthWest"
        handleType: EditorTypes.ResizeSource.NorthWest; handleFlag: root.handleNorthWest
        centerX: 0; centerY: 0
    }
    ResizeHandle {
        objectName: "handleNorthEast"
        handleType: EditorTypes.ResizeSource.NorthEast; handleFlag: root.handleNorthEast
        centerX: root.width; centerY: 0
    }
    ResizeHandle {
        objectName: "handleSouthWest"
        handleType: EditorTypes.ResizeSource.SouthWest; handleFlag: root.handleSouthWest
        centerX: 0; centerY: root.height
    }
    ResizeHandle {
        objectName: "handleSouthEast"
        handleType: EditorTypes.ResizeSource.SouthEast; handleFlag: root.handleSouthEast
        centerX: root.width; centerY: root.height
    }
    ResizeHandle {
        objectName: "handleNorth"
        handleType: EditorTypes.ResizeSource.North; handleFlag: root.handleNorth
        centerX: root.width / 2; centerY: 0
    }
    ResizeHandle {
        objectName: "handleEast"
        handleType: EditorTypes.ResizeSource.East; handleFlag: root.handleEast
        centerX: root.width; centerY: root.height / 2
    }
    ResizeHandle {
        objectName: "handleSouth"
        handleType: EditorTypes.ResizeSource.South; handleFlag: root.handleSouth
        centerX: root.width / 2; centerY: root.height
    }
    ResizeHandle {
        objectName: "handleWest"
        handleType: EditorTypes.ResizeSource.West; handleFlag: root.handleWest
        centerX: 0; centerY: root.height / 2
    }

    // Centred over the top edge, its top 20 viewport pixels above the frame.
    Item {
        id: rotationHandle
        objectName: "rotationHandle"

        property point pressPosition: Qt.point(0, 0)
        property real pressAngle: 0

        z: 10
        x: root.width / 2 - root.handleSize / 2
        y: root._shown ? -20 / EditorSession.viewport.zoom : 0
        width: root.handleSize
        height: root.handleSize
        visible: root.showRotationControls

        ControlPoint {
            anchors.centerIn: parent
            type: EditorTypes.ControlPointType.Curve
            handleSize: root.handleSize
            handleColor: root.strokeColor
        }

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            hoverEnabled: true
            preventStealing: true
            cursorShape: Qt.PointingHandCursor
            onPressed: (mouse) => root._pressRotation(mouse)
            onPositionChanged: (mouse) => root._moveRotation(mouse)
            onReleased: root._releaseRotation()
            onCanceled: root._releaseRotation()
        }
    }

    // The diagonal that a constrained resize keeps.
    Rectangle {
        id: constraintDiagonal
        objectName: "constraintDiagonal"

        readonly property bool fromLeft: {
            const S = EditorTypes.ResizeSource
            return root.activeHandle === S.NorthWest || root.activeHandle === S.SouthEast
                || root.activeHandle === S.North || root.activeHandle === S.South
        }

        z: 0
        visible: root.isConstrainedResize && root.activeHandle !== EditorTypes.ResizeSource.None
            && root.activeHandle !== EditorTypes.ResizeSource.Floating
        x: fromLeft ? 0 : root.width
        y: 0
        width: Math.sqrt(root.width * root.width + root.height * root.height)
        height: root.strokeWidth
        color: root.strokeColor
        antialiasing: true
        transformOrigin: Item.TopLeft
        rotation: fromLeft ? Math.atan2(root.height, root.width) * 180 / Math.PI
                           : Math.atan2(root.height, -root.width) * 180 / Math.PI
    }
}
