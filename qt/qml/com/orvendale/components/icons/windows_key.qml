pragma ComponentBehavior: Bound
import QtQuick

// The Meta key's glyph on systems other than macOS: four rounded panes in a flat two by two grid.
Item {
    id: root

    property color color: "#ffffff"

    implicitWidth: 16
    implicitHeight: 16
    transform: Scale {
        xScale: root.width / 16
        yScale: root.height / 16
    }

    Repeater {
        model: [Qt.point(1, 1), Qt.point(9, 1), Qt.point(1, 9), Qt.point(9, 9)]

        Rectangle {
            required property point modelData

            x: modelData.x
            y: modelData.y
            width: 6
            height: 6
            radius: 1
            color: root.color
            antialiasing: true
        }
    }
}
