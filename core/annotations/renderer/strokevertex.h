#pragma once

// One corner of the quad around a stroke segment. All six vertices of a segment carry the same
// segment, so the shaders can fill it as a tapered capsule.
struct StrokeVertex
{
    float quadCornerX;
    float quadCornerY;
    float p0X;
    float p0Y;
    float p1X;
    float p1Y;
    float radius0;
    float radius1;
    float cornerId;
};

static_assert(sizeof(StrokeVertex) == 36, "the stroke attribute set has a stride of 36 bytes");
