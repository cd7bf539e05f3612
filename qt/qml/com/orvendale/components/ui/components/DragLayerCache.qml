import QtQuick

// One part of the annotations while others are dragged: the viewed part of a layer drawn into a texture
// at the view's resolution, taken again whenever anything in the layer changes. Holds no texture without
// a layer.
ShaderEffectSource {
    property Item layerItem: null
    property rect cacheRect: Qt.rect(0, 0, 0, 0)

    x: cacheRect.x
    y: cacheRect.y
    width: cacheRect.width
    height: cacheRect.height
    visible: layerItem !== null
    sourceItem: layerItem
    sourceRect: cacheRect
    hideSource: true
    live: true
    samples: 4
    smooth: true
}
