import QtQuick

// Placeholder of the freehand tools' brush cursor: the pointer feed the canvas gives it, nothing drawn yet.
Item {
    property real zoomLevel: 1.0
    property bool mouseInCanvas: false
    property real viewportMouseX: 0
    property real viewportMouseY: 0

    z: 100000
    enabled: false
}
