import QtQuick
import com.orvendale.components

// Stand-in for the capture's preview miniature: the screen's outline scaled to a miniature with the
// pointer or the selection drawn to scale, and the numeric readout beside it. The still of the screen is
// not drawn yet.
Item {
    id: root

    property size screenSize: Qt.size(0, 0)
    property point cursorPoint: Qt.point(0, 0)
    property rect selection: Qt.rect(0, 0, 0, 0)
    property bool selecting: false
    property url previewSource: ""
    readonly property int aimSampleHz: 30

    readonly property string readout: selecting
        ? Math.round(selection.width) + " × " + Math.round(selection.height)
        : Math.round(cursorPoint.x) + ", " + Math.round(cursorPoint.y)
    readonly property real _longestEdge: Theme.s(80)
    readonly property real _scale: screenSize.width > 0 && screenSize.height > 0
        ? _longestEdge / Math.max(screenSize.width, screenSize.height) : 0
    readonly property real _readoutWidth: Theme.s(84)

    implicitWidth: Theme.s(20) + miniature.width + Theme.s(10) + _readoutWidth
    implicitHeight: Theme.s(10) + Math.max(miniature.height, readoutText.implicitHeight)
    width: implicitWidth
    height: implicitHeight

    Rectangle {
        anchors.fill: parent
        radius: Theme.s(8)
        color: Theme.colors.background
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.12)
    }

    Rectangle {
        id: miniature
        x: Theme.s(10)
        anchors.verticalCenter: parent.verticalCenter
        width: root._scale > 0 ? root.screenSize.width * root._scale : root._longestEdge
        height: root._scale > 0 ? root.screenSize.height * root._scale : root._longestEdge
        color: "transparent"
        border.width: 1
        border.color: Theme.colors.foreground

        Rectangle {
            visible: root.selecting
            x: root.selection.x * root._scale
            y: root.selection.y * root._scale
            width: Math.max(1, root.selection.width * root._scale)
            height: Math.max(1, root.selection.height * root._scale)
            color: "transparent"
            border.width: 1
            border.color: Theme.colors.accent
        }

        Rectangle {
            visible: !root.selecting
            x: root.cursorPoint.x * root._scale - width / 2
            y: root.cursorPoint.y * root._scale - height / 2
            width: 3
            height: 3
            color: Theme.colors.accent
        }
    }

    Text {
        id: readoutText
        x: miniature.x + miniature.width + Theme.s(10)
        width: root._readoutWidth
        anchors.verticalCenter: parent.verticalCenter
        text: root.readout
        elide: Text.ElideRight
    }
}
