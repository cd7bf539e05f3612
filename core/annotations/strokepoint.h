#pragma once

// One sample of a freehand stroke, in the annotation's own coordinates.
struct StrokePoint
{
    double x = 0.0;
    double y = 0.0;
    double pressure = 0.0;
};
