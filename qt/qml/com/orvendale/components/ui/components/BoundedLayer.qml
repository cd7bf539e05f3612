import QtQuick

// Flattens only the occupied part of an item into one texture and draws it where that part is, at the
// item's own pixel density: the texture is the bounds in device pixels, so nothing is stretched (a layer
// on the item itself with only a source rectangle would stretch that crop over the item's whole size).
// The bounds are in the item's coordinates and double as the layer's own geometry, so the layer sits in a
// parent whose coordinates are the item's. The item still takes input while the layer draws it.
ShaderEffectSource {
    id: layer

    required property Item item
    required property rect bounds
    property bool active: true

    x: bounds.x
    y: bounds.y
    width: bounds.width
    height: bounds.height
    visible: active
    sourceItem: active ? item : null
    sourceRect: bounds
    hideSource: active
    // Shapes have no smoothing of their own on this Qt: like the UI's windows, the texture takes four samples.
    samples: 4
}
