import QtQuick
import com.orvendale.components

// The onboarding window's settings drawer: slides in from the window's left edge and fades while its
// settings are wanted, and back out when they are not. While it leaves it keeps showing the step it had,
// so the page that slides away is always the page that was on screen.
Item {
    id: drawer

    property int currentStep: 0
    property bool expanded: false
    property bool sceneActive: true
    property bool reducedMotion: false
    // How far the slide has moved the drawer from its laid-out place, to the left.
    readonly property real slideOffset: reducedMotion ? 0 : (reveal - 1) * (x + width + Theme.s(16))
    property int displayedStep: 0
    property real reveal: 0

    function syncStep(): void {
        if (expanded || reveal === 0)
            displayedStep = currentStep
    }

    function updateReveal(): void {
        syncStep()
        slide.stop()
        slide.from = reveal
        slide.to = expanded ? 1 : 0
        slide.duration = expanded ? 240 : 180
        slide.start()
    }

    opacity: reveal
    visible: reveal > 0
    enabled: expanded && visible

    transform: Translate {
        x: drawer.slideOffset
    }

    onCurrentStepChanged: stepSync.restart()
    onExpandedChanged: revealUpdate.restart()
    onRevealChanged: {
        if (reveal === 0)
            syncStep()
    }
    Component.onCompleted: updateReveal()

    // One deferred call however many changes arrive before the event loop runs again.
    Timer {
        id: stepSync
        interval: 0
        onTriggered: drawer.syncStep()
    }
    Timer {
        id: revealUpdate
        interval: 0
        onTriggered: drawer.updateReveal()
    }

    // A standalone animation, so that it pauses with the window's scene.
    NumberAnimation {
        id: slide
        target: drawer
        property: "reveal"
        easing.type: Easing.OutCubic
        paused: running && !drawer.sceneActive
    }
}
