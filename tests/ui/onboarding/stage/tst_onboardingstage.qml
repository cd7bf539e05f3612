import QtQuick
import QtQuick3D
import QtQuick3D.Helpers
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The onboarding window's 3D stage drawn on OpenGL under Xvfb with openbox, the desk set and the robot loaded
// as the window loads them: the cover while it prepares, the live screen and visor once ready, the framing
// and its move frozen by a minimise, and the loader rules.
Item {
    id: root

    readonly property color coverColour: "#1c1c1b"
    readonly property int sceneWait: 240000
    readonly property int windowWait: 30000

    Component {
        id: onboardingComponent

        Onboarding {}
    }

    // Stands for the monitor content: a red top-left quadrant on blue, rendered as its own layer and
    // delivered flipped in V as the monitor's content is.
    Component {
        id: quadrantSource

        Item {
            width: 256
            height: 144
            layer.enabled: true
            layer.mipmap: true
            layer.textureSize: Qt.size(width, height)

            Item {
                anchors.fill: parent
                transform: Scale {
                    origin.y: 72
                    yScale: -1
                }

                Rectangle {
                    anchors.fill: parent
                    color: "#0000ff"
                }
                Rectangle {
                    width: 128
                    height: 72
                    color: "#ff0000"
                }
            }
        }
    }

    // Stands for the face texture source: features everywhere.
    Component {
        id: faceSource

        Rectangle {
            width: 64
            height: 64
            layer.enabled: true
            layer.mipmap: true
        }
    }

    UiTestCase {
        name: "OnboardingStage"
        when: windowShown

        function cleanup(): void {
            fixture.releaseAnimationClock()
            fixture.publish("debug3DOverlay", undefined)
        }

        function openWindow(): var {
            const win = createTemporaryObject(onboardingComponent, root)
            verify(win !== null)
            win.show()
            verify(waitForRendering(win.contentItem, root.windowWait))
            compare(GraphicsInfo.api, GraphicsInfo.OpenGL)
            return win
        }

        function openReadyWindow(): var {
            const win = openWindow()
            const startup = own(win, "onboardingStartup")
            tryVerify(() => startup.ready, root.sceneWait, "the scene reached " + startup.phase)
            return win
        }

        // The window's own objects that are not items.
        function own(win: var, name: string): var {
            for (const list of [win.data, win.contentItem.resources]) {
                for (let i = 0; i < list.length; ++i) {
                    if (list[i].objectName === name)
                        return list[i]
                }
            }
            fail("no " + name)
            return null
        }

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

        function stage(win: var): View3D {
            return named(win.contentItem, "robotStage")
        }

        // A node or material of the stage's scene by its object name.
        function sceneObject(win: var, name: string): var {
            const found = named(stage(win).scene, name)
            verify(found !== null, "no " + name)
            return found
        }

        // The stage right of the legal column, clear of the title strip's edge, in window pixels.
        function stageBeside(win: var): rect {
            const legal = named(win.contentItem, "legalColumn")
            const frame = named(win.contentItem, "stageFrame")
            const left = legal.mapToItem(null, legal.width, 0).x + Theme.s(8)
            const top = frame.mapToItem(null, 0, 0).y + Theme.s(4)
            const right = frame.mapToItem(null, frame.width, 0).x
            return Qt.rect(left, top, right - left, frame.height - Theme.s(4))
        }

        // Where the four corners of a model's bounds land in the window, ordered as the camera sees them:
        // top-left, top-right, bottom-left, bottom-right.
        function projectedCorners(win: var, model: Model): var {
            const view = stage(win)
            const low = model.bounds.minimum
            const high = model.bounds.maximum
            const points = []
            for (const x of [low.x, high.x]) {
                for (const y of [low.y, high.y]) {
                    for (const z of [low.z, high.z]) {
                        const projected = view.mapFrom3DScene(model.mapPositionToScene(Qt.vector3d(x, y, z)))
                        points.push(view.mapToItem(null, projected.x, projected.y))
                    }
                }
            }
            const byTop = points.slice().sort((a, b) => a.y - b.y)
            const upper = byTop.slice(0, points.length / 2).sort((a, b) => a.x - b.x)
            const lower = byTop.slice(points.length / 2).sort((a, b) => a.x - b.x)
            return [upper[0], upper[upper.length - 1], lower[0], lower[lower.length - 1]]
        }

        function centreOf(points: var): point {
            const sum = points.reduce((acc, p) => Qt.point(acc.x + p.x, acc.y + p.y), Qt.point(0, 0))
            return Qt.point(sum.x / points.length, sum.y / points.length)
        }

        function towards(from: point, to: point, share: real): point {
            return Qt.point(from.x + (to.x - from.x) * share, from.y + (to.y - from.y) * share)
        }

        function render(win: var): void {
            win.update()
            verify(waitForRendering(win.contentItem, root.windowWait))
        }

        function parkedSource(win: var, component: Component): Item {
            const source = createTemporaryObject(component, named(win.contentItem, "sceneSurface"))
            source.x = -source.width - 16
            return source
        }

        // Moves the framing to the step on the stepping clock and draws it.
        function frameStep(win: var, step: int): void {
            win.goToStep(step, true)
            fixture.stepAnimationClock(2000)
            verify(!win.framingTransition)
            render(win)
        }

        function isRed(colour: color): bool {
            return colour.r > 0.6 && colour.g < 0.3 && colour.b < 0.3
        }

        // Covered, the stage is the cover's colour alone, the indicator being a window of its own, also while
        // the view renders the scene beneath it; ready, the desk set and the robot fill it.
        function test_coverThenScene(): void {
            const win = openWindow()
            const startup = own(win, "onboardingStartup")
            const indicator = own(win, "onboardingLoadingIndicator")
            // The window draws single-sampled, its shapes in layers of their own; the indicator keeps the
            // program's samples.
            verify(fixture.samples(win) <= 1, "the window has " + fixture.samples(win) + " samples")
            verify(fixture.samples(indicator) > 1, "the indicator has " + fixture.samples(indicator) + " samples")
            for (const beneath of [false, true]) {
                if (beneath)
                    tryVerify(() => stage(win).visible, root.sceneWait, "the view stayed hidden in " + startup.phase)
                verify(startup.covered, startup.phase)
                const covered = fixture.shownColours(win, stageBeside(win), root.coverColour, indicator)
                verify(covered.pixels > 100000, covered.pixels)
                verify(covered.deviation <= 2, "off the cover by " + covered.deviation + " at " + covered.worst)
            }
            tryVerify(() => startup.ready, root.sceneWait, "the scene reached " + startup.phase)
            render(win)
            const shown = fixture.colours(win, stageBeside(win), root.coverColour)
            verify(shown.distinct >= 300, shown.distinct + " colours")
        }

        // The live screen shows its content the right way up and round; the visor emits the face's green
        // where its source is lit; the closeup puts the wallpaper back.
        function test_liveScreenAndVisor(): void {
            const win = openReadyWindow()
            fixture.holdAnimationClock()
            frameStep(win, 1)
            sceneObject(win, "monitorTexture").sourceItem = parkedSource(win, quadrantSource)
            stage(win).applyMonitorScreen()
            const screen = stage(win).screenModel
            compare(screen.objectName, "Object_5")
            compare(screen.materials[0], sceneObject(win, "liveScreenMaterial"))
            render(win)
            const corners = projectedCorners(win, screen)
            const centre = centreOf(corners)
            const names = ["top-left", "top-right", "bottom-left", "bottom-right"]
            for (let i = 0; i < 4; ++i) {
                const colour = fixture.meanAround(win, towards(corners[i], centre, 0.25), 2)
                compare(isRed(colour), i === 0, names[i] + " reads " + colour)
            }

            const face = named(sceneObject(win, "robotLoader").item, "Face")
            verify(face !== null)
            const faceCentre = face.mapPositionToScene(face.bounds.minimum.plus(face.bounds.maximum).times(0.5))
            const view = stage(win)
            const projected = view.mapFrom3DScene(faceCentre)
            const visorPoint = view.mapToItem(null, projected.x, projected.y)
            const dark = fixture.meanAround(win, visorPoint, 1)
            verify(dark.g < 0.4, "the bare visor reads " + dark)
            const liveFace = sceneObject(win, "liveFaceMaterial")
            liveFace.emissiveMap.sourceItem = parkedSource(win, faceSource)
            face.materials = [liveFace]
            render(win)
            const lit = fixture.meanAround(win, visorPoint, 1)
            verify(lit.g > 0.9 && lit.b < lit.g - 0.4, "the lit visor reads " + lit)

            const liveCentre = fixture.meanAround(win, centre, 2)
            win.goToStep(5, false)
            compare(screen.materials[0], stage(win).bakedScreenMaterial)
            fixture.stepAnimationClock(2000)
            // Seen from the monitor framing, the baked display is the wallpaper's purple and magenta again.
            win.closeupProgress = 0
            render(win)
            const wallpaper = fixture.meanAround(win, centre, 2)
            verify(!isRed(wallpaper) && wallpaper !== liveCentre, "the display reads " + wallpaper)
            verify(wallpaper.hslHue >= 0.7 && wallpaper.hslHue <= 0.95 && wallpaper.hslSaturation > 0.2,
                   "the wallpaper reads " + wallpaper)
            win.goToStep(4, false)
            compare(screen.materials[0], sceneObject(win, "liveScreenMaterial"))
        }

        // A minimise freezes a framing move, which the window's activation resumes from the same value; during
        // the move the advance button and Back do nothing, while a bead still jumps.
        function test_minimiseFreezesTheFramingMove(): void {
            const win = openReadyWindow()
            tryVerify(() => win.active, root.windowWait)
            fixture.holdAnimationClock()
            win.advance()
            compare(win.currentStep, 1)
            fixture.stepAnimationClock(300)
            verify(win.framingTransition)
            const frozen = win.stepProgress
            verify(frozen > 0 && frozen < 1, frozen)
            win.advance()
            compare(win.currentStep, 1)
            const back = named(win.contentItem, "backButton")
            verify(back.visible && !back.enabled)
            compare(back.opacity, 0.5)

            verify(fixture.xdotool(["windowminimize", fixture.windowId(win)]))
            tryVerify(() => !win.sceneActive, root.windowWait)
            fixture.stepAnimationClock(500)
            compare(win.stepProgress, frozen)
            verify(fixture.xdotool(["windowactivate", fixture.windowId(win)]))
            tryVerify(() => win.sceneActive, root.windowWait)
            compare(win.stepProgress, frozen)
            fixture.stepAnimationClock(100)
            verify(win.stepProgress > frozen && win.stepProgress < 1, win.stepProgress)

            mouseClick(named(win.contentItem, "beadSlot3"))
            compare(win.currentStep, 3)
            fixture.stepAnimationClock(2000)
            compare(win.stepProgress, 1)
            verify(!win.framingTransition)
            verify(back.enabled)
            compare(back.opacity, 1)
        }

        // A minimise keeps both scenes and a hide releases them; a loader's error after the start is the
        // start-up's error, whose Retry brings the indicator back at 0 % and builds the scenes afresh, the
        // rebuilt desk set with a fresh search for its display.
        function test_loaderRules(): void {
            const win = openReadyWindow()
            tryVerify(() => win.active, root.windowWait)
            const startup = own(win, "onboardingStartup")
            const indicator = own(win, "onboardingLoadingIndicator")
            const deskLoader = sceneObject(win, "deskLoader")
            const robotLoader = sceneObject(win, "robotLoader")
            sceneObject(win, "monitorTexture").sourceItem = parkedSource(win, quadrantSource)
            stage(win).applyMonitorScreen()
            const firstScreen = stage(win).screenModel
            verify(firstScreen !== null)
            const desk = deskLoader.item
            const robot = robotLoader.item

            verify(fixture.xdotool(["windowminimize", fixture.windowId(win)]))
            tryVerify(() => !win.sceneActive, root.windowWait)
            verify(!stage(win).visible)
            verify(deskLoader.item === desk && robotLoader.item === robot)
            verify(fixture.xdotool(["windowactivate", fixture.windowId(win)]))
            tryVerify(() => win.sceneActive, root.windowWait)
            verify(stage(win).visible)
            verify(deskLoader.item === desk && robotLoader.item === robot)

            win.hide()
            tryVerify(() => deskLoader.item === null && robotLoader.item === null, root.windowWait)
            win.show()
            tryVerify(() => deskLoader.item !== null && robotLoader.item !== null, root.sceneWait)

            ignoreWarning(/Missing\.qml/)
            deskLoader.setSource("qrc:/qt/qml/com/orvendale/components/ui/set/Missing.qml", {})
            tryVerify(() => startup.phase === "error", root.sceneWait)
            compare(startup.errorMessage, "The scene could not load.")
            const error = named(win.contentItem, "loadingError")
            verify(error.visible)
            verify(!indicator.visible)

            mouseClick(named(error, "retryButton"))
            compare(startup.phase, "loading")
            compare(startup.progress, 0)
            tryVerify(() => fixture.mapped(indicator), root.windowWait)
            tryVerify(() => startup.ready, root.sceneWait, "the scene reached " + startup.phase)
            verify(stage(win).screenModel !== null && stage(win).screenModel !== firstScreen)
            compare(stage(win).screenModel.materials[0], sceneObject(win, "liveScreenMaterial"))
        }

        // An opening, its scene loaded, its textures given their sources and shown, in a build that names
        // no store, prints no warning.
        function test_anOpeningWarnsOfNothing(): void {
            failOnWarning(/./)
            const win = openReadyWindow()
            tryVerify(() => stage(win).visible, root.sceneWait)
            render(win)
        }

        // The render statistics exist only while the shell asks for them.
        function test_statisticsOnDemand(): void {
            fixture.publish("debug3DOverlay", true)
            const win = openWindow()
            const overlay = named(win.contentItem, "statisticsOverlay")
            tryVerify(() => overlay.status === Loader.Ready)
            verify(overlay.item instanceof DebugView)
            compare(overlay.item.source, stage(win))
            fixture.publish("debug3DOverlay", false)
            verify(!overlay.active)
        }

        // The monitor framing sets the display square on and whole in the middle of the stage; the legal
        // framing sees it at a slant.
        function test_monitorFramingCentresTheDisplay(): void {
            const win = openReadyWindow()
            fixture.holdAnimationClock()
            render(win)
            // The desk's display, whose baked material the live screen has replaced by now.
            const display = stage(win).screenModel
            verify(display !== null)
            const slant = corners => Math.abs(corners[0].y - corners[1].y)
            verify(slant(projectedCorners(win, display)) > 40, "the legal framing sees the display square on")
            frameStep(win, 1)
            const corners = projectedCorners(win, display)
            verify(slant(corners) < 3, slant(corners) + " px between its top corners")
            const frame = named(win.contentItem, "stageFrame")
            const area = frame.mapToItem(null, 0, 0, frame.width, frame.height)
            for (const corner of corners)
                verify(corner.x > area.x && corner.x < area.x + area.width && corner.y > area.y
                       && corner.y < area.y + area.height, "a corner off the stage at " + corner)
            const centre = centreOf(corners)
            verify(Math.abs(centre.x - (area.x + area.width / 2)) < area.width * 0.05, "centred at " + centre.x)
        }
    }
}
