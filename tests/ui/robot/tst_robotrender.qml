import QtQuick
import QtQuick3D
import QtQuick.Timeline
import QtTest
import com.orvendale.testing

// The robot drawn on the GPU as the onboarding window places it: scaled by 96 on its spin wrapper, with a
// camera facing it and a directional light that casts shadows; its clips move it as they play.
Item {
    id: stage

    width: 360
    height: 360

    readonly property url robotUrl: "qrc:/qt/qml/com/orvendale/components/ui/robot/Robot.qml"
    readonly property vector3d pivot: Qt.vector3d(-8.792, 0.0, 6.205)
    readonly property color background: "#6b7785"

    View3D {
        id: view

        anchors.fill: parent
        camera: camera
        environment: SceneEnvironment {
            backgroundMode: SceneEnvironment.Color
            clearColor: stage.background
        }

        // The wrapper stands at the pivot's world position, lowered by 212, turned so the robot faces the camera.
        Node {
            id: wrapper

            position: Qt.vector3d(96 * stage.pivot.x, -212, 96 * stage.pivot.z)
            eulerRotation.y: -48.28
        }

        PerspectiveCamera {
            id: camera

            position: Qt.vector3d(wrapper.position.x, wrapper.position.y + 100, wrapper.position.z + 330)
            clipNear: 10
            clipFar: 2000
        }

        DirectionalLight {
            id: sun

            eulerRotation: Qt.vector3d(-35, 25, 0)
            castsShadow: true
            brightness: 1.4
        }
    }

    Component {
        id: rigidCopy

        Model {}
    }

    PrincipledMaterial {
        id: splitFaceMaterial

        baseColor: "black"
        emissiveMap: Texture {
            source: "splitface.png"
        }
        emissiveFactor: Qt.vector3d(1, 1, 1)
    }

    UiTestCase {
        id: testCase

        name: "RobotRender"
        when: windowShown

        function createRobot(): Node {
            const component = Qt.createComponent(stage.robotUrl)
            verify(component.status === Component.Ready, component.errorString())
            // As the onboarding window creates it: scaled, placed by the child offset, both reduced tiers on.
            const robot = createTemporaryObject(component, wrapper, {
                scale: Qt.vector3d(96, 96, 96),
                position: Qt.vector3d(-96 * stage.pivot.x, 0, -96 * stage.pivot.z),
                reducedShadows: true,
                reducedTranslucency: true
            })
            verify(robot)
            return robot
        }

        function find(root: QtObject, name: string): var {
            for (let i = 0; i < root.children.length; ++i) {
                const child = root.children[i]
                if (child.objectName === name)
                    return child
                const found = find(child, name)
                if (found)
                    return found
            }
            return null
        }

        function models(root: QtObject): var {
            let result = []
            for (let i = 0; i < root.children.length; ++i) {
                const child = root.children[i]
                if (child instanceof Model)
                    result.push(child)
                result = result.concat(models(child))
            }
            return result
        }

        // A frame once the scene has rendered; the first one compiles every material, slowly on llvmpipe.
        function frame(): var {
            verify(waitForRendering(view, 30000))
            return grabImage(view)
        }

        function differs(a: var, b: var, x: int, y: int): bool {
            const p = a.pixel(x, y), q = b.pixel(x, y)
            return Math.abs(p.r - q.r) > 0.03 || Math.abs(p.g - q.g) > 0.03 || Math.abs(p.b - q.b) > 0.03
        }

        function countDifferences(a: var, b: var, top: int, bottom: int): int {
            let count = 0
            for (let y = Math.max(0, top); y < Math.min(view.height, bottom); ++y) {
                for (let x = 0; x < view.width; ++x) {
                    if (differs(a, b, x, y))
                        ++count
                }
            }
            return count
        }

        function screenPoint(node: Node, local: vector3d): vector3d {
            return view.mapFrom3DScene(node.mapPositionToScene(local))
        }

        function initTestCase(): void {
            compare(view.GraphicsInfo.api, GraphicsInfo.OpenGL)
        }

        function cleanup(): void {
            clock.releaseAnimationClock()
        }

        function clip(robot: Node, name: string): Timeline {
            for (let i = 0; i < robot.data.length; ++i) {
                const entry = robot.data[i]
                if (entry.animations !== undefined && entry.startFrame !== undefined && entry.objectName === name)
                    return entry
            }
            return null
        }

        // The clip enabled alone at a frame, as the callers show it.
        function frameOf(timeline: Timeline, at: real): var {
            timeline.enabled = true
            timeline.currentFrame = at
            return frame()
        }

        // The screen rectangle around a box of the armature's space, a few pixels wider on each side.
        function screenBox(armature: Node, low: vector3d, high: vector3d): rect {
            let left = view.width, right = 0, top = view.height, bottom = 0
            for (const x of [low.x, high.x]) {
                for (const y of [low.y, high.y]) {
                    for (const z of [low.z, high.z]) {
                        const p = screenPoint(armature, Qt.vector3d(x, y, z))
                        left = Math.min(left, p.x)
                        right = Math.max(right, p.x)
                        top = Math.min(top, p.y)
                        bottom = Math.max(bottom, p.y)
                    }
                }
            }
            return Qt.rect(left - 3, top - 3, right - left + 6, bottom - top + 6)
        }

        function test_waveMovesTheRobot(): void {
            const robot = createRobot()
            const wave = clip(robot, "Wave")
            clock.holdAnimationClock()
            wave.enabled = true
            wave.animations[0].running = true
            clock.stepAnimationClock(0)
            const start = frame()
            clock.stepAnimationClock(1250)
            verify(Math.abs(wave.currentFrame - 1250) < 20, wave.currentFrame)
            const later = frame()
            later.save(robotFrameFolder + "/robot-wave-1250.png")
            verify(countDifferences(start, later, 0, view.height) > 500)
        }

        function test_idleMeetsItselfAtTheSeam(): void {
            const robot = createRobot()
            const idle = clip(robot, "Idle")
            const first = frameOf(idle, 0)
            const middle = frameOf(idle, idle.endFrame / 2)
            const last = frameOf(idle, idle.endFrame)
            // The clip moves, but its end shows its start.
            verify(countDifferences(first, middle, 0, view.height) > 100)
            verify(countDifferences(first, last, 0, view.height) <= 10, countDifferences(first, last, 0, view.height))
        }

        function test_tummyIdleChangesOnlyTheBelly(): void {
            const robot = createRobot()
            const tummy = clip(robot, "Tummy Idle")
            const rest = frameOf(tummy, 0)
            // The heart's first beat, with the gears part way round.
            const beat = frameOf(tummy, 666.667)
            const belly = screenBox(find(robot, "Armature"), Qt.vector3d(-0.26, 0.3, 0.1), Qt.vector3d(0.26, 0.8, 0.36))
            let inside = 0, outside = 0
            for (let y = 0; y < view.height; ++y) {
                for (let x = 0; x < view.width; ++x) {
                    if (!differs(rest, beat, x, y))
                        continue
                    if (x >= belly.x && x <= belly.x + belly.width && y >= belly.y && y <= belly.y + belly.height)
                        ++inside
                    else
                        ++outside
                }
            }
            verify(inside > 20, inside)
            compare(outside, 0)
        }

        // A frame at the middle of every clip, for a person to look at.
        function test_eachClipShowsItsMiddle(): void {
            const robot = createRobot()
            const rest = frame()
            let moved = 0
            for (let i = 0; i < robot.data.length; ++i) {
                const timeline = robot.data[i]
                if (timeline.animations === undefined || timeline.startFrame === undefined || timeline.enabled)
                    continue
                const image = frameOf(timeline, timeline.endFrame / 2)
                image.save(robotFrameFolder + "/robot-clip-" + timeline.objectName.replace(/[^A-Za-z0-9]+/g, "-") + ".png")
                if (countDifferences(rest, image, 0, view.height) > 100)
                    ++moved
                timeline.enabled = false
            }
            compare(moved, 13)
        }

        function test_robotFillsItsPartOfTheFrame(): void {
            const robot = createRobot()
            const image = frame()
            let covered = 0, left = view.width, right = 0, top = view.height, bottom = 0
            for (let y = 0; y < view.height; ++y) {
                for (let x = 0; x < view.width; ++x) {
                    if (!Qt.colorEqual(image.pixel(x, y), stage.background)) {
                        ++covered
                        left = Math.min(left, x)
                        right = Math.max(right, x)
                        top = Math.min(top, y)
                        bottom = Math.max(bottom, y)
                    }
                }
            }
            image.save(robotFrameFolder + "/robot-rest.png")
            // About half the frame's height, standing in the middle, its feet below the centre.
            verify(covered > 0.08 * view.width * view.height && covered < 0.45 * view.width * view.height, covered)
            verify(bottom - top > 0.4 * view.height && bottom - top < 0.7 * view.height, top + " to " + bottom)
            verify(Math.abs((left + right) / 2 - view.width / 2) < 0.1 * view.width, left + " to " + right)
            const feet = screenPoint(find(robot, "Armature"), Qt.vector3d(0, 0, 0))
            verify(Math.abs(feet.y - bottom) < 0.05 * view.height, feet.y + " against " + bottom)
        }

        function test_skinnedHandDrawsAsItsMesh_data(): var {
            return [
                { tag: "left", model: "HandMesh.L", mesh: "cube_027_mesh.mesh" },
                { tag: "right", model: "HandMesh.R", mesh: "cube_005_mesh.mesh" }
            ]
        }

        function test_skinnedHandDrawsAsItsMesh(data: var): void {
            const robot = createRobot()
            const hand = find(robot, data.model)
            for (const model of models(robot))
                model.visible = model === hand
            const skinned = frame()
            hand.visible = false
            // The mesh is in the component's space, so the copy hangs on the root untransformed.
            const copy = createTemporaryObject(rigidCopy, robot, {
                source: "qrc:/qt/qml/com/orvendale/components/ui/robot/meshes/" + data.mesh,
                materials: hand.materials
            })
            verify(copy)
            const rigid = frame()
            let drawn = 0
            for (let y = 0; y < view.height; ++y) {
                for (let x = 0; x < view.width; ++x) {
                    if (!Qt.colorEqual(rigid.pixel(x, y), stage.background))
                        ++drawn
                }
            }
            verify(drawn > 100, drawn)
            const differences = countDifferences(skinned, rigid, 0, view.height)
            // Skinning rounds differently from a rigid draw, which shifts a few highlights by a shade.
            verify(differences <= drawn * 0.1, differences + " of " + drawn)
        }

        function test_headTurnMovesTheHeadAlone(): void {
            const robot = createRobot()
            const armature = find(robot, "Armature")
            const before = frame()
            find(robot, "HeadTurn").eulerRotation = Qt.vector3d(0, 30, 0)
            const after = frame()
            after.save(robotFrameFolder + "/robot-head-turned.png")
            const neck = screenPoint(armature, Qt.vector3d(0, 0.95, 0)).y
            const belowHands = screenPoint(armature, Qt.vector3d(0, 0.17, 0)).y
            verify(countDifferences(before, after, 0, neck) > 500)
            compare(countDifferences(before, after, belowHands, view.height), 0)
        }

        function test_emissiveFaceShowsItsUpperHalfOnTheVisor(): void {
            const robot = createRobot()
            find(robot, "Face").materials = [splitFaceMaterial]
            const image = frame()
            image.save(robotFrameFolder + "/robot-split-face.png")
            const visor = screenPoint(find(robot, "Armature"), Qt.vector3d(0, 1.215, 0.47))
            const p = image.pixel(Math.round(visor.x), Math.round(visor.y))
            verify(p.r > 0.5 && p.b < 0.3, p)
        }

        function test_unlitHeartIgnoresTheLight(): void {
            const robot = createRobot()
            const armature = find(robot, "Armature")
            const heart = screenPoint(find(robot, "Heart"), Qt.vector3d(0, 0, 0.016))
            const shell = screenPoint(armature, Qt.vector3d(-0.12, 0.30, 0.276))
            const lit = frame()
            sun.brightness = 0
            const dark = frame()
            sun.brightness = 1.4
            verify(!differs(lit, dark, Math.round(heart.x), Math.round(heart.y)), lit.pixel(heart.x, heart.y) + " " + dark.pixel(heart.x, heart.y))
            verify(differs(lit, dark, Math.round(shell.x), Math.round(shell.y)))
        }
    }
}
