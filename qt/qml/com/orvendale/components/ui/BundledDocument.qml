import QtQuick
import com.orvendale.platform
import com.orvendale.components

// A document the program carries (its licence, terms of use and privacy statement), for builds that name
// no website to read them on. The shell sets the title and the text before it shows the window.
Window {
    id: documentWindow

    property string documentText: ""
    readonly property int titleStripHeight: PlatformStyle.isMacOS ? 30 : 40

    width: Theme.s(640)
    height: Theme.s(720)
    minimumWidth: Theme.s(420)
    minimumHeight: Theme.s(320)
    color: Theme.colors.background
    visible: false

    function _applyDarkMode(): void {
        windowAgent.setWindowAttribute("dark-mode", Theme.currentTheme === "dark")
    }

    Component.onCompleted: {
        windowAgent.setup(documentWindow)
        _applyDarkMode()
    }

    onDocumentTextChanged: scroller.contentItem.contentY = 0

    Connections {
        target: Theme

        function onCurrentThemeChanged(): void {
            documentWindow._applyDarkMode()
        }
    }

    WindowAgent {
        id: windowAgent
    }

    Item {
        id: titleStrip
        objectName: "titleStrip"

        readonly property WindowAgent agent: windowAgent

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: documentWindow.titleStripHeight

        Text {
            objectName: "titleText"
            anchors.centerIn: parent
            text: documentWindow.title
            font: Theme.typography.labelMedium
            color: Theme.colors.foregroundMuted
        }

        WindowsControls {
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            visible: !PlatformStyle.isMacOS
            windowAgent: titleStrip.agent
            targetWindow: documentWindow
            showMenuButton: false
        }

        Component.onCompleted: nextTurn.schedule(() => windowAgent.setTitleBar(titleStrip))
    }

    NextTurnCall {
        id: nextTurn
    }

    ThemedScrollView {
        id: scroller
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: titleStrip.bottom
        anchors.bottom: parent.bottom

        TextEdit {
            objectName: "documentText"
            width: scroller.availableWidth
            padding: Theme.spacing.xxl
            readOnly: true
            selectByMouse: true
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            font: Theme.typography.bodyMedium
            color: Theme.colors.foreground
            selectionColor: Theme.colors.accent
            text: documentWindow.documentText
        }
    }
}
