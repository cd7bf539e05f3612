import QtQuick
import com.orvendale.components

// An item dimmed to `level` as one picture over `bounds`, so that its overlapping parts do not show through
// each other. The host draws the item at full opacity while `active` holds, onto nothing else of its window
// within `bounds`; the dimming then multiplies what the window holds there, alpha included, by the level.
// That gives the colours and the transparency of the item flattened into a layer drawn at that level, on a
// display that shows the window's alpha and on one that shows its premultiplied colour over black (X11
// without a compositing manager), without redrawing an offscreen layer in every frame in which something of
// the item moves. Sits beside the item, in a parent whose coordinates are the item's, and above it; takes no
// input.
MultiplyDimming {
    id: dimming

    required property rect bounds
    property bool active: true

    x: bounds.x
    y: bounds.y
    width: bounds.width
    height: bounds.height
    visible: active
}
