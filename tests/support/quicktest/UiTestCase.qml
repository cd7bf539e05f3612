import QtQuick
import QtTest

// The base of every Qt Quick test: a test function fails on a binding loop, a script error or a value
// that cannot be assigned, which the engine only prints.
TestCase {
    id: testCase

    readonly property var runtimeFaults: [/Binding loop/, /TypeError/, /ReferenceError/, /Unable to assign/]

    function failOnRuntimeFaults(): void {
        for (const pattern of runtimeFaults)
            failOnWarning(pattern)
    }

    // Wall-clock milliseconds from action() until the popup opens, or -1 when it stays closed for the
    // timeout: for delays that wall-clock timers run, which may also fire up to 5 % early.
    function msUntilOpened(popup: var, action: var, timeout: int): real {
        let openedAt = -1
        const stamp = () => {
            if (popup.opened && openedAt < 0)
                openedAt = Date.now()
        }
        popup.openedChanged.connect(stamp)
        const start = Date.now()
        action()
        while (openedAt < 0 && Date.now() - start < timeout)
            wait(10)
        popup.openedChanged.disconnect(stamp)
        return openedAt < 0 ? -1 : openedAt - start
    }

    // QtTest forgets the patterns after each function and data row, and a test's own init() or
    // initTestCase() replaces the base's: they are set again each time the running function or row changes.
    Connections {
        target: testCase.qtest_results

        function onFunctionNameChanged(): void {
            testCase.failOnRuntimeFaults()
        }

        function onDataTagChanged(): void {
            testCase.failOnRuntimeFaults()
        }
    }
}
