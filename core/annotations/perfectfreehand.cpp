/*
 * Smooths raw pointer samples into stroke points and provides the formulas for pressure and
 * radius. getStrokePoints first pads very short input, then pulls each sample towards the previous
 * kept point and records direction and length. The pressure and radius functions keep no state, so
 * a caller carries the previous pressure from one point to the next.
 */
#include "perfectfreehand.h"

#include <QLineF>
#include <QtMath>

#include <algorithm>

namespace PerfectFreehand {

namespace {

// A two-sample stroke is spread over four evenly spaced samples so that smoothing has something to
// work on; a single sample gets a neighbour one unit away so that it has a direction.
QList<InputPoint> workingPoints(const QList<InputPoint>& points)
{
    QList<InputPoint> pts = points;
    if (pts.size() == 2) {
        const InputPoint first = pts.first();
        const InputPoint last = pts.takeLast();
        for (int step = 1; step <= 4; ++step) {
            const double f = step / 4.0;
            // The first sample stays in the list, so a two-sample stroke ends up with five:
            // fractions 0, 0.25, 0.5, 0.75 and 1.
            pts.append({first.x + (last.x - first.x) * f, first.y + (last.y - first.y) * f,
                        first.pressure + (last.pressure - first.pressure) * f});
        }
    } else if (pts.size() == 1) {
        const InputPoint only = pts.first();
        pts.append({only.x + 1.0, only.y + 1.0, only.pressure});
    }
    return pts;
}

bool samePosition(const QPointF& a, const QPointF& b)
{
    // The comparison is relative, so the tolerance grows with the coordinates and an exact 0
    // matches only 0.
    return qFuzzyCompare(a.x(), b.x()) && qFuzzyCompare(a.y(), b.y());
}

QPointF unitVector(const QPointF& v)
{
    const double length = std::hypot(v.x(), v.y());
    return length > 0.0 ? v / length : QPointF();
}

}

double streamlineFactor(double streamline)
{
    // Maps 0..1 onto 1..0.15, so even full streamlining still moves towards the sample; 0.5 gives
    // 0.575.
    return 0.15 + (1.0 - streamline) * 0.85;
}

QList<StrokePoint> getStrokePoints(const QList<InputPoint>& points, const StrokeOptions& options)
{
    if (points.isEmpty())
        return {};

    const QList<InputPoint> pts = workingPoints(points);
    QList<StrokePoint> result;
    result.reserve(pts.size());

    const InputPoint& first = pts.first();
    // The vector is a placeholder, replaced once the second point is known. An unsampled pressure
    // starts at 0.25 here, against 0.5 for later points.
    result.append({QPointF(first.x, first.y), first.pressure >= 0.0 ? first.pressure : 0.25, QPointF(1.0, 1.0),
                   0.0, 0.0});

    const double t = streamlineFactor(options.streamline);
    const qsizetype max = pts.size() - 1;
    bool minLengthReached = false;
    double runningLength = 0.0;

    for (qsizetype i = 1; i <= max; ++i) {
        const QPointF previous = result.last().point;
        const QPointF raw(pts[i].x, pts[i].y);
        // With options.last set, the final sample is taken unsmoothed so that the stroke ends
        // exactly where the pointer did.
        const QPointF candidate = options.last && i == max ? raw : previous + (raw - previous) * t;
        if (samePosition(candidate, previous))
            continue;

        // The length counts even for a point dropped below, so short wiggles at the start add up.
        const double distance = QLineF(previous, candidate).length();
        runningLength += distance;

        // Holds back early points until the running length reaches the stroke size. The last
        // sample is exempt, so a short stroke keeps its end. With size 16 and candidates 5, 10 and
        // 15 from the start, the sums are 5, 15 and 30, and the third is the first one kept.
        if (!minLengthReached && i < max) {
            if (runningLength < options.size)
                continue;
            minLengthReached = true;
        }

        const double pressure = pts[i].pressure >= 0.0 ? pts[i].pressure : 0.5;
        result.append({candidate, pressure, unitVector(previous - candidate), distance, runningLength});
    }

    // Only one point remains when the later samples all coincide with it; it then has no
    // direction.
    result.first().vector = result.size() >= 2 ? result[1].vector : QPointF();
    return result;
}

double getStrokeRadius(double size, double thinning, double pressure, const Easing& easing)
{
    // Pressure 0.5 gives half the size whatever the thinning. With size 16, thinning 0.5 and no
    // easing, pressure 1 gives 0.75 * 16 = 12.
    const double effective = 0.5 - thinning * (0.5 - pressure);
    return size * (easing ? easing(effective) : effective);
}

double simulatePressureFromVelocity(double previousPressure, double distance, double size)
{
    // Faster movement lowers the pressure. A step of half the size from pressure 0.5 has target
    // 0.5 and changes nothing; a full-size step has target 0 and gives 0.25.
    const double speed = std::min(1.0, distance / size);
    const double target = std::min(1.0, 1.0 - speed);
    return std::min(1.0, previousPressure + (target - previousPressure) * speed * 0.5);
}

} // namespace PerfectFreehand
