.pragma library
.import "BlurLevels.js" as BlurLevels

// How an annotation's drop shadow is blurred and captured, read by the shadow itself and by what
// counts its textures before it is made.

// How far the blur reaches beyond the annotation, in item pixels.
function blurMax() {
    return 64
}

// The blur amount for the document's shadow blur.
function blur(documentBlur) {
    return documentBlur / 50
}

// The most texels a side of the capture of a shadow of this size: a quarter of its pixels, within 256 to 1024.
function textureSize(width, height) {
    return Qt.size(Math.min(1024, Math.max(256, Math.ceil(width / 4))),
                   Math.min(1024, Math.max(256, Math.ceil(height / 4))))
}

// The texels a side the blur of a shadow of this size captures.
function captureSize(width, height, documentBlur) {
    const limit = textureSize(width, height)
    const detail = BlurLevels.detail(blur(documentBlur), blurMax())
    return Qt.size(BlurLevels.captureSide(limit.width, width + 2 * blurMax(), detail),
                   BlurLevels.captureSide(limit.height, height + 2 * blurMax(), detail))
}
