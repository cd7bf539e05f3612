pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import com.orvendale.capture
import com.orvendale.components

// The frames of the current document's capture side by side in one strip, with a playhead over the current
// frame. A click picks the frame under the pointer, a drag scrubs across the frames; every change goes
// through the document's command stack, and the playhead follows changes made elsewhere.
Item {
    id: root

    property real timelineWidth: 200
    readonly property real thumbnailHeight: Theme.s(36)
    property bool isDragging: false
    readonly property CaptureModel captureModel: EditorSession.currentDocument
                                                 ? EditorSession.currentDocument.captureModel : null
    readonly property int frameCount: captureModel ? captureModel.frameCount : 0
    readonly property int currentFrameIndex: captureModel ? captureModel.currentFrameIndex : 0
    readonly property real frameWidth: frameCount > 0 ? timelineWidth / frameCount : 0
    // Where the playhead rests. A binding over all three inputs: a loading document reports its frame
    // index before its frame count.
    readonly property real targetCenter: frameCount > 0 && frameWidth > 0
                                         ? currentFrameIndex * frameWidth + frameWidth / 2 : -1

    readonly property real _flareWidth: Theme.s(4)
    readonly property real _flareHeight: Theme.s(2)
    readonly property real _stemWidth: Theme.s(2)
    property real _pressX: 0
    // The first placement is made at once when the timeline is complete, not animated.
    property bool _placed: false

    implicitWidth: timelineWidth + (Theme.radius.sm + Theme.spacing.xs + 1) * 2
    implicitHeight: thumbnailHeight + Theme.spacing.xs * 2

    // The pixel size to decode a frame at and the part of it to keep, so that the selected region fills a
    // cell of the given size at the screen's pixel ratio and the decode never exceeds the stored file.
    // A frame of unknown size counts as one pixel, as without a capture.
    function _thumbnailDecode(index: var, cellWidth: var, cellHeight: var, pixelRatio: var): var {
        const known = size => size.width > 0 && size.height > 0 ? size : Qt.size(1, 1)
        const canvas = known(captureModel ? captureModel.frameCanvasSize(index) : Qt.size(1, 1))
        const stored = known(captureModel ? captureModel.frameStorageSize(index) : Qt.size(1, 1))
        const mask = captureModel ? captureModel.nativeSelectionMask : Qt.rect(0, 0, 0, 0)
        const selection = mask.width > 0 && mask.height > 0 ? mask : Qt.rect(0, 0, canvas.width, canvas.height)
        const scale = Math.max(cellWidth / selection.width, cellHeight / selection.height) * pixelRatio
        const width = Math.max(1, Math.min(stored.width, Math.ceil(canvas.width * scale)))
        const height = Math.max(1, Math.min(stored.height, Math.ceil(canvas.height * scale)))
        const sx = width / canvas.width
        const sy = height / canvas.height
        return {
            size: Qt.size(width, height),
            clip: Qt.rect(Math.round(selection.x * sx), Math.round(selection.y * sy),
                          Math.max(1, Math.round(selection.width * sx)), Math.max(1, Math.round(selection.height * sy)))
        }
    }

    function _placePlayheadAt(center: var): void {
        playhead.x = center - playhead.width / 2
    }

    function _animatePlayheadTo(center: var): void {
        playheadAnimator.stop()
        playheadAnimator.from = playhead.x
        playheadAnimator.to = center - playhead.width / 2
        playheadAnimator.start()
    }

    function _frameIndexAt(x: var): var {
        const clampedX = Math.max(0, Math.min(x, timelineWidth - 1))
        return Math.max(0, Math.min(Math.floor(clampedX / frameWidth), frameCount - 1))
    }

    function _selectFrame(index: var): void {
        if (index !== currentFrameIndex)
            EditorSession.currentDocument.currentFrame = index
    }

    function _scrubTo(x: var): void {
        if (frameCount === 0 || !EditorSession.currentDocument)
            return
        _placePlayheadAt(Math.max(0, Math.min(x, timelineWidth - 1)))
        _selectFrame(_frameIndexAt(x))
    }

    function _endDragSession() {
        if (EditorSession.currentDocument)
            EditorSession.currentDocument.commandStack.endDragSession()
    }

    onTargetCenterChanged: {
        if (!_placed || isDragging || targetCenter < 0)
            return
        _animatePlayheadTo(targetCenter)
    }

    Component.onCompleted: {
        if (targetCenter >= 0)
            _placePlayheadAt(targetCenter)
        _placed = true
    }

    // Presses of any button on the panel around the strip stop here instead of reaching the canvas.
    MouseArea {
        objectName: "inputBlocker"
        anchors.fill: parent
        z: -1
        acceptedButtons: Qt.AllButtons
        hoverEnabled: false
    }

    PanelBackground {
        anchors.fill: parent
    }

    Item {
        id: strip
        objectName: "strip"
        anchors.centerIn: parent
        width: root.timelineWidth
        height: root.thumbnailHeight

        Item {
            id: thumbnails
            objectName: "thumbnails"
            anchors.fill: parent
            layer.enabled: true
            layer.effect: MultiEffect {
                maskEnabled: true
                maskSource: thumbnailMask
                maskThresholdMin: 0.5
                maskSpreadAtMin: 1.0
            }

            Row {
                anchors.fill: parent

                Repeater {
                    objectName: "cells"
                    // Frame files are still written and collapsed while the capture finalises.
                    model: root.captureModel && !root.captureModel.captureFinalizationPending ? root.frameCount : 0

                    Image {
                        required property int index
                        readonly property var decode: root._thumbnailDecode(index, width, height,
                                                                           Screen.devicePixelRatio)

                        objectName: "cell" + index
                        width: root.frameWidth
                        height: root.thumbnailHeight
                        source: root.captureModel ? root.captureModel.frameFileUrl(index) : ""
                        // The crop paints inside the cell by itself. A clip would add a clip node, and
                        // Qt 6.4 drops clipped items inside the layer.
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                        cache: true
                        opacity: index === root.currentFrameIndex ? 1.0 : 0.6
                        sourceSize: decode.size
                        sourceClipRect: decode.clip
                    }
                }
            }
        }

        // Square top corners that meet the tool bar, rounded bottom corners.
        RoundedRectangle {
            id: thumbnailMask
            objectName: "thumbnailMask"
            anchors.fill: parent
            topLeftRadius: 0
            topRightRadius: 0
            bottomLeftRadius: Theme.radius.xs
            bottomRightRadius: Theme.radius.xs
            visible: false
            layer.enabled: true
            layer.samples: 4
        }

        // Placed by the handlers only: a binding on x would be re-evaluated at every step of a drag.
        Item {
            id: playhead
            objectName: "playhead"
            width: root._flareWidth
            height: strip.height + 2 * root._flareHeight
            y: -root._flareHeight

            Rectangle {
                anchors.top: parent.top
                anchors.horizontalCenter: parent.horizontalCenter
                width: root._flareWidth
                height: root._flareHeight
                radius: Theme.s(1)
                color: Theme.colors.accent
            }

            Rectangle {
                y: root._flareHeight
                anchors.horizontalCenter: parent.horizontalCenter
                width: root._stemWidth
                height: strip.height
                color: Theme.colors.accent
            }

            Rectangle {
                anchors.bottom: parent.bottom
                anchors.horizontalCenter: parent.horizontalCenter
                width: root._flareWidth
                height: root._flareHeight
                radius: Theme.s(1)
                color: Theme.colors.accent
            }

        }

        // Runs on the render thread, so the playhead moves smoothly while the new frame loads.
        XAnimator {
            id: playheadAnimator
            objectName: "playheadAnimator"
            target: playhead
            duration: Theme.animation.hover
            easing.type: Easing.OutCubic
        }

        MouseArea {
            objectName: "interactionArea"
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            hoverEnabled: false
            cursorShape: Qt.PointingHandCursor

            onPressed: (mouse) => {
                playheadAnimator.stop()
                root._pressX = mouse.x
                root.isDragging = false
                // A drag right after a click is an undo step of its own.
                root._endDragSession()
            }
            onPositionChanged: (mouse) => {
                if (!root.isDragging && Math.abs(mouse.x - root._pressX) < 3)
                    return
                root.isDragging = true
                root._scrubTo(mouse.x)
            }
            onReleased: {
                const wasDragging = root.isDragging
                root.isDragging = false
                root._endDragSession()
                const rest = root.targetCenter - playhead.width / 2
                if (wasDragging && root.targetCenter >= 0 && playhead.x !== rest)
                    root._animatePlayheadTo(root.targetCenter)
            }
            onClicked: (mouse) => {
                if (root.frameCount === 0 || !EditorSession.currentDocument)
                    return
                root._selectFrame(root._frameIndexAt(mouse.x))
            }
            onCanceled: {
                root.isDragging = false
                root._endDragSession()
            }
        }
    }
}
