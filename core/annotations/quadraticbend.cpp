#include "quadraticbend.h"

#include <QLineF>

#include <cmath>

namespace QuadraticBend {

namespace {

constexpr double kMinimumChord = 0.001;

}

bool isStraight(const QPointF& start, const QPointF& end, const QPointF& control)
{
    return QLineF(control, (start + end) / 2.0).length() <= kSnapDistance || control == start;
}

double distanceFromChordLine(const QPointF& start, const QPointF& end, const QPointF& point)
{
    const QPointF chord = end - start;
    const double chordLength = std::hypot(chord.x(), chord.y());
    if (chordLength <= kMinimumChord)
        return 0.0;
    const QPointF offset = point - start;
    return std::abs(chord.x() * offset.y() - chord.y() * offset.x()) / chordLength;
}

QPointF controlForBendHandle(const QPointF& start, const QPointF& end, const QPointF& position)
{
    const QPointF midpoint = (start + end) / 2.0;
    if (distanceFromChordLine(start, end, position) > kSnapDistance)
        return 2.0 * position - midpoint;
    return midpoint;
}

} // namespace QuadraticBend
