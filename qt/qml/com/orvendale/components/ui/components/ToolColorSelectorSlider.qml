import QtQuick
import QtQuick.Controls.Basic
import com.orvendale.components

// A slider for one component of a colour: its pill-shaped track shows a gradient, three stops from the
// left, middle and right colours or any list of stops, optionally over a checkerboard; its handle is a
// colour dot. Value, range, steps, presses, drags and moved() are the standard slider's.
Slider {
    id: root

    property color leftColor: "#000000"
    property color rightColor: "#FFFFFF"
    // The mean of both ends, channel by channel, until a user sets it.
    property color middleColor: Qt.rgba((leftColor.r + rightColor.r) / 2, (leftColor.g + rightColor.g) / 2,
                                        (leftColor.b + rightColor.b) / 2, (leftColor.a + rightColor.a) / 2)
    // A list of { position, color } shown instead of the three stops; null for the three stops. Assign a
    // new list to repaint: a change inside the same list is not seen.
    property var gradientStops: null
    property color handleColor: "#FF0000"
    property bool handleShowAlpha: false
    property bool showAlphaBackground: false
    property real trackHeight: Theme.s(16)

    leftPadding: 0
    rightPadding: 0
    topPadding: 0
    bottomPadding: 0
    implicitHeight: Theme.s(17)

    background: Item {
        width: root.width
        height: root.height

        CheckerboardFill {
            objectName: "sliderCheckerboard"
            width: parent.width
            height: root.trackHeight
            anchors.verticalCenter: parent.verticalCenter
            radius: height / 2
            visible: root.showAlphaBackground
        }

        Rectangle {
            objectName: "sliderThreeStopTrack"
            width: parent.width
            height: root.trackHeight
            anchors.verticalCenter: parent.verticalCenter
            radius: height / 2
            border.width: 1
            border.color: Theme.colors.border
            visible: root.gradientStops === null
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: root.leftColor }
                GradientStop { position: 0.5; color: root.middleColor }
                GradientStop { position: 1.0; color: root.rightColor }
            }
        }

        Rectangle {
            objectName: "sliderListTrack"
            width: parent.width
            height: root.trackHeight
            anchors.verticalCenter: parent.verticalCenter
            radius: height / 2
            border.width: 1
            border.color: Theme.colors.border
            color: "transparent"
            visible: root.gradientStops !== null

            Canvas {
                objectName: "sliderStopsCanvas"
                anchors.fill: parent
                anchors.margins: 1
                antialiasing: true
                renderTarget: Canvas.Image
                renderStrategy: Canvas.Cooperative

                readonly property var stops: root.gradientStops

                function paintable(): bool {
                    return stops !== null && width > 0 && height > 0
                }

                function repaint() {
                    if (paintable())
                        requestPaint()
                }

                onStopsChanged: repaint()
                onWidthChanged: repaint()
                onHeightChanged: repaint()

                onPaint: {
                    if (!paintable())
                        return
                    const ctx = getContext("2d")
                    const r = Math.min(width, height) / 2
                    ctx.reset()
                    ctx.beginPath()
                    ctx.moveTo(r, 0)
                    ctx.lineTo(width - r, 0)
                    ctx.arcTo(width, 0, width, r, r)
                    ctx.lineTo(width, height - r)
                    ctx.arcTo(width, height, width - r, height, r)
                    ctx.lineTo(r, height)
                    ctx.arcTo(0, height, 0, height - r, r)
                    ctx.lineTo(0, r)
                    ctx.arcTo(0, 0, r, 0, r)
                    ctx.closePath()
                    ctx.clip()
                    const fill = ctx.createLinearGradient(0, 0, width, 0)
                    for (const stop of stops)
                        fill.addColorStop(stop.position, stop.color)
                    ctx.fillStyle = fill
                    ctx.fillRect(0, 0, width, height)
                }
            }
        }
    }

    handle: Item {
        objectName: "sliderHandle"
        x: root.leftPadding + root.visualPosition * (root.availableWidth - width)
        y: root.topPadding + root.availableHeight / 2 - height / 2
        implicitWidth: Theme.s(17)
        implicitHeight: Theme.s(17)

        ColorButton {
            anchors.fill: parent
            color: root.handleColor
            showAlpha: root.handleShowAlpha
            outlineColor: Theme.colors.foreground
            enabled: false
            layer.enabled: true
            layer.effect: MultiEffect {
                shadowEnabled: true
                shadowColor: "black"
                shadowBlur: 0.4
                shadowHorizontalOffset: 0
                shadowVerticalOffset: Theme.s(1)
                shadowOpacity: 1.0
            }
        }
    }
}
