.pragma library

// The weights by which the blurs blend the unblurred picture (first) and their five levels, each
// level twice as soft as the one before: six triangles of half-width 0.5 over the level the blur
// amount reaches, normalised.
function weights(blur, blurMax) {
    const level = Math.sqrt(Math.min(1, Math.max(0, blur)) * Math.max(0, blurMax) / 64) * 1.2 - 0.2
    const raw = [0, 1, 2, 3, 4, 5].map(i => Math.max(0, 1 - 2 * Math.abs(level - (0.1 + 0.2 * i))))
    const total = raw.reduce((sum, weight) => sum + weight, 0)
    return raw.map(weight => total > 0 ? weight / total : 0)
}

// The finest detail a blur keeps, in item pixels: an eighth of its reach; 0 for a sharp copy.
function detail(blur, blurMax) {
    return blur > 0 && blurMax > 0 ? Math.min(1, blur) * blurMax / 8 : 0
}

// The texels of one side of a blur's capture: no more than `limit`, and reduced to what the detail
// keeps to a multiple of 32, so that the five levels of the chain halve it exactly.
function captureSide(limit, extent, detail) {
    const needed = detail > 0 ? Math.ceil(extent / detail / 32) * 32 : limit
    return Math.max(1, Math.min(limit, needed))
}
