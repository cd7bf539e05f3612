import QtQuick
import com.orvendale.components

// The name of the hovered window, 4 px under its full bounds and centred on them; not kept on the
// screen. Its sizes are fixed, not scaled.
Rectangle {
    id: root

    required property var overlay
    readonly property var hovered: overlay.hoveredWindow
    readonly property string windowLabelText: labelFor(hovered)

    function labelFor(window: var): var {
        if (!window)
            return ""
        const app = window.appName ? String(window.appName) : ""
        const title = window.title ? String(window.title) : ""
        if (app !== "" && title !== "")
            return app + " — " + title
        return app !== "" ? app : title
    }

    objectName: "windowLabel"
    z: 3
    visible: overlay.isWindowMode && hovered !== null && !overlay.delayedCapturePending
    color: Qt.rgba(Theme.colors.background.r, Theme.colors.background.g, Theme.colors.background.b, 0.87)
    radius: 4
    width: label.implicitWidth + 16
    height: label.implicitHeight + 8
    x: hovered ? (hovered.x - overlay.x) + (hovered.width - width) / 2 : 0
    y: hovered ? (hovered.y - overlay.y) + hovered.height + 4 : 0

    Text {
        id: label
        objectName: "windowLabelText"
        anchors.centerIn: parent
        text: root.windowLabelText
        // Other programs' titles: shown as they are, never read as markup.
        textFormat: Text.PlainText
        color: Theme.colors.foreground
        // A whole font, so that it keeps the UI family; its 13 px do not follow the UI scale.
        font: Qt.font({ family: Theme.defaultFont.family, pixelSize: 13, weight: Font.Medium })
    }
}
