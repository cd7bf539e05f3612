import QtQuick
import QtQuick3D
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The onboarding window's character layer under Xvfb with openbox, on the real robot and desk set: the
// bubble's placement in each framing, its counter and taps, the finish beat, the LED face on the visor
// and the monitor on the desk. Loaded once on the real clock; each test then holds the stepping clock.
Item {
    id: root

    Component {
        id: onboardingComponent

        Onboarding {}
    }

    Node {
        id: crown
    }

    UiTestCase {
        id: test
        name: "OnboardingNarration"
        when: windowShown

        property Onboarding win: null

        function named(item: var, name: string): var {
            if (item.objectName === name)
                return item
            const children = item.children || []
            for (let i = 0; i < children.length; ++i) {
                const found = named(children[i], name)
                if (found)
                    return found
            }
            return null
        }

        function part(name: string): var {
            const found = named(win.contentItem.parent, name)
            verify(found !== null, "no " + name)
            return found
        }

        function startup(): var {
            for (const list of [win.data, win.contentItem.resources]) {
                for (let i = 0; i < list.length; ++i) {
                    if (list[i].objectName === "onboardingStartup")
                        return list[i]
                }
            }
            return null
        }

        function initTestCase(): void {
            fixture.resetSettings()
            win = onboardingComponent.createObject(root)
            win.show()
            verify(waitForRendering(win.contentItem, 30000))
            compare(win.contentItem.GraphicsInfo.api, GraphicsInfo.OpenGL, "the stage draws only with OpenGL")
            tryVerify(() => startup().ready, 180000, "the scene is ready")
            const controller = part("onboardingRobotController")
            verify(controller.playbackReady)
            verify(controller.robot !== null)
            // The greeting types once the cover has dropped.
            tryVerify(() => part("speech")._plain.indexOf("Welcome!") >= 0, 30000)
        }

        function cleanupTestCase(): void {
            if (win)
                win.destroy()
        }

        function init(): void {
            fixture.holdAnimationClock()
        }

        function cleanup(): void {
            fixture.releaseAnimationClock()
        }

        // Moves to the step and lets the framing and the first line run out.
        function goTo(step: int): void {
            if (win.currentStep !== step)
                win.goToStep(step, true)
            settle(3000)
        }

        // The clock in frames of 100 ms, each drawn: frames of the whole stage are slow on llvmpipe.
        function settle(ms: int): void {
            for (let left = ms; left > 0; left -= 100) {
                wait(0)
                fixture.advanceAnimationClock(Math.min(100, left))
            }
            wait(0)
        }

        function typeOut(): void {
            const speech = part("speech")
            for (let i = 0; i < 600 && speech.typing; ++i)
                settle(100)
            settle(200)
            verify(!speech.typing)
        }

        function projected(world: vector3d): point {
            const stage = speech().view
            const inView = stage.mapFrom3DScene(world)
            return stage.mapToItem(speech().parent, inView.x, inView.y)
        }

        // The box on screen around a model's bounds.
        function projectedBounds(model: Model): rect {
            const b = model.bounds
            let left = 1e9, top = 1e9, right = -1e9, bottom = -1e9
            for (const x of [b.minimum.x, b.maximum.x])
                for (const y of [b.minimum.y, b.maximum.y])
                    for (const z of [b.minimum.z, b.maximum.z]) {
                        const p = projected(model.mapPositionToScene(Qt.vector3d(x, y, z)))
                        left = Math.min(left, p.x); right = Math.max(right, p.x)
                        top = Math.min(top, p.y); bottom = Math.max(bottom, p.y)
                    }
            return Qt.rect(left, top, right - left, bottom - top)
        }

        function speech(): var {
            return part("speech")
        }

        function near(a: point, b: point, tolerance: real): bool {
            return Math.abs(a.x - b.x) <= tolerance && Math.abs(a.y - b.y) <= tolerance
        }

        function describe(p: point): string {
            return "(" + p.x.toFixed(1) + ", " + p.y.toFixed(1) + ")"
        }

        function test_bubblePlacement_data(): var {
            return [
                { tag: "greeting", step: 0, placement: "top", tipDx: -Theme.s(12), tipDy: Theme.s(6) },
                { tag: "monitor narration", step: 1, placement: "left", tipDx: -Theme.s(6), tipDy: Theme.s(20) },
                { tag: "closeup caption", step: 5, placement: "caption" }
            ]
        }

        function test_bubblePlacement(data: var): void {
            goTo(data.step)
            typeOut()
            const bubble = speech()
            verify(bubble.visible && bubble.opacity === 1)
            compare(bubble.placement, data.placement)
            const anchor = bubble.anchorPoint
            if (data.step === 0) {
                // The rest pose's crown, lifted; the robot's wave and idle motion move the live crown a little.
                const live = projected(bubble._head.scenePosition.plus(Qt.vector3d(0, 4, 0)))
                verify(near(anchor, live, 30), describe(anchor) + " vs " + describe(live))
            } else if (data.step === 1) {
                const live = projected(bubble._earR.scenePosition)
                verify(near(anchor, live, 15), describe(anchor) + " vs " + describe(live))
                verify(isFinite(bubble.preferredCenterX))
                compare(bubble.preferredCenterX, bubble._monitorCenterX)
                const monitorCentre = bubble.x + bubble.width / 2
                verify(Math.abs(monitorCentre - bubble._monitorCenterX) <= 1
                       || bubble.x === bubble.minX, monitorCentre + " vs " + bubble._monitorCenterX)
                verify(bubble.x + bubble.width <= bubble._tip.x)
            } else {
                const floor = projected(bubble.robotWrapper.scenePosition)
                verify(near(anchor, floor, 1), describe(anchor) + " vs " + describe(floor))
                const stage = part("stageFrame")
                compare(bubble.maxY, stage.y + stage.height - part("bubbleCounter").height - Theme.s(22))
                verify(bubble.minX >= part("configPanel").x + Theme.s(12))
                fuzzyCompare(bubble.x + bubble.width / 2, anchor.x, 1)
                compare(bubble.y, Math.min(bubble.maxY - bubble.height, Math.max(bubble.minY, anchor.y + Theme.s(16))))
            }
            if (data.tipDx !== undefined) {
                fuzzyCompare(bubble._tip.x, anchor.x + data.tipDx, 0.01)
                fuzzyCompare(bubble._tip.y, anchor.y + data.tipDy, 0.01)
            }
        }

        function test_bubbleStaysPutWhileTheRobotMoves(): void {
            goTo(0)
            typeOut()
            const bubble = speech()
            const start = Qt.point(bubble.x, bubble.y)
            for (let t = 0; t < 3000; t += 100) {
                settle(100)
                verify(near(Qt.point(bubble.x, bubble.y), start, 0), "moved at " + t + " ms")
            }
        }

        function test_bubbleHidesDuringAFramingMove(): void {
            goTo(1)
            const bubble = speech()
            let moves = 0
            const count = () => ++moves
            bubble._projectedAnchorChanged.connect(count)
            win.goToStep(5, false)
            fixture.stepAnimationClock(0)
            for (let t = 0; t < 600; t += 50) {
                settle(50)
                verify(!bubble.visible)
            }
            compare(moves, 0)
            settle(400)
            verify(bubble.visible)
            bubble._projectedAnchorChanged.disconnect(count)
            verify(moves >= 1)
            verify(near(bubble.anchorPoint, projected(bubble.robotWrapper.scenePosition), 1))
        }

        function test_counter(): void {
            goTo(0)
            verify(!part("bubbleCounter").visible)
            goTo(1)
            const counter = part("bubbleCounter")
            tryVerify(() => counter.visible)
            compare(part("bubbleCounterLabel").text, "Step 2 (1 / 2)")
            const bubble = speech()
            fuzzyCompare(counter.y, bubble.y + bubble.height + Theme.s(6), 0.01)
            fuzzyCompare(counter.x + counter.width / 2, bubble.x + bubble.width / 2, 0.01)
        }

        // A monitor section's settings come due on its last line: the panel flies in and the bubble's lane
        // starts right of it; the next section takes the panel away until its own last line.
        function test_settingsComeDueOnTheLastLine(): void {
            const controller = part("onboardingRobotController")
            const panel = part("configPanel")
            const bubble = speech()
            goTo(2)
            verify(!controller.onLastLine)
            verify(!panel.due)
            compare(panel.reveal, 0)
            compare(bubble.minX, Theme.s(8))

            controller.playLine(controller.lineCount - 1)
            verify(panel.due && panel.expanded)
            settle(500)
            compare(panel.reveal, 1)
            compare(panel.displayedStep, 2)
            const lane = panel.x + panel.width + Theme.s(28)
            verify(lane > Theme.s(8))
            compare(bubble.minX, lane)
            typeOut()
            verify(bubble.x >= lane - 0.5, bubble.x + " left of the lane at " + lane)

            win.goToStep(3, true)
            fixture.stepAnimationClock(0)
            verify(!panel.due && !panel.enabled)
            settle(500)
            compare(panel.reveal, 0)
            compare(panel.displayedStep, 3)
            compare(bubble.minX, Theme.s(8))
        }

        // Over the slide the lane starts right of the panel where the slide has it, not where it will rest.
        function test_theLaneFollowsTheSlidingPanel(): void {
            const controller = part("onboardingRobotController")
            const panel = part("configPanel")
            const bubble = speech()
            goTo(2)
            compare(panel.reveal, 0)
            controller.playLine(controller.lineCount - 1)
            verify(panel.expanded)
            let partWay = 0
            for (let frame = 0; frame < 8; ++frame) {
                wait(0)
                fixture.advanceAnimationClock(40)
                const rest = panel.x + panel.width
                const shown = rest + (panel.reveal - 1) * (rest + Theme.s(16))
                if (panel.reveal > 0 && panel.reveal < 1)
                    ++partWay
                fuzzyCompare(bubble.minX, panel.reveal > 0 ? Math.max(Theme.s(8), shown + Theme.s(28)) : Theme.s(8), 0.5)
            }
            verify(partWay > 0)
            settle(500)
            compare(panel.reveal, 1)
            compare(bubble.minX, panel.x + panel.width + Theme.s(28))
        }

        function test_taps(): void {
            const controller = part("onboardingRobotController")
            const bubble = speech()
            goTo(1)
            // While a line types a tap completes it; once typed, a tap plays the next line.
            controller.playLine(0)
            settle(300)
            verify(bubble.typing)
            mouseClick(bubble)
            verify(!bubble.typing)
            compare(controller.currentLine, 0)
            mouseClick(bubble)
            compare(controller.currentLine, 1)

            // On the final section's last line a tap completes the typing and then does nothing.
            goTo(5)
            controller.playLine(controller.lineCount - 1)
            settle(300)
            verify(bubble.typing)
            mouseClick(bubble)
            verify(!bubble.typing)
            settle(1000)
            mouseClick(bubble)
            settle(200)
            compare(win.currentStep, 5)
            verify(win.visible)
            compare(fixture.managerCalls(), [])
        }

        function test_faceDotMix_data(): var {
            return [
                { tag: "450", distance: 450, mix: 1 },
                { tag: "675", distance: 675, mix: 0.5 },
                { tag: "a sway of 5 from 675", distance: 680, mix: 0.5 },
                { tag: "a step nearer", distance: 661, mix: 0.53125 },
                { tag: "900", distance: 900, mix: 0 },
                { tag: "1500", distance: 1500, mix: 0 },
                { tag: "100", distance: 100, mix: 1 }
            ]
        }

        function test_faceDotMix(data: var): void {
            compare(win._faceDotMix(null, Qt.vector3d(0, 0, 0)), 1)
            crown.position = Qt.vector3d(0, 0, data.distance)
            fuzzyCompare(win._faceDotMix(crown, Qt.vector3d(0, 0, 0)), data.mix, 0.0001)
        }

        // The visor in the closeup: lit pixels are the face's green, and they change with the expression.
        function test_visorShowsTheFace(): void {
            goTo(5)
            const controller = part("onboardingRobotController")
            const face = controller.findByObjectName(controller.robot, "Face")
            verify(face !== null)
            const rig = part("faceRig")
            const lit = expression => {
                rig.expression = expression
                settle(600)
                waitForRendering(win.contentItem)
                const image = grabImage(win.contentItem)
                const area = projectedBounds(face)
                let pixels = []
                for (let y = Math.max(0, Math.floor(area.y)); y < Math.min(image.height, area.y + area.height); ++y)
                    for (let x = Math.max(0, Math.floor(area.x)); x < Math.min(image.width, area.x + area.width); ++x) {
                        const r = image.red(x, y), g = image.green(x, y), bl = image.blue(x, y)
                        if (g > 1.5 * r && g > 3 * bl && g > 60)
                            pixels.push(x + "," + y)
                    }
                return pixels
            }
            const happy = lit("happy")
            verify(happy.length > 20, happy.length + " lit pixels")
            const surprised = lit("surprised")
            verify(surprised.length > 20)
            verify(happy.join(" ") !== surprised.join(" "), "the expression changes the visor")
        }

        function test_eachLineSetsItsFaceAndGesture(): void {
            const controller = part("onboardingRobotController")
            const rig = part("faceRig")
            goTo(2)
            const lines = win.stepScript[1].lines
            for (let i = 0; i < lines.length; ++i) {
                controller.playLine(i)
                compare(rig.expression, lines[i].face)
                if (lines[i].clip)
                    verify(controller._blendTarget === lines[i].clip || controller._clipNamed(lines[i].clip).enabled)
                typeOut()
            }
        }

        function test_agreeWalksAcross(): void {
            goTo(0)
            win.advance()
            compare(win.transitionMs, 1584)
            const controller = part("onboardingRobotController")
            verify(controller._clipNamed("WalkStart").enabled)
            settle(1500)
            verify(win.framingTransition)
            settle(200)
            verify(!win.framingTransition)
        }

        // The display's layer has about one texel for each pixel the display covers in the monitor framing.
        function test_monitorLayerMatchesItsDisplay(): void {
            goTo(1)
            const screen = part("robotStage").screenModel
            verify(screen !== null)
            const area = projectedBounds(screen)
            const pixels = Qt.size(area.width * Screen.devicePixelRatio, area.height * Screen.devicePixelRatio)
            const layer = part("monitorScreen").layer.textureSize
            const across = layer.width / pixels.width
            const down = layer.height / pixels.height
            const report = layer.width + " x " + layer.height + " texels over " + pixels.width.toFixed(0) + " x "
                           + pixels.height.toFixed(0) + " pixels"
            verify(across >= 0.9 && across <= 1.3, report)
            verify(down >= 0.9 && down <= 1.3, report)
        }

        function test_monitorRestsInTheCloseup(): void {
            goTo(5)
            const stage = part("robotStage")
            verify(stage.screenModel !== null)
            compare(stage.screenModel.materials[0], stage.bakedScreenMaterial)
            verify(!part("monitorScreen").sceneActive)
            goTo(4)
            verify(stage.screenModel.materials[0] !== stage.bakedScreenMaterial)
            verify(part("monitorScreen").sceneActive)
        }

        // Sorted last: the finish closes the window.
        function test_walkthroughEnd(): void {
            const controller = part("onboardingRobotController")
            goTo(4)
            goTo(5)
            verify(!controller.onLastLine)
            // Arriving on the last line starts the beat; a request to go on within it is dropped.
            controller.playLine(controller.lineCount - 1)
            settle(300)
            controller.requestNextStep()
            verify(win.visible)
            compare(fixture.managerCalls(), [])
            settle(400)
            controller.requestNextStep()
            compare(fixture.managerCalls(), ["showFirstCapturePrompt", "destroyOnboardingWindow"])
            verify(!win.visible)
        }
    }
}
