import QtQuick
import QtQuick.Shapes

// A rectangle whose four corners are rounded each with a radius of its own, with a fill (one colour or a
// vertical gradient from topColor to bottomColor) and a border inside its bounds that may be a fraction of a
// pixel wide. Radii above half the shorter side are drawn at that half.
Item {
    id: root

    property real radius: 0
    property real topLeftRadius: radius
    property real topRightRadius: radius
    property real bottomRightRadius: radius
    property real bottomLeftRadius: radius

    property color color: "white"
    property bool verticalGradient: false
    property color topColor: color
    property color bottomColor: color

    property real borderWidth: 0
    property color borderColor: "transparent"

    readonly property real _limit: Math.max(0, Math.min(width, height) / 2)
    readonly property real _border: Math.max(0, Math.min(borderWidth, _limit))

    function _clamped(r: var): var {
        return Math.max(0, Math.min(r, _limit))
    }

    Shape {
        id: shape
        anchors.fill: parent

        // The fill ends where the border begins; its corners follow the border's inner edge.
        RoundedRectanglePath {
            inset: root._border
            topLeftRadius: root._clamped(root.topLeftRadius)
            topRightRadius: root._clamped(root.topRightRadius)
            bottomRightRadius: root._clamped(root.bottomRightRadius)
            bottomLeftRadius: root._clamped(root.bottomLeftRadius)
            boundsWidth: root.width
            boundsHeight: root.height
            strokeWidth: -1
            // The renderer skips a fill whose colour is transparent, even with a gradient set.
            fillColor: root.verticalGradient ? root.topColor : root.color
            fillGradient: root.verticalGradient ? verticalFill : null
        }

        RoundedRectanglePath {
            inset: root._border / 2
            topLeftRadius: root._clamped(root.topLeftRadius)
            topRightRadius: root._clamped(root.topRightRadius)
            bottomRightRadius: root._clamped(root.bottomRightRadius)
            bottomLeftRadius: root._clamped(root.bottomLeftRadius)
            boundsWidth: root.width
            boundsHeight: root.height
            strokeWidth: root._border > 0 ? root._border : -1
            strokeColor: root._border > 0 ? root.borderColor : "transparent"
            fillColor: "transparent"
        }

        LinearGradient {
            id: verticalFill
            x1: 0
            y1: root._border
            x2: 0
            y2: root.height - root._border
            GradientStop { position: 0; color: root.topColor }
            GradientStop { position: 1; color: root.bottomColor }
        }
    }
}
