import QtQuick
import com.orvendale.platform
import com.orvendale.components
import "utils/WindowShapes.js" as WindowShapes

// Says that long work runs: a message above a sliding bar, which moves on the render thread while the
// GUI thread is blocked. The window manager creates one for each use, sets its message, flag and place,
// shows it without activation and destroys it when the work ends. Escape on a cancellable overlay only
// reports the request; whoever showed the overlay decides what to stop.
Window {
    id: overlay

    property string message: "Processing capture..."
    property bool cancellable: false

    // Untyped: the facade, or a stand-in that records what the overlay asks of it.
    // qmllint disable unqualified
    readonly property var platform: typeof platformManager !== "undefined" ? platformManager : null
    // qmllint enable unqualified
    // Without a compositing manager the transparent corners would show black: the window is cut to its card.
    property bool _cutToCard: false

    signal cancelled()

    objectName: "processingOverlay"
    title: qsTr("Kestrelio Processing")
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    color: "transparent"
    // Shown by the window manager once its message, flag and place are set.
    visible: false
    width: 280
    height: 90 + (cancellable ? Theme.spacing.md + cancelHint.implicitHeight : 0)

    onVisibleChanged: {
        if (visible)
            _cutToCard = platform !== null && typeof platform.isCompositingActive === "function"
                && !platform.isCompositingActive()
    }

    // The overlay never takes focus, so the shortcut is application-wide; the window manager also grabs
    // Escape on the desktop while a cancellable overlay is up.
    Shortcut {
        sequence: "Escape"
        context: Qt.ApplicationShortcut
        enabled: overlay.cancellable
        onActivated: overlay.cancelled()
    }

    WindowMask {
        window: overlay
        active: overlay._cutToCard
        rects: WindowShapes.roundedRect(background.x, background.y, background.width, background.height,
                                        background.radius)
    }

    Rectangle {
        id: background
        anchors.fill: parent
        anchors.margins: 1
        radius: Theme.radius.md
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.border
    }

    Text {
        id: label
        objectName: "processingMessage"
        anchors.horizontalCenter: background.horizontalCenter
        anchors.top: background.top
        anchors.topMargin: Theme.spacing.lg
        text: overlay.message
        font: Theme.typography.labelMedium
        color: Theme.colors.foreground
    }

    IndeterminateProgressBar {
        id: bar
        objectName: "processingBar"
        anchors.horizontalCenter: background.horizontalCenter
        anchors.top: label.bottom
        anchors.topMargin: Theme.spacing.md
    }

    Text {
        id: cancelHint
        objectName: "processingCancelHint"
        anchors.horizontalCenter: background.horizontalCenter
        anchors.top: bar.bottom
        anchors.topMargin: Theme.spacing.md
        visible: overlay.cancellable
        text: qsTr("Press Esc to cancel")
        font: Theme.typography.labelSmallCondensed
        color: Theme.colors.foregroundSubtle
    }
}
