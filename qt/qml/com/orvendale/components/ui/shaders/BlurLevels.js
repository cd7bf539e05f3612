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
