import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Shapes
import QtQuick.Templates as T
import com.orvendale.components

// A popover in the window's overlay layer: a rounded panel with a small tail that points at an anchor item,
// centred on the anchor above it (or below it on request). Constrained to the window it takes the side with
// more room, stays inside the window's margins and keeps its tail on the anchor.
Popup {
    id: root

    enum Placement { Above, Below }

    default property alias content: contentHolder.data
    property color backgroundColor: Theme.colors.background
    property Item anchorItem: null
    property real anchorGap: Theme.s(6)
    property int placement: ToolPopover.Placement.Above
    property bool constrainToWindow: false
    readonly property real windowMargin: Theme.spacing.sm
    readonly property int effectivePlacement: {
        // Without an anchor there is no room to weigh.
        if (!constrainToWindow || !parent || !anchorItem)
            return placement
        const roomAbove = _anchorY - anchorGap - windowMargin
        const roomBelow = parent.height - _anchorY - _anchorH - anchorGap - windowMargin
        if (placement === ToolPopover.Placement.Below && height > roomBelow && roomAbove > roomBelow)
            return ToolPopover.Placement.Above
        if (placement === ToolPopover.Placement.Above && height > roomAbove && roomBelow > roomAbove)
            return ToolPopover.Placement.Below
        return placement
    }

    property real _anchorX: 0
    property real _anchorY: 0
    property real _anchorH: 0

    readonly property real _tailWidth: Theme.s(12)
    readonly property real _tailHeight: Theme.s(6)

    readonly property bool _below: effectivePlacement === ToolPopover.Placement.Below
    readonly property bool _clamped: constrainToWindow && parent !== null
    readonly property real _idealX: anchorItem ? _anchorX - width / 2 : 0
    readonly property real _idealY: !anchorItem ? 0
        : _below ? _anchorY + _anchorH + anchorGap
        : _anchorY - height - anchorGap

    // Captures the anchor's top-centre point and height in the parent's coordinates.
    function updateAnchor() {
        if (!anchorItem || !parent || !anchorItem.Window.window)
            return
        const point = anchorItem.mapToItem(parent, anchorItem.width / 2, 0)
        _anchorX = point.x
        _anchorY = point.y
        _anchorH = anchorItem.height
    }

    parent: T.Overlay.overlay
    x: _clamped ? Math.max(windowMargin, Math.min(_idealX, parent.width - width - windowMargin)) : _idealX
    y: _clamped ? Math.max(windowMargin, Math.min(_idealY, parent.height - height - windowMargin)) : _idealY
    padding: Theme.spacing.sm
    modal: false
    dim: false
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    // Qt 6.4 shrinks a popup with an implicit size that leaves the window and moves it to the window's edge,
    // whatever its margins say: the size is set outright and the implicit size kept at 0.
    width: contentHolder.implicitWidth + leftPadding + rightPadding
    height: contentHolder.implicitHeight + topPadding + bottomPadding
    implicitWidth: 0
    implicitHeight: 0

    // Held outside the deferred contentItem, which takes no object with an id.
    readonly property Item _contentHolder: Item {
        id: contentHolder
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height
    }
    contentItem: contentHolder

    background: Rectangle {
        objectName: "popoverBackground"
        color: root.backgroundColor
        radius: Theme.radius.xs
        border.width: 1
        border.color: Theme.colors.border
        clip: false

        // Placed by y alone, never by anchors, so that a change of side cannot stretch it.
        Item {
            objectName: "popoverTail"
            width: root._tailWidth
            height: root._tailHeight
            x: root._clamped
                ? Math.max(Theme.spacing.sm, Math.min(root._anchorX - root.x - width / 2,
                                                      parent.width - width - Theme.spacing.sm))
                : (parent.width - width) / 2
            // The base overlaps the panel's border by 1 px, so no line shows under it.
            y: root._below ? 1 - height : parent.height - 1
            rotation: root._below ? 180 : 0

            Shape {
                anchors.fill: parent
                antialiasing: true

                // The winding rule: the triangulator can drop an odd-even fill closed on its start point.
                ShapePath {
                    strokeWidth: 0
                    strokeColor: "transparent"
                    fillColor: root.backgroundColor
                    fillRule: ShapePath.WindingFill
                    startX: 0
                    startY: 0
                    PathLine { x: root._tailWidth / 2; y: root._tailHeight }
                    PathLine { x: root._tailWidth; y: 0 }
                    PathLine { x: 0; y: 0 }
                }
            }

            Shape {
                anchors.fill: parent
                antialiasing: true

                ShapePath {
                    strokeWidth: 1
                    strokeColor: Theme.colors.border
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    startX: 0
                    startY: 0
                    PathLine { x: root._tailWidth / 2; y: root._tailHeight }
                }

                ShapePath {
                    strokeWidth: 1
                    strokeColor: Theme.colors.border
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    startX: root._tailWidth
                    startY: 0
                    PathLine { x: root._tailWidth / 2; y: root._tailHeight }
                }
            }
        }
    }

    onAboutToShow: updateAnchor()
    onAnchorItemChanged: updateAnchor()
    Component.onCompleted: updateAnchor()

    // While open, a resized window or a new UI scale moves the anchor: capture it again once the bindings
    // and anchors that follow the change have settled, once for all changes of a turn.
    function _updateAnchorNextTurn() {
        if (!_anchorTurn.running)
            _anchorTurn.schedule(updateAnchor)
    }

    readonly property NextTurnCall _anchorTurn: NextTurnCall {}

    property Connections _windowWatch: Connections {
        target: root.anchorItem ? root.anchorItem.Window.window : null
        enabled: root.opened

        function onWidthChanged() { root._updateAnchorNextTurn() }
        function onHeightChanged() { root._updateAnchorNextTurn() }
    }

    property Connections _scaleWatch: Connections {
        target: Theme
        enabled: root.opened

        function onUiScaleChanged() { root._updateAnchorNextTurn() }
    }
}
