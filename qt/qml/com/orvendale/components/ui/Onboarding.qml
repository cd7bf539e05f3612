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

    // The framing drivers: legal to monitor framing, and monitor framing to closeup, each eased from 0 to 1
    // once the scene is ready and jumping before that. Root animations, since an animation of a Behavior
    // cannot be paused.
    property real stepProgress: 0
    property real closeupProgress: 0
    readonly property bool closeup: currentStep > lastMonitorStep
    readonly property bool framingTransition: stepTransition.running || closeupTransition.running
    readonly property int lastMonitorStep: _lastMonitorStepOf(stepScript)

    readonly property real _stepTarget: currentStep > 0 ? 1 : 0
    readonly property real _closeupTarget: closeup ? 1 : 0

    on_StepTargetChanged: _moveDriver(stepTransition, _stepTarget)
    on_CloseupTargetChanged: _moveDriver(closeupTransition, _closeupTarget)

    NumberAnimation {
        id: stepTransition
        target: onboardingWindow
        property: "stepProgress"
        duration: onboardingWindow.transitionMs
        easing.type: Easing.InOutCubic
        paused: running && !onboardingWindow.sceneActive
    }
    NumberAnimation {
        id: closeupTransition
        target: onboardingWindow
        property: "closeupProgress"
        duration: 700
        easing.type: Easing.InOutCubic
        paused: running && !onboardingWindow.sceneActive
    }

    // The stage: one fixed quality level, and the robot's spin axis at the centre of its feet.
    readonly property bool reducedQuality3D: true
    readonly property vector3d robotPivot: Qt.vector3d(-8.792, 0.0, 6.205)
    readonly property vector3d robotSpinCenter: Qt.vector3d(96 * robotPivot.x, 96 * robotPivot.y - 212, 96 * robotPivot.z)
    readonly property vector3d robotChildOffset: Qt.vector3d(-96 * robotPivot.x, -96 * robotPivot.y, -96 * robotPivot.z)
    // The desk monitor's layer holds about one texel for each pixel its display covers on screen: 1536 × 864
    // on a display of pixel ratio 2 at scale 1. Every played frame redraws it, so more texels cost time unseen.
    readonly property size monitorLayerSize: Qt.size(Math.ceil(768 * Theme.uiScale * Screen.devicePixelRatio),
                                                     Math.ceil(432 * Theme.uiScale * Screen.devicePixelRatio))
    property Model _screenModel: null
    property Material _bakedScreenMaterial: null

    // Framing constants: the legal framing, the monitor framing taken from the desk set's camera, and the
    // closeup orbited in on the robot.
    readonly property vector3d camPos1: Qt.vector3d(-17.57, 33.0, 1389.5)
    readonly property quaternion camQuat1: Qt.quaternion(0.875441, -0.043328, 0.480791, 0.023796)
    readonly property vector3d _camPos2Base: Qt.vector3d(720, 47.7, 1020.2)
    readonly property vector3d _camFwd2: Qt.vector3d(-0.9997, -0.0247, 0.0022)
    readonly property real camBack2: -370
    readonly property real camUp2: 35
    readonly property real camSide2: -230
    readonly property vector3d camPos2: Qt.vector3d(_camPos2Base.x - _camFwd2.x * camBack2,
                                                    _camPos2Base.y - _camFwd2.y * camBack2 + camUp2,
                                                    _camPos2Base.z - _camFwd2.z * camBack2 + camSide2)
    readonly property quaternion camQuat2: Qt.quaternion(0.706262, -0.008738, 0.707843, 0.008757)
    readonly property real camFov1: 39.6
    readonly property real camFov2: 39.6
    readonly property real camOrbit3: 45
    readonly property real camDist3: 683
    readonly property real camHeight3: -97
    readonly property real camAimY3: -131
    readonly property real camAimYaw3: 8
    readonly property real keyPitch3: -48
    readonly property real keyYaw3: 90 + camOrbit3 - 65
    readonly property real probeExposure2: 0.20
    readonly property real keyBrightness2: 1.25
    readonly property real probeExposure3: 0.15
    readonly property real keyBrightness3: 1.5
    readonly property real bakedExposure3: 0.9
    readonly property real robotShiftRight3: 24
    readonly property real _closeupAimRad: (camOrbit3 + camAimYaw3) * Math.PI / 180
    readonly property vector3d robotCloseupShift: Qt.vector3d(-Math.sin(_closeupAimRad) * robotShiftRight3, 0,
                                                              -Math.cos(_closeupAimRad) * robotShiftRight3)
    readonly property vector3d robotStepShift: Qt.vector3d(237, 0, 80)
    readonly property vector3d robotMonitorShift: Qt.vector3d(-300, 0, -230)
    readonly property vector3d _robotCenter3: robotSpinCenter.plus(robotStepShift)
    readonly property vector3d camPos3: Qt.vector3d(_robotCenter3.x + camDist3 * Math.cos(camOrbit3 * Math.PI / 180),
                                                    camHeight3,
                                                    _robotCenter3.z - camDist3 * Math.sin(camOrbit3 * Math.PI / 180))
    readonly property quaternion camQuat3: _quatYawPitch(90 + camOrbit3 + camAimYaw3,
                                                         Math.atan2(camAimY3 - camHeight3, camDist3) * 180 / Math.PI)
    property real robotYaw2: 30
    readonly property real robotRestYaw: 48.28
    readonly property vector3d _robotToCamera3: camPos3.minus(_robotCenter3.plus(robotCloseupShift))
    readonly property real robotYaw3: Math.atan2(_robotToCamera3.x, _robotToCamera3.z) * 180 / Math.PI - robotRestYaw

    // The framed values: functions of the two drivers alone.
    readonly property vector3d framedCameraPosition: _lerp3(_lerp3(camPos1, camPos2, stepProgress), camPos3, closeupProgress)
    readonly property quaternion framedCameraRotation: _nlerpQ(_nlerpQ(camQuat1, camQuat2, stepProgress), camQuat3,
                                                               closeupProgress)
    readonly property real framedFieldOfView: camFov1 + (camFov2 - camFov1) * stepProgress
    readonly property vector3d framedRobotPosition: robotSpinCenter.plus(robotStepShift.times(stepProgress))
        .plus(robotCloseupShift.times(closeupProgress))
        .plus(robotMonitorShift.times(stepProgress * (1 - closeupProgress)))
    readonly property real framedRobotYaw: robotYaw2 * stepProgress + (robotYaw3 - robotYaw2) * closeupProgress
    readonly property vector3d framedKeyRotation: Qt.vector3d(-36 + (keyPitch3 + 36) * closeupProgress,
                                                              -8 + (keyYaw3 + 8) * closeupProgress, 0)
    readonly property real framedKeyBrightness: 1.5 + (keyBrightness2 - 1.5) * stepProgress
                                                + (keyBrightness3 - keyBrightness2) * closeupProgress
    readonly property real framedRimBrightness: 0.4 * stepProgress
    readonly property real framedProbeExposure: 0.24 + (probeExposure2 - 0.24) * stepProgress
                                                + (probeExposure3 - probeExposure2) * closeupProgress
    readonly property real framedBakedExposure: 1 - (1 - bakedExposure3) * closeupProgress
    readonly property real framedGradientWidth: Theme.s(520) + Theme.s(100) * closeupProgress
    readonly property real framedGradientOpacity: Math.max(1 - stepProgress, 0.95 * closeupProgress)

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
    readonly property var stepScript: [
        {
            title: qsTr("Shortcuts"),
            monitor: "shortcuts",
            lines: [
                { face: "delighted", clip: "Dancing",
                  text: qsTr("Thank you for using kestrelio! To use kestrelio, press the shortcut combo or select it from the system tray.") },
                { face: "neutral happy", clip: "ThumbsUp",
                  text: qsTr("Configure your capture shortcuts and we'll move to the next step.") }
            ]
        },
        {
            title: qsTr("Capture History"),
            monitor: "capture_history",
            lines: [
                { face: "neutral happy", clip: "Explaining",
                  text: qsTr("kestrelio gives you a folder of screenshot previews. We also render thumbnails in your file manager for easy management.") },
                { face: "delighted", clip: "Pointing",
                  text: qsTr("Drag and drop screenshots directly into your favorite apps, or copy, save, and native OS share as well!") },
                { face: "neutral happy", clip: "ThumbsUp", text: qsTr("Configure your save directory now.") }
            ]
        },
        {
            title: qsTr("Screenshots"),
            monitor: "screenshots",
            lines: [
                { face: "surprised", clip: "Pointing",
                  text: faqUrl !== ""
                      ? qsTr("kestrelio saves a burst of frames during region capture. Watch the animation to see how it works. Learn more: <a href=\"%1\">FAQ</a>.").arg(faqUrl)
                      : qsTr("kestrelio saves a burst of frames during region capture. Watch the animation to see how it works.") },
                { face: "happy", clip: "Explaining",
                  text: qsTr("We also allow you to adjust the bounds of your capture area after you take it! No more retaking screenshots because you were off by a pixel or two.") },
                { face: "neutral happy",
                  text: qsTr("Configure what action to take after you take a screenshot, the length of time to capture stored frames per screenshot, and your reticle style as well!") }
            ]
        },
        {
            title: qsTr("The Editor"),
            monitor: "editor",
            lines: [
                { face: "delighted", clip: "Explaining", vm: { editorStep: 0 },
                  text: qsTr("kestrelio's editor has infinite canvas with pan, zoom, multi-select, multi-edit, rotate, scale, right-click context menus, undo/redo, layer ordering, and on-canvas controls!") },
                { face: "happy", clip: "Pointing", vm: { editorStep: 1 },
                  text: qsTr("Here's how you can change the bounds of your screenshot after you've taken it. You can also add beautiful backgrounds here, too!") },
                { face: "star", clip: "Pointing", vm: { editorStep: 2 },
                  text: qsTr("And here's the timeline where you can select the perfect moment from the frame burst kestrelio recorded during your region capture!") },
                { face: "happy", clip: "Explaining", vm: { editorStep: 3 },
                  text: qsTr("And of course you can add annotations such as arrows, boxes, counters, text, and more! You can highlight text and scribble with simulated pressure. You can redact parts of your screenshot. All editable after the fact (non-destructive).") },
                { face: "neutral happy", vm: { editorStep: 4 },
                  text: qsTr("Our export panel lets you save in several different image formats, pin a screenshot to your screen, drag and drop, and copy and paste to any app.") },
                { face: "happy", clip: "ThumbsUp",
                  text: qsTr("Make kestrelio feel more “you” by selecting an accent color, theme, and UI scale. Onwards to the next step!") }
            ]
        },
        {
            title: qsTr("Have fun!"),
            lines: _closingLines(storeCatalog.otherProducts.length > 0, newsletterSignupUrl !== "", socialLinks.length > 0)
        }
    ]

    readonly property url monitorRiveSource: "qrc:/qt/qml/com/orvendale/components/assets/monitor_texture.riv"
    readonly property string monitorMachine: _monitorMachineAt(currentStep, robotCtl.currentLine)
    readonly property var monitorVm: _monitorVmAt(currentStep, robotCtl.currentLine, Theme.colors.accent)
    property string _lastMonitorMachine: ""

    // The invitations name only what the build offers: a sign-up, social channels, other products.
    function _closingLines(withOtherProducts: bool, withSignup: bool, withSocial: bool): var {
        const invitation = withSignup && withSocial
            ? qsTr("Subscribe to our newsletter to get close to the action and hear about what we're building next. And follow us on your favorite social channel for the latest news and updates!")
            : withSignup ? qsTr("Subscribe to our newsletter to get close to the action and hear about what we're building next.")
            : withSocial ? qsTr("Follow us on your favorite social channel for the latest news and updates!") : ""
        const otherProducts = { face: "star", text: qsTr("Be sure to check out some of our other products, too.") }
        const basics = { face: "delighted", clip: "Dancing",
                         text: qsTr("Now you know the basics of kestrelio. Click Start Capturing to take your first screenshot, and have fun! If you'd like, head over to settings in the system tray to further customize kestrelio.") }
        if (invitation === "")
            return withOtherProducts ? [otherProducts, basics] : [basics]
        const invite = { face: "neutral happy", text: invitation }
        return withOtherProducts ? [invite, otherProducts, basics] : [invite, basics]
    }

    // Eases a framing driver from where it stands to its target, or sets it there before the scene is ready.
    function _moveDriver(move: NumberAnimation, target: real): void {
        move.stop()
        if (!startup.ready) {
            onboardingWindow[move.property] = target
            return
        }
        move.from = onboardingWindow[move.property]
        move.to = target
        move.start()
    }

    function _lerp3(a: vector3d, b: vector3d, t: real): vector3d {
        return a.plus(b.minus(a).times(t))
    }

    // The normalised blend along the shorter arc.
    function _nlerpQ(a: quaternion, b: quaternion, t: real): quaternion {
        const d = a.scalar * b.scalar + a.x * b.x + a.y * b.y + a.z * b.z
        const sign = d < 0 ? -1 : 1
        const w = a.scalar * (1 - t) + sign * b.scalar * t
        const x = a.x * (1 - t) + sign * b.x * t
        const y = a.y * (1 - t) + sign * b.y * t
        const z = a.z * (1 - t) + sign * b.z * t
        const length = Math.sqrt(w * w + x * x + y * y + z * z)
        const n = length === 0 ? 1 : length
        return Qt.quaternion(w / n, x / n, y / n, z / n)
    }

    // A yaw about the world's y axis, then a pitch about the turned x axis, without roll.
    function _quatYawPitch(yawDeg: real, pitchDeg: real): quaternion {
        const hy = yawDeg * Math.PI / 360
        const hp = pitchDeg * Math.PI / 360
        return Qt.quaternion(Math.cos(hy) * Math.cos(hp), Math.cos(hy) * Math.sin(hp), Math.sin(hy) * Math.cos(hp),
                             -Math.sin(hy) * Math.sin(hp))
    }

    function _lastMonitorStepOf(script: var): int {
        return script.reduce((last, section, index) => section.monitor ? index + 1 : last, 0)
    }

    // The machine step `step` shows going forward: the last one declared at or before it.
    function _monitorMachineForStep(step: int): string {
        return stepScript.slice(0, Math.max(0, step)).reduce((name, section) => section.monitor || name, "")
    }

    function _monitorMachineAt(step: int, line: int): string {
        if (step < 1)
            return ""
        const target = _monitorMachineForStep(step)
        if (line < 0 && target !== _monitorMachineForStep(step - 1))
            return ""
        return target
    }

    // The view-model values declared by line `line` of step `step` and the lines before it.
    function _monitorVmForLine(step: int, line: int): var {
        const section = stepScript[step - 1]
        if (!section || !section.lines || line < 0)
            return {}
        return section.lines.slice(0, line + 1).reduce((out, entry) => Object.assign(out, entry.vm || {}), {})
    }

    function _monitorVmAt(step: int, line: int, accent: color): var {
        const out = { accentColor: accent }
        if (step < 1 || line < 0)
            return out
        return Object.assign(out, _monitorVmForLine(step, line))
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
        const walk = startup.ready && robotLoader.item ? robotCtl.totalWalkMs(cycles) : 0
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
        deskLoader.setSource(Qt.resolvedUrl("set/Desk_set.qml"), {
            scale: Qt.vector3d(96, 96, 96), position: Qt.vector3d(0, -212, 0), reducedShadows: reducedQuality3D,
            reducedTranslucency: reducedQuality3D, bakedExposure: framedBakedExposure })
        robotLoader.setSource(Qt.resolvedUrl("robot/Robot.qml"), {
            scale: Qt.vector3d(96, 96, 96), position: robotChildOffset, reducedShadows: reducedQuality3D,
            reducedTranslucency: reducedQuality3D })
        assetLoading = true
    }

    // The baked exposure follows the framing through its Binding from here on.
    function _deskLoaded(): void {
        _screenModel = null
        _bakedScreenMaterial = null
        _applyMonitorScreen()
    }

    // The first node, depth first, that carries a material of that name.
    function _findModelByMaterial(node: Object3D, matName: string): Model {
        const model = node instanceof Model ? node : null
        if (model) {
            for (let i = 0; i < model.materials.length; ++i) {
                const material = model.materials[i]
                if (material && material.objectName === matName)
                    return model
            }
        }
        for (let i = 0; i < node.children.length; ++i) {
            const found = _findModelByMaterial(node.children[i], matName)
            if (found)
                return found
        }
        return null
    }

    // The live screen on the desk monitor, its baked wallpaper in the closeup. Only while the monitor has
    // content to show: without it the wallpaper stays.
    function _applyMonitorScreen(): void {
        if (String(monitorRiveSource) === "" || !deskLoader.item || !monitorTexture.sourceItem)
            return
        if (!_screenModel) {
            _screenModel = _findModelByMaterial(deskLoader.item, "screen")
            if (!_screenModel) {
                Logger.warn("Onboarding", "no model found with the 'screen' material")
                return
            }
            _bakedScreenMaterial = _screenModel.materials[0]
        }
        _screenModel.materials = [closeup ? _bakedScreenMaterial : liveScreenMaterial]
    }

    function _assetsReadyChanged(): void {
        if (!robotStage.assetsReady)
            return
        nextTurn.schedule(() => {
            if (robotStage.assetsReady)
                startup.prepare([deskLoader.item, robotLoader.item], model => startupFrames.meshSource(model))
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

    onVisibleChanged: {
        if (visible)
            currentStep = 0
    }

    onCloseupChanged: _applyMonitorScreen()
    onMonitorRiveSourceChanged: _applyMonitorScreen()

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
        indicatorSize: Qt.size(loadingWindow.contentWidth, Math.max(1, loadingContent.implicitHeight))
        onShellPresented: startup.shellPresented = true
        onIndicatorPresented: startup.indicatorPresented = true
        onFrameCompleted: (ticket, workMs) => startup.completeFrame(ticket, workMs)
    }

    OnboardingSceneStartup {
        id: startup
        objectName: "onboardingStartup"
        resourceLoader: stageResources
        active: onboardingWindow.sceneActive
        onFrameRequested: ticket => startupFrames.requestFrame(ticket)
        onMilestone: name => {
            if (onboardingWindow.benchmark)
                onboardingWindow.benchmark.milestone(name)
        }
        onLoadRequested: onboardingWindow._requestLoad()
        onPlaybackRequested: robotCtl.beginPlayback()
    }

    // The loading indicator: a window of its own over the stage, drawn by its own renderer, all of its
    // motion render-thread animators, so it keeps moving while this window builds the scene.
    Window {
        id: loadingWindow
        objectName: "onboardingLoadingIndicator"

        readonly property int percent: Math.floor(startup.progress * 100)
        // From its first frame on, when its renderer runs, so that the animators run there.
        readonly property bool animating: visible && startup.indicatorPresented
        // The frame element gives the window this width and its content's height.
        readonly property int contentWidth: Math.max(1, Math.min(Theme.s(320), loadingAnchor.width))
        // Without a compositing manager the empty pixels would show black: the cover's colour blends in.
        property bool compositing: true

        transientParent: onboardingWindow
        flags: Qt.FramelessWindowHint | Qt.Tool | Qt.WindowDoesNotAcceptFocus
        color: compositing ? "transparent" : "#1c1c1b"
        visible: onboardingWindow.sceneActive && (startup.phase === "loading" || startup.phase === "preparing"
                                                  || startup.phase === "complete")
        onVisibleChanged: {
            if (visible)
                compositing = !onboardingWindow.platform || onboardingWindow.platform.isCompositingActive() === true
        }

        Column {
            id: loadingContent
            width: loadingWindow.contentWidth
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
                    running: loadingWindow.animating
                }
            }
            Item {
                objectName: "quipStrip"
                width: parent.width
                height: Theme.s(24)

                LoadingQuip {
                    slot: 0
                    text: qsTr("Bibbity Boppiting...")
                    cycling: loadingWindow.animating
                }
                LoadingQuip {
                    slot: 1
                    text: qsTr("Casting Magic Missile...")
                    cycling: loadingWindow.animating
                }
                LoadingQuip {
                    slot: 2
                    text: qsTr("Rolling for Initiative...")
                    cycling: loadingWindow.animating
                }
                LoadingQuip {
                    slot: 3
                    text: qsTr("Chomping Bytes...")
                    cycling: loadingWindow.animating
                }
                LoadingQuip {
                    slot: 4
                    text: qsTr("Polishing Pixels...")
                    cycling: loadingWindow.animating
                }
                LoadingQuip {
                    slot: 5
                    text: qsTr("Teaching Robots to Wave...")
                    cycling: loadingWindow.animating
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
                Accessible.description: qsTr("%1 percent complete").arg(loadingWindow.percent)

                Rectangle {
                    width: loadingTrack.width * startup.progress
                    height: parent.height
                    radius: height / 2
                    color: Theme.colors.accent
                }
            }
            Text {
                objectName: "loadingPercent"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("Preparing scene \u00b7 %1%").arg(loadingWindow.percent)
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
    }

    // The robot: its clips, its face and its lines, played into the bubble once the scene is ready.
    OnboardingRobotController {
        id: robotCtl
        objectName: "onboardingRobotController"
        playbackReady: startup.ready
        sceneActive: onboardingWindow.sceneActive && startup.ready
        robot: robotLoader.item as Node
        faceRig: faceTextureSource.rig
        speech: speech
        faceMaterial: liveFaceMaterial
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
        camera: stageCam
        robotWrapper: robotLoader
        robot: robotLoader.item as Node
        screenModel: onboardingWindow._screenModel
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
        dotMix: onboardingWindow._faceDotMix(speech._head as Node, stageCam.scenePosition)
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

    StoreCatalog {
        id: storeCatalog
        objectName: "storeCatalog"
        url: onboardingWindow.storeApiUrl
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

    // One quip of the loading indicator: it owns slot `slot` of six 2000 ms slots in a 12 s cycle (180 ms in,
    // 1640 ms shown, 180 ms out). The holds are pauses of the same animator group, which runs on the render
    // thread: Qt's animator holding a value stalls a group started after the window's first frame.
    component LoadingQuip: Text {
        id: loadingQuip

        property int slot: 0
        property bool cycling: false

        objectName: "quip" + slot
        anchors.centerIn: parent
        font: Theme.typography.bodyMediumBold
        color: "white"
        opacity: 0
        // A quip stopped part way through its turn starts the next cycle hidden.
        onCyclingChanged: opacity = 0

        SequentialAnimation {
            running: loadingQuip.cycling
            loops: Animation.Infinite

            PauseAnimation {
                duration: loadingQuip.slot * 2000
            }
            OpacityAnimator {
                target: loadingQuip
                from: 0
                to: 1
                duration: 180
            }
            PauseAnimation {
                duration: 1640
            }
            OpacityAnimator {
                target: loadingQuip
                from: 1
                to: 0
                duration: 180
            }
            PauseAnimation {
                duration: (5 - loadingQuip.slot) * 2000
            }
        }
    }

    // A chip of the referral survey: a pill, filled with the accent while it is the stored answer.
    component SurveyChip: Rectangle {
        id: chip

        required property string modelData
        readonly property bool selected: SettingsManager.onboardingReferralSource === modelData

        signal picked(string label)

        objectName: "chip_" + modelData
        implicitHeight: Theme.s(24)
        implicitWidth: chipLabel.implicitWidth + Theme.s(20)
        radius: height / 2
        color: selected ? Theme.colors.accent : Qt.rgba(1, 1, 1, chipHover.hovered ? 0.16 : 0.08)
        border.width: selected ? 0 : 1
        border.color: Qt.rgba(1, 1, 1, 0.2)

        Behavior on color {
            ColorAnimation {
                duration: Theme.animation.fast
            }
        }

        Text {
            id: chipLabel
            anchors.centerIn: parent
            text: chip.modelData
            font: Theme.typography.bodySmall
            color: chip.selected ? Theme.colors.accentForeground : Qt.rgba(1, 1, 1, 0.85)
        }
        HoverHandler {
            id: chipHover
            cursorShape: Qt.PointingHandCursor
        }
        TapHandler {
            onTapped: chip.picked(chip.modelData)
        }
    }

    header: Item {
        id: titleStrip
        objectName: "titleStrip"

        // Named apart from the controls' own windowAgent property, which a bare name inside them would be.
        readonly property WindowAgent agent: windowAgent

        height: PlatformStyle.isMacOS ? 30 : 40

        Text {
            id: titleLabel
            objectName: "titleLabel"
            anchors.centerIn: parent
            width: titleStrip.width - Theme.s(192)
            text: onboardingWindow.title
            font: Theme.typography.labelMedium
            color: Theme.colors.foregroundMuted
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
        }

        // A fixed-size window offers close only; on macOS the system draws the window buttons.
        WindowsControls {
            objectName: "captionButtons"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            visible: !PlatformStyle.isMacOS
            windowAgent: titleStrip.agent
            targetWindow: onboardingWindow
            showMenuButton: false
            showMinButton: false
            showMaxButton: false
        }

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

            View3D {
                id: robotStage
                objectName: "robotStage"

                readonly property real renderPixelRatio: Screen.devicePixelRatio
                readonly property bool assetsReady: deskLoader.status === Loader3D.Ready
                                                    && robotLoader.status === Loader3D.Ready
                readonly property bool assetsFailed: deskLoader.status === Loader3D.Error
                                                     || robotLoader.status === Loader3D.Error

                parent: renderedStage
                width: stageFrame.width
                height: stageFrame.height
                renderMode: View3D.Offscreen
                camera: stageCam
                visible: onboardingWindow.sceneActive && assetsReady && startup.phase !== "loading"
                         && startup.phase !== "error" && startup.phase !== "cancelled"
                onAssetsReadyChanged: onboardingWindow._assetsReadyChanged()
                // A step later, not inside this change, since failing empties the loaders; and only if the
                // error outlived the step: a retry's start meets the failed source before it sets new ones.
                onAssetsFailedChanged: {
                    if (!assetsFailed || !startup._started)
                        return
                    nextTurn.schedule(() => {
                        if (robotStage.assetsFailed && startup._started)
                            startup.fail(qsTr("The scene could not load."))
                    })
                }

                environment: SceneEnvironment {
                    backgroundMode: SceneEnvironment.Color
                    clearColor: "#1c1c1b"
                    antialiasingMode: SceneEnvironment.NoAA
                    aoStrength: 0
                    specularAAEnabled: false
                    lightProbe: Texture {
                        source: "qrc:/ibl/studio_kontrast_04_1k.ktx"
                    }
                    probeExposure: onboardingWindow.framedProbeExposure
                    probeOrientation: Qt.vector3d(0, 21.6, 0)
                }

                // The resources the start-up hands over, uploaded by this view's own renderer.
                ResourceLoader {
                    id: stageResources
                    meshSources: startup.meshes
                }

                PerspectiveCamera {
                    id: stageCam
                    objectName: "stageCam"
                    position: onboardingWindow.framedCameraPosition
                    rotation: onboardingWindow.framedCameraRotation
                    fieldOfView: onboardingWindow.framedFieldOfView
                    fieldOfViewOrientation: PerspectiveCamera.Horizontal
                    clipNear: 200
                    clipFar: 4500
                }

                Node {
                    id: robotRoot

                    Loader3D {
                        id: deskLoader
                        objectName: "deskLoader"
                        asynchronous: true
                        active: onboardingWindow.assetLoading && startup._started && onboardingWindow.visible
                                && onboardingWindow.sceneDisplayed
                        onLoaded: onboardingWindow._deskLoaded()
                    }
                    Binding {
                        target: deskLoader.item
                        property: "bakedExposure"
                        value: onboardingWindow.framedBakedExposure
                        when: deskLoader.status === Loader3D.Ready
                    }
                    DirectionalLight {
                        id: keyLight
                        objectName: "keyLight"
                        eulerRotation: onboardingWindow.framedKeyRotation
                        color: "#fcfff4"
                        brightness: onboardingWindow.framedKeyBrightness
                        castsShadow: true
                        shadowFactor: 100
                        shadowMapQuality: Light.ShadowMapQualityMedium
                        shadowMapFar: 2000
                        shadowFilter: 8
                        shadowBias: 20
                    }
                    DirectionalLight {
                        id: rimLight
                        objectName: "rimLight"
                        eulerRotation: Qt.vector3d(-5, 140, 0)
                        color: "#1d01ff"
                        // Never quite off: a light at 0 drops out of every material's shaders, and the
                        // first walk from the legal framing would compile them all again.
                        brightness: Math.max(onboardingWindow.framedRimBrightness, 1e-4)
                        castsShadow: false
                    }
                    // Also the robot's wrapper, which turns it about its feet.
                    Loader3D {
                        id: robotLoader
                        objectName: "robotLoader"
                        asynchronous: true
                        active: deskLoader.active
                        position: onboardingWindow.framedRobotPosition
                        eulerRotation: Qt.vector3d(0, onboardingWindow.framedRobotYaw, 0)
                        onLoaded: robotCtl.ready()
                    }
                    Binding {
                        target: robotLoader.item
                        property: "position"
                        value: onboardingWindow.robotChildOffset
                        when: robotLoader.status === Loader3D.Ready
                    }
                    PrincipledMaterial {
                        id: liveFaceMaterial
                        objectName: "liveFaceMaterial"

                        readonly property color faceColor: "#96e82b"
                        readonly property real faceBoost: 2.8

                        baseColor: "#171717"
                        roughness: 0.25
                        cullMode: Material.NoCulling
                        emissiveFactor: Qt.vector3d(Math.pow(faceColor.r, 2.2) * faceBoost,
                                                    Math.pow(faceColor.g, 2.2) * faceBoost,
                                                    Math.pow(faceColor.b, 2.2) * faceBoost)
                        emissiveMap: Texture {
                            sourceItem: startup._started ? faceTextureSource : null
                            flipV: false
                            generateMipmaps: true
                            mipFilter: Texture.Linear
                        }
                    }
                    CustomMaterial {
                        id: liveScreenMaterial
                        objectName: "liveScreenMaterial"

                        property real sharpness: 0.45
                        property TextureInput screenMap: TextureInput {
                            texture: monitorTexture
                        }

                        shadingMode: CustomMaterial.Unshaded
                        cullMode: Material.NoCulling
                        vertexShader: "shaders/monitorsharpen.vert"
                        fragmentShader: "shaders/monitorsharpen.frag"
                    }
                    Texture {
                        id: monitorTexture
                        objectName: "monitorTexture"
                        sourceItem: startup._started ? monitorScreen : null
                        flipV: false
                        generateMipmaps: true
                        mipFilter: Texture.Linear
                    }
                }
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
            width: onboardingWindow.framedGradientWidth
            opacity: onboardingWindow.framedGradientOpacity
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

        ColumnLayout {
            id: legalColumn
            objectName: "legalColumn"
            anchors.top: parent.top
            anchors.topMargin: Theme.spacing.xxxl
            anchors.left: parent.left
            anchors.leftMargin: Theme.s(56)
            anchors.bottom: navFooter.top
            anchors.bottomMargin: Theme.s(28)
            spacing: Theme.spacing.sm
            opacity: 1 - onboardingWindow.stepProgress
            visible: opacity > 0
            enabled: visible

            SectionBand {
                text: qsTr("Review")
            }
            Hyperlink {
                id: eulaLink
                objectName: "eulaLink"
                prefix: qsTr("Our")
                label: qsTr("End User License Agreement")
                url: AppUrls.eulaUrl
                source: "legal"
                textColor: Qt.rgba(1, 1, 1, 0.75)
            }
            Hyperlink {
                id: termsLink
                objectName: "termsLink"
                prefix: qsTr("Our")
                label: qsTr("Terms of Service")
                url: AppUrls.termsUrl
                source: "legal"
                textColor: Qt.rgba(1, 1, 1, 0.75)
            }
            Hyperlink {
                objectName: "privacyLink"
                prefix: qsTr("Our")
                label: qsTr("Privacy Policy")
                url: AppUrls.privacyUrl
                source: "legal"
                textColor: Qt.rgba(1, 1, 1, 0.75)
            }
            Item {
                implicitHeight: Theme.spacing.xs
            }
            SectionBand {
                text: qsTr("Optional")
            }
            Row {
                spacing: Theme.spacing.xs

                ThemedCheckbox {
                    objectName: "shareUsageData"
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Share usage data 🙏")
                    textColor: Qt.rgba(1, 1, 1, 0.75)
                    checked: SettingsManager.analyticsEnabled
                    onToggled: checked => SettingsManager.analyticsEnabled = checked
                }
                InfoButton {
                    anchors.verticalCenter: parent.verticalCenter
                    ink: Qt.rgba(1, 1, 1, 0.75)
                    hoverFill: Qt.rgba(1, 1, 1, 0.12)
                    tooltipText: qsTr("Usage data tells us which features get used and where kestrelio crashes. It is tied to a random identifier of this computer, never to your name or account. No screenshots or image content is ever collected. Sharing is enabled by default; you can turn it off here or anytime in Settings. Thank you for helping us fix the right bugs and build what you actually need!")
                }
            }
            ThemedCheckbox {
                objectName: "startAtLogin"
                text: qsTr("Start at login")
                textColor: Qt.rgba(1, 1, 1, 0.75)
                checked: SettingsManager.startWithSystem
                onToggled: checked => SettingsManager.startWithSystem = checked
            }
            ColumnLayout {
                objectName: "survey"
                Layout.topMargin: Theme.spacing.md
                visible: !onboardingWindow.legalOnly
                spacing: Theme.spacing.sm

                SectionBand {
                    text: qsTr("Where did you hear about us?")
                }
                Flow {
                    objectName: "chips"
                    Layout.preferredWidth: Theme.s(340)
                    spacing: Theme.s(6)

                    Repeater {
                        model: onboardingWindow.referralOptions

                        SurveyChip {
                            onPicked: label => onboardingWindow.recordReferralSource(label)
                        }
                    }
                }
            }
            Text {
                id: legalAcceptanceNotice
                objectName: "legalAcceptanceNotice"
                Layout.topMargin: Theme.spacing.xxl
                Layout.preferredWidth: Theme.s(340)
                wrapMode: Text.WordWrap
                textFormat: Text.StyledText
                font: Theme.typography.bodySmall
                color: Qt.rgba(1, 1, 1, 0.85)
                linkColor: Theme.colors.accent
                text: qsTr("By continuing, you accept our <a href=\"%1\">EULA</a> and <a href=\"%2\">Terms of Service</a>.")
                          .arg(eulaLink.url).arg(termsLink.url)
                onLinkActivated: link => {
                    if (onboardingWindow.links)
                        onboardingWindow.links.open(link, "legal")
                }

                HoverHandler {
                    cursorShape: legalAcceptanceNotice.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
                }
            }
            RowLayout {
                id: legalActions
                objectName: "legalActions"
                Layout.topMargin: Theme.spacing.sm
                spacing: Theme.spacing.md

                Item {
                    id: agreeSlot
                    objectName: "agreeSlot"
                    Layout.preferredWidth: advanceButton.width
                    Layout.preferredHeight: advanceButton.height
                }
                Button {
                    id: returningButton
                    objectName: "returningButton"
                    visible: !onboardingWindow.legalOnly
                    Layout.preferredHeight: advanceButton.height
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
                        radius: advanceButton.radius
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
            Item {
                Layout.fillHeight: true
            }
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

        Rectangle {
            id: navFooter
            objectName: "navFooter"

            readonly property color ink: ColorUtil.darken(Theme.colors.accent, 15)

            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: Theme.s(48)
            color: Theme.colors.accent

            Column {
                objectName: "lockup"
                anchors.left: parent.left
                anchors.leftMargin: Theme.s(24)
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.s(1)

                Row {
                    spacing: Theme.s(7)

                    ThemedIconLoader {
                        objectName: "footerLogo"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Theme.s(19)
                        iconHeight: Theme.s(19)
                        source: "qrc:/qt/qml/com/orvendale/components/icons/keslogo.qml"
                        iconColor: "#FFFFFF"
                    }
                    ThemedIconLoader {
                        objectName: "footerWordmark"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Theme.s(96)
                        iconHeight: Theme.s(18)
                        source: "qrc:/qt/qml/com/orvendale/components/icons/kestrelio_wordmark.qml"
                        iconColor: "#FFFFFF"
                    }
                }
                Text {
                    objectName: "versionLine"
                    leftPadding: Theme.s(26)
                    text: qsTr("Version %1").arg(SettingsManager.displayVersion)
                    font: Theme.typography.labelSmall
                    color: Qt.rgba(1, 1, 1, 0.85)
                }
            }

            OnboardingProgressBar {
                id: pagerRow
                objectName: "pagerRow"
                anchors.centerIn: parent
                width: implicitWidth
                height: implicitHeight
                totalSteps: onboardingWindow.onboardingStepCount + 1
                currentStep: onboardingWindow.currentStep + 1
                enabled: onboardingWindow.currentStep > 0
                dark: navFooter.ink
                light: "#FFFFFF"
                numberColor: navFooter.ink
                onStepClicked: step => onboardingWindow.goToStep(step - 1, false)
            }

            Button {
                id: backButton
                objectName: "backButton"
                anchors.right: advanceButton.left
                anchors.rightMargin: Theme.s(12)
                anchors.verticalCenter: parent.verticalCenter
                height: advanceButton.height
                width: implicitContentWidth + Theme.s(24)
                visible: onboardingWindow.currentStep > 0
                enabled: visible && !onboardingWindow.framingTransition
                opacity: enabled ? 1 : 0.5
                focusPolicy: Qt.StrongFocus
                padding: 0
                contentItem: Text {
                    text: qsTr("Back")
                    font: Theme.typography.labelMedium
                    color: "#FFFFFF"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    radius: Theme.s(6)
                    color: backButton.pressed ? Qt.rgba(1, 1, 1, 0.18)
                         : backButton.hovered ? Qt.rgba(1, 1, 1, 0.10) : "transparent"
                    border.width: 1
                    border.color: backButton.visualFocus ? "#FFFFFF" : "transparent"
                }
                Accessible.name: qsTr("Back")
                Keys.onPressed: event => {
                    if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
                        return
                    event.accepted = true
                    if (!event.isAutoRepeat)
                        backButton.clicked()
                }
                onClicked: robotCtl.retreat()

                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }
            }

            Item {
                id: advanceButton
                objectName: "advanceButton"

                readonly property color restFill: ColorUtil.darken(Theme.colors.accent, 14)
                readonly property real radius: Theme.s(9)
                property real away: onboardingWindow.currentStep === 0 ? 1 : 0
                readonly property string label: onboardingWindow._advanceLabel(onboardingWindow.currentStep,
                                                                               robotCtl.onLastLine,
                                                                               onboardingWindow._narrated)

                anchors.right: parent.right
                anchors.rightMargin: Theme.s(24)
                anchors.verticalCenter: parent.verticalCenter
                height: Theme.s(32)
                width: advanceLabel.implicitWidth + Theme.s(32)
                activeFocusOnTab: true

                Behavior on away {
                    enabled: onboardingWindow.visible

                    NumberAnimation {
                        duration: 450
                        easing.type: Easing.InOutQuad
                    }
                }

                transform: Translate {
                    x: advanceButton.away * (legalColumn.x + legalActions.x + agreeSlot.x - navFooter.x - advanceButton.x)
                    y: advanceButton.away * (legalColumn.y + legalActions.y + agreeSlot.y - navFooter.y - advanceButton.y)
                }

                Accessible.role: Accessible.Button
                Accessible.name: label
                Accessible.onPressAction: onboardingWindow.advance()

                Keys.onPressed: event => {
                    if (event.key !== Qt.Key_Space && event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
                        return
                    event.accepted = true
                    if (!event.isAutoRepeat)
                        onboardingWindow.advance()
                }

                OnboardingButtonMaterial {
                    objectName: "advanceSurface"
                    anchors.fill: parent
                    cornerRadius: advanceButton.radius
                    baseColor: advanceButton.restFill
                    hovered: advanceHover.hovered
                    pressed: advanceTap.pressed
                    section: onboardingWindow.currentStep
                    sceneActive: onboardingWindow.sceneActive
                    ready: onboardingWindow.currentStep === 0 || (startup.ready && robotCtl.onLastLine)
                    reducedMotion: SystemColorScheme.reducedMotion
                }
                Text {
                    id: advanceLabel
                    objectName: "advanceLabel"
                    anchors.centerIn: parent
                    text: advanceButton.label
                    font: Theme.typography.labelMedium
                    color: "#FFFFFF"
                }
                Rectangle {
                    objectName: "advanceFocusRing"
                    anchors.fill: parent
                    anchors.margins: -Theme.s(3)
                    radius: advanceButton.radius + Theme.s(3)
                    color: "transparent"
                    border.width: 1
                    border.color: "#FFFFFF"
                    visible: advanceButton.activeFocus
                }
                HoverHandler {
                    id: advanceHover
                    cursorShape: Qt.PointingHandCursor
                }
                TapHandler {
                    id: advanceTap
                    onTapped: onboardingWindow.advance()
                }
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
