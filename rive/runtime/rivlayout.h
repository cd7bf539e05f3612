#pragma once

#include "rivmat2d.h"

#include <QtGlobal>

namespace riv {

// An axis-aligned box.
struct AABB
{
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    float width() const { return maxX - minX; }
    float height() const { return maxY - minY; }
};

// How content is scaled into a frame.
enum class Fit : quint8 { Fill, Contain, Cover, FitWidth, FitHeight, None, ScaleDown, Layout };

// Where content sits in a frame: x and y from -1 (left, top) through 0 (centre) to 1 (right, bottom).
struct Alignment
{
    float x = 0, y = 0;
    static const Alignment topLeft, topCenter, topRight, centerLeft, center, centerRight, bottomLeft, bottomCenter,
        bottomRight;
    bool operator==(const Alignment &) const = default;
};

// The fits by number, Fill 0 through Layout 7; any other number fits as Contain.
Fit fitFromIndex(int index);
// The nine alignments by number, row by row from TopLeft 0 to BottomRight 8; any other number is the centre.
Alignment alignmentFromIndex(int index);

// The transform that places content in a frame. Layout content is drawn at the frame's top left, scaled by the
// scale factor; the other fits scale and align it.
Mat2D computeAlignment(Fit fit, Alignment alignment, const AABB &frame, const AABB &content, float scaleFactor);

} // namespace riv
