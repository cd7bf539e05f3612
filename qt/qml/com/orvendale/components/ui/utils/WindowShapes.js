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

// A rectangle rotated about its centre by the angle in degrees, as rows of whole pixels for a window
// mask: each row spans the rotated outline where it crosses the row's centre line.
function rotatedRect(x, y, width, height, degrees) {
    const cx = x + width / 2
    const cy = y + height / 2
    const angle = degrees * Math.PI / 180
    const cos = Math.cos(angle)
    const sin = Math.sin(angle)
    const corners = [[-width / 2, -height / 2], [width / 2, -height / 2], [width / 2, height / 2],
                     [-width / 2, height / 2]].map(c => [cx + c[0] * cos - c[1] * sin, cy + c[0] * sin + c[1] * cos])
    const top = Math.floor(Math.min(...corners.map(c => c[1])))
    const bottom = Math.ceil(Math.max(...corners.map(c => c[1])))
    const rects = []
    for (let row = top; row < bottom; ++row) {
        const line = row + 0.5
        let left = Infinity
        let right = -Infinity
        for (let i = 0; i < 4; ++i) {
            const a = corners[i]
            const b = corners[(i + 1) % 4]
            if ((a[1] <= line && b[1] >= line) || (b[1] <= line && a[1] >= line)) {
                const crossing = a[1] === b[1] ? Math.min(a[0], b[0]) : a[0] + (line - a[1]) / (b[1] - a[1]) * (b[0] - a[0])
                const far = a[1] === b[1] ? Math.max(a[0], b[0]) : crossing
                left = Math.min(left, crossing)
                right = Math.max(right, far)
            }
        }
        if (right > left)
            rects.push(Qt.rect(Math.floor(left), row, Math.ceil(right) - Math.floor(left), 1))
    }
    return rects
}

// Rectangles and rotated rectangles ({x, y, width, height, rotation}) together as whole-pixel rows.
function shapeRows(rects, rotatedRects) {
    let rows = rects.map(r => Qt.rect(Math.floor(r.x), Math.floor(r.y), Math.ceil(r.x + r.width) - Math.floor(r.x),
                                      Math.ceil(r.y + r.height) - Math.floor(r.y)))
    for (const r of rotatedRects)
        rows = rows.concat(rotatedRect(r.x, r.y, r.width, r.height, r.rotation))
    return rows
}
