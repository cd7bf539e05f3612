import QtQuick
import com.orvendale.annotations
import com.orvendale.platform
import com.orvendale.components
import "utils/WindowShapes.js" as WindowShapes

// The controls of a running scrolling capture: a thumbnail of what is stitched so far, the session's
// feedback, Cancel and Done, and an amber warning under them when the region is too small to stitch
// reliably or holds fixed content. It floats centred at the top of the screen above the click-through
// overlay and takes clicks without taking the focus from the application being scrolled.
Window {
    id: hud

    property int anchorScreenX: 0
    property int anchorScreenY: 0
    property int anchorScreenWidth: 800
    property real sessionGeneration: 0
    property int _minReliableWidth: 400
    property int _minReliableHeight: 300

    // The shell's objects, read here only.
    // qmllint disable unqualified
    readonly property var session: typeof scrollSession !== "undefined" ? scrollSession : null
    readonly property var lifecycle: typeof captureLifecycle !== "undefined" ? captureLifecycle : null
    readonly property var platform: typeof platformManager !== "undefined" ? platformManager : null
    // qmllint enable unqualified

    readonly property bool _hasSession: session !== undefined && session !== null
    readonly property bool _shortSelectionWarning: _hasSession
        && ((session.regionWidth > 0 && session.regionWidth < _minReliableWidth)
            || (session.regionHeight > 0 && session.regionHeight < _minReliableHeight))
    readonly property bool _staticRegionWarning: _hasSession && session.hasStaticRegion
    readonly property bool _anyWarning: _shortSelectionWarning || _staticRegionWarning
    readonly property int _stitchedHeight: _hasSession ? session.stitchedHeight : 0
    property int _mainHeight: Theme.s(132)
    property int _pillGap: Theme.s(6)
    property int _inset: Theme.spacing.md
    // Without a compositing manager the rounded corners would show black: the window is cut to its panels.
    property bool _cutToShape: false

    signal cancelRequested()

    visible: false
    color: "transparent"
    flags: Qt.FramelessWindowHint | Qt.Tool | Qt.WindowStaysOnTopHint | Qt.WindowDoesNotAcceptFocus
    objectName: "scrollingCaptureHud"
    title: qsTr("Kestrelio Scrolling Capture")
    // Whole pixels, never less than the content needs.
    width: Math.ceil(_inset + previewFrame.width + _inset + buttons.implicitWidth + _inset)
    height: _mainHeight + (warningPill.visible ? warningPill.height + _pillGap : 0)
    x: anchorScreenX + Math.floor((anchorScreenWidth - width) / 2 + 0.5)
    y: anchorScreenY + Theme.s(48)

    // The bold label, and the detail when there is one, by feedback and stitched height.
    function statusText(hasSession: bool, feedback: int, stitched: real): string {
        const label = (bold, detail) => "<b>" + bold + "</b>" + (detail ? "<br>" + detail : "")
        const captured = (rest) => qsTr("%1 px captured").arg(stitched) + rest
        if (!hasSession)
            return label(qsTr("Scroll to capture"), "")
        const some = stitched > 0
        switch (feedback) {
        case EditorTypes.ScrollFeedback.Capturing:
            return label(qsTr("Capturing"), some ? captured("") : "")
        case EditorTypes.ScrollFeedback.TooFast:
            return label(qsTr("Slow down"), some ? qsTr("%1 px captured, scroll slower").arg(stitched)
                                                 : qsTr("too fast to align frames"))
        case EditorTypes.ScrollFeedback.Backward:
            return label(qsTr("Scroll forward"), some ? qsTr("%1 px captured, scroll forward").arg(stitched)
                                                      : qsTr("add more content"))
        case EditorTypes.ScrollFeedback.NoNewContent:
            return label(qsTr("No new content"), some ? qsTr("%1 px captured, keep scrolling or click Done").arg(stitched)
                                                      : qsTr("keep scrolling"))
        case EditorTypes.ScrollFeedback.ReachedEnd:
            return label(qsTr("Reached end"), some ? qsTr("%1 px captured, click Done to finish").arg(stitched)
                                                   : qsTr("click Done to finish"))
        case EditorTypes.ScrollFeedback.SizeLimit:
            return label(qsTr("Max size limit"), some ? qsTr("%1 px captured, click Done to finish").arg(stitched)
                                                      : qsTr("click Done to finish"))
        case EditorTypes.ScrollFeedback.LostPlace:
            return label(qsTr("Lost its place"), some ? qsTr("%1 px captured, scroll back to where it stopped").arg(stitched)
                                                      : qsTr("scroll back to where it stopped"))
        default:
            return label(qsTr("Scroll to capture"), some ? captured("") : "")
        }
    }

    function statusColor(hasSession: bool, feedback: int): color {
        if (!hasSession)
            return Theme.colors.foregroundMuted
        switch (feedback) {
        case EditorTypes.ScrollFeedback.Capturing:
        case EditorTypes.ScrollFeedback.ReachedEnd:
            return Theme.colors.success
        case EditorTypes.ScrollFeedback.TooFast:
        case EditorTypes.ScrollFeedback.Backward:
        case EditorTypes.ScrollFeedback.SizeLimit:
        case EditorTypes.ScrollFeedback.LostPlace:
            return Theme.colors.warning
        default:
            return Theme.colors.foregroundMuted
        }
    }

    function warningText() {
        const small = _shortSelectionWarning
            ? qsTr("Small selection region: width <%1px or height <%2px may not stitch reliably. Try a larger region.")
                  .arg(_minReliableWidth).arg(_minReliableHeight)
            : ""
        const fixed = _staticRegionWarning
            ? qsTr("Fixed content detected: reselect a region containing only moving content.") : ""
        return small !== "" && fixed !== "" ? small + "\n" + fixed : small + fixed
    }

    function _applyWindowSettings() {
        if (!platform)
            return
        platform.excludeWindowFromCapture(hud)
        platform.setWindowZOrder(hud, CrossPlatformManager.AboveOverlay)
        platform.setWindowHidesOnDeactivate(hud, false)
        platform.setWindowJoinsAllSpaces(hud, true)
        platform.setWindowNonActivating(hud, true)
    }

    onVisibleChanged: {
        if (!visible)
            return
        sessionGeneration = lifecycle ? lifecycle.generation : 0
        _cutToShape = platform !== null && !platform.isCompositingActive()
        _applyWindowSettings()
        raise()
    }

    Component.onCompleted: {
        if (platform && typeof platform.recreateNativeWindowAfterHide === "function")
            platform.recreateNativeWindowAfterHide(hud)
    }

    WindowMask {
        window: hud
        active: hud._cutToShape
        rects: WindowShapes.roundedRect(0, 0, hud.width, hud._mainHeight, mainPanel.radius).concat(
            warningPill.visible ? WindowShapes.roundedRect(0, warningPill.y, hud.width, warningPill.height,
                                                           warningPill.radius) : [])
    }

    Rectangle {
        id: mainPanel
        objectName: "scrollingMainPanel"
        x: 0
        y: 0
        width: hud.width
        height: hud._mainHeight
        radius: Theme.s(14)
        color: Theme.colors.background
        border.width: 1
        border.color: Theme.colors.border

        Rectangle {
            id: previewFrame
            objectName: "scrollingPreviewFrame"
            x: hud._inset
            y: hud._inset
            width: Theme.s(70)
            height: parent.height - 2 * hud._inset
            radius: Theme.s(6)
            color: Theme.colors.background
            border.width: 1
            border.color: Theme.colors.border
            clip: true

            Image {
                objectName: "scrollingPreviewImage"
                anchors.fill: parent
                anchors.margins: 2
                fillMode: Image.PreserveAspectFit
                smooth: true
                asynchronous: true
                cache: false
                visible: hud._stitchedHeight > 0
                source: hud._stitchedHeight > 0 ? "image://scrollPreview/frame?v=" + hud.session.previewVersion : ""
            }

            Text {
                objectName: "scrollingPlaceholder"
                anchors.centerIn: parent
                visible: hud._stitchedHeight === 0
                text: "…"
                color: Theme.colors.foregroundMuted
                font.family: Theme.typography.labelSmall.family
                font.pixelSize: Theme.s(14)
            }
        }

        Item {
            id: rightPane
            x: previewFrame.x + previewFrame.width + hud._inset
            y: hud._inset
            width: parent.width - x - hud._inset
            height: parent.height - 2 * hud._inset

            Rectangle {
                id: statusDot
                objectName: "scrollingStatusDot"
                width: Theme.s(8)
                height: width
                radius: width / 2
                y: Math.max(0, Math.floor((statusLabel.font.pixelSize - width) / 2) + 1)
                color: hud.statusColor(hud._hasSession, hud._hasSession ? hud.session.feedback : 0)

                Behavior on color {
                    ColorAnimation { duration: Theme.animation.settle }
                }
            }

            Text {
                id: statusLabel
                objectName: "scrollingStatusText"
                x: statusDot.width + Theme.s(8)
                width: parent.width - x
                wrapMode: Text.Wrap
                textFormat: Text.StyledText
                text: hud.statusText(hud._hasSession, hud._hasSession ? hud.session.feedback : 0, hud._stitchedHeight)
                color: Theme.colors.foreground
                font.family: Theme.typography.labelMedium.family
                font.pixelSize: Theme.s(12)
            }

            Row {
                id: buttons
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                spacing: Theme.s(6)

                TextButton {
                    objectName: "scrollingCancelButton"
                    text: qsTr("Cancel")
                    padding: Theme.spacing.md
                    onClicked: hud.cancelRequested()
                }

                TextButton {
                    objectName: "scrollingDoneButton"
                    text: qsTr("Done")
                    padding: Theme.spacing.md
                    style: ButtonBase.Emphasized
                    enabled: hud._hasSession && hud._stitchedHeight > 0
                    onClicked: hud.session.finalize(hud.sessionGeneration)
                }
            }
        }
    }

    Rectangle {
        id: warningPill
        objectName: "scrollingWarningPill"
        readonly property int hPadding: Theme.s(12)
        readonly property int vPadding: Theme.s(10)

        visible: hud._anyWarning
        x: 0
        y: hud._mainHeight + hud._pillGap
        width: hud.width
        height: Math.max(warningIcon.height, warningLabel.height) + 2 * vPadding
        radius: Theme.s(8)
        color: Theme.colors.warning

        ThemedIconLoader {
            id: warningIcon
            objectName: "scrollingWarningIcon"
            x: warningPill.hPadding
            y: warningPill.vPadding + Math.max(0, Math.floor((warningLabel.font.pixelSize - height) / 2))
            iconHeight: Theme.s(14)
            source: "qrc:/qt/qml/com/orvendale/components/icons/warning.qml"
            iconColor: Theme.colors.warningForeground
        }

        Text {
            id: warningLabel
            objectName: "scrollingWarningText"
            x: warningIcon.x + warningIcon.width + Theme.s(8)
            y: warningPill.vPadding
            width: warningPill.width - x - warningPill.hPadding
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: hud.warningText()
            color: Theme.colors.warningForeground
            font.family: Theme.typography.labelSmall.family
            font.pixelSize: Theme.s(11)
            font.weight: Font.Medium
        }
    }
}
