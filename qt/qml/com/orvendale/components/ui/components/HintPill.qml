import QtQuick
import com.orvendale.components

// The one-line hint floating over screen content during a capture: white text on a dark pill and, while
// work is in progress, a slim progress bar under it. Its colours ignore the theme: the pill sits on
// whatever the screen shows and keeps its own contrast. It grows with its text, which never wraps.
Rectangle {
    id: root

    property alias text: label.text
    property bool busy: false

    implicitWidth: Math.max(label.implicitWidth, busy ? Theme.s(120) : 0) + Theme.s(20)
    implicitHeight: label.implicitHeight + (busy ? Theme.s(3) + Theme.spacing.xs : 0) + Theme.s(10)
    width: implicitWidth
    height: implicitHeight
    radius: Theme.s(6)
    color: Qt.rgba(0, 0, 0, 0.65)
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.2)

    Text {
        id: label
        objectName: "hintPillText"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: Theme.s(5)
        color: "white"
        // A whole font: a sub-property set here would drop the inherited UI family.
        font: Qt.font({ family: Theme.defaultFont.family, pixelSize: Theme.s(13), weight: Font.Medium })
        // Reasons and titles come from other code and other programs: never markup.
        textFormat: Text.PlainText
    }

    IndeterminateProgressBar {
        objectName: "hintPillProgress"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: label.bottom
        anchors.topMargin: Theme.spacing.xs
        width: Theme.s(120)
        height: Theme.s(3)
        visible: root.busy
    }
}
