import QtQuick

// An icon drawn on a 10-unit grid, like the close icon.
Item {
    id: root

    property color color: "#ffffff"

    implicitWidth: 10
    implicitHeight: 10

    Rectangle {
        anchors.fill: parent
        color: root.color
    }
}
