import QtQuick
import QtQuick.Window
import com.orvendale.analytics
import com.orvendale.annotations
import com.orvendale.components

// One capture in the preview folder's stack: the thumbnail stored in its document, a placeholder when
// that cannot be read, and a frame-count badge. A click, a double click and a drag of the thumbnail file
// out of the window are its gestures. Hover comes from the global cursor the host passes in, tested in
// the card's own frame, because the host window stops receiving events when it turns click-through.
Item {
    id: card

    property string capturePath: ""
    property int captureIndex: -1
    property int captureFrameCount: 0
    property string captureError: ""
    // Why the capture's file was not written to the folder; the card then says it is not saved.
    property string saveError: ""
    // Where such a capture's document was written instead; the card then shows it from there.
    property string keptPath: ""
    readonly property string documentPath: keptPath !== "" ? keptPath : capturePath
    readonly property bool notSavedAnywhere: saveError !== "" && keptPath === ""
    // The folder stands on the card's right (bottom-right corner) instead of its left.
    property bool mirrored: false
    property bool hoverUiActive: false
    property bool loadEnabled: true
    property point globalCursor: Qt.point(0, 0)
    property bool hasGlobalCursor: false
    property real windowOriginX: 0
    property real windowOriginY: 0
    property Item mapRoot: null
    property int hoveredIndex: -1
    property int cardIndex: -1
    // Without a compositing manager a translucent pixel shows dark: the card then draws no shade and hard,
    // opaque edges, which the window's mask follows.
    property bool opaqueEdges: false
    readonly property real radius: Theme.radius.sm

    readonly property bool previewUnavailable: captureError !== "" || notSavedAnywhere || thumb.status === Image.Error
    readonly property bool _cursorInside: _containsCursor(globalCursor, hasGlobalCursor, windowOriginX,
                                                          windowOriginY, mapRoot)
    readonly property bool isHovered: _cursorInside && cardIndex === hoveredIndex
    readonly property color _borderColor: Qt.rgba(0.55, 0.55, 0.55, 0.6)

    signal clicked()
    signal doubleClicked()

    // The window-local cursor mapped through every ancestor transform, the card's rotation included.
    function _containsCursor(cursor: point, hasCursor: bool, originX: real, originY: real, root: Item): bool {
        if (!hasCursor || root === null)
            return false
        const local = card.mapFromItem(root, cursor.x - originX, cursor.y - originY)
        return _containsLocal(local.x, local.y)
    }

    function _containsLocal(x: real, y: real): bool {
        return x >= 0 && x <= width && y >= 0 && y <= height
    }

    function _thumbnailSource(path: string, enabled: bool): string {
        if (!enabled || path === "" || typeof captureHistoryModel === "undefined" || !captureHistoryModel)
            return ""
        return "image://capturehistory/" + encodeURIComponent(path) + "?gen=" + captureHistoryModel.scanGeneration
    }

    function _startDrag() {
        if (previewUnavailable || captureIndex < 0 || typeof captureHistoryModel === "undefined"
                || !captureHistoryModel)
            return
        const file = captureHistoryModel.extractThumbnailToTemp(captureIndex)
        if (file === "")
            return
        EditorSession.recordEvent(AnalyticsEvents.dragExported,
                                  { [AnalyticsEvents.keySource]: AnalyticsEvents.valSourcePreviewFolder })
        // The folder window never takes focus, so the drag names the window it starts from.
        ExportManager.dragImageFile(file, card.Window.window)
    }

    implicitWidth: Theme.s(153)
    implicitHeight: Theme.s(102)

    // An item of its own rather than a layer effect, so that it never reaches past the card.
    Rectangle {
        id: shade
        anchors.fill: parent
        anchors.topMargin: Theme.s(2)
        radius: card.radius
        color: Qt.rgba(0, 0, 0, 0.45)
        visible: !card.opaqueEdges
    }

    Rectangle {
        id: cardBody
        anchors.fill: parent
        radius: card.radius
        color: Theme.colors.surface
        antialiasing: !card.opaqueEdges
        // Keeps neighbouring rotated cards apart.
        border.width: 1
        border.color: card.opaqueEdges ? Qt.tint(Theme.colors.surface, card._borderColor) : card._borderColor

        Image {
            id: thumb
            objectName: "thumb"
            anchors.fill: parent
            anchors.margins: Theme.s(2)
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            cache: false
            // Decoded at the size it is drawn in device pixels, not at the stored size.
            sourceSize.width: Math.ceil(width * card.Screen.devicePixelRatio)
            sourceSize.height: Math.ceil(height * card.Screen.devicePixelRatio)
            source: card._thumbnailSource(card.documentPath, card.loadEnabled)
            visible: status === Image.Ready && card.captureError === "" && !card.notSavedAnywhere
        }

        // On the side away from the folder, the part of the card that shows while it rests there: the kept
        // copy's folder by name, its whole path for assistive technology.
        Rectangle {
            id: keptNote
            objectName: "keptNote"

            readonly property string folderPath: card.keptPath.substring(0, card.keptPath.lastIndexOf("/"))

            anchors.top: parent.top
            anchors.right: card.mirrored ? undefined : parent.right
            anchors.left: card.mirrored ? parent.left : undefined
            anchors.margins: Theme.s(4)
            width: Math.round(parent.width * 0.48)
            height: keptText.implicitHeight + 2 * Theme.s(3)
            radius: Theme.radius.xs
            color: Theme.colors.surface
            visible: card.keptPath !== "" && card.saveError !== ""

            Accessible.role: Accessible.StaticText
            Accessible.name: qsTr("Not saved, kept in %1").arg(folderPath)

            Text {
                id: keptText
                objectName: "keptText"
                anchors.fill: parent
                anchors.margins: Theme.s(3)
                text: qsTr("Not saved, kept in \u201c%1\u201d").arg(keptNote.folderPath.substring(keptNote.folderPath.lastIndexOf("/") + 1))
                font: Theme.typography.labelSmall
                color: Theme.colors.warningText
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            }
        }

        Column {
            id: placeholder
            objectName: "placeholder"
            anchors.centerIn: parent
            // Room for the action bar that the host lays over a hovered card.
            anchors.verticalCenterOffset: -Theme.s(16)
            width: cardBody.width - Theme.s(12)
            spacing: Theme.spacing.xs
            visible: card.loadEnabled && card.previewUnavailable

            Accessible.role: Accessible.StaticText
            Accessible.name: card.saveError !== "" ? card.saveError
                                                   : card.captureError !== "" ? card.captureError : placeholderText.text

            ThemedIconLoader {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Theme.s(28)
                height: Theme.s(28)
                source: "qrc:/qt/qml/com/orvendale/components/icons/image_broken.qml"
                iconColor: Theme.colors.warningText
            }

            Text {
                id: placeholderText
                objectName: "placeholderText"
                width: parent.width
                text: card.saveError !== "" ? "Not saved"
                                            : card.captureError !== "" ? "Capture unavailable" : "Preview unavailable"
                font: Theme.typography.labelSmall
                color: Theme.colors.foregroundMuted
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }
        }

        Rectangle {
            id: frameBadge
            objectName: "frameBadge"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: Theme.s(6)
            height: Theme.s(18)
            width: badgeRow.implicitWidth + 2 * Theme.s(6)
            radius: Theme.radius.xs
            color: ColorUtil.alpha(Theme.colors.background, 0.78)
            visible: card.captureFrameCount > 1 && card.captureError === "" && thumb.status === Image.Ready
                && card.isHovered && card.hoverUiActive && !keptNote.visible
            // Fades in when it shows and goes at once when it hides.
            opacity: visible ? 1 : 0

            Behavior on opacity {
                NumberAnimation { duration: Theme.animation.badgeFade; easing.type: Easing.Linear }
            }

            Row {
                id: badgeRow
                anchors.centerIn: parent
                spacing: Theme.s(4)

                ThemedIconLoader {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Theme.s(11)
                    height: Theme.s(11)
                    source: "qrc:/qt/qml/com/orvendale/components/icons/media_frames.qml"
                    iconColor: Theme.colors.foreground
                }

                Text {
                    id: frameCountText
                    objectName: "frameCountText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: String(card.captureFrameCount)
                    font: Theme.typography.labelSmallCondensed
                    color: Theme.colors.foreground
                }
            }
        }
    }

    MouseArea {
        id: pointerArea

        property real pressX: 0
        property real pressY: 0
        property bool dragArmed: false
        property bool dragOccurred: false
        property bool doubleClickPending: false
        // Local logical pixels per axis; a fixed pointer distance, not a UI size.
        readonly property int dragThreshold: 6

        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        hoverEnabled: true

        onPressed: mouse => {
            pressX = mouse.x
            pressY = mouse.y
            dragArmed = true
            dragOccurred = false
        }
        onPositionChanged: mouse => {
            if (!dragArmed)
                return
            if (Math.abs(mouse.x - pressX) < dragThreshold && Math.abs(mouse.y - pressY) < dragThreshold)
                return
            // One press starts at most one drag, and no longer counts as a click.
            dragArmed = false
            dragOccurred = true
            card._startDrag()
        }
        onClicked: {
            if (!dragOccurred)
                card.clicked()
        }
        // Only marks the gesture: nothing switches windows while the button is still down.
        onDoubleClicked: doubleClickPending = !dragOccurred
        onReleased: mouse => {
            dragArmed = false
            const opens = doubleClickPending && card._containsLocal(mouse.x, mouse.y) && !dragOccurred
            doubleClickPending = false
            // After the release, so that the mouse grab is gone before the editor reorders the windows.
            if (opens)
                Qt.callLater(card.doubleClicked)
        }
        onCanceled: {
            dragArmed = false
            doubleClickPending = false
        }
    }
}
