#pragma once

#include "rivmat2d.h"
#include "rivrenderobjects.h"

namespace riv {

// Draws render objects under a stack of transforms and clips.
class Renderer
{
public:
    virtual ~Renderer();
    virtual void save() = 0;
    virtual void restore() = 0;
    // Applies the transform after the current one.
    virtual void transform(const Mat2D &matrix) = 0;
    virtual void drawPath(RenderPath *path, RenderPaint *paint) = 0;
    // Narrows the clip to the path, under the current transform.
    virtual void clipPath(RenderPath *path) = 0;
    // Draws the image with its top left at the origin, one unit per pixel.
    virtual void drawImage(const RenderImage *image, float opacity) = 0;
};

} // namespace riv
