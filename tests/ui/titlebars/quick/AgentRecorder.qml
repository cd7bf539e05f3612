import QtQml

// A window agent that keeps every registration as a line: "titleBar <name>", "system <button> <name>",
// "hitTest <name> <visible>".
QtObject {
    property var calls: []

    function record(line) {
        calls = calls.concat([line])
    }

    function setTitleBar(item) { record("titleBar " + item.objectName) }
    function setSystemButton(button, item) { record("system " + button + " " + item.objectName) }
    function setHitTestVisible(item, visible) { record("hitTest " + item.objectName + " " + visible) }
}
