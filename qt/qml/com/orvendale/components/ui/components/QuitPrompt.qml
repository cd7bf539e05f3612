import QtQuick
import com.orvendale.analytics
import com.orvendale.platform
import com.orvendale.components
import "../utils/WindowShapes.js" as WindowShapes

// The heads-up card of the hold-to-quit gesture: "Hold … to Quit" while the keys are down, "Release to
// Quit" once the gesture is armed. It is its own root window, hidden at rest, and never takes focus. A
// confirmed gesture quits the way the quit action does.
Window {
    id: prompt

    // Untyped: the facade, or a stand-in that records what the prompt asks of it.
    // qmllint disable unqualified
    readonly property var platform: typeof platformManager !== "undefined" ? platformManager : null
    readonly property var manager: typeof windowManager !== "undefined" ? windowManager : null
    // qmllint enable unqualified
    property bool armed: false
    readonly property int fadeDuration: 120
    // Without a compositing manager the transparent corners would show black: the window is cut to its card.
    property bool _cutToCard: false

    // The screen that holds the virtual-desktop point; the first screen when none does.
    function _screenForPoint(px: real, py: real): var {
        const screens = Qt.application.screens
        for (let i = 0; i < screens.length; ++i) {
            const screen = screens[i]
            const sx = screen.virtualX || 0
            const sy = screen.virtualY || 0
            if (px >= sx && px < sx + screen.width && py >= sy && py < sy + screen.height)
                return screen
        }
        return screens.length > 0 ? screens[0] : null
    }

    function _record(action: string): void {
        EditorSession.recordEvent(AnalyticsEvents.uiAction, { [AnalyticsEvents.keyAction]: action })
    }

    // Centred on the whole screen under the pointer at the press, not on the focused window's screen.
    function showPrompt(): void {
        armed = false
        const cursor = platform !== null && typeof platform.cursorPosition === "function"
            ? platform.cursorPosition() : Qt.point(0, 0)
        const screen = _screenForPoint(cursor.x, cursor.y)
        if (screen) {
            x = (screen.virtualX || 0) + (screen.width - width) / 2
            y = (screen.virtualY || 0) + (screen.height - height) / 2
        }
        // A hide still pending from the last gesture must not hide this one.
        hideTimer.stop()
        visible = true
        _afterShow()
        opacity = 1
    }

    // Once the native window exists: without a compositing manager the window is cut to its card, and the
    // card draws the only outline.
    function _afterShow(): void {
        _cutToCard = platform !== null && typeof platform.isCompositingActive === "function"
            && !platform.isCompositingActive()
        if (platform !== null && typeof platform.setWindowHasShadow === "function")
            platform.setWindowHasShadow(prompt, false)
    }

    function hidePrompt(): void {
        opacity = 0
        hideTimer.restart()
    }

    objectName: "quitPrompt"
    title: qsTr("Kestrelio Hold to Quit")
    width: Theme.s(280)
    height: Theme.s(96)
    flags: Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.Tool | Qt.WindowDoesNotAcceptFocus
    color: "transparent"
    visible: false
    opacity: 0

    Behavior on opacity {
        NumberAnimation {
            duration: prompt.fadeDuration
            easing.type: Easing.OutQuad
        }
    }

    Component.onCompleted: {
        if (platform !== null && typeof platform.installHoldToQuit === "function")
            platform.installHoldToQuit()
    }

    // Slightly longer than the fade, so that its last frame is presented before the window goes.
    Timer {
        id: hideTimer
        interval: prompt.fadeDuration + 20
        onTriggered: prompt.visible = false
    }

    Connections {
        target: prompt.platform
        ignoreUnknownSignals: true

        function onQuitGestureStarted(): void {
            prompt.showPrompt()
            prompt._record(AnalyticsEvents.valQuitGestureStarted)
        }

        function onQuitGestureArmed(): void {
            prompt.armed = true
        }

        function onQuitGestureCanceled(): void {
            prompt.hidePrompt()
        }

        function onQuitGestureConfirmed(): void {
            prompt.hidePrompt()
            prompt._record(AnalyticsEvents.valQuitGestureConfirmed)
            if (prompt.manager !== null)
                prompt.manager.triggerEditorClose(true)
        }
    }

    WindowMask {
        window: prompt
        active: prompt._cutToCard
        rects: WindowShapes.roundedRect(0, 0, prompt.width, prompt.height, card.radius)
    }

    Rectangle {
        id: card
        objectName: "quitPromptCard"
        anchors.fill: parent
        radius: Theme.radius.md
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.border

        Row {
            anchors.centerIn: parent
            spacing: Theme.spacing.md

            ThemedIconLoader {
                objectName: "quitPromptLogo"
                anchors.verticalCenter: parent.verticalCenter
                width: Theme.s(40)
                height: Theme.s(40)
                source: "qrc:/qt/qml/com/orvendale/components/icons/keslogo.qml"
                iconColor: Theme.colors.foreground
            }

            Text {
                objectName: "quitPromptHeadline"
                anchors.verticalCenter: parent.verticalCenter
                text: prompt.armed ? qsTr("Release to Quit")
                                   : qsTr("Hold %1 to Quit").arg(prompt.platform !== null && prompt.platform.quitShortcutText
                                                                 ? prompt.platform.quitShortcutText : "⌘Q")
                font: Theme.typography.headlineSmall
                color: Theme.colors.foreground
            }
        }
    }
}
