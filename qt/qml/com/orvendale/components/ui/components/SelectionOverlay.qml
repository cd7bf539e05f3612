pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import com.orvendale.annotations
import com.orvendale.components

// An annotation's control points as handles, and a thin path through its anchor points. It only draws:
// the canvas finds and drags the points itself. A position p is drawn at p - bounds' corner + visualMargin.
Item {
    id: root

    property var controlPoints: []
    property rect bounds: Qt.rect(0, 0, 0, 0)
    property real visualMargin: 0
    property bool showControlPointPath: true
    property color selectionColor: Theme.colors.accentActive
    // Counter-scaled while shown; a hidden overlay does not follow the zoom.
    property real controlPointSize: visible ? 8 / EditorSession.viewport.zoom : 0
    property real pathStrokeWidth: visible ? Math.max(0.1, 1 / EditorSession.viewport.zoom) : 0

    readonly property var anchorPoints: _pointsOfType(EditorTypes.ControlPointType.Anchor)
    readonly property var curvePoints: _pointsOfType(EditorTypes.ControlPointType.Curve)
    readonly property int _pointCount: controlPoints ? controlPoints.length : 0
    property string _pathElementKind: ""

    opacity: visible ? 1.0 : 0.0
    Behavior on opacity { NumberAnimation { duration: Theme.animation.fast; easing.type: Easing.OutQuad } }

    onAnchorPointsChanged: updatePathElements()
    onCurvePointsChanged: updatePathElements()
    onBoundsChanged: updatePathElements()

    function _pointsOfType(type: var): var {
        const result = []
        for (let i = 0; i < _pointCount; ++i) {
            if (controlPoints[i].type === type)
                result.push(controlPoints[i])
        }
        return result
    }

    function mapped(position: var): var {
        return Qt.point(position.x - bounds.x + visualMargin, position.y - bounds.y + visualMargin)
    }

    // Rebuilt only when the kind or the number of segments changes; otherwise only coordinates are written.
    function updatePathElements() {
        const anchors = anchorPoints
        const n = anchors.length
        if (!showControlPointPath || n < 2 || !controlPath)
            return
        const kind = n >= 3 ? "cubic" : (curvePoints.length > 0 ? "quad" : "line")
        const count = kind === "cubic" ? n - 1 : 1
        if (kind !== _pathElementKind || controlPath.pathElements.length !== count)
            _rebuild(kind, count)
        const points = anchors.map(point => mapped(point.position))
        const elements = controlPath.pathElements
        if (kind === "line") {
            elements[0].x = points[1].x
            elements[0].y = points[1].y
        } else if (kind === "quad") {
            // The curve passes through the bend at its middle.
            const bend = mapped(curvePoints[0].position)
            elements[0].x = points[1].x
            elements[0].y = points[1].y
            elements[0].controlX = 2 * bend.x - (points[0].x + points[1].x) / 2
            elements[0].controlY = 2 * bend.y - (points[0].y + points[1].y) / 2
        } else {
            // Uniform Catmull-Rom through the anchors, as cubic Bezier segments.
            for (let i = 0; i < count; ++i) {
                const p0 = points[Math.max(0, i - 1)]
                const p1 = points[i]
                const p2 = points[i + 1]
                const p3 = points[Math.min(n - 1, i + 2)]
                const element = elements[i]
                element.x = p2.x
                element.y = p2.y
                element.control1X = p1.x + (p2.x - p0.x) / 6
                element.control1Y = p1.y + (p2.y - p0.y) / 6
                element.control2X = p2.x - (p3.x - p1.x) / 6
                element.control2Y = p2.y - (p3.y - p1.y) / 6
            }
        }
    }

    function _rebuild(kind: var, count: var): void {
        const old = []
        for (let i = 0; i < controlPath.pathElements.length; ++i)
            old.push(controlPath.pathElements[i])
        controlPath.pathElements = []
        // Taken off the list alone, an element would live on as a child of the path.
        for (const element of old)
            element.destroy()
        const template = kind === "cubic" ? cubicTemplate : (kind === "quad" ? quadTemplate : lineTemplate)
        const created = []
        for (let i = 0; i < count; ++i)
            created.push(template.createObject(controlPath))
        controlPath.pathElements = created
        _pathElementKind = kind
    }

    Component { id: lineTemplate; PathLine {} }
    Component { id: quadTemplate; PathQuad {} }
    Component { id: cubicTemplate; PathCubic {} }

    Shape {
        id: pathShape
        objectName: "controlPointPath"
        anchors.fill: parent
        visible: root.showControlPointPath && root.anchorPoints.length >= 2
        antialiasing: true
        smooth: true
        vendorExtensionsEnabled: true

        ShapePath {
            id: controlPath
            objectName: "controlPointShapePath"
            strokeColor: root.selectionColor
            strokeWidth: root.pathStrokeWidth
            fillColor: "transparent"
            strokeStyle: ShapePath.SolidLine
            startX: root.anchorPoints.length > 0 ? root.mapped(root.anchorPoints[0].position).x : 0
            startY: root.anchorPoints.length > 0 ? root.mapped(root.anchorPoints[0].position).y : 0
            Component.onCompleted: root.updatePathElements()
        }
    }

    Repeater {
        id: handleRepeater
        objectName: "controlPointHandles"
        model: root.visible ? root._pointCount : 0

        ControlPoint {
            required property int index
            readonly property var point: index < root._pointCount ? root.controlPoints[index] : null

            objectName: "controlPointHandle"
            visible: point ? point.visible : true
            type: point ? point.type : EditorTypes.ControlPointType.Anchor
            handleColor: root.selectionColor
            handleSize: root.controlPointSize
            x: point ? root.mapped(point.position).x - handleSize / 2 : 0
            y: point ? root.mapped(point.position).y - handleSize / 2 : 0
        }
    }
}
