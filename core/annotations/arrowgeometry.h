#pragma once

#include <QList>
#include <QPointF>

// The outline of an arrow as one closed polygon, and the curve quantities its handles and hit tests
// are placed on. Built from a snapshot of the arrow's shape; nothing is cached between snapshots.
class ArrowGeometry
{
public:
    // The defaults are those of a new arrow.
    struct Shape
    {
        QPointF start;
        QPointF end {100.0, 0.0};
        QPointF control;
        double strokeWidth = 30.0;
        double taperRatio = 1.0;
        double headTaperRatio = 1.0;
        double headTaperOffset = 0.0;
        double headWidthRatio = 1.0;
        double headLengthRatio = 1.0;
        bool rounded = false;
        bool doubleHead = false;
    };

    static constexpr int kCurveSamples = 24;
    static constexpr double kMinimumChord = 0.001;
    static constexpr double kCornerSetback = 25.0;

    explicit ArrowGeometry(const Shape& shape);

    const Shape& shape() const { return m_shape; }
    bool isDegenerate() const;
    double chordLength() const;
    double halfWidth() const;
    double tailHalfWidth() const;
    double neckHalfWidth() const;
    double baseHeadLength() const;
    double headLength() const;
    double headHalfWidth() const;
    double drawnHeadHalfWidth() const;
    double neckOffsetFraction() const;
    QPointF effectiveControlPoint() const { return m_effectiveControl; }

    QPointF pointAt(double t) const;
    QPointF tangentAt(double t) const;
    // The tangent scaled to unit length, or left as it is when it is 0.001 or shorter.
    QPointF unitTangentAt(double t) const;
    QPointF normalAt(double t) const;
    double junctionT(bool atEnd) const;
    double endNeckT() const;
    // Halfway between the tail (or the start head's junction) and the end head's junction.
    double bodyMidT() const;
    // The body's half width halfway along its taper.
    double bodyMidHalfWidth() const;

    QList<QPointF> outline() const;

    static QPointF bezierPointAt(const QPointF& p0, const QPointF& p1, const QPointF& p2, double t);
    static QPointF bezierTangentAt(const QPointF& p0, const QPointF& p1, const QPointF& p2, double t);
    static QList<QPointF> filletCorner(const QPointF& prev, const QPointF& corner, const QPointF& next,
                                       double radius);

private:
    struct Vertices
    {
        QList<QPointF> points;
        QList<qsizetype> rounded;

        void append(const QPointF& point, bool round = false);
        void appendSlant(const QPointF& from, const QPointF& to, bool subdivide);
    };

    QList<double> cumulativeArcLengths() const;
    Vertices straightVertices() const;
    Vertices curvedVertices() const;
    QList<QPointF> applyRounding(const Vertices& vertices) const;

    Shape m_shape;
    QPointF m_effectiveControl;
};
