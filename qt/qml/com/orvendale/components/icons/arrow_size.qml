import QtQuick

// Arrow size: a rounded rectangle filling the item, its corner radius fixed in pixels.
Item {
    id: root

    property color color: "#ffbcbcbc"

    implicitWidth: 12
    implicitHeight: 12

    Rectangle {
        anchors.fill: parent
        radius: 2
        color: root.color
    }
}
