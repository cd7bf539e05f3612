pragma ComponentBehavior: Bound
import QtQuick
import com.orvendale.analytics
import com.orvendale.annotations
import com.orvendale.export
import com.orvendale.components

// The bar of icon buttons over a hovered capture card: edit, copy, save, share and delete, or for a
// capture that cannot be previewed or opened, a reduced set with show-in-folder. It records the intent's
// analytics and emits one signal per action; the host acts. Button hover comes from the global cursor the
// host passes in, because the host window stops receiving events when it turns click-through.
Rectangle {
    id: bar

    property string captureError: ""
    property bool previewAvailable: true
    property point globalCursor: Qt.point(0, 0)
    property bool hasGlobalCursor: false
    property real windowOriginX: 0
    property real windowOriginY: 0
    property Item mapRoot: null

    readonly property string _icons: "qrc:/qt/qml/com/orvendale/components/icons/"
    // Built again whenever the capture's condition changes, so its buttons start afresh.
    readonly property var _entries: captureError !== "" || !previewAvailable
        ? [
            captureError !== "" ? { kind: "info", tip: captureError } : { kind: "edit", tip: "Edit" },
            { kind: "panel_folder", tip: "Show in folder" },
            { kind: "trash", tip: "Delete" }
        ]
        : [
            { kind: "edit", tip: "Edit" },
            { kind: "copy", tip: "Copy" },
            { kind: "save", tip: "Save As…" },
            // Left out where nothing on the system can take a shared file.
            ...(ShareManager.isShareAvailable ? [{ kind: "share", tip: "Share" }] : []),
            { kind: "trash", tip: "Delete" }
        ]

    signal editRequested()
    signal copyRequested()
    signal saveRequested()
    signal shareRequested(point pos)
    signal deleteRequested()
    signal revealRequested()

    // The window-local cursor mapped into the button, through the rotation of the card that carries the bar.
    function _cursorOver(button: Item, cursor: point, hasCursor: bool, originX: real, originY: real,
                         root: Item): bool {
        if (!hasCursor || root === null)
            return false
        const local = button.mapFromItem(root, cursor.x - originX, cursor.y - originY)
        return local.x >= 0 && local.x <= button.width && local.y >= 0 && local.y <= button.height
    }

    // The button's bottom centre in screen coordinates, where the share picker opens.
    function _screenAnchor(button: Item): point {
        const local = mapRoot !== null ? button.mapToItem(mapRoot, button.width / 2, button.height) : Qt.point(0, 0)
        return Qt.point(local.x + windowOriginX, local.y + windowOriginY)
    }

    function _record(name: string, properties: var) {
        EditorSession.recordEvent(name, properties)
    }

    function _fromPreviewFolder(properties: var): var {
        properties[AnalyticsEvents.keySource] = AnalyticsEvents.valSourcePreviewFolder
        return properties
    }

    // A tap on "info" only shows its text; the others record their intent, then ask the host.
    function _tapped(button: Item, kind: string) {
        switch (kind) {
        case "panel_folder":
            revealRequested()
            break
        case "edit":
            _record(AnalyticsEvents.uiAction, _fromPreviewFolder({ [AnalyticsEvents.keyAction]: AnalyticsEvents.valEdit }))
            editRequested()
            break
        case "copy":
            _record(AnalyticsEvents.copyToClipboard, _fromPreviewFolder({}))
            copyRequested()
            break
        case "save":
            saveRequested()
            break
        case "share":
            _record(AnalyticsEvents.sharedViaOs, _fromPreviewFolder({}))
            shareRequested(_screenAnchor(button))
            break
        case "trash":
            // Only a request: the host asks first and counts the deletion once it is confirmed.
            deleteRequested()
            break
        }
    }

    // Reads as a solid panel over light and dark images while some of the image shows through.
    color: ColorUtil.alpha(Theme.colors.background, 0.78)
    radius: Theme.radius.md
    border.width: 1
    border.color: ColorUtil.alpha(Theme.colors.foreground, 0.10)
    implicitHeight: Theme.s(34)
    implicitWidth: buttonRow.implicitWidth + 2 * Theme.s(14)

    Row {
        id: buttonRow
        anchors.centerIn: parent
        spacing: Theme.spacing.xs

        Repeater {
            model: bar._entries

            Rectangle {
                id: button

                required property var modelData
                readonly property string kind: modelData.kind
                readonly property bool _hovered: bar._cursorOver(button, bar.globalCursor, bar.hasGlobalCursor,
                                                                 bar.windowOriginX, bar.windowOriginY, bar.mapRoot)
                // Set by a tap on "info": its text shows at once and stays while the cursor is over the button.
                property bool showReason: false

                objectName: "action_" + kind
                width: Theme.s(24)
                height: Theme.s(24)
                radius: Theme.radius.sm
                color: ColorUtil.alpha(Theme.colors.foreground, _hovered ? 0.12 : 0)
                on_HoveredChanged: {
                    if (!_hovered)
                        showReason = false
                }
                onVisibleChanged: {
                    if (!visible)
                        showReason = false
                }

                Behavior on color {
                    ColorAnimation { duration: Theme.animation.hover }
                }

                ThemedIconLoader {
                    anchors.centerIn: parent
                    width: Theme.s(14)
                    height: Theme.s(14)
                    source: bar._icons + button.kind + ".qml"
                    // Bound, also for "info" whose own colour is blue, so that a theme switch recolours it.
                    iconColor: Theme.colors.foreground
                }

                TapHandler {
                    onTapped: {
                        if (button.kind !== "info") {
                            bar._tapped(button, button.kind)
                            return
                        }
                        button.showReason = true
                        // A hover's delay may be running: the text shows now, not when that ends.
                        toolTip.open()
                    }
                }

                // A tooltip is a popup of the window's overlay: the hidden bars of the cards below the top
                // one see the same cursor, so it also asks whether this bar is visible.
                ThemedToolTip {
                    id: toolTip
                    objectName: "toolTip"
                    text: button.modelData.tip
                    visible: (button._hovered || button.showReason) && text !== "" && bar.visible
                    delay: button.showReason ? 0 : Theme.animation.toolTipDelay
                    timeout: button.kind === "info" ? 0 : Theme.animation.toolTipTimeout
                    width: Math.min(implicitWidth, Theme.s(320))
                    x: (button.width - width) / 2
                    y: -height - Theme.spacing.sm
                }
            }
        }
    }
}
