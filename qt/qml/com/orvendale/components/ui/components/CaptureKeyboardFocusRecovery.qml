import QtQuick

// Takes keyboard focus back for the capture overlay after a desktop switch. The window manager may hand
// the focus to another window after it has announced the switch, so one attempt is made as soon as the
// event loop is free and another each time the window loses its active status within the settling period.
// The period expires, so that later, unrelated focus changes are left alone.
QtObject {
    id: recovery

    required property Window targetWindow
    required property Item focusItem
    // Whether the capture of the given generation is still the live one.
    required property var acceptsSession
    // Makes the window the key window at the platform level; true when it is afterwards.
    required property var restoreNativeFocus
    property real generation: -1
    readonly property Timer settling: Timer { interval: 1000 }

    signal attempted(real generation, bool restored)

    function afterSpaceChange(value: real): void {
        generation = value
        settling.restart()
        scheduleRecovery()
    }

    function scheduleRecovery(): void {
        if (!settling.running)
            return
        const expected = generation
        // A function object of its own per call: several calls in one turn each run.
        Qt.callLater(() => recovery._attempt(expected))
    }

    function _attempt(expected: real): void {
        if (!settling.running || generation !== expected || !targetWindow || !targetWindow.visible
            || !acceptsSession(expected))
            return
        const restored = restoreNativeFocus(targetWindow)
        if (restored && acceptsSession(expected) && targetWindow.visible)
            focusItem.forceActiveFocus()
        attempted(expected, restored)
    }

    readonly property Connections _windowWatch: Connections {
        target: recovery.targetWindow

        function onActiveChanged() {
            if (!recovery.targetWindow.active)
                recovery.scheduleRecovery()
        }

        function onVisibleChanged() {
            if (!recovery.targetWindow.visible)
                recovery.settling.stop()
        }
    }
}
