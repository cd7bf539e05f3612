pragma Singleton
import QtQml

// The one place that decides which platform's window chrome the UI draws. "osx" keeps the system's window
// buttons and menu bar; Linux takes the "windows" branch, so that its frameless windows carry their own
// menu button, zoom control and caption buttons. Tests set `os` to see every branch.
QtObject {
    property string os: Qt.platform.os === "linux" ? "windows" : Qt.platform.os
    readonly property bool isMacOS: os === "osx"
    readonly property bool isWindows: os === "windows"
}
