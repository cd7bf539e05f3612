#pragma once

#include <QList>
#include <QPointF>

class QPainterPath;

namespace riv {

// A path as verbs and the points they use: a move or a line takes one point, a cubic three (two controls and the
// end), a close none.
class RawPath
{
public:
    enum class Verb : quint8 { Move, Line, Cubic, Close };

    void moveTo(QPointF point);
    void lineTo(QPointF point);
    void cubicTo(QPointF control1, QPointF control2, QPointF end);
    void close();
    void append(const RawPath &other);
    // The outline of a painter path, its quadratic pieces already cubic as Qt gives them.
    void addPainterPath(const QPainterPath &path);
    // Continues the painter path with these verbs.
    void appendTo(QPainterPath *path) const;

    bool isEmpty() const { return m_verbs.isEmpty(); }
    const QList<Verb> &verbs() const { return m_verbs; }
    const QList<QPointF> &points() const { return m_points; }

private:
    QList<Verb> m_verbs;
    QList<QPointF> m_points;
};

} // namespace riv
