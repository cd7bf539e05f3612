import QtQuick
import com.orvendale.components
import com.orvendale.platform

// A frameless window set up as the editor sets its own up: the agent in the completion handler, the
// dark-mode attribute from the theme, and the editor's title strip registering itself afterwards.
Window {
    id: host

    property var document: null
    readonly property WindowAgent agent: WindowAgent {}

    x: 300
    y: 200
    width: 800
    height: 500
    color: Theme.colors.background

    EditorTitleBar {
        objectName: "strip"
        width: parent.width
        windowAgent: host.agent
        targetWindow: host
        document: host.document
        captureModel: host.document ? host.document.captureModel : null
    }

    Component.onCompleted: {
        agent.setup(host)
        agent.setWindowAttribute("dark-mode", Theme.currentTheme === "dark")
    }

    Connections {
        target: Theme

        function onCurrentThemeChanged() { host.agent.setWindowAttribute("dark-mode", Theme.currentTheme === "dark") }
    }
}
