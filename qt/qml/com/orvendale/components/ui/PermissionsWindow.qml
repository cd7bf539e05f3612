import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Shapes
import Orvendale.Rive
import com.orvendale.platform
import com.orvendale.components

// The permissions window: a checklist of the two permissions the program needs and one optional extra,
// each with the state the platform facade reports, beside a player of the chosen row's how-to clip. The
// shell creates it hidden and keeps it; polling of the permission states runs while it is visible.
ApplicationWindow {
    id: permissionsWindow

    // The shell's objects, read here only.
    // qmllint disable unqualified
    readonly property CrossPlatformManager _platform: platformManager
    readonly property WindowManager _windowManager: windowManager
    // qmllint enable unqualified
    readonly property bool _isMacOS: PlatformStyle.isMacOS

    // The rows in their order. Linux has no Quick Look: its third row is the freedesktop thumbnailer's.
    readonly property var permissions: [
        {
            key: "screen-recording", animation: "Recording", icon: "recording",
            title: qsTr("Screen Recording"), subtitle: qsTr("Required to capture your screen."),
            section: qsTr("Required")
        },
        {
            key: "accessibility", animation: "Accessibility", icon: "accessibility",
            title: _platform.accessibilityPermissionName, subtitle: qsTr("Lets global capture shortcuts work."),
            section: qsTr("Highly Recommended")
        },
        {
            key: "extension", animation: "Extension", icon: "quicklook",
            title: _isMacOS ? qsTr("Quick Look Extension") : qsTr("File Browser Thumbnails"),
            subtitle: _isMacOS ? qsTr("Preview captures in Finder — verify it's enabled.")
                               : qsTr("Preview captures in your file browser."),
            section: qsTr("Optional")
        }
    ]

    property int selectedIndex: 0
    property string pendingFocusKey: ""
    readonly property color accentTint: Qt.rgba(Theme.colors.accent.r, Theme.colors.accent.g, Theme.colors.accent.b, 0.12)
    // One width for every row's button, so that they line up: the button's own label, gap, icon and padding.
    readonly property real settingsButtonWidth: settingsLabelMetrics.advanceWidth + Theme.spacing.xs + Theme.s(11)
                                                + Theme.spacing.lg

    property bool _controlsShown: true

    function _granted(key: string): bool {
        if (key === "screen-recording")
            return _platform.screenRecordingGranted
        if (key === "accessibility")
            return _platform.accessibilityGranted
        return false
    }

    function _openSettingsFor(key: string, button: Item): void {
        if (key === "extension") {
            _platform.openExtensionsSettings()
            return
        }
        const origin = button.mapToGlobal(0, 0)
        _platform.openPermissionPane(key, Qt.rect(origin.x, origin.y, button.width, button.height))
    }

    // The key asked for, once; else the first row not granted, which is the extension's row at the latest.
    function _focus(): void {
        let focused = -1
        if (pendingFocusKey !== "") {
            focused = permissions.findIndex(permission => permission.key === pendingFocusKey)
            pendingFocusKey = ""
        }
        if (focused < 0)
            focused = permissions.findIndex(permission => !_granted(permission.key))
        selectedIndex = focused
    }

    function _show(): void {
        _platform.startPermissionPolling()
        if (!_platform.screenRecordingGranted)
            _platform.requestScreenRecording()
        _focus()
    }

    function _refreshControls(): void {
        _controlsShown = true
        controlsHideTimer.stop()
        if (riveView.playing && !playerHover.hovered)
            controlsHideTimer.restart()
    }

    function _announceTheme(): void {
        windowAgent.setWindowAttribute("dark-mode", Theme.currentTheme === "dark")
    }

    title: qsTr("Permissions")
    width: 960
    height: 530
    minimumWidth: 960
    maximumWidth: 960
    minimumHeight: 530
    maximumHeight: 530
    color: Theme.colors.background
    font: Theme.defaultFont

    onVisibleChanged: {
        if (visible)
            _show()
        else
            _platform.stopPermissionPolling()
    }
    // A new row's clip starts from its play button, not from the middle.
    onSelectedIndexChanged: riveView.playing = false
    onClosing: _windowManager.notifyPermissionsDismissed()

    Component.onCompleted: {
        windowAgent.setup(permissionsWindow)
        _announceTheme()
    }

    WindowAgent {
        id: windowAgent
    }

    Connections {
        target: Theme

        function onCurrentThemeChanged() { permissionsWindow._announceTheme() }
    }

    TextMetrics {
        id: settingsLabelMetrics
        font: Theme.typography.labelSmall
        text: qsTr("Open Settings")
    }

    Timer {
        id: controlsHideTimer
        interval: 700
        onTriggered: permissionsWindow._controlsShown = false
    }

    // Transparent: on macOS the system's window buttons sit over it, elsewhere the caption buttons do.
    header: Item {
        id: titleStrip
        objectName: "titleStrip"
        height: permissionsWindow._isMacOS ? 30 : 40

        Loader {
            id: captionButtons
            objectName: "captionButtons"

            // Handed in by this loader, so that the controls' own windowAgent cannot shadow the window's.
            readonly property WindowAgent agent: windowAgent

            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            active: !permissionsWindow._isMacOS
            sourceComponent: WindowsControls {
                windowAgent: captionButtons.agent
                targetWindow: permissionsWindow
                showMenuButton: false
            }
        }

        NextTurnCall {
            id: titleBarSetup
        }

        Component.onCompleted: titleBarSetup.schedule(() => windowAgent.setTitleBar(titleStrip))
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: Theme.spacing.xl
        anchors.rightMargin: Theme.spacing.xl
        anchors.bottomMargin: Theme.spacing.xl
        spacing: Theme.spacing.xl

        ColumnLayout {
            objectName: "checklist"
            Layout.fillWidth: true
            Layout.preferredWidth: Theme.s(320)
            Layout.fillHeight: true
            spacing: Theme.spacing.lg

            Loader {
                id: wordmark
                objectName: "wordmark"
                Layout.preferredWidth: Theme.s(188)
                Layout.preferredHeight: Theme.s(36)
                source: "qrc:/qt/qml/com/orvendale/components/icons/kestrelio_logo_wordmark.qml"
            }

            Binding {
                target: wordmark.item
                property: "color"
                value: Theme.colors.foreground
                when: wordmark.status === Loader.Ready
            }

            Text {
                objectName: "heading"
                text: qsTr("Set up permissions")
                font: Theme.typography.headlineMedium
                color: Theme.colors.foreground
            }

            Text {
                objectName: "intro"
                Layout.fillWidth: true
                text: permissionsWindow._isMacOS
                      ? qsTr("Kestrelio needs a few macOS permissions to capture and work with your screen.")
                      : permissionsWindow._platform.permissionInstructions
                font: Theme.typography.bodyMedium
                color: Theme.colors.foregroundSubtle
                wrapMode: Text.WordWrap
            }

            Repeater {
                model: permissionsWindow.permissions

                // One row: its number in a circle beside a card that selects it.
                delegate: ColumnLayout {
                    id: stepRow

                    required property var modelData
                    required property int index
                    readonly property string key: modelData.key
                    readonly property bool tracksStatus: key !== "extension"
                    readonly property bool granted: tracksStatus && permissionsWindow._granted(key)
                    readonly property bool selected: permissionsWindow.selectedIndex === index
                    readonly property color contentColor: granted ? Theme.colors.accentForeground : Theme.colors.foreground
                    readonly property color stepColor: granted ? Theme.colors.success
                                                       : selected ? Theme.colors.accent : Theme.colors.foregroundMuted
                    readonly property bool isFirstOfSection: index === 0
                                                             || permissionsWindow.permissions[index - 1].section !== modelData.section

                    objectName: "stepRow_" + key
                    Layout.fillWidth: true
                    spacing: Theme.spacing.sm

                    StatusPill {
                        objectName: "sectionPill"
                        Layout.alignment: Qt.AlignLeft
                        Layout.topMargin: stepRow.index === 0 ? 0 : Theme.spacing.sm
                        // Only the optional section is named.
                        visible: stepRow.isFirstOfSection && stepRow.modelData.section === qsTr("Optional")
                        label: stepRow.modelData.section
                        tone: Theme.colors.surface
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: Theme.spacing.md

                        Rectangle {
                            objectName: "stepCircle"
                            Layout.alignment: Qt.AlignVCenter
                            implicitWidth: 24
                            implicitHeight: 24
                            radius: 12
                            color: "transparent"
                            border.width: 1
                            border.color: stepRow.stepColor

                            Text {
                                anchors.centerIn: parent
                                text: stepRow.index + 1
                                font: Theme.typography.labelSmall
                                color: stepRow.stepColor
                            }
                        }

                        Rectangle {
                            id: card
                            objectName: "card"
                            Layout.fillWidth: true
                            implicitHeight: cardContent.implicitHeight + 2 * Theme.spacing.md
                            radius: Theme.radius.sm
                            color: stepRow.granted ? Theme.colors.success
                                   : stepRow.selected ? permissionsWindow.accentTint : "transparent"
                            border.width: 1
                            border.color: stepRow.granted ? Theme.colors.success : Theme.colors.foregroundMuted

                            // A stroke just outside the card, its corners concentric with the card's.
                            Rectangle {
                                objectName: "selectionRing"
                                anchors.fill: parent
                                anchors.margins: -3
                                radius: card.radius + 3
                                visible: stepRow.selected
                                color: "transparent"
                                border.width: 2
                                border.color: stepRow.granted ? Theme.colors.success : Theme.colors.accent
                            }

                            TapHandler {
                                onTapped: permissionsWindow.selectedIndex = stepRow.index
                            }

                            RowLayout {
                                id: cardContent
                                anchors.fill: parent
                                anchors.margins: Theme.spacing.md
                                spacing: Theme.spacing.md

                                ThemedIconLoader {
                                    objectName: "permissionIcon"
                                    Layout.preferredWidth: 26
                                    Layout.preferredHeight: 26
                                    Layout.alignment: Qt.AlignVCenter
                                    source: "qrc:/qt/qml/com/orvendale/components/icons/permissions/" + stepRow.modelData.icon + ".qml"
                                    iconColor: stepRow.contentColor
                                }

                                ColumnLayout {
                                    Layout.fillWidth: true
                                    Layout.alignment: Qt.AlignVCenter
                                    spacing: Theme.s(2)

                                    Text {
                                        objectName: "rowTitle"
                                        Layout.fillWidth: true
                                        text: stepRow.modelData.title
                                        font: Theme.typography.labelMedium
                                        color: stepRow.contentColor
                                        wrapMode: Text.WordWrap
                                    }

                                    Text {
                                        objectName: "rowSubtitle"
                                        Layout.fillWidth: true
                                        text: stepRow.modelData.subtitle
                                        font: Theme.typography.labelSmall
                                        color: stepRow.granted ? stepRow.contentColor : Theme.colors.foregroundSubtle
                                        opacity: stepRow.granted ? 0.85 : 1
                                        wrapMode: Text.WordWrap
                                    }
                                }

                                Loader {
                                    objectName: "checkmarkLoader"
                                    Layout.preferredWidth: 22
                                    Layout.preferredHeight: 22
                                    Layout.alignment: Qt.AlignVCenter
                                    active: stepRow.granted
                                    visible: active
                                    sourceComponent: ThemedIconLoader {
                                        objectName: "checkmark"
                                        source: "qrc:/qt/qml/com/orvendale/components/icons/permissions/checkmark.qml"
                                        iconColor: Theme.colors.accentForeground
                                    }
                                }

                                // Linux has no settings pane for any row: a button that did nothing would read as broken.
                                PermissionActionButton {
                                    id: actionButton
                                    objectName: "actionButton"
                                    Layout.preferredWidth: permissionsWindow.settingsButtonWidth
                                    Layout.alignment: Qt.AlignVCenter
                                    visible: !stepRow.granted && permissionsWindow._isMacOS
                                    text: qsTr("Open Settings")
                                    onClicked: permissionsWindow._openSettingsFor(stepRow.key, actionButton)
                                }
                            }
                        }
                    }
                }
            }

            Item {
                Layout.fillHeight: true
            }
        }

        ColumnLayout {
            Layout.preferredWidth: 480
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignTop
            spacing: Theme.spacing.md

            // The how-to player: the chosen row's clip with its timeline bar, which fades while the clip plays
            // and the pointer is elsewhere. The view is never clipped or layered, which would stop its playback:
            // masks in the background colour round its corners instead.
            Item {
                id: player

                objectName: "player"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 480
                Layout.preferredHeight: 480
                Layout.minimumWidth: 480
                Layout.minimumHeight: 480
                Layout.maximumWidth: 480
                Layout.maximumHeight: 480

                RiveView {
                    id: riveView
                    objectName: "clipView"
                    anchors.fill: parent
                    source: "qrc:/qt/qml/com/orvendale/components/assets/onboarding.riv"
                    playbackMode: RiveView.PlaybackMode.Animation
                    animationName: permissionsWindow.permissions[permissionsWindow.selectedIndex].animation
                    fit: RiveView.Fit.Contain
                    playing: false
                    onPlayingChanged: permissionsWindow._refreshControls()
                }

                CornerMask { corner: 0 }
                CornerMask { corner: 1 }
                CornerMask { corner: 2 }
                CornerMask { corner: 3 }

                HoverHandler {
                    id: playerHover
                    onHoveredChanged: permissionsWindow._refreshControls()
                }

                MouseArea {
                    objectName: "playerClickArea"
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: riveView.playing = !riveView.playing
                }

                RiveTimelineControls {
                    objectName: "timelineBar"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: Theme.spacing.md
                    target: riveView
                    opacity: permissionsWindow._controlsShown ? 1 : 0
                    visible: opacity > 0

                    // Takes the clicks between the bar's controls, which would otherwise reach the click area
                    // below and toggle playback.
                    MouseArea {
                        anchors.fill: parent
                        z: -1
                    }

                    Behavior on opacity {
                        NumberAnimation { duration: Theme.animation.fast }
                    }
                }
            }

            Item {
                Layout.fillHeight: true
            }
        }
    }

    // The background colour outside a quarter circle in one corner of the player.
    component CornerMask: Shape {
        id: mask

        required property int corner
        property real r: Theme.radius.md

        objectName: "cornerMask" + corner
        width: r
        height: r
        x: corner === 0 || corner === 3 ? 0 : (parent as Item).width - r
        y: corner === 0 || corner === 1 ? 0 : (parent as Item).height - r
        rotation: corner * 90
        antialiasing: true

        ShapePath {
            strokeWidth: -1
            strokeColor: "transparent"
            fillColor: Theme.colors.background
            startX: 0
            startY: 0
            PathLine { x: mask.r; y: 0 }
            PathArc {
                x: 0
                y: mask.r
                radiusX: mask.r
                radiusY: mask.r
                direction: PathArc.Counterclockwise
            }
            PathLine { x: 0; y: 0 }
        }
    }

    // A row's button: its label and the external-link glyph on the background, outlined.
    component PermissionActionButton: Rectangle {
        id: actionButtonRoot

        property string text: ""
        signal clicked()

        implicitWidth: buttonLabel.implicitWidth + Theme.spacing.lg
        implicitHeight: Theme.s(30)
        radius: Theme.radius.sm
        color: buttonHover.hovered ? Theme.colors.surfaceHover : Theme.colors.background
        border.width: 1
        border.color: Theme.colors.foreground

        RowLayout {
            id: buttonLabel
            anchors.centerIn: parent
            spacing: Theme.spacing.xs

            Text {
                text: actionButtonRoot.text
                font: Theme.typography.labelSmall
                color: Theme.colors.foreground
            }

            ThemedIconLoader {
                Layout.preferredWidth: Theme.s(11)
                Layout.preferredHeight: Theme.s(11)
                source: "qrc:/qt/qml/com/orvendale/components/icons/external_link.qml"
                iconColor: Theme.colors.foreground
            }
        }

        HoverHandler {
            id: buttonHover
            cursorShape: Qt.PointingHandCursor
        }

        TapHandler {
            onTapped: actionButtonRoot.clicked()
        }
    }
}
