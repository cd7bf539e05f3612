import QtQuick

// An item dimmed to `level` as one picture over `bounds`, so that its overlapping parts do not show through
// each other. Where the window's alpha reaches the screen, the item is flattened into a bounded layer drawn at
// that level. Where it does not (`opaqueDisplay`: X11 without a compositing manager shows a window's
// premultiplied colour over black), a black scrim over the item drawn as it stands gives the same colours
// without redrawing an offscreen layer in every frame in which something under it moves; the host then draws
// the item at full opacity while `scrimmed` holds. Sits beside the item, in a parent whose coordinates are
// the item's; takes no input.
Item {
    id: dimming

    required property Item item
    required property rect bounds
    property bool active: true
    property real level: 1
    property bool opaqueDisplay: false
    readonly property bool scrimmed: active && opaqueDisplay

    BoundedLayer {
        item: dimming.item
        bounds: dimming.bounds
        active: dimming.active && !dimming.opaqueDisplay
        opacity: dimming.level
    }

    Rectangle {
        x: dimming.bounds.x
        y: dimming.bounds.y
        width: dimming.bounds.width
        height: dimming.bounds.height
        visible: dimming.scrimmed
        // The colour the display shows where the window is transparent, not a colour of the theme.
        color: "black"
        opacity: 1 - dimming.level
    }
}
