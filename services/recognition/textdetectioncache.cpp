/*
 * Finds the text lines of one frame at a time on a worker thread and answers position queries from
 * what was found. detectForFrame() either replies from the hash or hands the frame's path and size
 * to QtConcurrent; the watcher then calls onDetectionFinished(), which stores the lines and emits
 * the result. m_detecting blocks a second run, and m_pendingFrame ties the running one to its
 * frame. The queries read only the hash and start nothing.
 */
#include "textdetectioncache.h"

#include "capturemodel.h"
#include "capturestorage.h"
#include "crossplatformmanager.h"
#include "logger.h"

#include <QtConcurrent>

#include <cmath>

namespace {
const QString kCategory = QStringLiteral("TextDetectionCache");
}

TextDetectionCache::TextDetectionCache(CrossPlatformManager* platform, QObject* parent)
    : QObject(parent)
    , m_platform(platform)
{
    connect(&m_watcher, &QFutureWatcherBase::finished, this, [this] { onDetectionFinished(); });
}

TextDetectionCache::~TextDetectionCache()
{
    if (m_watcher.isRunning())
        m_watcher.waitForFinished();
}

bool TextDetectionCache::isDetecting() const
{
    return m_detecting;
}

bool TextDetectionCache::isAvailable() const
{
    return m_platform && m_platform->isTextDetectionAvailable();
}

void TextDetectionCache::detectForFrame(int frameIndex, CaptureModel* captureModel)
{
    if (!captureModel || !isAvailable())
        return;
    // The cache is asked before the busy test: a cached frame answers even while another is detected.
    const auto cached = m_linesByFrame.constFind(frameIndex);
    if (cached != m_linesByFrame.constEnd()) {
        emit detectionCompleted(frameIndex, int(cached->size()));
        return;
    }
    if (m_detecting)
        return;
    // Path and size are read here, on the caller's thread, so the worker never touches the model.
    const QString path = captureModel->resolveFramePath(frameIndex);
    if (path.isEmpty())
        return;
    // (-1, -1) for an index outside the frames: the file is then read at its own size.
    const QSize size = captureModel->frameCanvasSize(frameIndex);

    m_detecting = true;
    m_pendingFrame = frameIndex;
    emit detectingChanged();

    CrossPlatformManager* platform = m_platform;
    m_watcher.setFuture(QtConcurrent::run([platform, path, size] {
        const QImage image = CaptureStorage::readFrame(path, size);
        // An unreadable image is stored as a frame with no lines, so it is not tried again until
        // clear().
        return image.isNull() ? QList<TextLineRegion>() : platform->detectTextLines(image, false);
    }));
}

void TextDetectionCache::onDetectionFinished()
{
    // result() needs a stored result, which a task ended by an exception does not leave.
    const QList<TextLineRegion> lines =
        m_watcher.future().resultCount() > 0 ? m_watcher.result() : QList<TextLineRegion>();
    // The frame is copied and the state reset before the signal: a listener may start the next
    // detection from detectingChanged, which sets m_pendingFrame anew.
    const int frameIndex = m_pendingFrame;
    m_detecting = false;
    m_pendingFrame = -1;
    emit detectingChanged();
    if (frameIndex < 0)
        return;
    m_linesByFrame.insert(frameIndex, lines);
    KLOG_INFO(kCategory, QStringLiteral("Detection complete for frame %1: %2 text lines").arg(frameIndex).arg(lines.size()));
    emit detectionCompleted(frameIndex, int(lines.size()));
}

bool TextDetectionCache::hasResults(int frameIndex) const
{
    return m_linesByFrame.contains(frameIndex);
}

QVariantMap TextDetectionCache::findNearestLine(int frameIndex, double x, double y, double threshold) const
{
    const auto cached = m_linesByFrame.constFind(frameIndex);
    if (cached == m_linesByFrame.constEnd())
        return {};
    // Starting at the threshold makes it an exclusive limit; of two lines equally near, the
    // earlier stays.
    double bestDistance = threshold;
    const TextLineRegion* nearest = nullptr;
    for (const TextLineRegion& line : *cached) {
        const QRectF& rect = line.rect;
        // A line from x 100 to 300 and 20 high takes x from 80 to 320.
        if (rect.left() - rect.height() > x || rect.right() + rect.height() < x)
            continue;
        const double distance = std::abs(y - (rect.top() + rect.height() / 2.0));
        if (distance < bestDistance) {
            bestDistance = distance;
            nearest = &line;
        }
    }
    return nearest ? regionMap(*nearest) : QVariantMap();
}

QVariantList TextDetectionCache::getRegions(int frameIndex) const
{
    QVariantList regions;
    const auto cached = m_linesByFrame.constFind(frameIndex);
    if (cached == m_linesByFrame.constEnd())
        return regions;
    regions.reserve(cached->size());
    for (const TextLineRegion& line : *cached)
        regions.append(regionMap(line));
    return regions;
}

void TextDetectionCache::clear()
{
    m_linesByFrame.clear();
    // m_detecting stays set while a task runs on, so uncached requests are still turned away until
    // it ends.
    m_pendingFrame = -1;
}

QVariantMap TextDetectionCache::regionMap(const TextLineRegion& line)
{
    return {{QStringLiteral("x"), line.rect.x()},
            {QStringLiteral("y"), line.rect.y()},
            {QStringLiteral("width"), line.rect.width()},
            {QStringLiteral("height"), line.rect.height()}};
}
