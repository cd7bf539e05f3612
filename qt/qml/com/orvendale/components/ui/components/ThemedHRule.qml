import QtQuick
import com.orvendale.components

// The etched divider between sections: a shadow line along the top edge and a highlight line along the
// bottom edge. The consumer gives it its width.
Item {
    id: root

    property color topColor: Theme.colors.borderSubtle
    property color bottomColor: Theme.colors.surfaceRaised

    implicitHeight: 2

    Rectangle {
        objectName: "ruleTop"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 1
        color: root.topColor
    }

    Rectangle {
        objectName: "ruleBottom"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: root.bottomColor
    }
}
