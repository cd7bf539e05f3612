pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import com.orvendale.components

// A small form in a popover that composes one global shortcut from four modifier toggles and a list of
// base keys. Each opening drafts from the stored shortcut; Save hands the composed text to the host,
// every other way out leaves the stored shortcut alone.
ToolPopover {
    id: root

    // The stored key-sequence text the draft starts from; the host binds it.
    property string currentHotkey: ""
    readonly property list<string> keyChoices: [
        "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U",
        "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "F1", "F2", "F3", "F4", "F5",
        "F6", "F7", "F8", "F9", "F10", "F11", "F12", "Space", "Enter", "Tab", "Backspace", "Delete", "Home", "End",
        "PageUp", "PageDown", "Left", "Right", "Up", "Down"
    ]
    property bool _keyboardDismissal: false
    property bool _openedByKeyboard: false

    readonly property var _namedKeys: ({
        "Space": { face: "␣", name: qsTr("Space") },
        "Enter": { face: "↵", name: qsTr("Enter") },
        "Tab": { face: "⇥", name: qsTr("Tab") },
        "Backspace": { face: "⌫", name: qsTr("Backspace") },
        "Delete": { face: "⌦", name: qsTr("Delete") },
        "Home": { face: "↖", name: qsTr("Home") },
        "End": { face: "↘", name: qsTr("End") },
        "PageUp": { face: "⇞", name: qsTr("Page Up") },
        "PageDown": { face: "⇟", name: qsTr("Page Down") },
        "Left": { face: "←", name: qsTr("Left") },
        "Right": { face: "→", name: qsTr("Right") },
        "Up": { face: "↑", name: qsTr("Up") },
        "Down": { face: "↓", name: qsTr("Down") }
    })
    readonly property string _chosenKey: keyChoice.currentIndex >= 0 ? keyChoices[keyChoice.currentIndex] : ""

    // The composed text, emitted by Save before the popover closes.
    signal shortcutChosen(string hotkey)
    // Emitted once the popover has closed; true when it was closed from the keyboard.
    signal dismissed(bool keyboard)

    function openForInput(keyboard: bool): void {
        _openedByKeyboard = keyboard
        open()
    }

    function dismiss(keyboard: bool): void {
        _keyboardDismissal = keyboard
        close()
    }

    // The text drawn on a key's face.
    function keyLabel(key: string): string {
        if (key === "")
            return "…"
        return _namedKeys[key] ? _namedKeys[key].face : key
    }

    // A key's name, for its list row, the box's tooltip and its accessible description.
    function keyName(key: string): string {
        return _namedKeys[key] ? _namedKeys[key].name : key
    }

    function _save(keyboard: bool): void {
        const parts = []
        for (const toggle of [ctrlKey, metaKey, altKey, shiftKey]) {
            if (toggle.checked)
                parts.push(toggle.word)
        }
        parts.push(_chosenKey)
        shortcutChosen(parts.join("+"))
        dismiss(keyboard)
    }

    function _draftFromStored(): void {
        const parts = currentHotkey.split("+")
        ctrlKey.checked = parts.includes("Ctrl")
        metaKey.checked = parts.includes("Meta") || parts.includes("Cmd")
        altKey.checked = parts.includes("Alt")
        shiftKey.checked = parts.includes("Shift")
        keyChoice.currentIndex = keyChoices.indexOf(parts[parts.length - 1])
    }

    placement: ToolPopover.Placement.Below
    constrainToWindow: true
    padding: Theme.spacing.md
    focus: true
    // Escape is the content's: it closes the key list first, and the chooser only from the keyboard.
    closePolicy: Popup.CloseOnPressOutside

    onAboutToShow: {
        _keyboardDismissal = false
        _draftFromStored()
        updateAnchor()
    }
    onOpened: {
        if (_openedByKeyboard)
            ctrlKey.forceActiveFocus(Qt.TabFocusReason)
        else
            chooserContent.forceActiveFocus(Qt.PopupFocusReason)
    }
    // The key list lives in the overlay, outside the chooser: it goes with it.
    onAboutToHide: keyChoice.popup.close()
    onClosed: dismissed(_keyboardDismissal)

    component ModifierKey: ThemedButton {
        id: modifierKey

        // The word written into the key-sequence text, the face and the name.
        required property string word
        property string face: ""
        property string faceIcon: ""
        required property string keyTitle

        implicitWidth: Theme.s(36)
        implicitHeight: Theme.s(36)
        padding: 0
        horizontalPadding: 0
        verticalPadding: 0
        checkable: true
        background: null
        Accessible.name: keyTitle

        contentItem: ShortcutKeycap {
            label: modifierKey.face
            iconName: modifierKey.faceIcon
            selected: modifierKey.checked
            pressed: modifierKey.down
            hovered: modifierKey.hovered
            focused: modifierKey.visualFocus
            animateStates: root.opened
        }

        ThemedToolTip {
            visible: root.opened && modifierKey.hovered
            text: modifierKey.keyTitle
        }
    }

    // A form button of the chooser: it takes focus by Tab, draws a focus ring, and acts on the release of
    // Space, Return or Enter.
    component DialogAction: TextButton {
        id: action

        // True only while a keyboard or assistive activation emits the click.
        property bool keyboardActivation: false

        function activateByKeyboard(): void {
            keyboardActivation = true
            clicked()
            keyboardActivation = false
        }

        function isActivationKey(key: int): bool {
            return key === Qt.Key_Space || key === Qt.Key_Return || key === Qt.Key_Enter
        }

        activeFocusOnTab: enabled
        Accessible.role: Accessible.Button
        Accessible.name: text
        Accessible.onPressAction: activateByKeyboard()
        Keys.onPressed: event => {
            if (action.isActivationKey(event.key))
                event.accepted = true
        }
        Keys.onReleased: event => {
            if (!action.isActivationKey(event.key))
                return
            event.accepted = true
            if (!event.isAutoRepeat)
                action.activateByKeyboard()
        }

        Rectangle {
            objectName: "dialogActionFocusRing"
            anchors.fill: parent
            radius: Theme.radius.xs
            color: "transparent"
            border.width: 1
            border.color: Theme.colors.borderFocus
            visible: action.activeFocus
        }
    }

    Column {
        id: chooserContent
        objectName: "chooserContent"
        width: Theme.s(212)
        spacing: Theme.spacing.md
        focus: true

        Keys.onEscapePressed: event => {
            root.dismiss(true)
            event.accepted = true
        }

        Text {
            text: qsTr("Choose shortcut keys")
            font: Theme.typography.labelMedium
            color: Theme.colors.foreground
        }

        Row {
            spacing: Theme.spacing.sm

            ModifierKey {
                id: ctrlKey
                objectName: "ctrlToggle"
                word: "Ctrl"
                face: PlatformStyle.isMacOS ? "⌃" : "Ctrl"
                keyTitle: qsTr("Control")
            }

            ModifierKey {
                id: metaKey
                objectName: "metaToggle"
                word: "Meta"
                face: PlatformStyle.isMacOS ? "⌘" : "Super"
                keyTitle: PlatformStyle.isMacOS ? qsTr("Command") : qsTr("Super")
            }

            ModifierKey {
                id: altKey
                objectName: "altToggle"
                word: "Alt"
                face: PlatformStyle.isMacOS ? "⌥" : "Alt"
                keyTitle: PlatformStyle.isMacOS ? qsTr("Option") : qsTr("Alt")
            }

            ModifierKey {
                id: shiftKey
                objectName: "shiftToggle"
                word: "Shift"
                face: PlatformStyle.isMacOS ? "⇧" : "Shift"
                keyTitle: qsTr("Shift")
            }

            ThemedComboBox {
                id: keyChoice
                objectName: "keyChoice"

                implicitWidth: Theme.s(36)
                implicitHeight: Theme.s(36)
                padding: 0
                leftPadding: 0
                rightPadding: 0
                focusPolicy: Qt.StrongFocus
                model: root.keyChoices
                background: null
                indicator: null
                Accessible.name: qsTr("Shortcut key")
                Accessible.description: root.keyName(root._chosenKey)

                Keys.onEscapePressed: event => {
                    if (keyChoice.popup.visible) {
                        keyChoice.popup.close()
                        keyChoice.forceActiveFocus(Qt.TabFocusReason)
                    } else {
                        root.dismiss(true)
                    }
                    event.accepted = true
                }

                contentItem: ShortcutKeycap {
                    objectName: "keyChoiceFace"
                    dropdown: true
                    label: root.keyLabel(root._chosenKey)
                    pressed: keyChoice.down
                    hovered: keyChoice.hovered
                    focused: keyChoice.visualFocus || keyChoice.popup.visible
                    animateStates: root.opened
                }

                ThemedToolTip {
                    objectName: "keyChoiceToolTip"
                    visible: root.opened && keyChoice.hovered && !keyChoice.popup.visible
                    text: root._chosenKey === "" ? qsTr("Choose a key") : root.keyName(root._chosenKey)
                }

                delegate: ThemedMenuItem {
                    id: keyRow

                    required property int index
                    required property string modelData

                    objectName: "keyRow"
                    width: ListView.view ? ListView.view.width : Theme.s(144)
                    text: root.keyName(modelData)
                    highlighted: keyChoice.highlightedIndex === index

                    background: Rectangle {
                        radius: Theme.radius.xs
                        color: keyRow.highlighted || keyRow.hovered ? Theme.colors.surfaceHover : "transparent"
                    }
                }

                popup: Popup {
                    objectName: "keyChoicePopup"
                    y: keyChoice.height + Theme.s(2)
                    width: Theme.s(144)
                    height: Math.min(Theme.s(240), root.keyChoices.length * Theme.s(28) + topPadding + bottomPadding)
                    padding: 1

                    contentItem: ThemedScrollView {
                        objectName: "keyScroll"
                        palette.mid: Theme.colors.foregroundMuted
                        palette.dark: Theme.colors.foregroundSubtle

                        ListView {
                            objectName: "keyList"
                            clip: true
                            flickableDirection: Flickable.VerticalFlick
                            model: keyChoice.popup.visible ? keyChoice.delegateModel : null
                            currentIndex: keyChoice.highlightedIndex
                        }
                    }

                    background: Rectangle {
                        color: Theme.colors.surface
                        border.color: Theme.colors.border
                        border.width: 1
                        radius: Theme.radius.xs
                        layer.enabled: true
                        layer.effect: MultiEffect {
                            shadowEnabled: true
                            shadowVerticalOffset: Theme.s(1)
                            shadowHorizontalOffset: 0
                            shadowBlur: 0.5
                            shadowColor: Qt.rgba(0, 0, 0, 0.1)
                            shadowScale: 1.0
                        }
                    }
                }
            }
        }

        RowLayout {
            width: parent.width
            spacing: Theme.spacing.sm

            DialogAction {
                id: saveAction
                objectName: "saveAction"
                text: qsTr("Save")
                style: ButtonBase.Emphasized
                enabled: root._chosenKey !== ""
                onClicked: root._save(saveAction.keyboardActivation)
            }

            Item {
                Layout.fillWidth: true
            }

            DialogAction {
                id: cancelAction
                objectName: "cancelAction"
                text: qsTr("Cancel")
                onClicked: root.dismiss(cancelAction.keyboardActivation)
            }
        }
    }
}
