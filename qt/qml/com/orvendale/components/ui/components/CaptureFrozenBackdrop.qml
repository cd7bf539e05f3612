import QtQuick
import com.orvendale.components

// The still of the captured screen shown while frozen: opaque, the size of the screen, so the live
// desktop is hidden from the first frame. Its source is emptied when live again to free the image.
Image {
    id: root

    required property var overlay
    readonly property bool frozen: overlay.captureModel !== null && overlay.captureModel.frozen

    objectName: "frozenBackdrop"
    z: 0
    x: 0
    y: 0
    width: overlay.captureScreenSize.width
    height: overlay.captureScreenSize.height
    visible: frozen
    source: frozen ? overlay.captureModel.frozenFrameUrl : ""
    asynchronous: false
    cache: false
    fillMode: Image.Stretch
}
