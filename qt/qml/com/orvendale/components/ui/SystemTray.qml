import QtQuick

// Tray menu: the requests it sends to the shell.
Item {
    signal showWindow(int windowType)
    signal startCapture(int mode, string source)
}
