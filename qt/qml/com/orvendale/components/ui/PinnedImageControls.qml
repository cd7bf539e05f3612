pragma ComponentBehavior: Bound
import QtQuick
import QtQml.Models
import com.orvendale.components

// The overlay of a pinned image window: the image over the whole window and, while the pointer is over
// it, the close button, the copy, drag and lock bar and the scale pill. It keeps no state: it reads the
// window's through "pinnedWidget" and reports every request as a signal.
Item {
    id: root

    // The pinned window, read here only.
    // qmllint disable unqualified
    readonly property var _widget: typeof pinnedWidget !== "undefined" ? pinnedWidget : null
    // qmllint enable unqualified
    readonly property bool _hasWidget: _widget !== null
    readonly property int scalePercent: _hasWidget ? _widget.scalePercent : 100
    readonly property bool isLocked: _hasWidget ? _widget.isLocked : false
    readonly property bool showControls: _hasWidget ? _widget.showControls : false
    readonly property url imageSource: _hasWidget ? _widget.imageSource : ""
    readonly property bool isWindows: Qt.platform.os === "windows"

    signal copyClicked()
    signal dragClicked()
    signal lockClicked()
    signal closeClicked()
    signal dragWindowStart(int mouseX, int mouseY)
    signal dragWindowMove(int mouseX, int mouseY)
    signal dragWindowEnd()

    Item {
        id: contentLayer
        anchors.fill: parent

        Image {
            id: pinnedImage
            objectName: "pinnedImage"
            anchors.fill: parent
            anchors.margins: root.isWindows ? 2 : 0
            source: root.imageSource
            fillMode: Image.PreserveAspectFit
            smooth: true
            asynchronous: false
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.width: root.isWindows ? 1 : 0
        border.color: Qt.rgba(0.5, 0.5, 0.5, 0.7)
    }

    Item {
        id: container
        anchors.fill: parent

        // The margin it leaves along the edges belongs to the window's own resizing.
        MouseArea {
            id: dragArea
            objectName: "dragArea"
            anchors.fill: parent
            anchors.margins: Theme.s(8)
            enabled: !root.isLocked
            cursorShape: pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor
            onPressed: mouse => root.dragWindowStart(Math.round(mouse.x), Math.round(mouse.y))
            onPositionChanged: mouse => {
                if (pressed)
                    root.dragWindowMove(Math.round(mouse.x), Math.round(mouse.y))
            }
            onReleased: root.dragWindowEnd()
        }

        IconButton {
            id: closeButton
            objectName: "closeButton"
            visible: root.showControls
            z: 1000
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.topMargin: Theme.s(8)
            anchors.rightMargin: Theme.s(8)
            iconSource: "qrc:/qt/qml/com/orvendale/components/icons/close.qml"
            iconHeight: Theme.s(12)
            padding: Theme.s(10)
            layer.enabled: true
            layer.effect: Theme.colors.shadowStrong
            onClicked: root.closeClicked()
        }

        UtilityBar {
            id: utilityBar
            objectName: "utilityBar"
            // Inset like the close button and the pill: the window has no frame for the bar to grow out of,
            // and its edge would cut the bar and its shadow.
            visible: root.showControls && root.width > Theme.s(80)
            anchors.left: parent.left
            anchors.leftMargin: Theme.s(8)
            anchors.verticalCenter: parent.verticalCenter
            showScaleSelector: false
            showDpiSelector: false
            showFormatSelector: false
            showShareButton: false
            showPinButton: false
            showLockButton: true
            showCopyButton: true
            showDragButton: true
            isLocked: root.isLocked
            onCopyClicked: root.copyClicked()
            onDragStarted: root.dragClicked()
            onLockClicked: root.lockClicked()
        }

        Rectangle {
            id: scalePill
            objectName: "scalePill"
            visible: root.showControls && root.height > Theme.s(100)
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: Theme.s(8)
            height: Theme.s(24)
            width: scaleRow.width + Theme.s(16)
            radius: height / 2
            color: root.isWindows && scaleMouseArea.containsMouse ? Theme.colors.surfaceHover : Theme.colors.background
            layer.enabled: true
            layer.effect: Theme.colors.shadowStrong

            Row {
                id: scaleRow
                anchors.centerIn: parent
                spacing: Theme.s(4)

                Text {
                    id: scaleText
                    objectName: "scaleText"
                    text: root.scalePercent + "%"
                    font: Theme.typography.bodySmall
                    color: Theme.colors.foregroundMuted
                }

                Text {
                    visible: root.isWindows
                    text: "▼"
                    font.pixelSize: Theme.s(8)
                    color: Theme.colors.foregroundMuted
                    anchors.verticalCenter: parent.verticalCenter
                }
            }

            MouseArea {
                id: scaleMouseArea
                anchors.fill: parent
                enabled: root.isWindows
                hoverEnabled: true
                cursorShape: root.isWindows ? Qt.PointingHandCursor : Qt.ArrowCursor
                onClicked: scaleMenu.open()
            }

            ThemedMenu {
                id: scaleMenu
                x: 0
                y: -implicitHeight - Theme.s(4)

                Instantiator {
                    model: [10, 25, 50, 100, 200]
                    delegate: ThemedMenuItem {
                        required property int modelData
                        text: modelData + "%"
                        onTriggered: {
                            if (root._hasWidget)
                                root._widget.setScalePercent(modelData)
                        }
                    }
                    onObjectAdded: (index, object) => scaleMenu.insertItem(index, object)
                    onObjectRemoved: (index, object) => scaleMenu.removeItem(object)
                }
            }
        }
    }
}
