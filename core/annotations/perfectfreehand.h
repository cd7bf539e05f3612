#pragma once

#include <QList>
#include <QPointF>

#include <functional>

// Turns the raw samples of a pointer stroke into smoothed stroke points and pressures into radii.
// Plain records and stateless functions; the freehand annotations fill the options and the stroke
// renderer builds geometry from the results.
namespace PerfectFreehand {

using Easing = std::function<double(double)>;

struct InputPoint
{
    double x = 0.0;
    double y = 0.0;
    double pressure = -1.0; // negative: no pressure was sampled
};

struct StrokePoint
{
    QPointF point;
    double pressure = 0.0;
    QPointF vector;          // unit vector back to the previous point, or (0, 0)
    double distance = 0.0;   // from the previous stroke point
    double runningLength = 0.0;
};

struct TaperOptions
{
    bool cap = true;
    double taper = 0.0;
    bool taperEnabled = false;
    Easing easing;
};

struct StrokeOptions
{
    double size = 16.0;
    double thinning = 0.5;
    double smoothing = 0.5;
    double streamline = 0.5;
    bool simulatePressure = true;
    bool last = false;
    Easing easing;
    TaperOptions start;
    TaperOptions end;
};

QList<StrokePoint> getStrokePoints(const QList<InputPoint>& points, const StrokeOptions& options);
double getStrokeRadius(double size, double thinning, double pressure, const Easing& easing);
double simulatePressureFromVelocity(double previousPressure, double distance, double size);

// The share of the way towards each new sample that smoothing moves: 1 with streamline 0.
double streamlineFactor(double streamline);

} // namespace PerfectFreehand
