import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The overlay's focus recovery after a desktop switch, with a fake native restore and session check, two
// real windows under a window manager that focuses the one it maps, and the settling period on the stepping clock.
Item {
    id: root

    property bool live: true
    property bool restores: true
    property bool endsDuringRestore: false
    property var restoreCalls: []
    property int losses: 0

    Connections {
        target: hostWindow

        function onActiveChanged() {
            if (!hostWindow.active)
                ++root.losses
        }
    }

    // Held by properties: windows declared among the items would be transients of the test's window.
    readonly property Window host: Window {
        id: hostWindow
        width: 120
        height: 80
        title: "target"

        Item { id: elsewhere; focus: true }
        Item { id: keyHandler }
    }

    readonly property Window otherWindow: Window {
        id: other
        x: 200
        width: 120
        height: 80
        title: "other"
    }

    Component {
        id: recoveryComponent
        CaptureKeyboardFocusRecovery {
            targetWindow: hostWindow
            focusItem: keyHandler
            acceptsSession: (generation) => root.live && generation >= 0
            restoreNativeFocus: (window) => {
                root.restoreCalls.push(window.title)
                if (!window.active)
                    window.requestActivate()
                if (root.endsDuringRestore)
                    root.live = false
                return root.restores
            }
        }
    }

    Component {
        id: spyComponent
        SignalSpy { signalName: "attempted" }
    }

    UiTestCase {
        name: "CaptureKeyboardFocusRecovery"
        when: windowShown

        function activate(window) {
            window.requestActivate()
            tryCompare(window, "active", true, 2000)
        }

        function init() {
            root.live = true
            root.restores = true
            root.endsDuringRestore = false
            root.restoreCalls = []
            hostWindow.visible = true
            activate(hostWindow)
            // The window manager's own focus changes after a map settle first.
            wait(200)
            tryCompare(hostWindow, "active", true)
            elsewhere.forceActiveFocus()
            verify(!keyHandler.activeFocus)
        }

        function cleanup() {
            hostWindow.visible = false
            other.visible = false
        }

        // The window manager focuses the window it maps; the loss arrives a turn or two later.
        function leaveTarget() {
            const before = root.losses
            other.visible = true
            tryVerify(() => root.losses > before, 2000, "the target lost its active status")
        }

        // Lets every deferred step run.
        function settle() {
            for (let i = 0; i < 5; ++i)
                wait(20)
        }

        function test_recovery_data() {
            return [
                { tag: "one attempt while the window stays active", act: (r) => r.afterSpaceChange(4),
                  attempts: [[4, true]], calls: 1, focused: true },
                { tag: "a loss of active status in the period tries again",
                  act: (r) => { r.afterSpaceChange(4); settle(); clock.stepAnimationClock(500); leaveTarget() },
                  attempts: [[4, true], [4, true]], calls: 2, focused: true },
                { tag: "a loss 1200 ms later is left alone",
                  act: (r) => { r.afterSpaceChange(4); settle(); clock.stepAnimationClock(1200); leaveTarget() },
                  attempts: [[4, true]], calls: 1, focused: false, activeAfter: false },
                { tag: "a loss without a desktop switch is left alone", act: (r) => leaveTarget(),
                  attempts: [], calls: 0, focused: false, activeAfter: false },
                { tag: "the second of two switches in a row runs",
                  act: (r) => { r.afterSpaceChange(4); r.afterSpaceChange(5) },
                  attempts: [[5, true]], calls: 1, focused: true },
                { tag: "hidden before the deferred step",
                  act: (r) => { r.afterSpaceChange(4); hostWindow.visible = false }, attempts: [], calls: 0, focused: false },
                // What a loss of active status calls, in the turn of the switch.
                { tag: "a loss in the same turn makes a second attempt",
                  act: (r) => { r.afterSpaceChange(4); r.scheduleRecovery() },
                  attempts: [[4, true], [4, true]], calls: 2, focused: true },
                { tag: "a failed restore leaves the focus alone", restores: false, act: (r) => r.afterSpaceChange(4),
                  attempts: [[4, false]], calls: 1, focused: false },
                { tag: "the capture ends during the restore", endsDuringRestore: true, act: (r) => r.afterSpaceChange(4),
                  attempts: [[4, true]], calls: 1, focused: false },
                { tag: "the capture is over before the deferred step", act: (r) => { r.afterSpaceChange(4); root.live = false },
                  attempts: [], calls: 0, focused: false }
            ]
        }

        function test_recovery(data) {
            root.restores = data.restores !== false
            root.endsDuringRestore = !!data.endsDuringRestore
            const recovery = createTemporaryObject(recoveryComponent, root)
            const spy = createTemporaryObject(spyComponent, root, { target: recovery })
            compare(recovery.generation, -1)
            data.act(recovery)
            settle()
            compare(spy.signalArguments.map(a => [a[0], a[1]]), data.attempts)
            compare(root.restoreCalls.length, data.calls)
            compare(keyHandler.activeFocus, data.focused)
            if (data.activeAfter !== undefined)
                compare(hostWindow.active, data.activeAfter)
        }

        function test_settlingPeriod() {
            const recovery = createTemporaryObject(recoveryComponent, root)
            const settling = recovery.settling
            compare([settling.interval, settling.repeat, settling.running], [1000, false, false])
            recovery.afterSpaceChange(9)
            verify(settling.running)
            compare(recovery.generation, 9)
            clock.stepAnimationClock(600)
            recovery.afterSpaceChange(10)
            clock.stepAnimationClock(600)
            verify(settling.running, "a new switch restarts the period")
            clock.stepAnimationClock(500)
            verify(!settling.running)
            recovery.afterSpaceChange(11)
            verify(settling.running)
            hostWindow.visible = false
            tryVerify(() => !settling.running, 1000, "hiding the window ends the period")
        }
    }
}
