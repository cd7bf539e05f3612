/*
 * Records an outline as two parallel lists, verbs and points, and converts it to and from
 * QPainterPath. The verbs alone say how many points each step takes, so whatever adds a verb must
 * add exactly its points, or appendTo would read those of another step.
 */
#include "rivrawpath.h"

#include <QPainterPath>

namespace riv {

void RawPath::moveTo(QPointF point)
{
    m_verbs.append(Verb::Move);
    m_points.append(point);
}

void RawPath::lineTo(QPointF point)
{
    m_verbs.append(Verb::Line);
    m_points.append(point);
}

void RawPath::cubicTo(QPointF control1, QPointF control2, QPointF end)
{
    m_verbs.append(Verb::Cubic);
    m_points.append({ control1, control2, end });
}

void RawPath::close()
{
    m_verbs.append(Verb::Close);
}

// Joining the lists end to end is enough, as verbs hold no positions into the points.
void RawPath::append(const RawPath &other)
{
    m_verbs.append(other.m_verbs);
    m_points.append(other.m_points);
}

void RawPath::addPainterPath(const QPainterPath &path)
{
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            moveTo(e);
            break;
        case QPainterPath::LineToElement:
            lineTo(e);
            break;
        case QPainterPath::CurveToElement:
            // Qt stores a curve as three elements: this one with the first control, then two data
            // elements with the second control and the end. A curve cut short is dropped.
            if (i + 2 < path.elementCount()) {
                cubicTo(e, path.elementAt(i + 1), path.elementAt(i + 2));
                // Steps over the two data elements just used; the loop's own increment moves past
                // the first.
                i += 2;
            }
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
}

void RawPath::appendTo(QPainterPath *path) const
{
    // Index of the next unread point: after a move and a cubic it stands at 4, and a close leaves
    // it there.
    qsizetype p = 0;
    for (const Verb verb : m_verbs) {
        switch (verb) {
        case Verb::Move:
            path->moveTo(m_points.at(p++));
            break;
        case Verb::Line:
            path->lineTo(m_points.at(p++));
            break;
        case Verb::Cubic:
            path->cubicTo(m_points.at(p), m_points.at(p + 1), m_points.at(p + 2));
            p += 3;
            break;
        case Verb::Close:
            path->closeSubpath();
            break;
        }
    }
}

} // namespace riv
