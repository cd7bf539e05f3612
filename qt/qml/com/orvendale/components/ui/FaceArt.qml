import QtQuick
import QtQuick.Shapes
import "FaceOutlines.js" as Outlines

// The robot's LED face: six expressions as flat shapes on a fixed 1034 x 512 canvas, lit parts in ledColor
// on a transparent ground, pupils black. Only the face named by `face` is drawn; `blink` squashes every eye
// about its box's centre and the gaze moves pupils and, at `scleraParallax`, the scleras.
Item {
    id: art

    property color ledColor: "white"
    property string face: "neutral"
    readonly property list<string> faces: ["neutral", "neutral happy", "happy", "delighted", "surprised", "star"]
    property real blink: 1
    property real pupilShiftX: 0
    property real pupilShiftY: 0
    property real scleraParallax: 0.3
    property real pupilShiftRX: 0
    property real pupilShiftRY: 0
    property real contentScale: 0.8
    property real contentOffsetY: -0.05

    // The gaze as the scleras and each pupil take it.
    readonly property point _scleraShift: Qt.point(scleraParallax * pupilShiftX, scleraParallax * pupilShiftY)
    readonly property point _leftPupilShift: Qt.point(pupilShiftX, pupilShiftY)
    readonly property point _rightPupilShift: Qt.point(pupilShiftX + pupilShiftRX, pupilShiftY + pupilShiftRY)

    width: 1034
    height: 512

    // One filled outline in its own frame.
    component Part: Shape {
        id: part

        property string d
        required property color fill

        ShapePath {
            strokeWidth: -1
            strokeColor: "transparent"
            fillRule: ShapePath.WindingFill
            fillColor: part.fill

            PathSvg {
                path: part.d
            }
        }
    }

    // One eye's box: everything in it squashes by `blink` about the box's vertical centre.
    component EyeGroup: Item {
        id: eyeGroup

        required property real blink
        required property color ledColor
        property bool mirrored: false

        transform: Scale {
            origin.y: eyeGroup.height / 2
            yScale: eyeGroup.blink
        }
    }

    component Dot: Rectangle {
        id: dot

        property real diameter

        width: dot.diameter
        height: dot.diameter
        radius: dot.diameter / 2
    }

    // The oval eyes with pupils of "neutral", "neutral happy" and "surprised".
    component PupilEye: EyeGroup {
        id: pupilEye

        // The gaze as this eye's sclera and pupil take it.
        required property point scleraShift
        required property point pupilShift

        width: 250
        height: 290

        Part {
            x: (pupilEye.mirrored ? 16.2 : 16.25) + pupilEye.scleraShift.x
            y: pupilEye.scleraShift.y
            width: pupilEye.mirrored ? 217.6 : 217.52
            height: pupilEye.mirrored ? 256.36 : 255.2
            d: pupilEye.mirrored ? Outlines.scleraRight : Outlines.sclera
            fill: pupilEye.ledColor
        }
        Part {
            x: (pupilEye.mirrored ? 58.075 : 83.825) + pupilEye.pupilShift.x
            y: (pupilEye.mirrored ? 65.99 : 66.0) + pupilEye.pupilShift.y
            width: 108.7
            height: 150.49
            d: pupilEye.mirrored ? Outlines.pupilRight : Outlines.pupilLeft
            fill: "black"
        }
    }

    component ArchEye: EyeGroup {
        id: archEye

        width: 238
        height: 275

        Part {
            x: -2.356
            y: archEye.mirrored ? 76.01 : 76.013
            width: archEye.mirrored ? 250 : 250.32
            height: archEye.mirrored ? 123 : 120
            d: archEye.mirrored ? Outlines.archRight : Outlines.archPath
            fill: archEye.ledColor
        }
    }

    component StarEye: EyeGroup {
        id: starEye

        width: 238
        height: 275

        Part {
            x: 7.12
            y: starEye.mirrored ? 25.97 : 25.96
            width: 226.63
            height: 215.93
            d: Outlines.starPath
            fill: starEye.ledColor
        }
    }

    component Brow: Part {
        id: brow

        property bool mirrored: false
        property real tilt: 0

        width: 71.13
        height: 30.35
        d: Outlines.browPath
        // The outline is drawn for the left brow (high at its inner, right-hand end); the right one mirrors it.
        transform: [
            Scale {
                origin.x: 71.13 / 2
                xScale: brow.mirrored ? -1 : 1
            },
            Rotation {
                origin.x: 71.13 / 2
                origin.y: 30.35 / 2
                angle: brow.tilt
            }
        ]
    }

    // The composition, the same for every face: scaled about the canvas centre, then lifted.
    Item {
        anchors.fill: parent
        transform: [
            Scale {
                origin.x: 517
                origin.y: 256
                xScale: art.contentScale
                yScale: art.contentScale
            },
            Translate {
                y: art.contentOffsetY * 512
            }
        ]

        Item {
            anchors.fill: parent
            visible: art.face === "neutral"

            Part {
                x: 461.746
                y: 386.687
                width: 101.51
                height: 17.97
                d: Outlines.neutralMouth
                fill: art.ledColor
            }
            PupilEye {
                blink: art.blink
                ledColor: art.ledColor
                x: 70
                y: 130
                scleraShift: art._scleraShift
                pupilShift: art._leftPupilShift
            }
            PupilEye {
                blink: art.blink
                ledColor: art.ledColor
                x: 720
                y: 130
                mirrored: true
                scleraShift: art._scleraShift
                pupilShift: art._rightPupilShift
            }
            Brow {
                fill: art.ledColor
                x: 134
                y: 63
            }
            Brow {
                fill: art.ledColor
                x: 837
                y: 63
                mirrored: true
            }
        }

        Item {
            anchors.fill: parent
            visible: art.face === "neutral happy"

            Part {
                x: 426.2
                y: 330.36
                width: 192.12
                height: 72.45
                d: Outlines.neutralHappySmile
                fill: art.ledColor
            }
            PupilEye {
                blink: art.blink
                ledColor: art.ledColor
                x: 70
                y: 130
                scleraShift: art._scleraShift
                pupilShift: art._leftPupilShift
            }
            PupilEye {
                blink: art.blink
                ledColor: art.ledColor
                x: 718
                y: 130
                mirrored: true
                scleraShift: art._scleraShift
                pupilShift: art._rightPupilShift
            }
            Dot {
                x: 97.354
                y: 106.203
                color: art.ledColor
                diameter: 18.337
            }
            Dot {
                x: 131.51
                y: 92.9
                color: art.ledColor
                diameter: 21.213
            }
            Dot {
                x: 924.44
                y: 106.203
                color: art.ledColor
                diameter: 18.337
            }
            Dot {
                x: 887.408
                y: 92.9
                color: art.ledColor
                diameter: 21.213
            }
        }

        Item {
            anchors.fill: parent
            visible: art.face === "happy"

            Part {
                x: 426.828
                y: 351.342
                width: 179.73
                height: 69.56
                d: Outlines.happySmile
                fill: art.ledColor
            }
            ArchEye {
                blink: art.blink
                ledColor: art.ledColor
                x: 107
                y: 83
            }
            ArchEye {
                blink: art.blink
                ledColor: art.ledColor
                x: 688
                y: 83
                mirrored: true
            }
            Part {
                x: 798.997
                y: 73.649
                width: 105
                height: 46
                d: Outlines.sparklePath
                fill: art.ledColor
            }
        }

        Item {
            anchors.fill: parent
            visible: art.face === "delighted"

            Part {
                x: 427.913
                y: 342.49
                width: 180
                height: 108
                d: Outlines.grinPath
                fill: art.ledColor
            }
            ArchEye {
                blink: art.blink
                ledColor: art.ledColor
                x: 107
                y: 80
            }
            ArchEye {
                blink: art.blink
                ledColor: art.ledColor
                x: 692
                y: 80
                mirrored: true
            }
            Part {
                x: 782.897
                y: 70.649
                width: 105
                height: 46
                d: Outlines.sparklePath
                fill: art.ledColor
            }
            Part {
                x: 146.907
                y: 70.649
                width: 107.94
                height: 49.76
                d: Outlines.smallSparklePath
                fill: art.ledColor
                transform: Scale {
                    origin.x: 53.97
                    xScale: -1
                }
            }
        }

        Item {
            anchors.fill: parent
            visible: art.face === "surprised"

            Part {
                x: 479.3
                y: 356.27
                width: 91.59
                height: 101.6
                d: Outlines.ringPath
                fill: art.ledColor
                transform: Scale {
                    xScale: 0.7993
                    yScale: 0.78127
                }
            }
            PupilEye {
                blink: art.blink
                ledColor: art.ledColor
                x: 70
                y: 130
                scleraShift: art._scleraShift
                pupilShift: art._leftPupilShift
            }
            PupilEye {
                blink: art.blink
                ledColor: art.ledColor
                x: 718
                y: 130
                mirrored: true
                scleraShift: art._scleraShift
                pupilShift: art._rightPupilShift
            }
            Brow {
                fill: art.ledColor
                x: 134
                y: 63
                tilt: -12.17
            }
            Brow {
                fill: art.ledColor
                x: 837
                y: 63
                mirrored: true
                tilt: 12.17
            }
        }

        Item {
            anchors.fill: parent
            visible: art.face === "star"

            Part {
                x: 436.58
                y: 356.78
                width: 209.46
                height: 108
                d: Outlines.starGrinPath
                fill: art.ledColor
                transform: Scale {
                    xScale: 0.7993
                    yScale: 0.7993
                }
            }
            StarEye {
                blink: art.blink
                ledColor: art.ledColor
                x: 121
                y: 91
            }
            StarEye {
                blink: art.blink
                ledColor: art.ledColor
                x: 686
                y: 91
                mirrored: true
            }
        }
    }
}
