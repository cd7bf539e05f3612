import QtQuick
import com.orvendale.platform
import com.orvendale.components

// The program's release history, newest first, as the changelog service renders it. Made once at start-up
// and reused: closing only hides it, and every opening starts at the top.
Window {
    id: changelogWindow

    // The shell's link opener and changelog service, or whatever stands in for them.
    // qmllint disable unqualified
    readonly property var links: typeof websiteLinks !== "undefined" ? websiteLinks : null
    readonly property var changelog: typeof changelogService !== "undefined" ? changelogService : null
    // qmllint enable unqualified
    readonly property int titleStripHeight: PlatformStyle.isMacOS ? 30 : 40
    // The history is rendered from the first opening on: laying it out at start-up would hold up the
    // program's first moments for a window most starts never show.
    property bool _opened: false

    title: qsTr("Changelog")
    width: Theme.s(620)
    height: Theme.s(700)
    minimumWidth: Theme.s(420)
    minimumHeight: Theme.s(320)
    color: Theme.colors.background
    visible: false

    function _applyDarkMode(): void {
        windowAgent.setWindowAttribute("dark-mode", Theme.currentTheme === "dark")
    }

    Component.onCompleted: {
        windowAgent.setup(changelogWindow)
        _applyDarkMode()
    }

    onVisibleChanged: {
        if (!visible)
            return
        _opened = true
        scroller.contentItem.contentY = 0
    }

    Connections {
        target: Theme

        function onCurrentThemeChanged(): void {
            changelogWindow._applyDarkMode()
        }
    }

    WindowAgent {
        id: windowAgent
    }

    // Window chrome keeps its pixel height whatever the UI scale.
    Item {
        id: titleStrip
        objectName: "titleStrip"

        // Named apart from the controls' own windowAgent property, which a bare name inside them would be.
        readonly property WindowAgent agent: windowAgent

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: changelogWindow.titleStripHeight

        Row {
            anchors.centerIn: parent
            spacing: 6

            ThemedIconLoader {
                objectName: "titleLogo"
                anchors.verticalCenter: parent.verticalCenter
                width: 14
                height: 14
                source: "qrc:/qt/qml/com/orvendale/components/icons/keslogo.qml"
                iconColor: Theme.colors.foregroundMuted
            }

            Text {
                objectName: "titleText"
                anchors.verticalCenter: parent.verticalCenter
                text: changelogWindow.title
                font: Theme.typography.labelMedium
                color: Theme.colors.foregroundMuted
            }
        }

        WindowsControls {
            objectName: "captionButtons"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            visible: !PlatformStyle.isMacOS
            windowAgent: titleStrip.agent
            targetWindow: changelogWindow
            showMenuButton: false
        }

        Component.onCompleted: nextTurn.schedule(() => windowAgent.setTitleBar(titleStrip))
    }

    NextTurnCall {
        id: nextTurn
    }

    ThemedScrollView {
        id: scroller
        objectName: "scroller"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: titleStrip.bottom
        anchors.bottom: parent.bottom

        Text {
            id: historyText
            objectName: "historyText"
            width: scroller.availableWidth
            padding: Theme.spacing.xxl
            textFormat: Text.RichText
            renderType: Text.QtRendering
            wrapMode: Text.WordWrap
            // Family and size only: a whole typography token would pin the weight the headings set.
            font.family: Theme.defaultFont.family
            font.pixelSize: Theme.typography.bodyMedium.pixelSize
            color: Theme.colors.foreground
            linkColor: Theme.colors.accent
            text: changelogWindow._opened && changelogWindow.changelog
                ? changelogWindow.changelog.html(Theme.defaultFont.family, Theme.typography.bodyMedium.pixelSize,
                                                 Theme.colors.borderSubtle)
                : ""
            HoverHandler {
                cursorShape: historyText.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
            }

            onLinkActivated: link => {
                if (changelogWindow.links)
                    changelogWindow.links.open(link, "changelog")
            }
        }
    }
}
