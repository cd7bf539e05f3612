import QtQuick

// Screen colour picker overlay: hidden until the colour controls use it.
Window {
    title: "EyedropperOverlay"
    visible: false
}
