pragma Singleton
import QtQuick
import com.orvendale.annotations

// The size and position limits of annotations, in canvas pixels. An annotation is drawn into textures with
// a margin for its effects, so its size follows the largest texture the GPU accepts; the limits follow
// every query of the GPU.
QtObject {
    id: constraints

    // Untyped: the singleton is not a type a property can hold.
    readonly property var gpuInfo: GPUInfo
    // An engine that shuts down may destroy GPUInfo first.
    readonly property int maxTextureSize: gpuInfo ? gpuInfo.maxTextureSize : 0
    readonly property int maxAnnotationSize: gpuInfo ? gpuInfo.safeAnnotationSize : 0
    // Keeps sizes and files reasonable where the GPU would allow more.
    readonly property int _sizeCap: 5000
    readonly property int maxAnnotationWidth: Math.min(_sizeCap, maxAnnotationSize)
    readonly property int maxAnnotationHeight: Math.min(_sizeCap, maxAnnotationSize)
    readonly property int maxDistanceFromOrigin: Math.trunc(maxAnnotationSize / 2)
    readonly property int minAnnotationSize: 1
    // 50 a side for shadows and outlines.
    readonly property int visualMargin: 100
    readonly property size maxShaderTextureSize: Qt.size(1024, 1024)

    // The current document's canvas, 0 when none is open; written by the editor session.
    property int canvasWidth: 0
    property int canvasHeight: 0

    onCanvasWidthChanged: Logger.debug("SizeConstraints", "SizeConstraints: canvasWidth changed to: " + canvasWidth
                                       + " maxAnnotationWidth: " + maxAnnotationWidth)
    onCanvasHeightChanged: Logger.debug("SizeConstraints", "SizeConstraints: canvasHeight changed to: " + canvasHeight
                                        + " maxAnnotationHeight: " + maxAnnotationHeight)
    Component.onCompleted: Logger.debug("SizeConstraints", "SizeConstraints: Initialized with maxTextureSize: "
                                        + maxTextureSize + " maxAnnotationSize: " + maxAnnotationSize)

    // Signed comparison without the size cap: a negative extent counts as safe.
    function isSafeSize(width: var, height: var): var {
        return gpuInfo.isSafeSize(width, height)
    }

    // Caps width and height by magnitude, each on its own; the origin and the signs of a mirrored drag stay.
    function clampToSafeSize(rect: var): var {
        const width = Math.abs(rect.width)
        const height = Math.abs(rect.height)
        if (width <= maxAnnotationWidth && height <= maxAnnotationHeight)
            return rect
        const clampedWidth = Math.min(width, maxAnnotationWidth)
        const clampedHeight = Math.min(height, maxAnnotationHeight)
        return Qt.rect(rect.x, rect.y, rect.width < 0 ? -clampedWidth : clampedWidth,
                       rect.height < 0 ? -clampedHeight : clampedHeight)
    }

    function clampDimensions(width: var, height: var): var {
        return {
            width: Math.max(minAnnotationSize, Math.min(width, maxAnnotationWidth)),
            height: Math.max(minAnnotationSize, Math.min(height, maxAnnotationHeight))
        }
    }

    function isSafePosition(x: var, y: var): var {
        return Math.sqrt(x * x + y * y) <= maxDistanceFromOrigin
    }

    // A point too far out moves along its ray onto the circle of the largest distance.
    function clampPosition(x: var, y: var): var {
        const distance = Math.sqrt(x * x + y * y)
        if (distance <= maxDistanceFromOrigin)
            return { x: x, y: y }
        const factor = maxDistanceFromOrigin / distance
        return { x: x * factor, y: y * factor }
    }

    // Limits a move so that every moved annotation stays on the canvas give or take an overhang. Each
    // annotation is tested with the delta as given; later ones narrow what earlier ones allowed, and within
    // one the upper bound wins. An id the model does not hold is an empty box at the origin.
    function clampMoveDelta(annotationIds: var, delta: var, compositionModel: var): var {
        if (canvasWidth === 0 || canvasHeight === 0)
            return delta
        const ids = typeof annotationIds === "string" ? [annotationIds] : annotationIds
        const maxX = 1.2 * canvasWidth
        const maxY = 1.2 * canvasHeight
        const minX = -0.2 * maxX
        const minY = -0.2 * maxY
        let clampedX = delta.x
        let clampedY = delta.y
        for (let i = 0; i < ids.length; ++i) {
            const bounds = compositionModel ? compositionModel.getGlobalBounds(ids[i]) : Qt.rect(0, 0, 0, 0)
            const left = bounds.x + delta.x
            const top = bounds.y + delta.y
            if (left < minX)
                clampedX = Math.max(clampedX, minX - bounds.x)
            if (left + bounds.width > maxX)
                clampedX = Math.min(clampedX, maxX - bounds.x - bounds.width)
            if (top < minY)
                clampedY = Math.max(clampedY, minY - bounds.y)
            if (top + bounds.height > maxY)
                clampedY = Math.min(clampedY, maxY - bounds.y - bounds.height)
        }
        return Qt.point(clampedX, clampedY)
    }
}
