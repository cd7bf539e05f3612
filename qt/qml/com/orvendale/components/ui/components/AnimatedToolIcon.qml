pragma ComponentBehavior: Bound
import QtQuick
import com.orvendale.components

// One frame of a horizontal sprite sheet, fitted into the item. Turning playing on runs the sheet to its
// last frame while the icon grows from its bottom edge; turning it off runs back at the same speed per
// frame from wherever it had got to. The file name's "_<n>f" and "_<n>fps" tags give the frame count
// and rate. With a mask sheet and a tint, the masked region of every frame is multiplied by the tint.
Item {
    id: root

    property url source
    property bool playing: false
    property int frameCount: _parsedFrameCount > 0 ? _parsedFrameCount : 1
    property int frameDuration: _parsedFps > 0 ? Math.floor(1000 / _parsedFps + 0.5) : 42
    property real activeScale: 1.0
    property real iconScale: 1.0
    property url maskSource
    property color tintColor: "transparent"
    property int currentFrame: 0

    readonly property int _parsedFrameCount: _tag(/_(\d+)f[._]/)
    readonly property int _parsedFps: _tag(/_(\d+)fps[._]/)
    readonly property real _frameW: frameCount > 0 ? sizeProbe.implicitWidth / frameCount : 1
    readonly property real _frameH: sizeProbe.implicitHeight > 0 ? sizeProbe.implicitHeight : 1
    readonly property real _fitScale: Math.min(width / _frameW, height / _frameH)
    readonly property real _displayFrameW: _frameW * _fitScale
    readonly property real _displayFrameH: _frameH * _fitScale
    readonly property bool _tinted: String(maskSource) !== "" && tintColor.a > 0

    function _tag(pattern: var): var {
        const match = pattern.exec(String(source))
        return match ? parseInt(match[1], 10) : 0
    }

    implicitWidth: 24
    implicitHeight: 24
    scale: iconScale
    transformOrigin: Item.Bottom

    onPlayingChanged: {
        forward.stop()
        reverse.stop()
        forwardScale.stop()
        reverseScale.stop()
        if (playing) {
            currentFrame = 0
            forward.start()
            iconScale = 1.0
            forwardScale.start()
        } else {
            const duration = currentFrame * frameDuration
            reverse.from = currentFrame
            reverse.duration = duration
            reverse.start()
            reverseScale.from = iconScale
            reverseScale.duration = duration
            reverseScale.start()
        }
    }

    NumberAnimation {
        id: forward
        target: root
        property: "currentFrame"
        from: 0
        to: root.frameCount - 1
        duration: (root.frameCount - 1) * root.frameDuration
    }
    NumberAnimation {
        id: reverse
        target: root
        property: "currentFrame"
        to: 0
    }
    NumberAnimation {
        id: forwardScale
        target: root
        property: "iconScale"
        from: 1.0
        to: root.activeScale
        duration: forward.duration
        easing.type: Easing.OutCubic
    }
    NumberAnimation {
        id: reverseScale
        target: root
        property: "iconScale"
        to: 1.0
        easing.type: Easing.InCubic
    }

    // Only for the sheet's natural size.
    Image {
        id: sizeProbe
        source: root.source
        visible: false
        width: 0
        height: 0
    }

    Item {
        id: viewport
        objectName: "animatedToolIconViewport"
        anchors.centerIn: parent
        width: root._displayFrameW
        height: root._displayFrameH
        clip: true

        Image {
            id: sheet
            objectName: "animatedToolIconSheet"
            x: -root.currentFrame * viewport.width
            width: root._displayFrameW * root.frameCount
            height: root._displayFrameH
            source: root.source
            fillMode: Image.Stretch
            smooth: true
            mipmap: true
            layer.enabled: root._tinted
            layer.smooth: true
            layer.effect: ShaderEffect {
                objectName: "animatedToolIconTint"
                property variant mask: maskSheet
                property vector4d tintColor: Qt.vector4d(root.tintColor.r, root.tintColor.g, root.tintColor.b, 1.0)
                vertexShader: "qrc:/shaders/ui/shaders/tipmask.vert.qsb"
                fragmentShader: "qrc:/shaders/ui/shaders/tipmask.frag.qsb"
            }
        }

        Image {
            id: maskSheet
            objectName: "animatedToolIconMask"
            visible: false
            width: sheet.width
            height: sheet.height
            source: root.maskSource
            smooth: true
            mipmap: true
        }
    }
}
