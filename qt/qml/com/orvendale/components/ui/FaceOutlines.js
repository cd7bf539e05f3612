.pragma library

// The outlines of the LED face's parts as SVG path data, each in its own frame (origin top-left, y down),
// built once from a few forms. Ellipse arcs are cubic curves with the usual 0.5523 handle.
const k = 0.5523

function oval(w, h) {
    return ovalAt(0, 0, w, h, false)
}

// An ellipse in the box (x, y, w, h), clockwise on screen unless reversed.
function ovalAt(x, y, w, h, reversed) {
    const cx = x + w / 2, cy = y + h / 2, rx = w / 2, ry = h / 2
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
function egg(w, h, widest) {
    const c = w / 2, lower = h - widest
    return `M${c} 0C${c + k * c} 0 ${w} ${widest - k * widest} ${w} ${widest}`
        + `C${w} ${widest + k * lower} ${c + k * c} ${h} ${c} ${h}`
        + `C${c - k * c} ${h} 0 ${widest + k * lower} 0 ${widest}`
        + `C0 ${widest - k * widest} ${c - k * c} 0 ${c} 0Z`
}

// An oval whose top and bottom points sit at topX and bottomX, so that it leans.
function leaningOval(w, h, topX, bottomX) {
    const m = h / 2
    return `M${topX} 0C${topX + k * (w - topX)} 0 ${w} ${m - k * m} ${w} ${m}`
        + `C${w} ${m + k * m} ${bottomX + k * (w - bottomX)} ${h} ${bottomX} ${h}`
        + `C${bottomX - k * bottomX} ${h} 0 ${m + k * m} 0 ${m}`
        + `C0 ${m - k * m} ${topX - k * topX} 0 ${topX} 0Z`
}

function bar(w, h) {
    const r = h / 2
    return `M${r} 0H${w - r}C${w - r + k * r} 0 ${w} ${r - k * r} ${w} ${r}`
        + `C${w} ${r + k * r} ${w - r + k * r} ${h} ${w - r} ${h}H${r}`
        + `C${r - k * r} ${h} 0 ${r + k * r} 0 ${r}C0 ${r - k * r} ${r - k * r} 0 ${r} 0Z`
}

// A curved stroke of thickness t with round ends: level and high at its right end, down at its left.
function brow(w, h, t) {
    const r = t / 2, low = h - r
    return `M${r} ${low - r}C${w * 0.3} ${h * 0.15} ${w * 0.55} 0 ${w - r} 0`
        + `C${w - r + k * r} 0 ${w} ${r - k * r} ${w} ${r}C${w} ${r + k * r} ${w - r + k * r} ${t} ${w - r} ${t}`
        + `C${w * 0.6} ${t} ${w * 0.35} ${h * 0.7} ${r} ${h}`
        + `C${r - k * r} ${h} 0 ${low + k * r} 0 ${low}C0 ${low - k * r} ${r - k * r} ${low - r} ${r} ${low - r}Z`
}

// A U-shaped band of thickness t with round ends at the top.
function smile(w, h, t) {
    const r = t / 2, c = w / 2
    return `M0 ${r}C0 ${h * 0.7} ${w * 0.22} ${h} ${c} ${h}C${w * 0.78} ${h} ${w} ${h * 0.7} ${w} ${r}`
        + `C${w} ${r - k * r} ${w - r + k * r} 0 ${w - r} 0C${w - r - k * r} 0 ${w - t} ${r - k * r} ${w - t} ${r}`
        + `C${w - t} ${(h - t) * 0.7} ${w * 0.72} ${h - t} ${c} ${h - t}`
        + `C${w * 0.28} ${h - t} ${t} ${(h - t) * 0.7} ${t} ${r}`
        + `C${t} ${r - k * r} ${r + k * r} 0 ${r} 0C${r - k * r} 0 0 ${r - k * r} 0 ${r}Z`
}

// An upside-down U of thickness t with flat feet.
function arch(w, h, t) {
    const c = w / 2
    return `M0 ${h}C0 ${h * 0.35} ${w * 0.22} 0 ${c} 0C${w * 0.78} 0 ${w} ${h * 0.35} ${w} ${h}H${w - t}`
        + `C${w - t} ${h * 0.55} ${w * 0.7} ${t} ${c} ${t}C${w * 0.3} ${t} ${t} ${h * 0.55} ${t} ${h}Z`
}

// A straight top edge over a half-round bottom.
function grin(w, h) {
    const c = w / 2
    return `M0 0H${w}C${w} ${k * h} ${c + k * c} ${h} ${c} ${h}C${c - k * c} ${h} 0 ${k * h} 0 0Z`
}

// Three blobs on a diagonal, each given as [x0, y0, x1, y1] of the frame.
function sparkles(blobs) {
    return blobs.map(b => ovalAt(b[0], b[1], b[2] - b[0], b[3] - b[1], false)).join("")
}

// A five-pointed star, point up, its tips rounded.
function star(w, h) {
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

var neutralMouth = bar(101.51, 17.97)
var sclera = egg(217.52, 255.2, 144.67)
var scleraRight = egg(217.6, 256.36, 145.32)
var pupilLeft = leaningOval(108.7, 150.49, 57.87, 50.82)
var pupilRight = leaningOval(108.7, 150.49, 108.7 - 57.87, 108.7 - 50.82)
var browPath = brow(71.13, 30.35, 17)
var archPath = arch(250.32, 120, 37.5)
var archRight = arch(250, 123, 37.5)
var sparklePath = sparkles([[8, 0, 34, 23], [53, 7, 72, 31], [86, 25, 105, 46]])
var smallSparklePath = sparkles([[9.94, 1, 36, 23], [54, 8, 72, 31], [85, 24, 102.94, 44]])
var neutralHappySmile = smile(192.12, 72.45, 23)
var happySmile = smile(179.73, 69.56, 22)
var grinPath = grin(180, 108)
var starGrinPath = grin(209.46, 108)
var ringPath = oval(91.59, 101.6) + ovalAt(45.8 - 45.04 / 2, 50.8 - 55.05 / 2, 45.04, 55.05, true)
var starPath = star(226.63, 215.93)
