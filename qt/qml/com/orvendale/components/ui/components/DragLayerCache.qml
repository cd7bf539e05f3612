import QtQuick

// One part of the annotations while others are dragged: the viewed part of a layer drawn into a texture
// at the view's resolution, taken again whenever anything in the layer changes. Holds no texture without
// a layer. Until it is shown the layer draws itself.
ShaderEffectSource {
    property Item layerItem: null
    property rect cacheRect: Qt.rect(0, 0, 0, 0)
    property bool shown: false

    x: cacheRect.x
    y: cacheRect.y
    width: cacheRect.width
    height: cacheRect.height
    visible: layerItem !== null && shown
    sourceItem: layerItem
    sourceRect: cacheRect
    hideSource: shown
    live: true
    samples: 4
    smooth: true
}
