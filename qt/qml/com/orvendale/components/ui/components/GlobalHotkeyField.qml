pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import com.orvendale.platform
import com.orvendale.components

// The editor of one global hotkey: the recording field, a caret button that opens the key chooser, the
// conflict badge, and the chooser itself, made on its first opening (a page holds many rows, and few of
// them are ever chosen from). What is recorded or chosen is stored at once. Leaving the window,
// hiding the row, disabling it or destroying it ends a recording and closes the chooser, storing nothing.
RowLayout {
    id: field

    required property string shortcutId
    // Keep the badge's slot without a warning, so that the row keeps its width.
    property bool reserveWarningSpace: false
    readonly property string currentHotkey: SettingsManager.hotkeys[shortcutId] ?? ""
    readonly property bool capturing: recorder.capturing
    readonly property bool hostWindowActive: Window.active
    property HotkeyChooser _chooser: null
    readonly property bool _choosing: _chooser !== null && _chooser.visible

    // Stores a recorded or chosen text; the empty text clears the hotkey, a text that is no key sequence
    // is dropped and the recorder shows the stored one again.
    function applyHotkey(hotkey: string): void {
        if (hotkey === "" || SettingsManager.isValidHotkey(hotkey))
            SettingsManager.setHotkey(shortcutId, hotkey)
    }

    function cancelCapture(): void {
        recorder.cancelCapture()
    }

    function dismissEditing(): void {
        recorder.cancelCapture()
        _closeChooser()
    }

    function _closeChooser(): void {
        if (_chooser)
            _chooser.dismiss(false)
    }

    function _toggleChooser(): void {
        recorder.cancelCapture()
        const keyboard = chooserButton.visualFocus
        if (_choosing) {
            _chooser.dismiss(keyboard)
            return
        }
        if (!_chooser)
            _chooser = chooserComponent.createObject(field) as HotkeyChooser
        _chooser.openForInput(keyboard)
    }

    // Only a keyboard close gives the button its focus ring back. The popup has already handed the focus
    // back, for a pointer close as well, and with a reason that shows no ring.
    function _chooserClosed(keyboard: bool): void {
        const ring = keyboard && visible && enabled && hostWindowActive
        if (chooserButton.activeFocus)
            chooserButton.focus = false
        if (ring)
            chooserButton.forceActiveFocus(Qt.TabFocusReason)
    }

    spacing: Theme.spacing.xs

    onHostWindowActiveChanged: {
        if (!hostWindowActive)
            dismissEditing()
    }
    onVisibleChanged: {
        if (!visible)
            dismissEditing()
    }
    onEnabledChanged: {
        if (!enabled)
            dismissEditing()
    }
    Component.onDestruction: dismissEditing()

    HotkeyInput {
        id: recorder
        objectName: "hotkeyRecorder"
        Layout.preferredWidth: Theme.s(156)
        Layout.alignment: Qt.AlignVCenter
        currentHotkey: field.currentHotkey
        onHotkeyChanged: hotkey => field.applyHotkey(hotkey)
        onCapturingChanged: {
            if (capturing)
                field._closeChooser()
        }
    }

    ThemedButton {
        id: chooserButton
        objectName: "hotkeyChooserButton"
        Layout.preferredWidth: Theme.size.inputHeightSm
        Layout.alignment: Qt.AlignVCenter
        horizontalPadding: Theme.spacing.xs
        hoverEnabled: true
        focusRingVisible: visualFocus
        Accessible.name: qsTr("Choose shortcut keys")
        onClicked: field._toggleChooser()

        contentItem: Item {
            ThemedIconLoader {
                anchors.centerIn: parent
                source: "qrc:/qt/qml/com/orvendale/components/icons/down_caret.qml"
                iconHeight: Theme.s(6)
                iconColor: Theme.colors.foregroundSubtle
            }
        }

        ThemedToolTip {
            objectName: "hotkeyChooserToolTip"
            visible: field.visible && field.hostWindowActive && chooserButton.hovered && !field._choosing
            text: qsTr("Choose keys without pressing the shortcut")
        }
    }

    HotkeyConflictBadge {
        objectName: "hotkeyConflictBadge"
        Layout.alignment: Qt.AlignVCenter
        hotkeyId: field.shortcutId
        reserveSpace: field.reserveWarningSpace
        showWarning: !recorder.capturing
    }

    Component {
        id: chooserComponent

        HotkeyChooser {
            objectName: "hotkeyChooser"
            anchorItem: chooserButton
            currentHotkey: field.currentHotkey
            onShortcutChosen: hotkey => field.applyHotkey(hotkey)
            onDismissed: keyboard => field._chooserClosed(keyboard)
        }
    }
}
