pragma ComponentBehavior: Bound
import QtQuick
import com.orvendale.components

// The share menu: one row per application that can take the shared file, opened above a point given in
// screen coordinates. Reports the row chosen, or that it closed without one.
ThemedMenu {
    id: control

    property var entries: []
    // The anchor in the parent's coordinates.
    property point _anchor: Qt.point(0, 0)
    // Application names can be long: the menu widens to its widest row.
    property real _widestRow: 0

    signal entryChosen(int index)
    signal dismissed()

    // The rows are laid out after they are added: the bottom edge follows the height to stay on the anchor.
    x: _anchor.x
    y: _anchor.y - height
    width: Math.max(Theme.s(160), _widestRow + leftPadding + rightPadding)

    function openAbove(entryTexts: var, anchorPoint: var): void {
        entries = entryTexts
        _anchor = parent.mapFromGlobal(anchorPoint.x, anchorPoint.y)
        open()
    }

    onClosed: dismissed()

    // A row's text with as much room after it as before.
    function _measureRows() {
        let widest = 0
        for (let i = 0; i < count; ++i) {
            const row = itemAt(i)
            widest = Math.max(widest, row.leftPadding + row.contentItem.implicitWidth + Theme.spacing.sm
                              + row.rightPadding)
        }
        _widestRow = widest
    }

    Instantiator {
        model: control.entries
        delegate: ThemedMenuItem {
            required property string modelData
            required property int index
            objectName: "shareEntry"
            text: modelData
            onTriggered: control.entryChosen(index)
        }
        onObjectAdded: (index, object) => {
            control.insertItem(index, object)
            control._measureRows()
        }
        onObjectRemoved: (index, object) => {
            control.removeItem(object)
            control._measureRows()
        }
    }
}
