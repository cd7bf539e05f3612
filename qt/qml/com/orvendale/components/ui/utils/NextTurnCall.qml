import QtQuick

// Runs functions one event-loop turn later, in the order they were handed in.
Timer {
    id: root

    property var _pending: []

    function schedule(action: var) {
        _pending.push(action)
        start()
    }

    interval: 0
    onTriggered: {
        const actions = _pending
        _pending = []
        for (const action of actions)
            action()
    }
}
