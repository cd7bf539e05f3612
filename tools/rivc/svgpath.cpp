/*
 * Turns SVG path data into paths whose vertices carry their own curve handles. The parser walks
 * the string once: the loop picks or repeats a command letter, segment() reads that command's
 * coordinates, and lines and curves alike end in cubicTo(), which sets the handles of the two
 * vertices they join. The current point, the subpath's start and the last control points carry
 * over between commands, so a parser serves one string only. The first error ends the run and
 * drops the paths gathered so far.
 */
#include "svgpath.h"

#include <QPointF>

#include <cmath>

namespace riv {

namespace {

class PathDataParser
{
public:
    explicit PathDataParser(const QString &data) : m_data(data) { }

    // Coordinates with no letter before them repeat the last command, so "L 1 2 3 4" draws two
    // lines.
    QList<Path> parse()
    {
        QChar command;
        while (skipSeparators(), m_pos < m_data.size()) {
            const QChar c = m_data.at(m_pos);
            if (c.isLetter()) {
                command = c;
                ++m_pos;
            } else if (command.isNull() || command.toUpper() == u'Z') {
                // Z reads no coordinates, so repeating it here would leave m_pos where it is and
                // the loop would not end.
                return fail(QStringLiteral("expected a path command at %1").arg(m_pos));
            }
            if (!segment(command))
                return {};
            // A move's further coordinate pairs are lines.
            if (command == u'M')
                command = u'L';
            else if (command == u'm')
                command = u'l';
        }
        // The last subpath has no later move to end it. After a Z there is nothing left to store
        // and this adds no path.
        finishSubpath();
        return m_paths;
    }

    QString error() const { return m_error; }

private:
    QList<Path> fail(const QString &reason)
    {
        m_error = reason;
        return {};
    }

    void skipSeparators()
    {
        while (m_pos < m_data.size() && (m_data.at(m_pos).isSpace() || m_data.at(m_pos) == u','))
            ++m_pos;
    }

    // Reads the longest number at m_pos, so "10-5" gives 10 then -5, and "1.5.5" gives 1.5 then
    // .5. On failure the reason is recorded with the position where the number should begin.
    bool number(float &value)
    {
        skipSeparators();
        const qsizetype start = m_pos;
        const auto digits = [this] {
            const qsizetype from = m_pos;
            while (m_pos < m_data.size() && m_data.at(m_pos).isDigit())
                ++m_pos;
            return m_pos > from;
        };
        if (m_pos < m_data.size() && (m_data.at(m_pos) == u'+' || m_data.at(m_pos) == u'-'))
            ++m_pos;
        bool any = digits();
        if (m_pos < m_data.size() && m_data.at(m_pos) == u'.') {
            ++m_pos;
            // Digits on either side of the point will do: ".5" passes, a lone "." does not.
            any = digits() || any;
        }
        if (any && m_pos < m_data.size() && (m_data.at(m_pos) == u'e' || m_data.at(m_pos) == u'E')) {
            ++m_pos;
            if (m_pos < m_data.size() && (m_data.at(m_pos) == u'+' || m_data.at(m_pos) == u'-'))
                ++m_pos;
            // An exponent must have digits of its own, so "1e" is an error and not 1 followed by a
            // letter.
            any = digits();
        }
        bool ok = false;
        value = any ? QStringView(m_data).sliced(start, m_pos - start).toFloat(&ok) : 0;
        if (!ok || !std::isfinite(value)) {
            fail(QStringLiteral("expected a number at %1").arg(start));
            return false;
        }
        return true;
    }

    // Relative points are offset from m_current, which moves only once a whole segment is read.
    // All three points of a "c" therefore count from the segment's start, not from one another.
    bool point(QPointF &p, bool relative)
    {
        float x = 0, y = 0;
        if (!number(x) || !number(y))
            return false;
        p = QPointF(x, y) + (relative ? m_current : QPointF());
        return true;
    }

    // Stores the vertices gathered so far, if there are any, and begins a fresh path. A move with
    // nothing drawn after it still yields a path of one vertex.
    void finishSubpath()
    {
        if (!m_path.vertices.isEmpty())
            m_paths.append(m_path);
        m_path = Path{ .kind = PathKind::Points };
    }

    void moveTo(QPointF p)
    {
        finishSubpath();
        m_start = p;
        m_current = p;
        m_path.vertices.append(vertexAt(p));
    }

    static Vertex vertexAt(QPointF p)
    {
        const float x = float(p.x()), y = float(p.y());
        return Vertex{ x, y, x, y, x, y };
    }

    void cubicTo(QPointF c1, QPointF c2, QPointF end)
    {
        // After Z the path is empty but the current point is the old start, so drawing on without
        // a move needs its first vertex here.
        if (m_path.vertices.isEmpty())
            m_path.vertices.append(vertexAt(m_current));
        Vertex &from = m_path.vertices.last();
        from.outX = float(c1.x());
        from.outY = float(c1.y());
        Vertex to = vertexAt(end);
        to.inX = float(c2.x());
        to.inY = float(c2.y());
        m_path.vertices.append(to);
        m_current = end;
    }

    // Handles that lie on their own vertices make the cubic a straight line.
    void lineTo(QPointF end) { cubicTo(m_current, end, end); }

    void close()
    {
        if (m_path.vertices.size() > 1) {
            const Vertex last = m_path.vertices.last();
            Vertex &first = m_path.vertices.first();
            // A closing segment drawn to the start point ends on the first vertex.
            if (last.x == first.x && last.y == first.y) {
                // The duplicate's incoming handle must move to the first vertex before it goes, or
                // the closing curve would lose its shape. "M0 0 L10 0 L10 10 L0 0 Z" leaves three
                // vertices.
                first.inX = last.inX;
                first.inY = last.inY;
                m_path.vertices.removeLast();
            }
        }
        m_path.closed = true;
        m_current = m_start;
        const QPointF start = m_start;
        finishSubpath();
        m_start = start;
    }

    bool segment(QChar command)
    {
        const bool relative = command.isLower();
        const char upper = char(command.toUpper().unicode());
        QPointF p, c1, c2;
        float value = 0;
        QPointF reflectedCubic = m_current, reflectedQuad = m_current;
        const QPointF lastCubic = m_lastCubicControl, lastQuad = m_lastQuadControl;
        // Cleared for every command and set again only by C, S, Q and T, so a smooth command
        // reflects a control point only if the command just before was of its own kind.
        m_lastCubicControl = m_lastQuadControl = QPointF(qQNaN(), qQNaN());
        const auto reflect = [this](QPointF control) {
            return std::isnan(control.x()) ? m_current : 2 * m_current - control;
        };
        switch (upper) {
        case 'M':
            if (!point(p, relative))
                return false;
            moveTo(p);
            return true;
        case 'L':
            if (!point(p, relative))
                return false;
            lineTo(p);
            return true;
        case 'H':
            if (!number(value))
                return false;
            lineTo(QPointF(relative ? m_current.x() + value : value, m_current.y()));
            return true;
        case 'V':
            if (!number(value))
                return false;
            lineTo(QPointF(m_current.x(), relative ? m_current.y() + value : value));
            return true;
        case 'C':
            if (!point(c1, relative) || !point(c2, relative) || !point(p, relative))
                return false;
            cubicTo(c1, c2, p);
            m_lastCubicControl = c2;
            return true;
        case 'S':
            // After "M0 0 C0 10 10 10 10 0" the last control is (10, 10) and the current point
            // (10, 0), so the reflected control is (10, -10).
            reflectedCubic = reflect(lastCubic);
            if (!point(c2, relative) || !point(p, relative))
                return false;
            cubicTo(reflectedCubic, c2, p);
            m_lastCubicControl = c2;
            return true;
        case 'Q':
            if (!point(c1, relative) || !point(p, relative))
                return false;
            quadTo(c1, p);
            return true;
        case 'T':
            reflectedQuad = reflect(lastQuad);
            if (!point(p, relative))
                return false;
            quadTo(reflectedQuad, p);
            return true;
        case 'Z':
            close();
            return true;
        default:
            fail(QStringLiteral("unsupported path command %1").arg(command));
            return false;
        }
    }

    void quadTo(QPointF control, QPointF end)
    {
        const QPointF start = m_current;
        // The same curve as a cubic: from (0, 0) with control (3, 3) to (6, 0), the handles are
        // (2, 2) and (4, 2).
        cubicTo(start + 2.0 / 3.0 * (control - start), end + 2.0 / 3.0 * (control - end), end);
        m_lastQuadControl = control;
    }

    // Held by reference, so the string must outlive the parser.
    const QString &m_data;
    qsizetype m_pos = 0;
    QPointF m_current, m_start;
    QPointF m_lastCubicControl{ qQNaN(), qQNaN() };
    QPointF m_lastQuadControl{ qQNaN(), qQNaN() };
    Path m_path{ .kind = PathKind::Points };
    QList<Path> m_paths;
    QString m_error;
};

} // namespace

QList<Path> SvgPath::parse(const QString &data, QString *error)
{
    PathDataParser parser(data);
    QList<Path> paths = parser.parse();
    // The reason, not the list, tells failure apart: empty data also gives an empty list, but no
    // error.
    if (!parser.error().isEmpty()) {
        if (error)
            *error = parser.error();
        return {};
    }
    return paths;
}

} // namespace riv
