import QtQuick

// Placeholder of the artboard background: the inputs the canvas gives it, and nothing drawn yet.
Item {
    property var document: null
    property rect cropDimensions: Qt.rect(0, 0, 0, 0)
    property rect exportableBounds: Qt.rect(0, 0, 0, 0)
    property string captureImageUrl: ""
    property bool dimmed: false
    property bool blurBackdropShowing: false
}
