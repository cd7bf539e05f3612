import QtQuick
import QtQuick.Controls.Basic
import com.orvendale.components

// The slim slider of the title bar's zoom control: a 2 px track, its filled part and a round handle.
Slider {
    id: slider

    leftPadding: 4
    rightPadding: 4
    hoverEnabled: true

    background: Item {
        Rectangle {
            objectName: "sliderTrack"
            x: 4
            width: parent.width - 8
            height: 2
            radius: 1
            anchors.verticalCenter: parent.verticalCenter
            color: Theme.colors.surface
        }

        Rectangle {
            objectName: "sliderFill"
            x: 4
            width: slider.visualPosition * (parent.width - 8)
            height: 2
            radius: 1
            anchors.verticalCenter: parent.verticalCenter
            color: Theme.colors.surfaceHover
        }
    }

    // On whole pixels, so that the 1 px border stays sharp.
    handle: Rectangle {
        objectName: "sliderHandle"
        x: Math.round(slider.leftPadding + slider.visualPosition * (slider.availableWidth - width))
        y: Math.round(slider.topPadding + slider.availableHeight / 2 - height / 2)
        width: 12
        height: 12
        radius: 9999
        color: Theme.colors.surfaceActive
        border.width: 1
        border.color: slider.pressed || slider.hovered ? Theme.colors.foreground : Theme.colors.borderStrong

        Behavior on border.color {
            ColorAnimation { duration: Theme.animation.hover }
        }
    }
}
