import QtQuick
import QtQuick.Shapes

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

    readonly property real _scleraShiftX: scleraParallax * pupilShiftX
    readonly property real _scleraShiftY: scleraParallax * pupilShiftY

    // Outlines, each in its own frame (origin top-left, y down), built once from these forms.
    readonly property real _k: 0.5523

    function _oval(w: real, h: real): string {
        return _ovalAt(0, 0, w, h, false)
    }

    // An ellipse in the box (x, y, w, h), clockwise on screen unless reversed.
    function _ovalAt(x: real, y: real, w: real, h: real, reversed: bool): string {
        const cx = x + w / 2, cy = y + h / 2, rx = w / 2, ry = h / 2, k = _k
        if (!reversed)
            return `M${cx} ${y}C${cx + k * rx} ${y} ${x + w} ${cy - k * ry} ${x + w} ${cy}`
                + `C${x + w} ${cy + k * ry} ${cx + k * rx} ${y + h} ${cx} ${y + h}`
                + `C${cx - k * rx} ${y + h} ${x} ${cy + k * ry} ${x} ${cy}`
                + `C${x} ${cy - k * ry} ${cx - k * rx} ${y} ${cx} ${y}Z`
        return `M${cx} ${y}C${cx - k * rx} ${y} ${x} ${cy - k * ry} ${x} ${cy}`
            + `C${x} ${cy + k * ry} ${cx - k * rx} ${y + h} ${cx} ${y + h}`
            + `C${cx + k * rx} ${y + h} ${x + w} ${cy + k * ry} ${x + w} ${cy}`
            + `C${x + w} ${cy - k * ry} ${cx + k * rx} ${y} ${cx} ${y}Z`
    }

    // An upright egg, widest at `widest` from the top.
    function _egg(w: real, h: real, widest: real): string {
        const c = w / 2, k = _k, lower = h - widest
        return `M${c} 0C${c + k * c} 0 ${w} ${widest - k * widest} ${w} ${widest}`
            + `C${w} ${widest + k * lower} ${c + k * c} ${h} ${c} ${h}`
            + `C${c - k * c} ${h} 0 ${widest + k * lower} 0 ${widest}`
            + `C0 ${widest - k * widest} ${c - k * c} 0 ${c} 0Z`
    }

    // An oval whose top and bottom points sit at topX and bottomX, so that it leans.
    function _leaningOval(w: real, h: real, topX: real, bottomX: real): string {
        const m = h / 2, k = _k
        return `M${topX} 0C${topX + k * (w - topX)} 0 ${w} ${m - k * m} ${w} ${m}`
            + `C${w} ${m + k * m} ${bottomX + k * (w - bottomX)} ${h} ${bottomX} ${h}`
            + `C${bottomX - k * bottomX} ${h} 0 ${m + k * m} 0 ${m}`
            + `C0 ${m - k * m} ${topX - k * topX} 0 ${topX} 0Z`
    }

    function _bar(w: real, h: real): string {
        const r = h / 2, k = _k
        return `M${r} 0H${w - r}C${w - r + k * r} 0 ${w} ${r - k * r} ${w} ${r}`
            + `C${w} ${r + k * r} ${w - r + k * r} ${h} ${w - r} ${h}H${r}`
            + `C${r - k * r} ${h} 0 ${r + k * r} 0 ${r}C0 ${r - k * r} ${r - k * r} 0 ${r} 0Z`
    }

    // A curved stroke of thickness t with round ends: level and high at its right end, down at its left.
    function _brow(w: real, h: real, t: real): string {
        const r = t / 2, k = _k, low = h - r
        return `M${r} ${low - r}C${w * 0.3} ${h * 0.15} ${w * 0.55} 0 ${w - r} 0`
            + `C${w - r + k * r} 0 ${w} ${r - k * r} ${w} ${r}C${w} ${r + k * r} ${w - r + k * r} ${t} ${w - r} ${t}`
            + `C${w * 0.6} ${t} ${w * 0.35} ${h * 0.7} ${r} ${h}`
            + `C${r - k * r} ${h} 0 ${low + k * r} 0 ${low}C0 ${low - k * r} ${r - k * r} ${low - r} ${r} ${low - r}Z`
    }

    // A U-shaped band of thickness t with round ends at the top.
    function _smile(w: real, h: real, t: real): string {
        const r = t / 2, k = _k, c = w / 2
        return `M0 ${r}C0 ${h * 0.7} ${w * 0.22} ${h} ${c} ${h}C${w * 0.78} ${h} ${w} ${h * 0.7} ${w} ${r}`
            + `C${w} ${r - k * r} ${w - r + k * r} 0 ${w - r} 0C${w - r - k * r} 0 ${w - t} ${r - k * r} ${w - t} ${r}`
            + `C${w - t} ${(h - t) * 0.7} ${w * 0.72} ${h - t} ${c} ${h - t}`
            + `C${w * 0.28} ${h - t} ${t} ${(h - t) * 0.7} ${t} ${r}`
            + `C${t} ${r - k * r} ${r + k * r} 0 ${r} 0C${r - k * r} 0 0 ${r - k * r} 0 ${r}Z`
    }

    // An upside-down U of thickness t with flat feet.
    function _arch(w: real, h: real, t: real): string {
        const c = w / 2
        return `M0 ${h}C0 ${h * 0.35} ${w * 0.22} 0 ${c} 0C${w * 0.78} 0 ${w} ${h * 0.35} ${w} ${h}H${w - t}`
            + `C${w - t} ${h * 0.55} ${w * 0.7} ${t} ${c} ${t}C${w * 0.3} ${t} ${t} ${h * 0.55} ${t} ${h}Z`
    }

    // A straight top edge over a half-round bottom.
    function _grin(w: real, h: real): string {
        const c = w / 2, k = _k
        return `M0 0H${w}C${w} ${k * h} ${c + k * c} ${h} ${c} ${h}C${c - k * c} ${h} 0 ${k * h} 0 0Z`
    }

    // Three blobs on a diagonal, each given as [x0, y0, x1, y1] of the frame.
    function _sparkles(blobs: var): string {
        return blobs.map(b => _ovalAt(b[0], b[1], b[2] - b[0], b[3] - b[1], false)).join("")
    }

    // A five-pointed star, point up, its tips rounded.
    function _star(w: real, h: real): string {
        const outer = h / (1 + Math.cos(Math.PI / 5))
        const inner = outer * 0.5
        const cx = w / 2, cy = outer
        const at = (radius, angle) => [cx + radius * Math.sin(angle), cy - radius * Math.cos(angle)]
        const round = 0.12
        let d = ""
        for (let i = 0; i < 5; ++i) {
            const tip = at(outer, i * 2 * Math.PI / 5)
            const before = at(inner, (i - 0.5) * 2 * Math.PI / 5)
            const after = at(inner, (i + 0.5) * 2 * Math.PI / 5)
            const lead = [tip[0] + (before[0] - tip[0]) * round, tip[1] + (before[1] - tip[1]) * round]
            const trail = [tip[0] + (after[0] - tip[0]) * round, tip[1] + (after[1] - tip[1]) * round]
            d += (i === 0 ? `M${lead[0]} ${lead[1]}` : `L${lead[0]} ${lead[1]}`)
                + `C${tip[0]} ${tip[1]} ${tip[0]} ${tip[1]} ${trail[0]} ${trail[1]}L${after[0]} ${after[1]}`
        }
        return d + "Z"
    }

    readonly property string _neutralMouth: _bar(101.51, 17.97)
    readonly property string _sclera: _egg(217.52, 255.2, 144.67)
    readonly property string _scleraRight: _egg(217.6, 256.36, 145.32)
    readonly property string _pupilLeft: _leaningOval(108.7, 150.49, 57.87, 50.82)
    readonly property string _pupilRight: _leaningOval(108.7, 150.49, 108.7 - 57.87, 108.7 - 50.82)
    readonly property string _browPath: _brow(71.13, 30.35, 17)
    readonly property string _archPath: _arch(250.32, 120, 37.5)
    readonly property string _archRight: _arch(250, 123, 37.5)
    readonly property string _sparklePath: _sparkles([[8, 0, 34, 23], [53, 7, 72, 31], [86, 25, 105, 46]])
    readonly property string _smallSparklePath: _sparkles([[9.94, 1, 36, 23], [54, 8, 72, 31], [85, 24, 102.94, 44]])
    readonly property string _grinPath: _grin(180, 108)
    readonly property string _starGrinPath: _grin(209.46, 108)
    readonly property string _ringPath: _oval(91.59, 101.6) + _ovalAt(45.8 - 45.04 / 2, 50.8 - 55.05 / 2, 45.04, 55.05, true)
    readonly property string _starPath: _star(226.63, 215.93)

    width: 1034
    height: 512

    // One filled outline in its own frame.
    component Part: Shape {
        id: part

        property string d
        property color fill: art.ledColor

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

        transform: Scale {
            origin.y: eyeGroup.height / 2
            yScale: art.blink
        }
    }

    component Dot: Rectangle {
        property real diameter

        width: diameter
        height: diameter
        radius: diameter / 2
        color: art.ledColor
    }

    // The whole composition, scaled about the canvas centre and then lifted.
    component FaceGroup: Item {
        required property string name

        width: art.width
        height: art.height
        visible: art.face === name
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
    }

    // The oval eyes with pupils of "neutral", "neutral happy" and "surprised".
    component PupilEye: EyeGroup {
        id: pupilEye

        property bool mirrored: false

        width: 250
        height: 290

        Part {
            x: (pupilEye.mirrored ? 16.2 : 16.25) + art._scleraShiftX
            y: art._scleraShiftY
            width: pupilEye.mirrored ? 217.6 : 217.52
            height: pupilEye.mirrored ? 256.36 : 255.2
            d: pupilEye.mirrored ? art._scleraRight : art._sclera
        }
        Part {
            x: (pupilEye.mirrored ? 58.075 : 83.825) + art.pupilShiftX + (pupilEye.mirrored ? art.pupilShiftRX : 0)
            y: (pupilEye.mirrored ? 65.99 : 66.0) + art.pupilShiftY + (pupilEye.mirrored ? art.pupilShiftRY : 0)
            width: 108.7
            height: 150.49
            d: pupilEye.mirrored ? art._pupilRight : art._pupilLeft
            fill: "black"
        }
    }

    component ArchEye: EyeGroup {
        id: archEye

        property bool mirrored: false

        width: 238
        height: 275

        Part {
            x: -2.356
            y: archEye.mirrored ? 76.01 : 76.013
            width: archEye.mirrored ? 250 : 250.32
            height: archEye.mirrored ? 123 : 120
            d: archEye.mirrored ? art._archRight : art._archPath
        }
    }

    component StarEye: EyeGroup {
        id: starEye

        property bool mirrored: false

        width: 238
        height: 275

        Part {
            x: 7.12
            y: starEye.mirrored ? 25.97 : 25.96
            width: 226.63
            height: 215.93
            d: art._starPath
        }
    }

    component Brow: Part {
        id: brow

        property bool mirrored: false
        property real tilt: 0

        width: 71.13
        height: 30.35
        d: art._browPath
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

    FaceGroup {
        name: "neutral"

        Part {
            x: 461.746
            y: 386.687
            width: 101.51
            height: 17.97
            d: art._neutralMouth
        }
        PupilEye {
            x: 70
            y: 130
        }
        PupilEye {
            x: 720
            y: 130
            mirrored: true
        }
        Brow {
            x: 134
            y: 63
        }
        Brow {
            x: 837
            y: 63
            mirrored: true
        }
    }

    FaceGroup {
        name: "neutral happy"

        Part {
            x: 426.2
            y: 330.36
            width: 192.12
            height: 72.45
            d: art._smile(192.12, 72.45, 23)
        }
        PupilEye {
            x: 70
            y: 130
        }
        PupilEye {
            x: 718
            y: 130
            mirrored: true
        }
        Dot {
            x: 97.354
            y: 106.203
            diameter: 18.337
        }
        Dot {
            x: 131.51
            y: 92.9
            diameter: 21.213
        }
        Dot {
            x: 924.44
            y: 106.203
            diameter: 18.337
        }
        Dot {
            x: 887.408
            y: 92.9
            diameter: 21.213
        }
    }

    FaceGroup {
        name: "happy"

        Part {
            x: 426.828
            y: 351.342
            width: 179.73
            height: 69.56
            d: art._smile(179.73, 69.56, 22)
        }
        ArchEye {
            x: 107
            y: 83
        }
        ArchEye {
            x: 688
            y: 83
            mirrored: true
        }
        Part {
            x: 798.997
            y: 73.649
            width: 105
            height: 46
            d: art._sparklePath
        }
    }

    FaceGroup {
        name: "delighted"

        Part {
            x: 427.913
            y: 342.49
            width: 180
            height: 108
            d: art._grinPath
        }
        ArchEye {
            x: 107
            y: 80
        }
        ArchEye {
            x: 692
            y: 80
            mirrored: true
        }
        Part {
            x: 782.897
            y: 70.649
            width: 105
            height: 46
            d: art._sparklePath
        }
        Part {
            x: 146.907
            y: 70.649
            width: 107.94
            height: 49.76
            d: art._smallSparklePath
            transform: Scale {
                origin.x: 53.97
                xScale: -1
            }
        }
    }

    FaceGroup {
        name: "surprised"

        Part {
            x: 479.3
            y: 356.27
            width: 91.59
            height: 101.6
            d: art._ringPath
            transform: Scale {
                xScale: 0.7993
                yScale: 0.78127
            }
        }
        PupilEye {
            x: 70
            y: 130
        }
        PupilEye {
            x: 718
            y: 130
            mirrored: true
        }
        Brow {
            x: 134
            y: 63
            tilt: -12.17
        }
        Brow {
            x: 837
            y: 63
            mirrored: true
            tilt: 12.17
        }
    }

    FaceGroup {
        name: "star"

        Part {
            x: 436.58
            y: 356.78
            width: 209.46
            height: 108
            d: art._starGrinPath
            transform: Scale {
                xScale: 0.7993
                yScale: 0.7993
            }
        }
        StarEye {
            x: 121
            y: 91
        }
        StarEye {
            x: 686
            y: 91
            mirrored: true
        }
    }
}
