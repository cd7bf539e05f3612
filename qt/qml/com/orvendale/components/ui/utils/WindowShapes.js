.pragma library

// A rounded rectangle as whole-pixel rectangles for a window mask: one row per pixel line of the
// corners, a pixel kept where the arc covers its centre, and one block between the corners.
function roundedRect(x, y, width, height, radius) {
    const w = Math.round(width)
    const h = Math.round(height)
    const r = Math.max(0, Math.min(Math.round(radius), Math.floor(w / 2), Math.floor(h / 2)))
    const rects = []
    for (let row = 0; row < r; ++row) {
        const dy = r - (row + 0.5)
        const inset = Math.round(r - Math.sqrt(r * r - dy * dy))
        rects.push(Qt.rect(x + inset, y + row, w - 2 * inset, 1))
        rects.push(Qt.rect(x + inset, y + h - 1 - row, w - 2 * inset, 1))
    }
    rects.push(Qt.rect(x, y + r, w, h - 2 * r))
    return rects
}
