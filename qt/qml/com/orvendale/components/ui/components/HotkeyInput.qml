pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import com.orvendale.components

// The key-capture field of one global hotkey: the stored combination as key chips, a recording on a
// click, and a button that clears the combination. It stores nothing itself: what it records or clears
// leaves as hotkeyChanged, and the stored value comes back through the consumer's binding of
// currentHotkey.
Item {
    id: root

    // The stored key-sequence text; the consumer binds it.
    property string currentHotkey: ""
    // The modifier chips shown, as the key codes of Control, Meta, Alt and Shift.
    property list<int> modifiers: []
    // The key chip's text; empty for none.
    property string key: ""
    property bool capturing: false
    readonly property bool unset: currentHotkey === "" && !capturing
    readonly property bool hostWindowActive: Window.active

    signal hotkeyChanged(string hotkey)

    // The platform facade, or whatever stands in for it; untyped so that a stand-in can take its place.
    // qmllint disable unqualified
    readonly property var _platform: typeof platformManager !== "undefined" ? platformManager : null
    // qmllint enable unqualified
    readonly property int _commandFlag: _platform ? _platform.commandModifier : Qt.MetaModifier
    readonly property int _controlFlag: _platform ? _platform.controlModifier : Qt.ControlModifier
    // The chip of each modifier, in the order chips are drawn.
    readonly property var _modifierFaces: PlatformStyle.isMacOS
        ? [{ code: Qt.Key_Control, text: "⌃", icon: "" }, { code: Qt.Key_Meta, text: "⌘", icon: "" },
           { code: Qt.Key_Alt, text: "⌥", icon: "" }, { code: Qt.Key_Shift, text: "⇧", icon: "" }]
        : [{ code: Qt.Key_Control, text: "Ctrl", icon: "" }, { code: Qt.Key_Meta, text: "Super", icon: "" },
           { code: Qt.Key_Alt, text: "Alt", icon: "" }, { code: Qt.Key_Shift, text: "Shift", icon: "" }]
    readonly property var _chips: {
        const faces = _modifierFaces.filter(face => modifiers.includes(face.code))
        if (key !== "")
            faces.push({ code: 0, text: key, icon: "" })
        return faces
    }

    // Ends this field's recording without a result; nothing happens when it does not record.
    function cancelCapture(): void {
        if (!capturing)
            return
        capturing = false
        if (_platform)
            _platform.stopKeyRecording()
        parseHotkey(currentHotkey)
    }

    // Draws the chips of a key-sequence text: the modifier words, matched exactly, and the last other
    // part as the key.
    function parseHotkey(hotkeyString: string): void {
        const found = []
        let keyText = ""
        if (hotkeyString !== "") {
            for (const raw of hotkeyString.split("+")) {
                const part = raw.trim()
                if (part === "Ctrl")
                    found.push(Qt.Key_Control)
                else if (part === "Meta" || part === "Cmd")
                    found.push(Qt.Key_Meta)
                else if (part === "Alt")
                    found.push(Qt.Key_Alt)
                else if (part === "Shift")
                    found.push(Qt.Key_Shift)
                else
                    keyText = part
            }
        }
        modifiers = found
        key = keyText
    }

    // Focus first, the facade last: a field that still records loses the focus and stops before this
    // recording starts.
    function _startCapture(): void {
        forceActiveFocus(Qt.MouseFocusReason)
        capturing = true
        modifiers = []
        key = ""
        if (_platform)
            _platform.startKeyRecording()
    }

    function _previewModifiers(flags: int): void {
        const held = []
        if (flags & _controlFlag)
            held.push(Qt.Key_Control)
        if (flags & _commandFlag)
            held.push(Qt.Key_Meta)
        if (flags & Qt.AltModifier)
            held.push(Qt.Key_Alt)
        if (flags & Qt.ShiftModifier)
            held.push(Qt.Key_Shift)
        modifiers = held
    }

    implicitWidth: Theme.s(156)
    implicitHeight: Theme.size.inputHeightSm
    Layout.maximumWidth: Theme.s(156)

    onCurrentHotkeyChanged: parseHotkey(currentHotkey)
    Component.onCompleted: parseHotkey(currentHotkey)
    Component.onDestruction: cancelCapture()
    onActiveFocusChanged: {
        if (!activeFocus)
            cancelCapture()
    }
    onVisibleChanged: {
        if (!visible)
            cancelCapture()
    }
    onEnabledChanged: {
        if (!enabled)
            cancelCapture()
    }
    onHostWindowActiveChanged: {
        if (!hostWindowActive)
            cancelCapture()
    }

    Keys.onPressed: event => {
        if (!root.capturing)
            return
        root._previewModifiers(event.modifiers)
        event.accepted = true
    }
    Keys.onReleased: event => {
        if (!root.capturing)
            return
        root._previewModifiers(event.modifiers)
        event.accepted = true
    }

    Connections {
        target: root._platform
        enabled: root.capturing

        function onKeyRecorded(hotkey: string): void {
            root.hotkeyChanged(hotkey)
            root.capturing = false
            root.parseHotkey(root.currentHotkey)
        }

        function onKeyRecordingCanceled(): void {
            root.cancelCapture()
        }
    }

    Rectangle {
        id: body
        objectName: "hotkeyFieldBody"
        anchors.fill: parent
        radius: Theme.radius.sm
        color: Theme.controls.inputBg
        border.width: root.capturing ? 2 : 1
        border.color: root.capturing ? Theme.controls.inputBorderFocus : Theme.controls.inputBorder

        Behavior on color {
            ColorAnimation { duration: Theme.controls.inputAnimationDuration }
        }
        Behavior on border.color {
            ColorAnimation { duration: Theme.controls.inputAnimationDuration }
        }
    }

    Row {
        objectName: "hotkeyChips"
        anchors.centerIn: parent
        spacing: Theme.spacing.xs

        Repeater {
            model: root._chips

            delegate: Rectangle {
                id: chip

                required property var modelData
                readonly property string chipText: modelData.text
                readonly property string chipIcon: modelData.icon

                objectName: "hotkeyChip"
                height: Theme.s(16)
                width: Math.max(Theme.s(16), (chipIcon !== "" ? chipIconLoader.width : chipLabel.implicitWidth)
                                             + Theme.spacing.sm)
                radius: Theme.radius.xxs
                color: Theme.colors.surfaceRaised

                Text {
                    id: chipLabel
                    anchors.centerIn: parent
                    visible: chip.chipIcon === ""
                    text: chip.chipText
                    font: Theme.typography.labelSmall
                    color: Theme.colors.foreground
                }

                ThemedIconLoader {
                    id: chipIconLoader
                    anchors.centerIn: parent
                    visible: chip.chipIcon !== ""
                    source: visible ? "qrc:/qt/qml/com/orvendale/components/icons/" + chip.chipIcon + ".qml" : ""
                    iconHeight: Theme.s(11)
                    iconColor: Theme.colors.foreground
                }
            }
        }

        Text {
            objectName: "recordShortcutPrompt"
            visible: root.unset
            text: qsTr("Record shortcut")
            font: Theme.typography.bodySmall
            color: Theme.colors.foregroundMuted
        }

        Text {
            id: pressKeysPrompt
            objectName: "pressKeysPrompt"
            visible: root.capturing && root._chips.length === 0
            text: qsTr("Press keys…")
            font: Theme.typography.bodySmall
            color: Theme.colors.foreground

            SequentialAnimation on opacity {
                running: root.capturing
                loops: Animation.Infinite
                onRunningChanged: {
                    if (!running)
                        pressKeysPrompt.opacity = 1
                }

                NumberAnimation { from: 1; to: 0.3; duration: Theme.animation.blink }
                NumberAnimation { from: 0.3; to: 1; duration: Theme.animation.blink }
            }
        }
    }

    MouseArea {
        objectName: "hotkeyClickSurface"
        anchors.fill: parent
        enabled: !root.capturing
        onClicked: root._startCapture()
    }

    component FieldButton: MouseArea {
        id: button

        width: Theme.s(16)
        height: Theme.s(16)
        anchors.right: parent.right
        anchors.rightMargin: Theme.spacing.xs
        anchors.verticalCenter: parent.verticalCenter
        hoverEnabled: true

        Rectangle {
            anchors.fill: parent
            radius: 999
            color: button.containsMouse ? Theme.colors.surfaceHover : "transparent"
        }

        Text {
            anchors.centerIn: parent
            text: "✕"
            font: Theme.typography.bodySmall
            color: Theme.colors.foregroundSubtle
        }
    }

    FieldButton {
        objectName: "hotkeyClearButton"
        visible: !root.capturing && root.currentHotkey !== ""
        onClicked: root.hotkeyChanged("")
    }

    FieldButton {
        objectName: "hotkeyStopButton"
        visible: root.capturing
        onClicked: root.cancelCapture()
    }

    // Ends the recording on a press anywhere outside the field, and lets the press through to the control
    // under the pointer.
    MouseArea {
        objectName: "hotkeyPressObserver"
        parent: root.Window.contentItem
        anchors.fill: parent
        z: 100000
        visible: root.capturing
        enabled: root.capturing
        acceptedButtons: Qt.AllButtons
        onPressed: mouse => {
            const point = mapToItem(root, mouse.x, mouse.y)
            if (point.x < 0 || point.y < 0 || point.x > root.width || point.y > root.height)
                root.cancelCapture()
            mouse.accepted = false
        }
    }
}
