import QtQml
import QtQuick

// The window operations the caption buttons call, carried out on a visibility of its own.
QtObject {
    property int visibility: Window.Windowed
    property var calls: []

    function record(call) {
        calls = calls.concat([call])
    }

    function showMinimized() { record("showMinimized"); visibility = Window.Minimized }
    function showMaximized() { record("showMaximized"); visibility = Window.Maximized }
    function showNormal() { record("showNormal"); visibility = Window.Windowed }
    function close() { record("close") }
}
