#pragma once

#include <QPointF>

// Editing rules shared by the annotations that bend through one quadratic control point (arrow and
// line): when a bend counts as none, and where the bend handle puts the control point.
namespace QuadraticBend {

// Bends within this distance snap straight.
inline constexpr double kSnapDistance = 16.0;

// Whether moving an end should keep the curve straight: the control point lies near the chord's
// midpoint, or on the start point, which is how a new annotation marks that it has no bend.
bool isStraight(const QPointF& start, const QPointF& end, const QPointF& control);

// Distance from point to the infinite line through start and end; 0 for a chord of 0.001 or shorter.
double distanceFromChordLine(const QPointF& start, const QPointF& end, const QPointF& point);

// The control point for a bend handle dragged to position: one that makes the curve's midpoint pass
// through it, or the chord's midpoint (no bend) when position lies within the snap distance of the chord.
QPointF controlForBendHandle(const QPointF& start, const QPointF& end, const QPointF& position);

} // namespace QuadraticBend
