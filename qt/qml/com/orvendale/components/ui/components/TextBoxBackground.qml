import QtQuick

// The box behind a text in the Box style: outset beyond the text bounds and rounded by the font size.
// The container clips it at the bounds.
Rectangle {
    property real fontSize: 16

    readonly property real outset: Math.max(8, 0.3 * fontSize)

    x: -outset
    y: -outset
    width: parent.width + 2 * outset
    height: parent.height + 2 * outset
    radius: Math.max(4, 0.2 * fontSize)
    border.width: 0
}
