import QtQuick

// Stand-in for the glass reticle: draws the selection's outline only; `sourceItem` is taken but not yet
// sampled.
Item {
    id: root

    property rect selectionBounds: Qt.rect(0, 0, 0, 0)
    property Item sourceItem: null

    Rectangle {
        x: root.selectionBounds.x
        y: root.selectionBounds.y
        width: root.selectionBounds.width
        height: root.selectionBounds.height
        color: "transparent"
        border.width: 1
        border.color: "white"
    }
}
