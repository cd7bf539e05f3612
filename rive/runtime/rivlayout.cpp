/*
 * Turns plain index numbers into a fit and an alignment, and computes the matrix that places a
 * content box in a frame. Alignments run from -1 (left or top) to 1 (right or bottom) on both
 * axes. Indices out of range fall back to Contain and to the centre.
 */
#include "rivlayout.h"

#include <algorithm>

namespace riv {

const Alignment Alignment::topLeft{ -1, -1 };
const Alignment Alignment::topCenter{ 0, -1 };
const Alignment Alignment::topRight{ 1, -1 };
const Alignment Alignment::centerLeft{ -1, 0 };
const Alignment Alignment::center{ 0, 0 };
const Alignment Alignment::centerRight{ 1, 0 };
const Alignment Alignment::bottomLeft{ -1, 1 };
const Alignment Alignment::bottomCenter{ 0, 1 };
const Alignment Alignment::bottomRight{ 1, 1 };

Fit fitFromIndex(int index)
{
    return index >= int(Fit::Fill) && index <= int(Fit::Layout) ? Fit(index) : Fit::Contain;
}

Alignment alignmentFromIndex(int index)
{
    // Index 5 gives x = 5 % 3 - 1 = 1 and y = 5 / 3 - 1 = 0, the centre right.
    if (index < 0 || index > 8)
        return Alignment::center;
    // Row by row from the top left: x and y each run -1, 0, 1.
    return Alignment{ float(index % 3 - 1), float(index / 3 - 1) };
}

Mat2D computeAlignment(Fit fit, Alignment alignment, const AABB &frame, const AABB &content, float scaleFactor)
{
    // Layout uses neither the content box nor the alignment, so it returns before the check for
    // empty content.
    if (fit == Fit::Layout)
        return Mat2D::fromTranslate(frame.minX, frame.minY) * Mat2D::fromScale(scaleFactor, scaleFactor);
    const float cw = content.width(), ch = content.height();
    // An empty content box would make the scales below divide by zero.
    if (cw <= 0 || ch <= 0)
        return Mat2D::fromTranslate(frame.minX, frame.minY);
    // A 200 x 100 frame with 100 x 100 content gives wide 2 and tall 1: Contain scales by 1, Cover
    // by 2.
    const float wide = frame.width() / cw, tall = frame.height() / ch;
    float sx = 1, sy = 1;
    switch (fit) {
    case Fit::Fill:
        sx = wide;
        sy = tall;
        break;
    case Fit::Contain:
        sx = sy = std::min(wide, tall);
        break;
    case Fit::Cover:
        sx = sy = std::max(wide, tall);
        break;
    case Fit::FitWidth:
        sx = sy = wide;
        break;
    case Fit::FitHeight:
        sx = sy = tall;
        break;
    case Fit::None:
    case Fit::Layout:
        break;
    case Fit::ScaleDown:
        sx = sy = std::min({ wide, tall, 1.0f });
        break;
    }
    // The content's alignment point moves to the origin, is scaled there, then moves to the
    // frame's matching point, so scaling does not shift it. With x = 1, a frame from 0 to 200 and
    // content from 0 to 100 give 200 and -100.
    const float anchorX = frame.minX + frame.width() / 2 + alignment.x * frame.width() / 2;
    const float anchorY = frame.minY + frame.height() / 2 + alignment.y * frame.height() / 2;
    const float contentX = -content.minX - cw / 2 - alignment.x * cw / 2;
    const float contentY = -content.minY - ch / 2 - alignment.y * ch / 2;
    return Mat2D::fromTranslate(anchorX, anchorY) * Mat2D::fromScale(sx, sy) * Mat2D::fromTranslate(contentX, contentY);
}

} // namespace riv
