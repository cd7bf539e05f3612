import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import com.orvendale.components

// A slim bar over an animation view: the time played, play/pause, a scrubber and the time left. It drives
// the target's `playing` and `currentFrame` and follows its `frameCount` and `fps`, so any object with those
// four notifying properties will do; where it sits and whether it shows is its host's choice.
Item {
    id: bar

    // Any object with the four properties: the animation view, or a stand-in.
    property var target: null
    readonly property bool _hasTimeline: target !== null && target.frameCount > 0
    readonly property real _fps: target !== null && target.fps > 0 ? target.fps : 0
    readonly property real _currentSeconds: _fps > 0 ? target.currentFrame / _fps : 0
    readonly property real _totalSeconds: _fps > 0 ? target.frameCount / _fps : 0

    // Whole seconds as "mm:ss", fractions cut; minutes go past 99 uncapped.
    function _fmt(s: real): string {
        const t = Math.max(0, Math.floor(s))
        const minutes = Math.floor(t / 60)
        const seconds = t % 60
        return (minutes < 10 ? "0" : "") + minutes + ":" + (seconds < 10 ? "0" : "") + seconds
    }

    implicitHeight: Theme.s(34)

    // The tool bar's two layers: a lighter-to-darker border with the main gradient inset by a pixel.
    Rectangle {
        anchors.fill: parent
        radius: Theme.radius.sm
        gradient: Gradient {
            GradientStop { position: 0.3; color: Theme.colors.menuBarBGBorder }
            GradientStop { position: 1.0; color: Theme.colors.menuBarBGBorderSubtle }
        }
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: 1
        radius: Theme.radius.sm
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.colors.menuBarBGSubtle }
            GradientStop { position: 1.0; color: Theme.colors.menuBarBG }
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: Theme.spacing.md
        anchors.rightMargin: Theme.spacing.md
        spacing: Theme.spacing.sm

        // Fixed widths, so that changing digits never shift the scrubber.
        Text {
            objectName: "elapsedLabel"
            Layout.preferredWidth: Theme.s(40)
            horizontalAlignment: Text.AlignHCenter
            text: bar._fmt(bar._currentSeconds)
            font: Theme.typography.labelSmallCondensed
            color: Theme.colors.foreground
        }

        Item {
            id: toggle
            objectName: "playToggle"

            readonly property bool showsPause: bar.target !== null && bar.target.playing

            Layout.preferredWidth: Theme.s(20)
            Layout.preferredHeight: Theme.s(20)
            Layout.alignment: Qt.AlignVCenter

            Loader {
                id: toggleIcon
                objectName: "playToggleIcon"
                // The triangle's weight sits left of its box: it is moved right to look centred.
                x: (toggle.width - width) / 2 + (toggle.showsPause ? 0 : Theme.s(1))
                y: (toggle.height - height) / 2
                width: Theme.s(12)
                height: Theme.s(13)
                source: toggle.showsPause ? "qrc:/qt/qml/com/orvendale/components/icons/pause.qml"
                                          : "qrc:/qt/qml/com/orvendale/components/icons/play.qml"
            }

            Binding {
                target: toggleIcon.item
                property: "color"
                value: Theme.colors.foreground
                when: toggleIcon.status === Loader.Ready
            }

            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }

            TapHandler {
                onTapped: {
                    if (bar.target !== null)
                        bar.target.playing = !bar.target.playing
                }
            }
        }

        Slider {
            id: scrubber
            objectName: "scrubber"

            // The target's play state when the scrubber was pressed: the drag pauses it, the release brings it back.
            property bool wasPlaying: false

            Layout.fillWidth: true
            Layout.fillHeight: true
            from: 0
            to: Math.max(1, bar.target !== null ? bar.target.frameCount : 1)
            stepSize: 1
            snapMode: Slider.SnapAlways
            value: bar.target !== null ? bar.target.currentFrame : 0
            enabled: bar._hasTimeline

            onPressedChanged: {
                if (bar.target === null)
                    return
                if (pressed) {
                    wasPlaying = bar.target.playing
                    bar.target.playing = false
                } else {
                    bar.target.playing = wasPlaying
                }
            }
            onMoved: {
                if (bar.target !== null)
                    bar.target.currentFrame = value
            }

            background: Item {
                x: scrubber.leftPadding
                y: scrubber.topPadding + (scrubber.availableHeight - height) / 2
                width: scrubber.availableWidth
                height: Theme.s(4)

                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: Qt.rgba(Theme.colors.foreground.r, Theme.colors.foreground.g, Theme.colors.foreground.b, 0.22)
                }

                Rectangle {
                    objectName: "scrubberPlayed"
                    width: scrubber.visualPosition * parent.width
                    height: parent.height
                    radius: height / 2
                    color: Theme.colors.accent
                }
            }

            handle: Rectangle {
                objectName: "scrubberHandle"
                x: scrubber.leftPadding + scrubber.visualPosition * (scrubber.availableWidth - width)
                y: scrubber.topPadding + (scrubber.availableHeight - height) / 2
                width: Theme.s(12)
                height: Theme.s(12)
                radius: width / 2
                color: Theme.colors.accentForeground
                border.width: 1
                border.color: Theme.colors.accent
            }
        }

        Text {
            objectName: "remainingLabel"
            Layout.preferredWidth: Theme.s(40)
            horizontalAlignment: Text.AlignHCenter
            text: "-" + bar._fmt(bar._totalSeconds - bar._currentSeconds)
            font: Theme.typography.labelSmallCondensed
            color: Theme.colors.foregroundMuted
        }
    }
}
