import QtQuick
import com.orvendale.components

// The onboarding stage's framing: two drivers, from the legal framing to the monitor framing and from
// there to the closeup on the robot, and the camera, robot, light and exposure values they frame.
QtObject {
    id: framing

    // 0 is the legal step, then the sections of the step script.
    required property int currentStep
    // Past the last section that shows the desk monitor.
    required property bool closeup
    // The scene is ready: the drivers ease from then on and jump before.
    required property bool ready
    required property bool sceneActive
    // How long the move into or out of the legal framing takes.
    required property int stepDuration

    // The framing drivers: legal to monitor framing, and monitor framing to closeup, each eased from 0 to 1
    // once the scene is ready and jumping before that. Animations of their own, since an animation of a
    // Behavior cannot be paused.
    property real stepProgress: 0
    property real closeupProgress: 0
    readonly property bool transitioning: stepTransition.running || closeupTransition.running

    readonly property real _stepTarget: currentStep > 0 ? 1 : 0
    readonly property real _closeupTarget: closeup ? 1 : 0

    readonly property NumberAnimation _stepMove: NumberAnimation {
        id: stepTransition
        target: framing
        property: "stepProgress"
        duration: framing.stepDuration
        easing.type: Easing.InOutCubic
        paused: running && !framing.sceneActive
    }
    readonly property NumberAnimation _closeupMove: NumberAnimation {
        id: closeupTransition
        target: framing
        property: "closeupProgress"
        duration: 700
        easing.type: Easing.InOutCubic
        paused: running && !framing.sceneActive
    }

    // The robot's spin axis at the centre of its feet.
    readonly property vector3d robotPivot: Qt.vector3d(-8.792, 0.0, 6.205)
    readonly property vector3d robotSpinCenter: Qt.vector3d(96 * robotPivot.x, 96 * robotPivot.y - 212, 96 * robotPivot.z)
    readonly property vector3d robotChildOffset: Qt.vector3d(-96 * robotPivot.x, -96 * robotPivot.y, -96 * robotPivot.z)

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
    readonly property vector3d cameraPosition: _lerp3(_lerp3(camPos1, camPos2, stepProgress), camPos3, closeupProgress)
    readonly property quaternion cameraRotation: _nlerpQ(_nlerpQ(camQuat1, camQuat2, stepProgress), camQuat3,
                                                         closeupProgress)
    readonly property real fieldOfView: camFov1 + (camFov2 - camFov1) * stepProgress
    readonly property vector3d robotPosition: robotSpinCenter.plus(robotStepShift.times(stepProgress))
        .plus(robotCloseupShift.times(closeupProgress))
        .plus(robotMonitorShift.times(stepProgress * (1 - closeupProgress)))
    readonly property real robotYaw: robotYaw2 * stepProgress + (robotYaw3 - robotYaw2) * closeupProgress
    readonly property vector3d keyRotation: Qt.vector3d(-36 + (keyPitch3 + 36) * closeupProgress,
                                                        -8 + (keyYaw3 + 8) * closeupProgress, 0)
    readonly property real keyBrightness: 1.5 + (keyBrightness2 - 1.5) * stepProgress
                                          + (keyBrightness3 - keyBrightness2) * closeupProgress
    readonly property real rimBrightness: 0.4 * stepProgress
    readonly property real probeExposure: 0.24 + (probeExposure2 - 0.24) * stepProgress
                                          + (probeExposure3 - probeExposure2) * closeupProgress
    readonly property real bakedExposure: 1 - (1 - bakedExposure3) * closeupProgress
    readonly property real gradientWidth: Theme.s(520) + Theme.s(100) * closeupProgress
    readonly property real gradientOpacity: Math.max(1 - stepProgress, 0.95 * closeupProgress)

    on_StepTargetChanged: _moveDriver(stepTransition, _stepTarget)
    on_CloseupTargetChanged: _moveDriver(closeupTransition, _closeupTarget)

    // Eases a framing driver from where it stands to its target, or sets it there before the scene is ready.
    function _moveDriver(move: NumberAnimation, target: real): void {
        move.stop()
        if (!ready) {
            framing[move.property] = target
            return
        }
        move.from = framing[move.property]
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
}
