/*
 * Keeps two maps from frame to rects: what a detection will find, and what finished detections
 * found. A request only marks its frame as running; completeDetection copies that frame's rects
 * from the first map to the second, so queries find nothing new before then.
 */
#include "textlinestandin.h"

#include <cmath>

void TextLineStandIn::detectForFrame(int frame, QObject* captureModel)
{
    if (m_results.contains(frame)) {
        emit detectionCompleted(frame, int(m_results.value(frame).size()));
        return;
    }
    // A request made while another runs is dropped, not queued, and does not appear among the
    // recorded requests.
    if (m_running >= 0 || !captureModel)
        return;
    m_running = frame;
    m_requests.append(frame);
    emit detectingChanged();
}

QVariantMap TextLineStandIn::findNearestLine(int frame, double x, double y, double threshold) const
{
    const QRectF* best = nullptr;
    double bestDistance = threshold;
    for (const QRectF& line : m_results.value(frame)) {
        // A line from x 100 to 300 that is 20 high accepts x from 80 to 320.
        if (x < line.left() - line.height() || x > line.right() + line.height())
            continue;
        const double distance = std::abs(line.center().y() - y);
        if (distance < bestDistance) {
            best = &line;
            bestDistance = distance;
        }
    }
    if (!best)
        return {};
    return { { QStringLiteral("x"), best->x() }, { QStringLiteral("y"), best->y() },
             { QStringLiteral("width"), best->width() }, { QStringLiteral("height"), best->height() } };
}

void TextLineStandIn::setLines(int frame, const QVariantList& lines)
{
    QList<QRectF> rects;
    for (const QVariant& line : lines)
        rects.append(line.toRectF());
    m_lines.insert(frame, rects);
}

void TextLineStandIn::completeDetection()
{
    if (m_running < 0)
        return;
    const int frame = m_running;
    // A frame with no lines set gets an empty entry, which still counts as a result.
    m_results.insert(frame, m_lines.value(frame));
    // Cleared before the signals, so a slot may start the next detection.
    m_running = -1;
    emit detectingChanged();
    emit detectionCompleted(frame, int(m_results.value(frame).size()));
}

void TextLineStandIn::reset()
{
    m_available = true;
    m_running = -1;
    m_requests.clear();
    m_lines.clear();
    m_results.clear();
    emit availableChanged();
    emit detectingChanged();
}
