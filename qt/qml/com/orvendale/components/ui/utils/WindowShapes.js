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

// A rounded rectangle turned by the angle in degrees about the point (originX, originY), as rows of whole
// pixels for a window mask: each row keeps the pixels whose centres lie inside the turned outline. Without
// a turn it gives the rows of roundedRect().
function swungRoundedRect(x, y, width, height, radius, degrees, originX, originY) {
    if (degrees === 0)
        return roundedRect(x, y, width, height, radius)
    const r = Math.max(0, Math.min(radius, width / 2, height / 2))
    const steps = 8
    const outline = []
    const corners = [[x + width - r, y + r, -90], [x + width - r, y + height - r, 0], [x + r, y + height - r, 90],
                     [x + r, y + r, 180]]
    for (const c of corners) {
        for (let step = 0; step <= steps; ++step) {
            const a = (c[2] + 90 * step / steps) * Math.PI / 180
            outline.push([c[0] + r * Math.cos(a), c[1] + r * Math.sin(a)])
        }
    }
    const angle = degrees * Math.PI / 180
    const cos = Math.cos(angle)
    const sin = Math.sin(angle)
    const turned = outline.map(p => [originX + (p[0] - originX) * cos - (p[1] - originY) * sin,
                                     originY + (p[0] - originX) * sin + (p[1] - originY) * cos])
    return convexPolygonRows(turned)
}

// A convex polygon as rows of whole pixels: per pixel row, the pixels whose centres lie inside it.
function convexPolygonRows(points) {
    const top = Math.floor(Math.min(...points.map(p => p[1])))
    const bottom = Math.ceil(Math.max(...points.map(p => p[1])))
    const rects = []
    for (let row = top; row < bottom; ++row) {
        const line = row + 0.5
        let left = Infinity
        let right = -Infinity
        for (let i = 0; i < points.length; ++i) {
            const a = points[i]
            const b = points[(i + 1) % points.length]
            if (a[1] === b[1] || line < Math.min(a[1], b[1]) || line > Math.max(a[1], b[1]))
                continue
            const crossing = a[0] + (line - a[1]) / (b[1] - a[1]) * (b[0] - a[0])
            left = Math.min(left, crossing)
            right = Math.max(right, crossing)
        }
        const first = Math.ceil(left - 0.5)
        const last = Math.floor(right - 0.5)
        if (last >= first)
            rects.push(Qt.rect(first, row, last - first + 1, 1))
    }
    return rects
}
