pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import com.orvendale.components

// The slider look: a thin track with a round handle standing out of it (compact), or a thick pill track
// with the handle merged into it (large), with an optional dot under the track at every step. Sizes are
// logical pixels, not scaled with the UI. Fill, notches and handle all map onto the range the handle's
// centre travels, so a notch lies exactly under the handle's centre at its value.
Slider {
    id: control

    property bool large: false
    property real trackHeight: large ? handleSize : 4
    property real handleSize: 12
    property bool showNotches: false

    readonly property real _handleOverhang: 2
    readonly property real _renderedHandleSize: Math.max(handleSize, trackHeight + 2 * _handleOverhang)
    readonly property real _notchDiameter: 4
    readonly property real _notchGap: 4
    readonly property bool _hasNotches: showNotches && stepSize > 0
    readonly property real _notchSpace: _hasNotches ? _notchDiameter + _notchGap : 0
    readonly property real _handleCenterStart: leftPadding + _renderedHandleSize / 2
    readonly property real _handleCenterRange: availableWidth - _renderedHandleSize
    readonly property real _trackCenterY: (height - _notchSpace) / 2
    readonly property real _trackTop: _trackCenterY - trackHeight / 2
    readonly property var _notchValues: _notchValuesOf(from, to, stepSize)

    // The value the user settled on: when the handle is let go, and at once for a keyboard step, which
    // has no release of the handle.
    signal committed(real value)

    onMoved: {
        if (!pressed)
            committed(value)
    }
    onPressedChanged: {
        if (!pressed)
            committed(value)
    }

    leftPadding: _renderedHandleSize / 2
    rightPadding: _renderedHandleSize / 2
    bottomPadding: _notchSpace
    snapMode: Slider.SnapOnRelease
    implicitWidth: 200
    implicitHeight: Math.max(_renderedHandleSize, trackHeight) + _notchSpace

    // A thousandth of a step of tolerance keeps the last notch at the end when repeated addition drifts
    // just past it. An empty range has no steps to mark.
    function _notchValuesOf(first: var, last: var, step: var): var {
        if (!_hasNotches || first === last)
            return []
        const values = []
        for (let value = first; value <= last + step / 1000; value += step)
            values.push(value)
        return values
    }

    background: Item {
        Rectangle {
            objectName: "sliderTrack"
            x: control.leftPadding
            y: control._trackTop
            width: control.availableWidth
            height: control.trackHeight
            radius: 999
            color: Theme.colors.surfaceActive
        }

        Rectangle {
            objectName: "sliderFill"
            x: control.leftPadding
            y: control._trackTop
            width: control._renderedHandleSize / 2 + control.visualPosition * control._handleCenterRange
            height: control.trackHeight
            radius: 999
            color: Theme.colors.accent
        }

        Repeater {
            objectName: "sliderNotches"
            model: control._notchValues

            Rectangle {
                required property real modelData
                readonly property real ratio: (modelData - control.from) / (control.to - control.from)
                x: control._handleCenterStart + ratio * control._handleCenterRange - width / 2
                y: control._trackTop + control.trackHeight + control._notchGap
                width: control._notchDiameter
                height: control._notchDiameter
                radius: width / 2
                color: Theme.colors.foregroundMuted
            }
        }
    }

    handle: Rectangle {
        objectName: "sliderHandle"
        x: control.leftPadding + control.visualPosition * (control.availableWidth - width)
        y: control._trackCenterY - height / 2
        width: control._renderedHandleSize
        height: control._renderedHandleSize
        radius: width / 2
        color: Theme.colors.foreground
        border.width: 1
        border.pixelAligned: true
        border.color: control.pressed || control.hovered ? Theme.colors.accent : Theme.colors.borderStrong

        Behavior on border.color {
            ColorAnimation { duration: Theme.animation.hover }
        }
    }
}
