import QtQuick
import QtQuick.Shapes
import com.orvendale.platform
import com.orvendale.components

// The caption buttons at the right end of a frameless title strip: the editor's menu button, minimise,
// maximise and close. Each shown button registers with the window's agent on the next turn of the event
// loop, after the window has set the agent up; a hidden one never registers and stays a drag area.
Row {
    id: row

    required property var windowAgent
    required property var targetWindow
    property bool showMenuButton: true
    property bool showMinButton: true
    property bool showMaxButton: true

    spacing: 0
    height: parent ? parent.height : 40

    WindowsMenuButton {
        id: menuButton
        objectName: "menuButton"
        targetWindow: row.targetWindow
        visible: row.showMenuButton
    }

    WindowsButton {
        id: minimizeButton
        objectName: "minimizeButton"
        iconType: "minimize"
        visible: row.showMinButton
        onClicked: row.targetWindow.showMinimized()
    }

    WindowsButton {
        id: maximizeButton
        objectName: "maximizeButton"
        iconType: "maximize"
        visible: row.showMaxButton
        onClicked: {
            if (row.targetWindow.visibility === Window.Maximized)
                row.targetWindow.showNormal()
            else
                row.targetWindow.showMaximized()
        }
    }

    WindowsButton {
        id: closeButton
        objectName: "closeButton"
        iconType: "close"
        hoverColor: Theme.fixedColors.windowsCloseHover
        pressedColor: Theme.fixedColors.windowsClosePressed
        onClicked: row.targetWindow.close()

        contentItem: Item {
            Shape {
                objectName: "closeGlyph"
                anchors.centerIn: parent
                width: 10
                height: 10
                layer.enabled: true
                layer.samples: 4

                ShapePath {
                    strokeWidth: 1
                    strokeColor: closeButton.hovered || closeButton.pressed ? "white" : Theme.colors.foregroundSubtle
                    fillColor: "transparent"
                    startX: 0
                    startY: 0
                    PathLine { x: 10; y: 10 }
                    PathMove { x: 10; y: 0 }
                    PathLine { x: 0; y: 10 }
                }
            }
        }
    }

    function _register() {
        if (!windowAgent) {
            if (!PlatformStyle.isMacOS)
                console.warn("WindowsControls: windowAgent is undefined — caption buttons will not respond. "
                             + "Pass a qualified reference (e.g. someLoader.agent), not `windowAgent: windowAgent`.")
            return
        }
        if (showMenuButton)
            windowAgent.setHitTestVisible(menuButton, true)
        if (showMinButton) {
            windowAgent.setSystemButton(WindowAgent.Minimize, minimizeButton)
            windowAgent.setHitTestVisible(minimizeButton, true)
        }
        if (showMaxButton) {
            windowAgent.setSystemButton(WindowAgent.Maximize, maximizeButton)
            windowAgent.setHitTestVisible(maximizeButton, true)
        }
        windowAgent.setSystemButton(WindowAgent.Close, closeButton)
        windowAgent.setHitTestVisible(closeButton, true)
    }

    NextTurnCall {
        id: registerTurn
    }

    Component.onCompleted: registerTurn.schedule(row._register)
}
