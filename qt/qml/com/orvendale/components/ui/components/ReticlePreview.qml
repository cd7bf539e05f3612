pragma ComponentBehavior: Bound
import QtQuick
import com.orvendale.platform
import com.orvendale.components

// One tile of the reticle-style choice: the style's own reticle drawn live over a small mock desktop of grey
// bands and a sample still, with a radio marker and a caption below. Hovering replays the selection being
// dragged out; at rest every tile shows the same still composition.
Item {
    id: root

    property int style: SettingsManager.Simple
    property string label: ""
    property bool selected: false
    property color labelColor: Theme.colors.foreground
    property color labelMutedColor: Theme.colors.foregroundSubtle
    property string warningText: ""
    property url imageSource: "qrc:/qt/qml/com/orvendale/components/assets/reticle_sample.jpg"

    signal clicked()

    // Room for the selected outline on every side, whatever the state, so nothing shifts when it changes.
    readonly property real _outlineW: 2
    property real _grow: 1
    readonly property real _selBuffer: Theme.s(13)
    readonly property bool _hovered: tileHover.hovered
    // Anchored to the still's own position, so opposite gaps are equal however the centring rounds.
    readonly property rect _selection: Qt.rect(shot.x - _selBuffer, shot.y - _selBuffer,
                                               (shot.width + 2 * _selBuffer) * _grow,
                                               (shot.height + 2 * _selBuffer) * _grow)

    function _bandColor(index: int): color {
        const ramp = 0.46 - 0.26 * index / 13
        const v = index % 2 === 0 ? ramp : ramp * 0.82
        return Qt.rgba(v, v, 1.04 * v, 1)
    }

    implicitWidth: Theme.s(118)
    implicitHeight: caption.y + caption.implicitHeight

    // Outside the masked box, so the reticles cannot paint over it and the ring stays whole.
    Rectangle {
        objectName: "outline"
        readonly property real lineWidth: root.selected ? 2 : 1
        x: previewBox.x - lineWidth
        y: previewBox.y - lineWidth
        width: previewBox.width + 2 * lineWidth
        height: previewBox.height + 2 * lineWidth
        radius: previewBox.radius + lineWidth
        color: "transparent"
        border.width: lineWidth
        border.color: root.selected ? Theme.colors.accent : root._hovered ? Theme.colors.borderStrong : Theme.colors.border
    }

    Rectangle {
        id: boxMask
        x: previewBox.x
        y: previewBox.y
        width: previewBox.width
        height: previewBox.height
        radius: previewBox.radius
        color: "white"
        visible: false
        layer.enabled: true
    }

    Rectangle {
        id: previewBox
        objectName: "previewBox"
        x: root._outlineW
        y: root._outlineW
        width: root.width - 2 * root._outlineW
        height: Math.floor(width * 0.62 + 0.5)
        radius: Theme.radius.xxs
        color: "transparent"
        layer.enabled: true
        layer.effect: MultiEffect {
            maskEnabled: true
            maskSource: boxMask
            maskThresholdMin: 0.5
            maskSpreadAtMin: 1.0
        }

        Item {
            id: scene
            objectName: "scene"
            anchors.fill: parent

            Column {
                Repeater {
                    objectName: "bands"
                    model: 14

                    Rectangle {
                        required property int index
                        readonly property int bandHeight: Math.floor(previewBox.height / 14)
                        width: previewBox.width
                        height: index === 13 ? previewBox.height - 13 * bandHeight : bandHeight
                        color: root._bandColor(index)
                    }
                }
            }

            // The crop paints inside the item by itself; a clip would be dropped inside the masked layer.
            Image {
                id: shot
                objectName: "shot"
                width: Math.floor(previewBox.width * 0.5 + 0.5)
                height: Math.floor(previewBox.height * 0.5 + 0.5)
                x: Math.round((previewBox.width - width) / 2)
                y: Math.round((previewBox.height - height) / 2)
                source: root.imageSource
                sourceSize.width: Theme.s(120)
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
            }
        }

        SimpleReticle {
            objectName: "simpleReticle"
            anchors.fill: parent
            visible: root.style === SettingsManager.Simple
            selectionBounds: root._selection
        }

        ReticleGlowEffect {
            objectName: "glowReticle"
            anchors.fill: parent
            visible: root.style === SettingsManager.Intelligence
            active: visible
            animating: root._hovered
            glowPadding: Theme.s(16)
            selectionBounds: root._selection
        }

        GlassReticle {
            objectName: "glassReticle"
            anchors.fill: parent
            visible: root.style === SettingsManager.Glass
            sourceItem: scene
            selectionBounds: root._selection
        }

        RainbowReticle {
            objectName: "rainbowReticle"
            anchors.fill: parent
            visible: root.style === SettingsManager.Rainbow
            animating: root._hovered
            glowPadding: Theme.s(6)
            glowRadius: Theme.s(4)
            selectionBounds: root._selection
        }
    }

    Row {
        id: caption
        objectName: "caption"
        y: previewBox.y + previewBox.height + Theme.spacing.xs + 2
        spacing: Theme.spacing.xs

        Item {
            objectName: "marker"
            anchors.verticalCenter: parent.verticalCenter
            width: Theme.s(12)
            height: Theme.s(12)

            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: "transparent"
                border.width: 1
                border.color: root.selected ? Theme.colors.accent : Theme.colors.borderStrong
            }

            Rectangle {
                objectName: "markerDot"
                anchors.centerIn: parent
                width: root.selected ? Theme.s(6) : 0
                height: width
                radius: width / 2
                color: Theme.colors.accent

                Behavior on width {
                    NumberAnimation { duration: 120; easing.type: Easing.OutCubic }
                }
            }
        }

        Text {
            objectName: "label"
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            font: Theme.typography.labelMedium
            color: root.selected ? root.labelColor : root.labelMutedColor
        }

        Item {
            objectName: "warningGlyph"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.warningText !== ""
            width: visible ? Theme.s(14) : 0
            height: Theme.s(14)

            ThemedIconLoader {
                objectName: "warningIcon"
                anchors.centerIn: parent
                iconHeight: Theme.s(14)
                iconColor: Theme.colors.warning
                source: "qrc:/qt/qml/com/orvendale/components/icons/warning.qml"
            }

            HoverHandler {
                id: warningHover
            }

            ThemedToolTip {
                objectName: "warningToolTip"
                visible: warningHover.hovered
                text: root.warningText
                delay: 0
                timeout: -1
            }
        }
    }

    HoverHandler {
        id: tileHover
        onHoveredChanged: {
            if (hovered) {
                dragOut.restart()
            } else {
                dragOut.stop()
                root._grow = 1
            }
        }
    }

    TapHandler {
        acceptedButtons: Qt.LeftButton
        onTapped: root.clicked()
    }

    // The drag-out replayed: a cut to a point, the growth, a hold.
    SequentialAnimation {
        id: dragOut
        loops: Animation.Infinite

        PropertyAction { target: root; property: "_grow"; value: 0 }
        NumberAnimation { target: root; property: "_grow"; from: 0; to: 1; duration: 700; easing.type: Easing.OutCubic }
        PauseAnimation { duration: 700 }
    }
}
