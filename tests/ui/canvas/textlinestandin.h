#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QVariantList>
#include <QVariantMap>

// Plays the per-frame text line cache for the highlighter's snap: a test sets the lines a frame's
// detection will find, and the detection completes only when the test says so.
class TextLineStandIn : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool available MEMBER m_available NOTIFY availableChanged)
    Q_PROPERTY(bool detecting READ isDetecting NOTIFY detectingChanged)
    Q_PROPERTY(QVariantList detectionRequests READ detectionRequests NOTIFY detectingChanged)

public:
    using QObject::QObject;

    bool isDetecting() const { return m_running >= 0; }
    QVariantList detectionRequests() const { return m_requests; }

    Q_INVOKABLE void detectForFrame(int frame, QObject* captureModel);
    Q_INVOKABLE bool hasResults(int frame) const { return m_results.contains(frame); }
    // The line whose span, widened by its height on each side, holds x, with its centre nearest to y and
    // closer than the threshold.
    Q_INVOKABLE QVariantMap findNearestLine(int frame, double x, double y, double threshold) const;

    // Lines the detection of a frame will find, as rects.
    Q_INVOKABLE void setLines(int frame, const QVariantList& lines);
    // Ends the running detection with the lines set for its frame.
    Q_INVOKABLE void completeDetection();
    Q_INVOKABLE void reset();

signals:
    void availableChanged();
    void detectingChanged();
    void detectionCompleted(int frame, int count);

private:
    bool m_available = true;
    int m_running = -1;
    QVariantList m_requests;
    QHash<int, QList<QRectF>> m_lines;
    QHash<int, QList<QRectF>> m_results;
};
