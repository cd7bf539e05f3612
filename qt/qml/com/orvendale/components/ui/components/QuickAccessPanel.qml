import QtQuick
import com.orvendale.annotations
import com.orvendale.components

// The grid of capture actions that opens at the pointer.
Window {
    id: panel

    title: "QuickAccessPanel"
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    width: Theme.s(420)
    height: Theme.s(96)
    color: Theme.colors.surface

    readonly property var tiles: [
        { label: qsTr("Region"), mode: EditorTypes.CaptureMode.Region },
        { label: qsTr("Window"), mode: EditorTypes.CaptureMode.Window },
        { label: qsTr("Screen"), mode: EditorTypes.CaptureMode.Screen },
        { label: qsTr("Folder"), action: "folder" },
        { label: qsTr("Settings"), action: "settings" }
    ]

    // A capture is asked for while the panel is still up, so that its start waits until the panel (which
    // hides on captureStarted) has left the screen.
    function _run(tile) {
        if (tile.action === undefined && typeof captureInitializer !== "undefined" && captureInitializer)
            captureInitializer.startCapture(tile.mode, "quick_access_panel")
        hide()
        if (tile.action === "folder")
            windowManager.showPreviewFolder()
        else if (tile.action === "settings")
            windowManager.showWindow(WindowManager.Settings)
    }

    onActiveChanged: {
        if (!active)
            hide()
    }

    Connections {
        target: windowManager

        function onShowQuickAccessPanelRequested(cursorPos) {
            WindowGeometry.centerAt(panel, cursorPos)
            panel.show()
            panel.raise()
            panel.requestActivate()
        }
        function onCaptureStarted() {
            panel.hide()
        }
    }

    Row {
        id: grid
        anchors.centerIn: parent
        spacing: Theme.s(8)
        focus: true
        Keys.onEscapePressed: panel.hide()

        Repeater {
            model: panel.tiles

            Rectangle {
                required property var modelData
                objectName: "tile" + modelData.label
                width: Theme.s(72)
                height: Theme.s(72)
                radius: Theme.s(8)
                color: tapArea.pressed ? Theme.colors.surfaceActive : Theme.colors.surfaceHover

                Text {
                    anchors.centerIn: parent
                    text: parent.modelData.label
                }
                MouseArea {
                    id: tapArea
                    anchors.fill: parent
                    onClicked: panel._run(parent.modelData)
                }
            }
        }
    }
}
