import QtQuick
import QtQuick.Shapes

// The outline of a rectangle of boundsWidth x boundsHeight with four corner radii, drawn inset by
// `inset` on every side; each corner's radius shrinks by the inset so that nested outlines stay parallel.
ShapePath {
    id: path

    property real inset: 0
    property real boundsWidth: 0
    property real boundsHeight: 0
    property real topLeftRadius: 0
    property real topRightRadius: 0
    property real bottomRightRadius: 0
    property real bottomLeftRadius: 0

    readonly property real _left: inset
    readonly property real _top: inset
    readonly property real _right: Math.max(inset, boundsWidth - inset)
    readonly property real _bottom: Math.max(inset, boundsHeight - inset)
    readonly property real _tl: Math.max(0, topLeftRadius - inset)
    readonly property real _tr: Math.max(0, topRightRadius - inset)
    readonly property real _br: Math.max(0, bottomRightRadius - inset)
    readonly property real _bl: Math.max(0, bottomLeftRadius - inset)

    // A bevel would cut the corner of a square one.
    joinStyle: ShapePath.MiterJoin

    startX: _left + _tl
    startY: _top

    PathLine { x: path._right - path._tr; y: path._top }
    PathArc { x: path._right; y: path._top + path._tr; radiusX: path._tr; radiusY: path._tr }
    PathLine { x: path._right; y: path._bottom - path._br }
    PathArc { x: path._right - path._br; y: path._bottom; radiusX: path._br; radiusY: path._br }
    PathLine { x: path._left + path._bl; y: path._bottom }
    PathArc { x: path._left; y: path._bottom - path._bl; radiusX: path._bl; radiusY: path._bl }
    PathLine { x: path._left; y: path._top + path._tl }
    PathArc { x: path._left + path._tl; y: path._top; radiusX: path._tl; radiusY: path._tl }
}
