import QtQuick
import com.orvendale.components

// The faint checkerboard that shows through translucent colours, kept inside a rounded shape: a disc for
// the colour chips, a pill for the slider tracks. The tile is tiled at its natural size into the item
// less `inset` on every side, and masked to the item's rounded outline.
Item {
    id: root

    property real radius: Math.min(width, height) / 2
    property real inset: 0

    opacity: 0.3

    Item {
        id: tiles
        anchors.fill: parent
        visible: false
        layer.enabled: true

        Image {
            objectName: "checkerboardTiles"
            anchors.fill: parent
            anchors.margins: root.inset
            source: "qrc:/qt/qml/com/orvendale/components/icons/checkerboard.svg"
            fillMode: Image.Tile
            horizontalAlignment: Image.AlignLeft
            verticalAlignment: Image.AlignTop
            smooth: false
        }
    }

    Rectangle {
        id: outline
        anchors.fill: parent
        radius: root.radius
        color: "black"
        visible: false
        layer.enabled: true
        layer.smooth: true
    }

    MultiEffect {
        anchors.fill: parent
        source: tiles
        maskEnabled: true
        maskSource: outline
        maskThresholdMin: 0.5
        maskSpreadAtMin: 1.0
    }
}
