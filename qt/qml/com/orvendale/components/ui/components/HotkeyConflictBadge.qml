import QtQuick
import QtQuick.Controls.Basic
import com.orvendale.platform
import com.orvendale.components

// The warning icon beside a hotkey field: another row uses the same combination, the session offers no
// global hotkeys, another client of the X server (often the desktop) holds it, or its registration failed.
// The full text shows in a tooltip on hover or keyboard focus. It re-checks whenever the hotkeys, their
// registrations or the permissions change, and asks the shell to retry failed registrations whenever the
// user may have changed something elsewhere: when the window becomes active again, when the row comes into
// view, when a permission changes.
// No keyboard-settings pane exists here, so the icon links to nothing.
Item {
    id: badge

    property string hotkeyId: ""
    // Keep the badge's slot even without a warning.
    property bool reserveSpace: false
    // Whether a warning may show; the hotkey field turns it off while it records.
    property bool showWarning: true
    readonly property string warning: _result.text
    // "warning" or "danger".
    readonly property string warningTone: _result.tone
    readonly property bool hostWindowActive: Window.active
    // The holder's visibility, not the badge's own: a badge hidden for want of a warning still re-checks.
    readonly property bool hostVisible: parent ? parent.visible : true
    readonly property bool _warningShown: showWarning && warning !== ""

    // qmllint disable unqualified
    readonly property CrossPlatformManager _platform: typeof platformManager !== "undefined" ? platformManager : null
    readonly property HotkeyRegistrationStatus _status: typeof hotkeyStatus !== "undefined" ? hotkeyStatus : null
    // qmllint enable unqualified
    // Replaced whole, so that text and tone change together.
    property var _result: ({ text: "", tone: "warning" })
    property bool _systemCheckPending: false

    // Emitted after every re-check of the warning.
    signal warningChecked()

    function refreshWarning(): void {
        const text = SettingsManager.hotkeys[hotkeyId] ?? ""
        _result = text === "" ? { text: "", tone: "warning" } : _warningFor(text)
        warningChecked()
    }

    function refreshAfterSystemChanges(): void {
        if (!_inView())
            return
        if (_status)
            _status.retryFailedRegistrations()
        refreshWarning()
    }

    function _inView(): bool {
        return hostVisible && hostWindowActive && enabled
    }

    // Runs once after the current event, however many requests arrive before then; a request that may
    // follow a change in the system makes that run refreshAfterSystemChanges(), which re-checks as well.
    function _checkLater(afterSystemChanges: bool): void {
        if (afterSystemChanges)
            _systemCheckPending = true
        deferredCheck.start()
    }

    function _warningFor(text: string): var {
        const duplicate = SettingsManager.hotkeyDuplicateLabel(hotkeyId, text)
        const failed = _status !== null && !_status.isRegistered(hotkeyId)
        if (duplicate !== "")
            return { text: qsTr("Already used by “%1”. Choose another combination.").arg(qsTr(duplicate)), tone: "danger" }
        // No hotkey registers in this session: the session is the reason, not another application.
        const unavailable = _platform ? _platform.hotkeysUnavailableReason() : ""
        if (unavailable !== "")
            return { text: unavailable, tone: "danger" }
        if (_platform && _platform.conflictsWithSystemShortcut(text)) {
            return { text: qsTr("Another application or your desktop already uses this shortcut. Change it there, or choose another combination."),
                     tone: failed ? "danger" : "warning" }
        }
        if (failed) {
            return { text: qsTr("This shortcut couldn’t be registered. It may be used by the system or another app. Choose another combination."),
                     tone: "danger" }
        }
        return { text: "", tone: "warning" }
    }

    implicitWidth: Theme.s(16)
    implicitHeight: Theme.s(16)
    visible: reserveSpace || _warningShown

    onHotkeyIdChanged: _checkLater(false)
    onHostWindowActiveChanged: {
        if (hostWindowActive)
            _checkLater(true)
    }
    onHostVisibleChanged: {
        if (hostVisible)
            _checkLater(true)
    }
    onEnabledChanged: {
        if (enabled)
            _checkLater(true)
    }
    Component.onCompleted: _checkLater(true)

    // A zero-interval timer started again while it runs stays one run.
    Timer {
        id: deferredCheck
        interval: 0
        onTriggered: {
            const afterSystemChanges = badge._systemCheckPending
            badge._systemCheckPending = false
            if (afterSystemChanges && badge._inView())
                badge.refreshAfterSystemChanges()
            else
                badge.refreshWarning()
        }
    }

    Connections {
        target: SettingsManager

        function onHotkeysChanged() { badge._checkLater(false) }
    }

    Connections {
        target: badge._status

        function onRegistrationChanged() { badge._checkLater(false) }
    }

    Connections {
        target: badge._platform

        function onPermissionsChanged() { badge._checkLater(true) }
        function onHotkeyConflict() { badge._checkLater(false) }
    }

    AbstractButton {
        id: trigger
        objectName: "conflictBadgeTrigger"
        anchors.fill: parent
        padding: 0
        visible: badge._warningShown
        focusPolicy: Qt.StrongFocus
        Accessible.name: badge.warning

        background: Rectangle {
            objectName: "conflictBadgeBackground"
            color: "transparent"
            radius: Theme.radius.xxs
            border.width: trigger.activeFocus ? 1 : 0
            border.color: Theme.colors.borderFocus
        }

        contentItem: Item {
            ThemedIconLoader {
                objectName: "conflictBadgeIcon"
                anchors.centerIn: parent
                source: "qrc:/qt/qml/com/orvendale/components/icons/warning.qml"
                iconHeight: Theme.s(14)
                iconColor: badge.warningTone === "danger" ? Theme.colors.danger : Theme.colors.warningText
            }
        }

        HoverHandler {
            id: triggerHover
            objectName: "conflictBadgeHover"
            cursorShape: Qt.ArrowCursor
        }

        ThemedToolTip {
            objectName: "conflictBadgeToolTip"
            visible: badge.visible && badge.hostVisible && badge.hostWindowActive && trigger.visible
                     && (triggerHover.hovered || trigger.activeFocus)
            delay: 0
            timeout: -1
            width: Theme.s(300)
            backgroundColor: Theme.colors.surfaceRaised
            text: badge.warning
        }
    }
}
