pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import com.orvendale.analytics
import com.orvendale.annotations
import com.orvendale.platform
import com.orvendale.components
import "../utils/WindowShapes.js" as WindowShapes

// A small launcher at the pointer: seven capture modes, the folder pane and the settings window in a
// 3 × 3 grid. It takes focus, and goes on Escape, on losing focus and when a tile is tapped.
Window {
    id: panel

    readonly property int shadowMargin: Theme.s(24)
    readonly property int contentPadding: Theme.spacing.md
    readonly property int tileWidth: Theme.s(76)
    readonly property int tileHeight: Theme.s(64)
    readonly property int tileSpacing: Theme.spacing.xs
    readonly property int iconSize: Theme.s(22)
    readonly property int logoSize: Theme.s(26)
    readonly property int columns: 3

    // qmllint disable unqualified
    readonly property var platform: typeof platformManager !== "undefined" ? platformManager : null
    readonly property var manager: typeof windowManager !== "undefined" ? windowManager : null
    readonly property var capture: typeof captureInitializer !== "undefined" ? captureInitializer : null
    // Asked once, when the window is made.
    readonly property bool _ocrAvailable: typeof ocrService !== "undefined" && ocrService !== null
        && ocrService.isAvailable()
    // qmllint enable unqualified

    // Set once the window has become active since it was last shown: until then a lost focus is the
    // moment between showing and activation, not the user leaving.
    property bool _everActivated: false
    readonly property string _iconBase: "qrc:/qt/qml/com/orvendale/components/icons/"
    // Without a compositing manager the shadow margin would show black: the window is cut to the card.
    property bool _cutToCard: false

    readonly property var actions: [
        { label: qsTr("Region"), mode: EditorTypes.CaptureMode.Region, icon: "capture_region", enabled: true },
        { label: qsTr("Window"), mode: EditorTypes.CaptureMode.Window, icon: "capture_window", enabled: true },
        { label: qsTr("Screen"), mode: EditorTypes.CaptureMode.Screen, icon: "capture_screen", enabled: true },
        { label: qsTr("Scrolling"), mode: EditorTypes.CaptureMode.ScrollingRegion, icon: "capture_scrolling",
          enabled: true },
        { label: qsTr("OCR"), mode: EditorTypes.CaptureMode.OcrRegion, icon: "capture_ocr",
          enabled: _ocrAvailable },
        { label: qsTr("Scan Codes"), mode: EditorTypes.CaptureMode.ScanCodes, icon: "capture_qr", enabled: true },
        { label: qsTr("Delayed"), mode: EditorTypes.CaptureMode.DelayedRegion, icon: "capture_delayed",
          enabled: true },
        { label: qsTr("Folder Pane"), mode: -1, icon: "panel_folder", enabled: true,
          run: () => { if (panel.manager) panel.manager.showPreviewFolder() } },
        { label: qsTr("Settings"), mode: -1, icon: "panel_settings", enabled: true,
          run: () => { if (panel.manager) panel.manager.showWindow(WindowManager.Settings) } }
    ]

    objectName: "quickAccessPanel"
    title: qsTr("Kestrelio Quick Access")
    flags: Qt.FramelessWindowHint | Qt.Tool | Qt.WindowStaysOnTopHint
    color: "transparent"
    visible: false
    width: panelChrome.width + 2 * shadowMargin
    height: panelChrome.height + 2 * shadowMargin

    function dismiss(): void {
        _everActivated = false
        panel.visible = false
    }

    // Each showing waits for an activation of its own: the focus loss of a showing the hotkey hid can
    // be reported after the next one is up.
    function showAt(cursorPos: point): void {
        _everActivated = false
        WindowGeometry.centerAt(panel, cursorPos)
        panel.visible = true
        panel.raise()
        panel.requestActivate()
    }

    // A capture is asked for while the panel is still up: the capture start hides our windows through
    // captureStarted and waits for the screen to repaint where they were, so no grab catches the panel.
    function runAction(action: var): void {
        if (action.mode >= 0 && capture)
            capture.startCapture(action.mode, AnalyticsEvents.valSourceQuickAccessPanel)
        dismiss()
        if (action.mode < 0 && typeof action.run === "function")
            action.run()
    }

    function _applyPlatformOverrides(): void {
        if (platform && typeof platform.setWindowHasShadow === "function")
            platform.setWindowHasShadow(panel, false)
    }

    onVisibleChanged: {
        if (!visible)
            return
        _cutToCard = platform !== null && typeof platform.isCompositingActive === "function"
            && !platform.isCompositingActive()
        _applyPlatformOverrides()
    }
    onActiveChanged: {
        if (active)
            _everActivated = true
        else if (_everActivated && visible)
            dismiss()
    }

    Connections {
        target: panel.manager
        ignoreUnknownSignals: true

        function onShowQuickAccessPanelRequested(cursorPos: point): void {
            panel.showAt(cursorPos)
        }
        // A capture started elsewhere (a hotkey) while the panel is up.
        function onCaptureStarted(): void {
            panel.dismiss()
        }
    }

    Shortcut {
        sequence: "Escape"
        context: Qt.WindowShortcut
        onActivated: panel.dismiss()
    }

    WindowMask {
        window: panel
        active: panel._cutToCard
        rects: WindowShapes.roundedRect(panelChrome.x, panelChrome.y, panelChrome.width, panelChrome.height,
                                        Theme.radius.xs)
    }

    Item {
        id: panelChrome
        objectName: "panelChrome"
        x: panel.shadowMargin
        y: panel.shadowMargin
        width: content.implicitWidth + 2 * panel.contentPadding
        height: content.implicitHeight + 2 * panel.contentPadding
        layer.enabled: true
        layer.effect: Theme.colors.shadowStrong

        Rectangle {
            objectName: "panelRing"
            anchors.fill: parent
            radius: Theme.radius.xs
            gradient: Gradient {
                GradientStop { position: 0.3; color: ColorUtil.lighten(Theme.colors.background, 5) }
                GradientStop { position: 1.0; color: ColorUtil.darken(Theme.colors.background, 5) }
            }
        }

        Rectangle {
            objectName: "panelBody"
            anchors.fill: parent
            anchors.margins: 1
            radius: Theme.radius.xs
            color: Theme.colors.background
        }

        RowLayout {
            id: content
            objectName: "panelContent"
            anchors.centerIn: parent
            spacing: panel.contentPadding

            // A fixed box: the logo's own implicit size is 2048 × 2048.
            Item {
                Layout.preferredWidth: panel.logoSize
                Layout.preferredHeight: panel.logoSize
                Layout.alignment: Qt.AlignVCenter

                ThemedIconLoader {
                    anchors.centerIn: parent
                    source: panel._iconBase + "keslogo.qml"
                    iconHeight: panel.logoSize
                    iconColor: Theme.colors.foreground
                    opacity: 0.55
                }
            }

            VerticalDivider {
                Layout.preferredHeight: grid.implicitHeight
                Layout.alignment: Qt.AlignVCenter
            }

            GridLayout {
                id: grid
                objectName: "panelGrid"
                Layout.alignment: Qt.AlignVCenter
                columns: panel.columns
                columnSpacing: panel.tileSpacing
                rowSpacing: panel.tileSpacing

                Repeater {
                    model: panel.actions

                    delegate: Item {
                        id: tile

                        required property var modelData
                        readonly property bool isHovered: hover.hovered && modelData.enabled
                        readonly property bool isPressed: tap.pressed && modelData.enabled
                        readonly property color tint: isHovered || isPressed ? Theme.colors.accentForeground
                                                                             : Theme.colors.foreground
                        readonly property real tileOpacity: modelData.enabled ? 1.0 : 0.35

                        objectName: "tile_" + modelData.icon
                        Layout.preferredWidth: panel.tileWidth
                        Layout.preferredHeight: panel.tileHeight

                        Rectangle {
                            anchors.fill: parent
                            radius: Theme.radius.xxs
                            color: tile.isPressed ? Theme.colors.accentActive
                                : tile.isHovered ? Theme.colors.accent : "transparent"
                        }

                        Column {
                            anchors.centerIn: parent
                            spacing: Theme.spacing.xs

                            // A fixed height keeps every label on one baseline, whatever the icon's shape.
                            Item {
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: panel.tileWidth - 2 * panel.tileSpacing
                                height: panel.iconSize

                                ThemedIconLoader {
                                    anchors.centerIn: parent
                                    visible: tile.modelData.icon !== ""
                                    source: visible ? panel._iconBase + tile.modelData.icon + ".qml" : ""
                                    iconHeight: panel.iconSize
                                    iconColor: tile.tint
                                    opacity: tile.tileOpacity
                                }
                            }

                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                horizontalAlignment: Text.AlignHCenter
                                text: tile.modelData.label
                                font: Theme.typography.labelMedium
                                color: tile.tint
                                opacity: tile.tileOpacity
                            }
                        }

                        HoverHandler {
                            id: hover
                            enabled: tile.modelData.enabled
                            cursorShape: Qt.PointingHandCursor
                        }

                        TapHandler {
                            id: tap
                            enabled: tile.modelData.enabled
                            onTapped: panel.runAction(tile.modelData)
                        }
                    }
                }
            }
        }
    }
}
