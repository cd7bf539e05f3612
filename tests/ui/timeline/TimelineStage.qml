import QtQuick
import com.orvendale.components

// What the tool bar gives the timeline: a place over the canvas and its strip width. A pointer area below
// stands for the canvas and records the buttons of every press that reaches it.
Item {
    id: stage

    property var pressesBelow: []
    property real timelineWidth: 400

    width: 600
    height: 200

    function open(document) {
        EditorSession.reset()
        EditorSession.currentDocument = document
        pressesBelow = []
        return document
    }

    function close() {
        EditorSession.currentDocument = null
        EditorSession.reset()
        fixture.release()
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onPressed: (mouse) => { stage.pressesBelow = stage.pressesBelow.concat([mouse.button]) }
    }

    property Component timelineComponent: Component {
        Timeline {
            x: 50
            y: 60
            timelineWidth: stage.timelineWidth
        }
    }
}
