pragma ComponentBehavior: Bound
import QtQuick
import com.orvendale.platform
import com.orvendale.components
import "utils/WindowShapes.js" as WindowShapes

// The card shown once onboarding ends: the region-capture shortcut as large key caps, and an invitation
// to press it. It leaves as soon as a capture starts, so it is never in the shot.
Window {
    id: prompt

    readonly property int shadowMargin: Theme.spacing.huge
    // The shell's objects, read here only.
    // qmllint disable unqualified
    readonly property var platform: typeof platformManager !== "undefined" ? platformManager : null
    readonly property var manager: typeof windowManager !== "undefined" ? windowManager : null
    // qmllint enable unqualified
    // The region-capture shortcut as key faces: the modifiers in a fixed order, then the key.
    readonly property var captureShortcutKeys: _keyFaces(SettingsManager.hotkeys[HotkeyIds.regionCapture])
    // Without a compositing manager the shadow gutter would show black: the window is cut to the card.
    property bool _cutToCard: false

    function _keyFaces(shortcut: var): var {
        if (typeof shortcut !== "string" || shortcut === "")
            return []
        const parts = shortcut.split("+").map(part => part.trim())
        const mac = PlatformStyle.isMacOS
        const modifiers = [
            { names: ["Ctrl"], face: { glyph: mac ? "⌃" : "Ctrl" } },
            { names: ["Meta", "Cmd"], face: { glyph: mac ? "⌘" : "Super" } },
            { names: ["Alt"], face: { glyph: mac ? "⌥" : "Alt" } },
            { names: ["Shift"], face: { glyph: mac ? "⇧" : "Shift" } }
        ]
        const faces = modifiers.filter(modifier => modifier.names.some(name => parts.includes(name)))
            .map(modifier => modifier.face)
        const key = parts.find(part => !["Ctrl", "Meta", "Cmd", "Alt", "Shift"].includes(part))
        if (key !== undefined && key !== "")
            faces.push({ glyph: key })
        return faces
    }

    function showPrompt(): void {
        if (captureShortcutKeys.length === 0)
            return
        prompt.visible = true
        prompt.raise()
        prompt.requestActivate()
    }

    title: qsTr("Take your first screenshot")
    flags: Qt.Dialog | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    color: "transparent"
    visible: false
    width: Math.ceil(card.width) + 2 * shadowMargin
    height: Math.ceil(card.height) + 2 * shadowMargin

    onVisibleChanged: {
        if (!visible)
            return
        _cutToCard = platform !== null && typeof platform.isCompositingActive === "function"
            && !platform.isCompositingActive()
        if (platform && typeof platform.setWindowHasShadow === "function")
            platform.setWindowHasShadow(prompt, false)
    }

    Connections {
        target: prompt.manager
        ignoreUnknownSignals: true

        function onCaptureStarted(): void {
            prompt.close()
        }
    }

    // For when another application already holds the global Escape.
    Shortcut {
        sequence: "Escape"
        context: Qt.WindowShortcut
        onActivated: prompt.close()
    }

    WindowMask {
        window: prompt
        active: prompt._cutToCard
        rects: WindowShapes.roundedRect(card.x, card.y, card.width, card.height, card.radius)
    }

    Rectangle {
        id: card
        objectName: "promptCard"
        x: prompt.shadowMargin
        y: prompt.shadowMargin
        width: Theme.s(360)
        height: content.implicitHeight + 2 * Theme.spacing.xl
        radius: Theme.radius.md
        color: Theme.colors.background
        border.width: 1
        border.color: Theme.colors.border
        layer.enabled: true
        layer.effect: Theme.colors.shadowStrong

        Column {
            id: content
            x: Theme.spacing.xl
            y: Theme.spacing.xl
            width: card.width - 2 * Theme.spacing.xl
            spacing: Theme.spacing.lg

            ThemedIconLoader {
                anchors.horizontalCenter: parent.horizontalCenter
                source: "qrc:/qt/qml/com/orvendale/components/icons/kestrelio_logo_wordmark.qml"
                width: Theme.s(106)
                height: Theme.s(20)
                iconColor: Theme.colors.foreground
            }

            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: prompt.title
                font: Theme.typography.headlineSmall
                color: Theme.colors.foreground
            }

            Row {
                objectName: "promptKeys"
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: Theme.spacing.sm

                Repeater {
                    model: prompt.captureShortcutKeys

                    delegate: ShortcutKeycap {
                        id: keycap

                        required property var modelData

                        label: modelData.glyph ?? ""
                        iconName: modelData.icon ?? ""
                        labelFont: Theme.typography.headlineMedium
                        iconHeight: Theme.s(24)
                        animateStates: false
                        height: Theme.s(64)
                        width: Math.max(Theme.s(64), labelMetrics.advanceWidth + Theme.spacing.xl)

                        TextMetrics {
                            id: labelMetrics
                            font: Theme.typography.headlineMedium
                            text: keycap.label
                        }
                    }
                }
            }

            Column {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: Theme.spacing.xs

                TextButton {
                    objectName: "notNowButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("Not now")
                    onClicked: prompt.close()
                }

                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("Esc to cancel")
                    font: Theme.typography.labelSmallCondensed
                    color: Theme.colors.foregroundSubtle
                }
            }
        }
    }
}
