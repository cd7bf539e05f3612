import QtQuick
import com.orvendale.components

// A round badge in the danger colour with a white minus sign, shown over an item to offer its removal. The
// parent places it, decides when it shows and handles its click; it reacts a little beyond its circle.
Rectangle {
    id: root

    property real badgeSize: Theme.s(12)

    signal clicked()

    width: badgeSize
    height: badgeSize
    radius: badgeSize / 2
    color: Theme.colors.danger
    opacity: hitArea.containsMouse ? 1.0 : 0.8

    ThemedIconLoader {
        objectName: "removeBadgeGlyph"
        anchors.centerIn: parent
        width: root.badgeSize * 0.5
        height: root.badgeSize * 0.5
        source: "qrc:/qt/qml/com/orvendale/components/icons/minus.qml"
        iconColor: "#ffffff"
    }

    MouseArea {
        id: hitArea
        anchors.fill: parent
        anchors.margins: -Theme.spacing.xxs
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
