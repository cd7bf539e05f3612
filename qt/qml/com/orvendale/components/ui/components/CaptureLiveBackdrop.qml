import QtQuick

// The desktop under the capture overlay where no compositing manager lets it show through: the capture's
// newest frame (or the still taken before the window mapped), opaque and pixel for pixel. Loaded
// synchronously, so a new frame replaces the last without an empty frame between them.
Image {
    id: backdrop

    property var captureModel: null
    property bool active: false

    visible: active && !!captureModel && captureModel.liveFrameVersion > 0
    source: visible ? captureModel.liveFrameUrl : ""
    asynchronous: false
    cache: false
    smooth: false
    mipmap: false
    fillMode: Image.Stretch
}
