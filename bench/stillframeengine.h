#pragma once

#include "null/nullcaptureengine.h"

#include <QImage>
#include <QMutex>
#include <QMutexLocker>

// A capture engine whose screen never changes: every frame grab returns one image, which then stays
// the latest frame until the cache is invalidated.
class StillFrameEngine : public NullCaptureEngine
{
public:
    explicit StillFrameEngine(const QImage& frame)
        : NullCaptureEngine(QStringLiteral("benchmark"))
        , m_frame(frame)
    {
    }

    QImage captureFrameImage() override
    {
        QMutexLocker locker(&m_mutex);
        m_latestFrame = m_frame;
        return m_frame;
    }

    QImage getLatestFrame() override
    {
        QMutexLocker locker(&m_mutex);
        return m_latestFrame;
    }

    void invalidateCachedFrame() override
    {
        QMutexLocker locker(&m_mutex);
        m_latestFrame = QImage();
    }

private:
    QMutex m_mutex;
    const QImage m_frame;
    QImage m_latestFrame;
};
