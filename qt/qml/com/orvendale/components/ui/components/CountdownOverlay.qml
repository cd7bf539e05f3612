import QtQuick
import com.orvendale.components

// Stand-in for the countdown's digit card: counts `durationSeconds` down once a second while running and
// not hovered, and shows the count as a plain digit. Takes no pointer input.
Item {
    id: root

    property int durationSeconds: 5
    property bool running: false
    property bool hovered: false
    property int remaining: durationSeconds
    // What the display draws, in its own coordinates.
    readonly property rect cardRect: Qt.rect(card.x, card.y, card.width, card.height)

    signal finished()

    onRunningChanged: {
        if (running)
            remaining = durationSeconds
    }

    opacity: running ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 180 } }

    Timer {
        id: tick
        interval: 1000
        repeat: true
        running: root.running && !root.hovered && root.remaining > 0
        onTriggered: {
            root.remaining -= 1
            if (root.remaining <= 0)
                root.finished()
        }
    }

    Rectangle {
        id: card
        anchors.centerIn: parent
        width: Theme.s(120)
        height: Theme.s(150)
        radius: Theme.s(12)
        color: Theme.colors.background

        Text {
            anchors.centerIn: parent
            text: root.remaining
            font.pixelSize: Theme.s(72)
            font.weight: Font.DemiBold
        }
    }
}
