import QtQuick
import com.orvendale.components

// A polar picker: the dot's direction from the centre is an angle in degrees (0 right, 90 down), its
// distance from the centre a length from 0 to maxDistance. One drag sets both; Shift snaps the angle to
// 45 degrees. The dial shows value and never moves the dot itself; a whole drag is one undo step.
Item {
    id: root

    // {degrees, distance}, or its JSON text.
    property var value: ({})
    property real maxDistance: 100

    readonly property var _parsed: _read(value)
    readonly property real _degrees: _parsed.degrees
    readonly property real _distance: _parsed.distance
    readonly property real _maxDotRadius: width / 2 - 3
    readonly property real _centerX: width / 2
    readonly property real _centerY: height / 2
    readonly property real _radians: _degrees * Math.PI / 180
    readonly property real _radialNorm: maxDistance > 0 ? Math.min(1.0, _distance / maxDistance) : 0
    readonly property real _dotX: _centerX + _maxDotRadius * _radialNorm * Math.cos(_radians)
    readonly property real _dotY: _centerY + _maxDotRadius * _radialNorm * Math.sin(_radians)

    signal edited(var newValue)

    implicitWidth: Theme.s(36)
    implicitHeight: implicitWidth

    function _read(input: var): var {
        let fields = input
        if (typeof input === "string") {
            try {
                fields = JSON.parse(input)
            } catch (error) {
                fields = null
            }
        }
        const has = name => fields !== null && typeof fields === "object" && fields[name] !== undefined
        return { degrees: has("degrees") ? Number(fields.degrees) : 90.0,
                 distance: has("distance") ? Number(fields.distance) : 0 }
    }

    // The nearest multiple of 45; halves go towards positive infinity, and the sum turns a -0 into 0.
    function _snapped(angle: real): real {
        return Math.round(angle / 45) * 45 + 0
    }

    function _take(x: real, y: real, snap: bool) {
        const dx = x - _centerX
        const dy = y - _centerY
        const direction = Math.atan2(dy, dx) * 180 / Math.PI
        const angle = snap ? _snapped(direction) : direction
        const radial = Math.min(_maxDotRadius, Math.sqrt(dx * dx + dy * dy))
        const distance = _maxDotRadius > 0 ? radial / _maxDotRadius * maxDistance : 0
        edited({ degrees: angle, distance: distance })
    }

    function _endDrag() {
        if (!pointerArea.dragging)
            return
        pointerArea.dragging = false
        const document = EditorSession.currentDocument
        if (document && document.commandStack)
            document.commandStack.endDragSession()
    }

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.border
    }

    Rectangle {
        objectName: "angleDialCentre"
        width: 3
        height: 3
        radius: 1.5
        x: root._centerX - width / 2
        y: root._centerY - height / 2
        color: Theme.colors.foregroundMuted
    }

    Rectangle {
        objectName: "angleDialIndicator"
        width: 6
        height: 6
        radius: 3
        x: root._dotX - width / 2
        y: root._dotY - height / 2
        color: Theme.colors.foreground
    }

    // A press whose grab is taken away ends in canceled, not in a release: both end the drag.
    MouseArea {
        id: pointerArea

        property bool dragging: false

        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onPressed: mouse => {
            dragging = true
            root._take(mouse.x, mouse.y, (mouse.modifiers & Qt.ShiftModifier) !== 0)
        }
        onPositionChanged: mouse => {
            if (dragging)
                root._take(mouse.x, mouse.y, (mouse.modifiers & Qt.ShiftModifier) !== 0)
        }
        onReleased: root._endDrag()
        onCanceled: root._endDrag()
    }
}
