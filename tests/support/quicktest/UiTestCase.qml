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
