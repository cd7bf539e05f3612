import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The onboarding window's step framing and loading indicator offscreen: every framed value at the three
// framings, the quaternion helpers, the monitor boundary, and what the indicator and the error column show
// in each start-up phase. Time runs on the stepping clock.
Item {
    id: root

    Component {
        id: onboardingComponent

        Onboarding {}
    }

    UiTestCase {
        name: "OnboardingFraming"
        when: windowShown

        function init(): void {
            fixture.resetSettings()
            fixture.holdAnimationClock()
        }

        function cleanup(): void {
            fixture.releaseAnimationClock()
        }

        function openWindow(): var {
            const win = createTemporaryObject(onboardingComponent, root)
            verify(win !== null)
            win.show()
            tryVerify(() => win.visible)
            fixture.stepAnimationClock(0)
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

        function compareVector(actual: var, expected: var, tag: string): void {
            for (const axis of ["x", "y", "z"])
                fuzzyCompare(actual[axis], expected[axis], 1e-3, tag + "." + axis)
        }

        function compareQuaternion(actual: quaternion, expected: var, tag: string): void {
            const values = [actual.scalar, actual.x, actual.y, actual.z]
            for (let i = 0; i < 4; ++i)
                fuzzyCompare(values[i], expected[i], 1e-3, tag + "[" + i + "]")
        }

        function test_framedValues_data(): var {
            return [
                { tag: "legal", s: 0, c: 0, camera: Qt.vector3d(-17.57, 33.0, 1389.5),
                  rotation: [0.875441, -0.043328, 0.480791, 0.023796], robot: Qt.vector3d(-844.032, -212, 595.68),
                  yaw: 0, key: Qt.vector3d(-36, -8, 0), keyBrightness: 1.5, rim: 0, probe: 0.24, baked: 1,
                  gradientWidth: 520, gradientOpacity: 1 },
                { tag: "monitor", s: 1, c: 0, camera: Qt.vector3d(350.111, 73.561, 791.014),
                  rotation: [0.706262, -0.008738, 0.707843, 0.008757], robot: Qt.vector3d(-907.032, -212, 445.68),
                  yaw: 30, key: Qt.vector3d(-36, -8, 0), keyBrightness: 1.25, rim: 0.4, probe: 0.20, baked: 1,
                  gradientWidth: 520, gradientOpacity: 0 },
                { tag: "closeup", s: 1, c: 1, camera: Qt.vector3d(-124.078, -97, 192.726),
                  rotation: [0.317207, -0.007890, 0.948030, 0.023582], robot: Qt.vector3d(-626.199, -212, 661.236),
                  yaw: 84.7368, key: Qt.vector3d(-48, 70, 0), keyBrightness: 1.5, rim: 0.4, probe: 0.15, baked: 0.9,
                  gradientWidth: 620, gradientOpacity: 0.95 }
            ]
        }

        function test_framedValues(data: var): void {
            const win = openWindow()
            const framing = own(win, "framing")
            win.stepProgress = data.s
            win.closeupProgress = data.c
            compareVector(framing.cameraPosition, data.camera, "camera")
            compareQuaternion(framing.cameraRotation, data.rotation, "rotation")
            fuzzyCompare(framing.fieldOfView, 39.6, 1e-3)
            compareVector(framing.robotPosition, data.robot, "robot")
            fuzzyCompare(framing.robotYaw, data.yaw, 1e-3)
            compareVector(framing.keyRotation, data.key, "key")
            fuzzyCompare(framing.keyBrightness, data.keyBrightness, 1e-3)
            fuzzyCompare(framing.rimBrightness, data.rim, 1e-3)
            // A light at brightness 0 leaves the scene's shaders, and the walk out of the legal framing would
            // compile every material again: the rim light stays on, too faint to show.
            const rim = named(named(win.contentItem, "robotStage").scene, "rimLight")
            verify(rim.brightness > 0 && rim.brightness <= data.rim + 1e-3, "rim light at " + rim.brightness)
            fuzzyCompare(framing.probeExposure, data.probe, 1e-3)
            fuzzyCompare(framing.bakedExposure, data.baked, 1e-3)
            compare(framing.gradientWidth, Theme.s(data.gradientWidth))
            fuzzyCompare(framing.gradientOpacity, data.gradientOpacity, 1e-3)
        }

        function test_quaternionHelpers(): void {
            const framing = own(openWindow(), "framing")
            compareQuaternion(framing._quatYawPitch(90, -1.42), [0.70705, -0.00876, 0.70705, 0.00876], "yawPitch")
            const q = framing.camQuat3
            for (const t of [0, 0.3, 0.5, 1])
                compareQuaternion(framing._nlerpQ(q, Qt.quaternion(-q.scalar, -q.x, -q.y, -q.z), t),
                                  [q.scalar, q.x, q.y, q.z], "nlerp " + t)
            compareQuaternion(framing._nlerpQ(framing.camQuat1, framing.camQuat2, 1),
                              [0.706262, -0.008738, 0.707843, 0.008757], "nlerp end")
        }

        function test_monitorBoundary(): void {
            const win = openWindow()
            compare(win.lastMonitorStep, 4)
            const script = own(win, "stepScript")
            compare(script.lastMonitorStepOf([{ title: "a" }, { title: "b" }]), 0)
            compare(script.lastMonitorStepOf([{ monitor: "m" }, { title: "b" }, { monitor: "n" }, { title: "c" }]), 3)
        }

        // Before the scene is ready every step change jumps to its framing.
        function test_stepChangeBeforeReadySnaps(): void {
            const win = openWindow()
            verify(!own(win, "onboardingStartup").ready)
            win.advance()
            compare(win.currentStep, 1)
            compare(win.stepProgress, 1)
            verify(!win.framingTransition)
            win.goToStep(5, false)
            compare(win.closeupProgress, 1)
            verify(!win.framingTransition)
            win.goToStep(0, false)
            compare(win.stepProgress, 0)
            compare(win.closeupProgress, 0)
        }

        function test_indicatorFollowsThePhase_data(): var {
            return ["loading", "preparing", "complete", "revealing", "ready", "error", "cancelled"].map(phase => ({
                tag: phase, phase: phase, shown: ["loading", "preparing", "complete"].indexOf(phase) >= 0,
                covered: phase !== "revealing" && phase !== "ready", error: phase === "error" }))
        }

        function test_indicatorFollowsThePhase(data: var): void {
            const win = openWindow()
            const startup = own(win, "onboardingStartup")
            const indicator = own(win, "onboardingLoadingIndicator")
            startup.phase = data.phase
            compare(indicator.visible, data.shown)
            compare(named(win.contentItem, "stageCover").visible, data.covered)
            compare(named(win.contentItem, "loadingError").visible, data.error)
        }

        function test_percentage_data(): var {
            return [
                { tag: "0", done: 0, total: 1000, text: "Preparing scene \u00b7 0%" },
                { tag: "0.999", done: 999, total: 1000, text: "Preparing scene \u00b7 99%" },
                { tag: "1", done: 7, total: 7, text: "Preparing scene \u00b7 100%" }
            ]
        }

        function test_percentage(data: var): void {
            const win = openWindow()
            const startup = own(win, "onboardingStartup")
            const indicator = own(win, "onboardingLoadingIndicator")
            startup._totalTasks = data.total
            startup._completedTasks = data.done
            compare(named(indicator.contentItem, "loadingPercent").text, data.text)
        }

        function test_failureOffersRetry(): void {
            const win = openWindow()
            const startup = own(win, "onboardingStartup")
            const indicator = own(win, "onboardingLoadingIndicator")
            startup.fail(qsTr("The scene could not load."))
            verify(!indicator.visible)
            const error = named(win.contentItem, "loadingError")
            verify(error.visible)
            compare(error.children[0].text, "The scene could not load.")
            mouseClick(named(error, "retryButton"))
            compare(startup.phase, "loading")
            verify(indicator.visible)
            compare(startup.progress, 0)
            verify(!error.visible)
        }

        function test_noStatisticsOverlayByDefault(): void {
            const win = openWindow()
            verify(!named(win.contentItem, "statisticsOverlay").active)
        }
    }
}
