import QtQuick
import com.orvendale.components

// An etched vertical groove: a dark line and a light line, 1 px each at every UI scale. The user sets
// the height.
Item {
    implicitWidth: 2

    Rectangle {
        objectName: "dividerShadow"
        x: 0
        width: 1
        height: parent.height
        color: Theme.colors.foreground
        opacity: 0.1
    }

    Rectangle {
        objectName: "dividerHighlight"
        x: 1
        width: 1
        height: parent.height
        color: Theme.colors.background
        opacity: 0.1
    }
}
