import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Window
import QtQuick3D
import QtQuick3D.Helpers
import Qt.labs.platform as Platform
import com.orvendale.platform
import com.orvendale.analytics
import com.orvendale.annotations
import com.orvendale.components

// The first-run walkthrough: the legal step, then the narrated sections of the step script, with the
// navigation footer along the bottom. Made afresh for every opening and destroyed when it closes; every
// opening starts on the legal step.
ApplicationWindow {
    id: onboardingWindow

    // The shell's window manager, analytics service and link opener, or whatever stands in for them.
    // qmllint disable unqualified
    readonly property var manager: typeof windowManager !== "undefined" ? windowManager : null
    readonly property var analyticsService: typeof analytics !== "undefined" ? analytics : null
    readonly property var links: typeof websiteLinks !== "undefined" ? websiteLinks : null
    readonly property var platform: typeof platformManager !== "undefined" ? platformManager : null
    readonly property var benchmark: typeof onboardingBenchmark !== "undefined" ? onboardingBenchmark : null
    readonly property bool debugOverlay: typeof debug3DOverlay !== "undefined" && debug3DOverlay === true
    readonly property var benchmarkOptions: typeof onboardingBenchmarkOptions !== "undefined"
                                            && onboardingBenchmarkOptions ? onboardingBenchmarkOptions : ({})
    // qmllint enable unqualified

    readonly property int windowWidth: Theme.s(1024)
    readonly property int windowHeight: Math.round(windowWidth * 0.66)

    // 0 is the legal step, 1 to onboardingStepCount the sections of the step script.
    property int currentStep: 0
    readonly property int onboardingStepCount: stepScript.length
    readonly property bool sceneDisplayed: currentStep <= onboardingStepCount
    readonly property bool sceneActive: visible && visibility !== Window.Minimized && sceneDisplayed
    property bool assetLoading: false
    property int transitionMs: 700
    property int walkCycles: 0
    property bool _finishArmed: false
    // The robot narrates the sections: the scene is ready and the controller has lines to play.
    readonly property bool _narrated: startup.ready && robotCtl.lineCount > 0
    readonly property bool legalPending: !SettingsManager.legalAccepted
    readonly property bool legalOnly: legalPending && SettingsManager.onboardingDontShowAgain
    readonly property string referralUnanswered: "unanswered"
    property bool _referralReported: false

    // The framing drivers, from the legal framing to the monitor framing and from there to the closeup.
    property alias stepProgress: framing.stepProgress
    property alias closeupProgress: framing.closeupProgress
    readonly property bool closeup: currentStep > lastMonitorStep
    readonly property alias framingTransition: framing.transitioning
    readonly property int lastMonitorStep: script.lastMonitorStep

    // The stage: one fixed quality level.
    readonly property bool reducedQuality3D: true
    // The desk monitor's layer holds about one texel for each pixel its display covers on screen: 1536 × 864
    // on a display of pixel ratio 2 at scale 1. Every played frame redraws it, so more texels cost time unseen.
    readonly property size monitorLayerSize: Qt.size(Math.ceil(768 * Theme.uiScale * Screen.devicePixelRatio),
                                                     Math.ceil(432 * Theme.uiScale * Screen.devicePixelRatio))

    readonly property string faqUrl: AppUrls.faqUrl
    readonly property string docsUrl: AppUrls.docsUrl
    readonly property string newsletterSignupUrl: AppUrls.newsletterSignupUrl
    readonly property string newsletterSource: "kestrelio_onboarding"
    readonly property string storeApiUrl: AppUrls.storeApiUrl
    readonly property var socialLinks: AppUrls.socialLinks
    readonly property var referralOptions: [
        qsTr("Twitter / X"), qsTr("Reddit"), qsTr("TikTok"), qsTr("Instagram"), qsTr("YouTube"),
        qsTr("Hacker News"), qsTr("Product Hunt"), qsTr("Blog / Article"), qsTr("Google Search"),
        qsTr("AI Recommended"), qsTr("Friend / Colleague"), qsTr("Other")
    ]

    // The walkthrough: each section's title, the monitor's machine and the robot's lines.
    readonly property var stepScript: script.sections
    readonly property url monitorRiveSource: "qrc:/qt/qml/com/orvendale/components/assets/monitor_texture.riv"
    readonly property string monitorMachine: script.monitorMachineAt(currentStep, robotCtl.currentLine)
    readonly property var monitorVm: Object.assign(script.monitorVmAt(currentStep, robotCtl.currentLine, Theme.colors.accent),
                                                   _keyCapFields(SettingsManager.hotkeyKeyCaps(
                                                       SettingsManager.hotkeys[HotkeyIds.regionCapture] ?? "", 3)))
    property string _lastMonitorMachine: ""

    // The monitor's key caps as its view model's fields, one name a cap.
    function _keyCapFields(names: var): var {
        const fields = {}
        for (let i = 0; i < names.length; ++i)
            fields["shortcutKey" + i] = names[i]
        return fields
    }

    // The single way to change the step.
    function goToStep(target: int, agreed: bool): void {
        if (target < 0 || target > onboardingStepCount || target === currentStep)
            return
        if (currentStep === 0 && agreed !== true)
            return
        speech.hideNow()
        _finishArmed = false
        finishArmTimer.stop()
        if ((currentStep === 0) !== (target === 0))
            _paceLegalCrossing()
        currentStep = target
        // Without narration no line ever arrives, so the final section arms on arrival.
        if (!_narrated && currentStep >= onboardingStepCount)
            finishArmTimer.restart()
    }

    // A move into or out of the legal step lasts as long as the robot's walk, 700 ms when it does not walk.
    function _paceLegalCrossing(): void {
        onboardingWindow.transitionMs = 700
        const cycles = onboardingWindow.walkCycles
        const walk = startup.ready && robotStage.robotLoader.item ? robotCtl.totalWalkMs(cycles) : 0
        if (walk <= 0)
            return
        onboardingWindow.transitionMs = walk
        robotCtl.startWalk(cycles)
    }

    function advance(): void {
        if (framingTransition)
            return
        if (currentStep !== 0) {
            robotCtl.advance()
            return
        }
        // Accepting turns legalOnly false at once.
        const onlyLegal = legalOnly
        acceptTerms()
        if (onlyLegal)
            close()
        else
            goToStep(1, true)
    }

    function back(): void {
        goToStep(Math.max(0, currentStep - 1), false)
    }

    function acceptTerms(): void {
        const surveyShown = !legalOnly
        SettingsManager.acceptLegal()
        if (surveyShown)
            reportReferralSource()
    }

    function skipOnboarding(): void {
        acceptTerms()
        close()
    }

    // Stored only: until the terms are accepted the user may still switch usage data off.
    function recordReferralSource(source: string): void {
        SettingsManager.onboardingReferralSource = source
    }

    function reportReferralSource(): void {
        if (_referralReported)
            return
        _referralReported = true
        if (!analyticsService)
            return
        const answer = SettingsManager.onboardingReferralSource !== "" ? SettingsManager.onboardingReferralSource
                                                                        : referralUnanswered
        const properties = {}
        properties[AnalyticsEvents.keyValue] = answer
        analyticsService.recordEvent(AnalyticsEvents.onboardingSurvey, properties)
    }

    // A tap on the bubble completes the line on the legal step, never finishes the walkthrough, and
    // otherwise does what the footer's "Continue" does.
    function _bubbleTapped(): void {
        if (currentStep === 0) {
            speech.skip()
            return
        }
        if (currentStep >= onboardingStepCount && robotCtl.onLastLine && !speech.typing)
            return
        robotCtl.advance()
    }

    // Full dots within 450 scene units of the crown, the plain face beyond 900, in steps of 1/32 between: the
    // head's idle sway would otherwise redraw the face's layer in every frame.
    function _faceDotMix(head: Node, camera: vector3d): real {
        if (!head)
            return 1
        const mix = Math.max(0, Math.min(1, (900 - head.scenePosition.minus(camera).length()) / 450))
        return Math.round(mix * 32) / 32
    }

    function _nextStepRequested(): void {
        if (currentStep < onboardingStepCount) {
            goToStep(currentStep + 1, false)
            return
        }
        if (!_finishArmed)
            return
        if (manager)
            manager.showFirstCapturePrompt()
        close()
    }

    // Both scenes are built afresh: the loaders drop what they hold, then load with their initial values.
    function _requestLoad(): void {
        assetLoading = false
        robotStage.load(reducedQuality3D)
        assetLoading = true
    }

    function _assetsReadyChanged(): void {
        if (!robotStage.assetsReady)
            return
        nextTurn.schedule(() => {
            if (robotStage.assetsReady)
                startup.prepare([robotStage.deskLoader.item, robotStage.robotLoader.item], model => startupFrames.meshSource(model))
        })
    }

    function _applyDarkMode(): void {
        windowAgent.setWindowAttribute("dark-mode", Theme.currentTheme === "dark")
    }

    title: currentStep === 0 ? qsTr("Before you begin")
                             : (stepScript[currentStep - 1] ? stepScript[currentStep - 1].title : "Onboarding")
    width: windowWidth
    height: windowHeight
    minimumWidth: windowWidth
    maximumWidth: windowWidth
    minimumHeight: windowHeight
    maximumHeight: windowHeight
    color: Theme.colors.background
    font: Theme.defaultFont
    // The stage redraws the whole window in every frame, which multisampling makes slower on a software
    // renderer, in its frames and in the shaders the loading compiles; the window's vector shapes
    // antialias in layers of their own instead.
    WindowSurface.multisampled: false

    Component.onCompleted: {
        windowAgent.setup(onboardingWindow)
        _applyDarkMode()
        currentStep = 0
    }

    // Every opening starts on the legal step, with the keyboard on its default button, "I agree".
    onVisibleChanged: {
        if (!visible)
            return
        currentStep = 0
        navFooter.focusAdvance()
    }

    onMonitorMachineChanged: {
        if (_lastMonitorMachine !== "" && !monitorScreen.watched)
            monitorScreen.burstStatic()
        _lastMonitorMachine = monitorMachine
        // Handed over only now: the skip cue above reads how far the outgoing machine was watched.
        monitorScreen.machine = monitorMachine
    }

    onClosing: {
        if (!legalPending)
            SettingsManager.onboardingDontShowAgain = true
        startup.cancel()
        if (manager)
            manager.destroyOnboardingWindow()
    }

    Connections {
        target: Theme

        function onCurrentThemeChanged(): void {
            onboardingWindow._applyDarkMode()
        }
    }

    WindowAgent {
        id: windowAgent
    }

    NextTurnCall {
        id: nextTurn
    }

    OnboardingStepScript {
        id: script
        objectName: "stepScript"
        faqUrl: onboardingWindow.faqUrl
        withOtherProducts: storeCatalog.otherProducts.length > 0
        withSignup: onboardingWindow.newsletterSignupUrl !== ""
        withSocial: onboardingWindow.socialLinks.length > 0
    }

    OnboardingFraming {
        id: framing
        objectName: "framing"
        currentStep: onboardingWindow.currentStep
        closeup: onboardingWindow.closeup
        ready: startup.ready
        sceneActive: onboardingWindow.sceneActive
        stepDuration: onboardingWindow.transitionMs
    }

    PausableTimer {
        id: finishArmTimer
        objectName: "finishArmTimer"
        interval: 600
        paused: running && !onboardingWindow.sceneActive
        onTriggered: onboardingWindow._finishArmed = true
    }

    // Times the window's frames for the start-up and keeps the loading indicator over the stage.
    OnboardingFrames {
        id: startupFrames
        window: onboardingWindow
        indicator: loadingWindow
        anchor: loadingAnchor
        indicatorSize: Qt.size(loadingWindow.contentWidth, loadingWindow.contentHeight)
        onShellPresented: startup.shellPresented = true
        onIndicatorPresented: startup.indicatorPresented = true
        onFrameCompleted: (ticket, workMs) => startup.completeFrame(ticket, workMs)
    }

    OnboardingSceneStartup {
        id: startup
        objectName: "onboardingStartup"
        resourceLoader: robotStage.resources
        active: onboardingWindow.sceneActive
        onFrameRequested: ticket => startupFrames.requestFrame(ticket)
        onMilestone: name => {
            if (onboardingWindow.benchmark)
                onboardingWindow.benchmark.milestone(name)
        }
        onLoadRequested: onboardingWindow._requestLoad()
        onPlaybackRequested: robotCtl.beginPlayback()
    }

    // The loading indicator: a window of its own over the stage, drawn by its own renderer.
    OnboardingLoadingIndicator {
        id: loadingWindow
        objectName: "onboardingLoadingIndicator"
        transientParent: onboardingWindow
        startup: startup
        sceneActive: onboardingWindow.sceneActive
        anchorWidth: loadingAnchor.width
        platform: onboardingWindow.platform
    }

    // The robot: its clips, its face and its lines, played into the bubble once the scene is ready.
    OnboardingRobotController {
        id: robotCtl
        objectName: "onboardingRobotController"
        playbackReady: startup.ready
        sceneActive: onboardingWindow.sceneActive && startup.ready
        robot: robotStage.robotLoader.item as Node
        faceRig: faceTextureSource.rig
        speech: speech
        faceMaterial: robotStage.faceMaterial
        currentStep: onboardingWindow.currentStep
        walkCycles: onboardingWindow.walkCycles
        stepScript: onboardingWindow.stepScript
        onRequestNextStep: onboardingWindow._nextStepRequested()
        onRequestPrevStep: onboardingWindow.back()
        onOnLastLineChanged: {
            if (onLastLine && onboardingWindow.currentStep >= onboardingWindow.onboardingStepCount)
                finishArmTimer.restart()
        }
    }

    OnboardingSpeech {
        id: speech
        objectName: "speech"
        parent: content
        view: robotStage
        camera: robotStage.stageCamera
        robotWrapper: robotStage.robotLoader
        robot: robotStage.robotLoader.item as Node
        screenModel: robotStage.screenModel
        stageFrame: stageFrame
        stageRoot: sceneRoot
        sceneSurface: sceneSurface
        clipItem: renderedStage
        drawer: configPanel
        drawerReveal: configPanel.reveal
        drawerOffset: configPanel.slideOffset
        counterHeight: bubbleCounter.height
        step: onboardingWindow.currentStep
        closeup: onboardingWindow.closeup
        visible: !onboardingWindow.framingTransition
        sceneActive: onboardingWindow.sceneActive && startup.ready && visible
        onTapped: onboardingWindow._bubbleTapped()
    }

    Rectangle {
        id: bubbleCounter
        objectName: "bubbleCounter"
        parent: content
        z: speech.z
        x: speech.x + (speech.width - width) / 2
        y: speech.y + speech.height + Theme.s(6)
        width: counterLabel.implicitWidth + Theme.s(14)
        height: counterLabel.implicitHeight + Theme.s(5)
        radius: height / 2
        color: Qt.alpha(Theme.colors.surface, 0.8)
        opacity: speech.opacity
        visible: onboardingWindow.currentStep >= 1 && robotCtl.lineCount > 1 && speech.visible && speech.opacity > 0.5

        Text {
            id: counterLabel
            objectName: "bubbleCounterLabel"
            anchors.centerIn: parent
            text: qsTr("Step %1 (%2 / %3)").arg(onboardingWindow.currentStep + 1).arg(robotCtl.currentLine + 1)
                                           .arg(robotCtl.lineCount)
            font: Theme.typography.labelSmall
            color: Theme.colors.foreground
        }
    }

    // The visor's emissive texture: the face rig through the LED pass, its dots fading with the camera's
    // distance to the crown.
    OnboardingFaceSource {
        id: faceTextureSource
        objectName: "faceTextureSource"
        parent: sceneSurface
        live: startup._started
        dotMix: onboardingWindow._faceDotMix(speech._head as Node, robotStage.stageCamera.scenePosition)
        sceneActive: onboardingWindow.sceneActive && startup.ready
    }

    OnboardingMonitor {
        id: monitorScreen
        objectName: "monitorScreen"
        parent: sceneSurface
        layer.enabled: startup._started
        layer.textureSize: onboardingWindow.monitorLayerSize
        layer.mipmap: true
        sceneActive: onboardingWindow.sceneActive && startup.ready && !onboardingWindow.closeup
        source: onboardingWindow.monitorRiveSource
        vm: onboardingWindow.monitorVm
        textureSize: 1024
    }

    // A build that names no store asks none.
    StoreCatalog {
        id: storeCatalog
        objectName: "storeCatalog"
        url: onboardingWindow.storeApiUrl
        autoLoad: storeCatalog.url !== ""
        appVersion: Qt.application.version
        platform: Qt.platform.os
        source: onboardingWindow.newsletterSource
    }

    DialogOpener {
        id: saveDirDialog
        objectName: "saveDirDialog"
        dialog: saveDirDialogComponent
        parentWindow: onboardingWindow
        folderProperty: "currentFolder"
        startFolder: SettingsManager.saveDirectoryBrowseUrl
    }

    Component {
        id: saveDirDialogComponent

        Platform.FolderDialog {
            title: qsTr("Select Save Directory")
            onAccepted: {
                SettingsManager.setSaveDirectoryFromUrl(folder)
                destroy()
            }
            onRejected: destroy()
        }
    }

    header: OnboardingTitleStrip {
        id: titleStrip
        objectName: "titleStrip"
        title: onboardingWindow.title
        window: onboardingWindow
        agent: windowAgent
        Component.onCompleted: nextTurn.schedule(() => windowAgent.setTitleBar(titleStrip))
    }

    Item {
        id: content
        objectName: "onboardingContent"
        anchors.fill: parent
        clip: true

        // The 3D stage: the desk set and the robot rendered offscreen behind everything, under an opaque
        // cover while the start-up prepares them.
        Item {
            id: sceneSurface
            objectName: "sceneSurface"
            anchors.fill: parent

            Item {
                id: sceneRoot
                objectName: "sceneRoot"
                width: sceneSurface.width
                height: sceneSurface.height

                Item {
                    id: renderedStage
                    objectName: "renderedStage"
                    x: stageFrame.x
                    y: stageFrame.y
                    width: stageFrame.width
                    height: stageFrame.height
                    clip: true
                }
            }
        }

        Item {
            id: stageFrame
            objectName: "stageFrame"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: navFooter.y
            clip: true

            OnboardingStage {
                id: robotStage
                objectName: "robotStage"
                parent: renderedStage
                width: stageFrame.width
                height: stageFrame.height
                startup: startup
                sceneActive: onboardingWindow.sceneActive
                loading: onboardingWindow.assetLoading && startup._started && onboardingWindow.visible
                         && onboardingWindow.sceneDisplayed
                faceSource: faceTextureSource
                monitorSource: monitorScreen
                monitorHasContent: String(onboardingWindow.monitorRiveSource) !== ""
                closeup: onboardingWindow.closeup
                cameraPosition: framing.cameraPosition
                cameraRotation: framing.cameraRotation
                fieldOfView: framing.fieldOfView
                keyRotation: framing.keyRotation
                keyBrightness: framing.keyBrightness
                rimBrightness: framing.rimBrightness
                probeExposure: framing.probeExposure
                bakedExposure: framing.bakedExposure
                robotPosition: framing.robotPosition
                robotYaw: framing.robotYaw
                robotChildOffset: framing.robotChildOffset
                onAssetsReadyChanged: onboardingWindow._assetsReadyChanged()
                // A step later, not inside this change, since failing empties the loaders; and only if the
                // error outlived the step: a retry's start meets the failed source before it sets new ones.
                onAssetsFailedChanged: {
                    if (!robotStage.assetsFailed || !startup._started)
                        return
                    nextTurn.schedule(() => {
                        if (robotStage.assetsFailed && startup._started)
                            startup.fail(qsTr("The scene could not load."))
                    })
                }
                onRobotLoaded: robotCtl.ready()
            }

            Rectangle {
                id: cover
                objectName: "stageCover"
                anchors.fill: parent
                color: "#1c1c1b"
                visible: startup.covered
            }

            Loader {
                id: statisticsOverlay
                objectName: "statisticsOverlay"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: Theme.spacing.md
                z: 100
                active: onboardingWindow.debugOverlay
                sourceComponent: DebugView {}
            }
            Binding {
                target: statisticsOverlay.item
                property: "source"
                value: robotStage
                when: statisticsOverlay.status === Loader.Ready
            }
        }

        // Darkens the stage under the step's text column.
        Rectangle {
            objectName: "definitionGradient"
            anchors.left: stageFrame.left
            anchors.top: stageFrame.top
            anchors.bottom: stageFrame.bottom
            width: framing.gradientWidth
            opacity: framing.gradientOpacity
            // Not over the cover while the view renders beneath it.
            visible: robotStage.visible && !startup.covered
            gradient: Gradient {
                orientation: Gradient.Horizontal

                GradientStop {
                    position: 0.0
                    color: "#D9000000"
                }
                GradientStop {
                    position: 0.55
                    color: "#73000000"
                }
                GradientStop {
                    position: 1.0
                    color: "#00000000"
                }
            }
        }

        // Where the loading indicator floats: the stage right of the legal column.
        Item {
            id: loadingAnchor
            objectName: "onboardingLoadingAnchor"
            x: legalColumn.x + legalColumn.width + Theme.spacing.xl
            y: stageFrame.y
            width: Math.max(0, stageFrame.x + stageFrame.width - Theme.s(56) - x)
            height: stageFrame.height
        }

        Column {
            objectName: "loadingError"
            anchors.centerIn: loadingAnchor
            width: Math.min(loadingAnchor.width, Theme.s(260))
            spacing: Theme.spacing.md
            visible: startup.phase === "error"

            Text {
                width: parent.width
                text: startup.errorMessage
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            }
            ThemedButton {
                objectName: "retryButton"
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("Retry")
                onClicked: startup.retry()
            }
        }

        OnboardingLegalStep {
            id: legalColumn
            objectName: "legalColumn"
            anchors.top: parent.top
            anchors.topMargin: Theme.spacing.xxxl
            anchors.left: parent.left
            anchors.leftMargin: Theme.s(56)
            anchors.bottom: navFooter.top
            anchors.bottomMargin: Theme.s(28)
            stepProgress: onboardingWindow.stepProgress
            legalOnly: onboardingWindow.legalOnly
            referralOptions: onboardingWindow.referralOptions
            agreeSize: navFooter.advanceSize
            returningWidth: returningButton.implicitWidth
            links: onboardingWindow.links
            onAdvanceRequested: onboardingWindow.advance()
            onReferralPicked: label => onboardingWindow.recordReferralSource(label)
        }

        OnboardingSettingsPanel {
            id: configPanel
            objectName: "configPanel"
            anchors.left: parent.left
            anchors.leftMargin: Theme.s(28)
            anchors.top: parent.top
            anchors.topMargin: Theme.s(24)
            anchors.bottom: navFooter.top
            anchors.bottomMargin: Theme.s(24)
            currentStep: onboardingWindow.currentStep
            sceneActive: onboardingWindow.sceneActive
            closeup: onboardingWindow.closeup
            closeupProgress: onboardingWindow.closeupProgress
            lastMonitorStep: onboardingWindow.lastMonitorStep
            stepCount: onboardingWindow.onboardingStepCount
            narratingLastLine: robotCtl.onLastLine
            folderDialog: saveDirDialog
            manager: onboardingWindow.manager
            links: onboardingWindow.links
            faqUrl: onboardingWindow.faqUrl
            docsUrl: onboardingWindow.docsUrl
            catalog: storeCatalog
            signupUrl: onboardingWindow.newsletterSignupUrl
            signupSource: onboardingWindow.newsletterSource
            socialLinks: onboardingWindow.socialLinks
        }
        OnboardingSettingsTab {
            objectName: "settingsTab"
            panel: configPanel
        }

        OnboardingFooter {
            id: navFooter
            objectName: "navFooter"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            currentStep: onboardingWindow.currentStep
            stepCount: onboardingWindow.onboardingStepCount
            framingTransition: onboardingWindow.framingTransition
            sceneActive: onboardingWindow.sceneActive
            advanceLabel: onboardingWindow._advanceLabel(onboardingWindow.currentStep, robotCtl.onLastLine,
                                                         onboardingWindow._narrated)
            advanceReady: onboardingWindow.currentStep === 0 || (startup.ready && robotCtl.onLastLine)
            animated: onboardingWindow.visible
            agreePosition: Qt.point(legalColumn.x + legalColumn.agreePosition.x,
                                    legalColumn.y + legalColumn.agreePosition.y)
            onAdvanceRequested: onboardingWindow.advance()
            onBackRequested: robotCtl.retreat()
            onStepRequested: step => onboardingWindow.goToStep(step, false)
        }

        // Declared after the footer, so that the focus passes from "I agree" to it as they read.
        Button {
            id: returningButton
            objectName: "returningButton"
            x: legalColumn.x + legalColumn.returningPosition.x
            y: legalColumn.y + legalColumn.returningPosition.y
            height: navFooter.advanceSize.height
            opacity: legalColumn.opacity
            visible: !onboardingWindow.legalOnly && legalColumn.visible
            enabled: visible
            focusPolicy: Qt.StrongFocus
            leftPadding: Theme.s(16)
            rightPadding: Theme.s(16)
            topPadding: 0
            bottomPadding: 0
            contentItem: Text {
                text: qsTr("I'm a returning user")
                font: Theme.typography.labelMedium
                color: "#FFFFFF"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                radius: navFooter.advanceRadius
                color: returningButton.pressed ? Qt.rgba(1, 1, 1, 0.18)
                     : returningButton.hovered ? Qt.rgba(1, 1, 1, 0.10) : "transparent"
                border.width: 1
                border.color: returningButton.visualFocus ? "#FFFFFF" : Qt.rgba(1, 1, 1, 0.35)
            }
            Keys.onPressed: event => {
                if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
                    return
                event.accepted = true
                if (!event.isAutoRepeat)
                    returningButton.clicked()
            }
            onClicked: onboardingWindow.skipOnboarding()

            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }
        }
    }

    function _advanceLabel(step: int, onLastLine: bool, sceneReady: bool): string {
        if (step === 0)
            return qsTr("I agree")
        // Without a ready scene the final section is left from its first press after the beat.
        const finalSection = step >= onboardingStepCount
        if (!onLastLine && !(finalSection && !sceneReady))
            return qsTr("Continue")
        if (finalSection)
            return qsTr("Start Capturing")
        const next = stepScript[step]
        return qsTr("Next: %1").arg(next ? next.title : "")
    }
}
