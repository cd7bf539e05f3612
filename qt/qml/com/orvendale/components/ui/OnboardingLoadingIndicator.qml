import QtQuick
import QtQuick.Window
import com.orvendale.platform
import com.orvendale.components

// The onboarding's loading indicator: a window of its own over the stage, drawn by its own renderer, all
// of its motion render-thread animators, so it keeps moving while the onboarding window builds the scene.
// It shows the start-up's progress while the start-up covers the stage.
Window {
    id: indicator

    required property OnboardingSceneStartup startup
    // Whether the onboarding window's scene is active: shown and not minimised.
    required property bool sceneActive
    // The width of the stage area the indicator floats over.
    required property real anchorWidth
    required property CrossPlatformManager platform

    readonly property int percent: Math.floor(startup.progress * 100)
    // From its first frame on, when its renderer runs, so that the animators run there.
    readonly property bool animating: visible && startup.indicatorPresented
    // The frame element gives the window this width and its content's height.
    readonly property int contentWidth: Math.max(1, Math.min(Theme.s(320), anchorWidth))
    readonly property int contentHeight: Math.max(1, loadingContent.implicitHeight)
    // Without a compositing manager the window is an opaque card in the cover's colour, which the X
    // server also fills it with until its renderer presents: the onboarding window's frames, which go
    // first, can hold that back for seconds, and the screen beneath would show through meanwhile.
    property bool compositing: true
    readonly property color cardColor: "#1c1c1b"

    function _readCompositing(): void {
        compositing = !platform || platform.isCompositingActive()
        if (!compositing)
            platform.setWindowBackground(indicator, cardColor)
    }

    title: qsTr("Loading Kestrelio")
    flags: Qt.FramelessWindowHint | Qt.Tool | Qt.WindowDoesNotAcceptFocus
    color: compositing ? "transparent" : cardColor
    visible: sceneActive && (startup.phase === "loading" || startup.phase === "preparing"
                             || startup.phase === "complete")
    // Read before the window first maps, so that its native window is made opaque and filled.
    Component.onCompleted: _readCompositing()
    onVisibleChanged: {
        if (visible)
            _readCompositing()
    }

    Column {
        id: loadingContent
        width: indicator.contentWidth
        spacing: Theme.spacing.md

        Text {
            id: loadingSparkle
            objectName: "loadingSparkle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "\u2726"
            color: Theme.colors.accent
            font.pixelSize: Theme.s(32)

            // Given its target rather than set on the property, as the quips' animators are.
            RotationAnimator {
                target: loadingSparkle
                from: 0
                to: 360
                duration: 6000
                loops: Animation.Infinite
                running: indicator.animating
            }
        }
        Item {
            objectName: "quipStrip"
            width: parent.width
            height: Theme.s(24)

            LoadingQuip {
                id: quip0
                slot: 0
                text: qsTr("Bibbity Boppiting...")
                cycling: indicator.animating
            }
            LoadingQuip {
                id: quip1
                slot: 1
                text: qsTr("Casting Magic Missile...")
                cycling: indicator.animating
            }
            LoadingQuip {
                id: quip2
                slot: 2
                text: qsTr("Rolling for Initiative...")
                cycling: indicator.animating
            }
            LoadingQuip {
                id: quip3
                slot: 3
                text: qsTr("Chomping Bytes...")
                cycling: indicator.animating
            }
            LoadingQuip {
                id: quip4
                slot: 4
                text: qsTr("Polishing Pixels...")
                cycling: indicator.animating
            }
            LoadingQuip {
                id: quip5
                slot: 5
                text: qsTr("Teaching Robots to Wave...")
                cycling: indicator.animating
            }
            // One group for every turn, so that no two quips can drift into the same two seconds.
            SequentialAnimation {
                running: indicator.animating
                loops: Animation.Infinite

                QuipTurn {
                    quip: quip0
                }
                QuipTurn {
                    quip: quip1
                }
                QuipTurn {
                    quip: quip2
                }
                QuipTurn {
                    quip: quip3
                }
                QuipTurn {
                    quip: quip4
                }
                QuipTurn {
                    quip: quip5
                }
            }
        }
        Rectangle {
            id: loadingTrack
            objectName: "loadingTrack"
            width: parent.width
            height: Theme.s(8)
            radius: height / 2
            color: "#393938"
            Accessible.role: Accessible.ProgressBar
            Accessible.name: qsTr("Preparing scene")
            Accessible.description: qsTr("%1 percent complete").arg(indicator.percent)

            Rectangle {
                width: loadingTrack.width * indicator.startup.progress
                height: parent.height
                radius: height / 2
                color: Theme.colors.accent
            }
        }
        Text {
            objectName: "loadingPercent"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Preparing scene \u00b7 %1%").arg(indicator.percent)
            font: Theme.typography.labelMedium
            color: "#c5c5c4"
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: qsTr("Compiling Shaders. This might take some time on older machines.")
            font: Theme.typography.bodySmall
            color: "#c5c5c4"
        }
    }

    // One quip of the loading indicator, shown in slot `slot` of six two-second turns in a 12 s cycle.
    component LoadingQuip: Text {
        property int slot: 0
        property bool cycling: false

        objectName: "quip" + slot
        anchors.centerIn: parent
        font: Theme.typography.bodyMediumBold
        color: "white"
        opacity: 0
        // A quip stopped part way through its turn starts the next cycle hidden.
        onCyclingChanged: opacity = 0
    }

    // A quip's turn: 2000 ms, shown whole, cut in and out within one frame. The render thread's animation clock
    // moves one screen refresh for each frame it draws, so while the scene's load holds its frames back a fade
    // would leave the quip half lit for seconds. The hold is a pause of the same animator group, which runs on
    // the render thread: Qt's animator holding a value stalls a group started after the window's first frame,
    // and one of no duration never ends.
    component QuipTurn: SequentialAnimation {
        id: turn

        required property Text quip

        OpacityAnimator {
            target: turn.quip
            from: 0
            to: 1
            duration: 1
        }
        PauseAnimation {
            duration: 1998
        }
        OpacityAnimator {
            target: turn.quip
            from: 1
            to: 0
            duration: 1
        }
    }
}
