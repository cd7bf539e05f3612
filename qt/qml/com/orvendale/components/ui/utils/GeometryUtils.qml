pragma Singleton
import QtQuick

// The constraints that Shift applies while an annotation is created or resized. Points are relative to
// the gesture's origin; y points down.
QtObject {
    // The square whose side is the larger extent, in the quadrant of the point (0 counts as positive).
    function constrainToSquare(endPoint: var): var {
        const side = Math.max(Math.abs(endPoint.x), Math.abs(endPoint.y))
        return Qt.point(endPoint.x >= 0 ? side : -side, endPoint.y >= 0 ? side : -side)
    }

    // The same length in the nearest direction of a multiple of 45 degrees; halfway goes upwards. The
    // result is not rounded, so an axis may come back as a tiny non-zero number.
    function constrainToAngle(endPoint: var): var {
        const length = Math.sqrt(endPoint.x * endPoint.x + endPoint.y * endPoint.y)
        if (length < 0.001)
            return endPoint
        const degrees = Math.atan2(endPoint.y, endPoint.x) * 180 / Math.PI
        const snapped = Math.round(degrees / 45) * 45 * Math.PI / 180
        return Qt.point(length * Math.cos(snapped), length * Math.sin(snapped))
    }
}
