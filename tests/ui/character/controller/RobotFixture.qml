import QtQuick
import QtQuick3D
import QtQuick.Timeline as Clips

// A small robot in the generated scene's form: named nodes and one Timeline a clip, at 1000 frames a
// second, each with one animation, keyed on known first-frame rotations. "Idle" moves only the arm; the
// walk also moves the foot, so the foot's rest tells whether a cut wrote a stale pose back.
Node {
    id: robot

    // Renames the giggle, so that the robot has none.
    property string gigglingName: "Giggling"
    // Every clip then starts on the same rotation.
    property bool samePose: false

    readonly property quaternion restRotation: Qt.quaternion(1, 0, 0, 0)
    readonly property vector3d armRest: Qt.vector3d(1, 2, 3)
    readonly property vector3d footRest: Qt.vector3d(0.5, 0, 0)
    property alias arm: arm
    property alias foot: foot
    property alias belly: belly
    property alias headTurn: headTurn

    function turned(degrees: real): quaternion {
        if (samePose)
            return restRotation
        const half = degrees * Math.PI / 360
        return Qt.quaternion(Math.cos(half), 0, Math.sin(half), 0)
    }

    component Clip: Clips.Timeline {
        id: clip

        property real framesPerSecond: 1000
        // The arm's rotation on the first and last frames, and the foot's lift through the clip (0: none).
        property quaternion armFrom
        property quaternion armTo
        property real footLift: 0

        startFrame: 0
        currentFrame: 0
        enabled: false
        animations: [
            Clips.TimelineAnimation {
                from: 0
                to: clip.endFrame
                duration: clip.endFrame
                running: false
                loops: Animation.Infinite
            }
        ]

        Clips.KeyframeGroup {
            target: arm
            property: "rotation"

            Clips.Keyframe {
                frame: 0
                value: clip.armFrom
            }
            Clips.Keyframe {
                frame: clip.endFrame
                value: clip.armTo
            }
        }
        Clips.KeyframeGroup {
            target: arm
            property: "position"

            Clips.Keyframe {
                frame: 0
                value: Qt.vector3d(1, 2, 3)
            }
            Clips.Keyframe {
                frame: clip.endFrame
                value: Qt.vector3d(1, 2.5, 3)
            }
        }
    }

    component WalkClip: Clip {
        id: walk

        Clips.KeyframeGroup {
            target: foot
            property: "position"

            Clips.Keyframe {
                frame: 0
                value: Qt.vector3d(0.5, 0.1, 0)
            }
            Clips.Keyframe {
                frame: walk.endFrame
                value: Qt.vector3d(0.5, 0.1 + walk.footLift, 0.2)
            }
        }
    }

    Node {
        objectName: "Root"

        Node {
            id: arm

            objectName: "arm"
            position: robot.armRest
            rotation: robot.restRotation
        }
        Node {
            id: foot

            objectName: "foot_L"
            position: robot.footRest
        }
        Node {
            id: belly

            objectName: "belly"
        }
        Node {
            id: headTurn

            objectName: "HeadTurn"

            Node {
                objectName: "Head"

                Node {
                    objectName: "BubbleAnchor"
                }
                Node {
                    objectName: "EarAnchor.L"
                }
                Node {
                    objectName: "EarAnchor.R"
                }
            }
        }
        Model {
            objectName: "Face"
            source: "#Rectangle"
            materials: [
                PrincipledMaterial {
                    objectName: "Black Carbon"
                }
            ]
        }
    }

    Clip {
        objectName: "[Action Stash]"
        endFrame: 1917
        armFrom: robot.turned(5)
        armTo: robot.turned(6)
    }
    Clip {
        objectName: "Idle"
        endFrame: 1792
        armFrom: robot.turned(0)
        armTo: robot.turned(10)
    }
    Clip {
        objectName: "Wave"
        endFrame: 2500
        armFrom: robot.turned(30)
        armTo: robot.turned(40)
    }
    Clip {
        objectName: robot.gigglingName
        endFrame: 3334
        armFrom: robot.turned(-20)
        armTo: robot.turned(-25)
    }
    WalkClip {
        objectName: "WalkStart"
        endFrame: 500
        armFrom: robot.turned(12)
        armTo: robot.turned(14)
        footLift: 0.2
    }
    WalkClip {
        objectName: "WalkCycle"
        endFrame: 1084
        armFrom: robot.turned(14)
        armTo: robot.turned(14)
        footLift: 0.3
    }
    WalkClip {
        objectName: "WalkEnd"
        endFrame: 1084
        armFrom: robot.turned(14)
        armTo: robot.turned(12)
        footLift: 0.4
    }
    // Its first rotation is the 45-degree turn written with a negative scalar: a blend to it from "Idle"
    // has a negative dot product.
    Clip {
        objectName: "Explaining"
        endFrame: 1834
        armFrom: robot.samePose ? robot.restRotation : Qt.quaternion(-Math.cos(Math.PI / 8), 0, -Math.sin(Math.PI / 8), 0)
        armTo: robot.turned(50)
    }
    Clips.Timeline {
        property real framesPerSecond: 1000

        objectName: "Tummy Idle"
        startFrame: 0
        endFrame: 5334
        currentFrame: 0
        enabled: false
        animations: [
            Clips.TimelineAnimation {
                from: 0
                to: 5334
                duration: 5334
                running: false
                loops: Animation.Infinite
            }
        ]

        Clips.KeyframeGroup {
            target: belly
            property: "scale"

            Clips.Keyframe {
                frame: 0
                value: Qt.vector3d(1, 1, 1)
            }
            Clips.Keyframe {
                frame: 5334
                value: Qt.vector3d(1.1, 1.1, 1.1)
            }
        }
    }
}
