import QtQuick
import com.orvendale.components

// The caret of an annotation's edit field: a bar sized by the font, blinking while it runs.
Rectangle {
    id: caret

    property color caretColor: "#000000"
    property real fontSize: 16
    property bool running: false

    width: Math.max(2, Math.round(fontSize * 0.1))
    radius: Math.max(1, Math.round(fontSize * 0.04))
    color: caretColor

    SequentialAnimation on opacity {
        running: caret.running
        loops: Animation.Infinite
        NumberAnimation { to: 0; duration: Theme.animation.blink; easing.type: Easing.Linear }
        NumberAnimation { to: 1; duration: Theme.animation.blink; easing.type: Easing.Linear }
    }
}
