import QtQuick
import QtQuick.Shapes

// A sticky note: a square with its bottom-right corner folded away; the fold runs against the note, so
// the whole corner stays empty.
Item {
    id: root

    property color color: "#ffffffff"

    implicitWidth: 24
    implicitHeight: 24
    transform: Scale {
        xScale: root.width / 24
        yScale: root.height / 24
    }

    Shape {
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 4 4 L 20 4 L 20 14 L 14 20 L 4 20 Z M 14 14 L 14 20 L 20 14 Z" }
        }
    }
}
