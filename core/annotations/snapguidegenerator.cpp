/*
 * Turns an image into edge strengths, looks in each column and row for a long enough run of strong
 * pixels, and merges neighbouring hits into single guide positions. The synchronous and the
 * asynchronous entry points share generate(), which stores its result in a cache keyed by frame
 * index, from which the getters read. The mutex guards the cache and its order list, since a pool
 * thread writes them while other threads may read. The parameters have no lock: the worker is
 * handed a copy. A new asynchronous request first ends the one before it, so these requests never
 * overlap.
 */
#include "snapguidegenerator.h"

#include "edgedetection.h"
#include "logger.h"

#include <QtConcurrent>

#include <algorithm>

namespace {

const QString kCategory = QStringLiteral("SnapGuideGenerator");

}

SnapGuideGenerator::SnapGuideGenerator(QObject* parent)
    : QObject(parent)
{
}

SnapGuideGenerator::~SnapGuideGenerator()
{
    // The worker uses this object's cache and mutex, so it must have ended before the members are
    // destroyed.
    stopRunningGeneration();
}

// Like the other setters, leaves cached guides as they are; the new value counts from the next
// generation on.
void SnapGuideGenerator::setEdgeThreshold(int threshold)
{
    if (threshold == m_parameters.edgeThreshold)
        return;
    m_parameters.edgeThreshold = threshold;
    emit edgeThresholdChanged();
}

void SnapGuideGenerator::setMinLineLength(int length)
{
    if (length == m_parameters.minLineLength)
        return;
    m_parameters.minLineLength = length;
    emit minLineLengthChanged();
}

void SnapGuideGenerator::setClusterDistance(int distance)
{
    if (distance == m_parameters.clusterDistance)
        return;
    m_parameters.clusterDistance = distance;
    emit clusterDistanceChanged();
}

// Does all the work on the calling thread: the cache is filled on return, and guidesGenerated is
// not emitted.
void SnapGuideGenerator::generateFromImage(const QImage& image, int frameIndex)
{
    if (image.isNull()) {
        KLOG_WARN(kCategory, QStringLiteral("Cannot generate guides from null image"));
        return;
    }
    generate(image, frameIndex, m_parameters);
}

void SnapGuideGenerator::generateFromImageAsync(const QImage& image, int frameIndex)
{
    if (image.isNull()) {
        KLOG_WARN(kCategory, QStringLiteral("Cannot generate guides from null image"));
        return;
    }
    KLOG_DEBUG(kCategory, QStringLiteral("Starting async snap guide generation for frame %1 (%2x%3)")
                              .arg(frameIndex)
                              .arg(image.width())
                              .arg(image.height()));
    // May block the caller until a generation that has already started is through.
    stopRunningGeneration();
    if (!m_watcher)
        m_watcher = new QFutureWatcher<void>(this);
    // The previous connection captured an older frame index and would report that frame again when
    // this run finishes.
    disconnect(m_watcher, &QFutureWatcher<void>::finished, nullptr, nullptr);
    connect(m_watcher, &QFutureWatcher<void>::finished, this, [this, frameIndex] {
        KLOG_INFO(kCategory, QStringLiteral("Async snap guide generation completed for frame %1").arg(frameIndex));
        emit guidesGenerated(frameIndex);
    });
    // The worker gets its own copy of the parameters: the setters run on this thread meanwhile.
    const Parameters parameters = m_parameters;
    // Set after the connection is made, so that even a very short run is reported. The lambda's
    // QImage shares the pixels and keeps them alive for the worker.
    m_watcher->setFuture(QtConcurrent::run(
        [this, image, frameIndex, parameters] { generate(image, frameIndex, parameters); }));
}

// A frame that is not cached gives an empty list, just as one without guides does; hasGuides tells
// them apart.
QList<int> SnapGuideGenerator::verticalGuides(int frameIndex) const
{
    return cachedGuides(frameIndex).vertical;
}

QList<int> SnapGuideGenerator::horizontalGuides(int frameIndex) const
{
    return cachedGuides(frameIndex).horizontal;
}

bool SnapGuideGenerator::hasGuides(int frameIndex) const
{
    const QMutexLocker locker(&m_cacheMutex);
    return m_cache.contains(frameIndex);
}

void SnapGuideGenerator::clearGuides(int frameIndex)
{
    const QMutexLocker locker(&m_cacheMutex);
    if (frameIndex < 0) {
        m_cache.clear();
        m_cacheOrder.clear();
        KLOG_DEBUG(kCategory, QStringLiteral("Cleared all cached guides"));
        return;
    }
    m_cache.remove(frameIndex);
    m_cacheOrder.removeOne(frameIndex);
    KLOG_DEBUG(kCategory, QStringLiteral("Cleared guides for frame %1").arg(frameIndex));
}

void SnapGuideGenerator::cancelGeneration()
{
    if (m_watcher && m_watcher->isRunning())
        KLOG_DEBUG(kCategory, QStringLiteral("Cancelling pending async generation"));
    stopRunningGeneration();
}

// Cancelling only helps while the task waits for a thread. Once started, generate() runs to its
// end and stores its guides, and the wait lasts that long.
void SnapGuideGenerator::stopRunningGeneration()
{
    if (!m_watcher || !m_watcher->isRunning())
        return;
    m_watcher->cancel();
    m_watcher->waitForFinished();
}

// Uses nothing but its arguments, so it can run on any thread.
FrameGuides SnapGuideGenerator::computeGuides(const QImage& image, const Parameters& parameters)
{
    const QImage edges = EdgeDetection::sobel(EdgeDetection::toGrayscale(image));
    return {extractLines(edges, true, parameters), extractLines(edges, false, parameters)};
}

QList<int> SnapGuideGenerator::extractLines(const QImage& edgeImage, bool vertical, const Parameters& parameters)
{
    // The scan below reads one byte per pixel.
    const QImage edges = EdgeDetection::toGrayscale(edgeImage);
    const int lineCount = vertical ? edges.width() : edges.height();
    const int lineLength = vertical ? edges.height() : edges.width();
    QList<const uchar*> rows(edges.height());
    for (int y = 0; y < edges.height(); ++y)
        rows[y] = edges.constScanLine(y);

    QList<int> positions;
    for (int line = 0; line < lineCount; ++line) {
        int run = 0;
        bool qualifies = false;
        // Runs are judged where they end: at a weak pixel here, or at the image border after the
        // loop. With a minimum of 100, a column with 60 strong pixels, a gap and 100 more down to
        // the border fails at the gap and qualifies after the loop.
        for (int i = 0; i < lineLength && !qualifies; ++i) {
            const int strength = vertical ? rows[i][line] : rows[line][i];
            if (strength >= parameters.edgeThreshold) {
                ++run;
            } else {
                qualifies = run >= parameters.minLineLength;
                run = 0;
            }
        }
        if (qualifies || run >= parameters.minLineLength)
            positions.append(line);
    }
    return clusterPositions(positions, parameters.clusterDistance);
}

// Compares each position with its neighbour, not with the start of the cluster, so chains can grow
// wider than the distance. With a distance of 5, the positions 10, 14, 18 and 40 give 14 and 40,
// although 10 and 18 are 8 apart.
QList<int> SnapGuideGenerator::clusterPositions(QList<int> positions, int clusterDistance)
{
    if (positions.isEmpty())
        return {};
    std::sort(positions.begin(), positions.end());
    QList<int> means;
    // 64 bits keep the sum of many positions from overflowing.
    qint64 sum = positions.first();
    qint64 count = 1;
    for (qsizetype i = 1; i < positions.size(); ++i) {
        if (qint64(positions[i]) - positions[i - 1] > clusterDistance) {
            means.append(int(sum / count));
            // The position that opened the gap is added right below, so count is at least 1 at
            // every division.
            sum = 0;
            count = 0;
        }
        sum += positions[i];
        ++count;
    }
    // The last cluster has no gap after it to close it in the loop.
    means.append(int(sum / count));
    return means;
}

void SnapGuideGenerator::generate(const QImage& image, int frameIndex, const Parameters& parameters)
{
    KLOG_DEBUG(kCategory, QStringLiteral("Generating snap guides for frame %1 (%2x%3)")
                              .arg(frameIndex)
                              .arg(image.width())
                              .arg(image.height()));
    // Computed before the lock is taken, so readers of the cache don't wait for the image scan.
    const FrameGuides guides = computeGuides(image, parameters);
    storeGuides(frameIndex, guides);
    KLOG_INFO(kCategory, QStringLiteral("Generated %1 vertical and %2 horizontal guides for frame %3")
                             .arg(guides.vertical.size())
                             .arg(guides.horizontal.size())
                             .arg(frameIndex));
}

void SnapGuideGenerator::storeGuides(int frameIndex, const FrameGuides& guides)
{
    const QMutexLocker locker(&m_cacheMutex);
    // Removing the index first moves a regenerated frame to the end and keeps it in the list once;
    // storing a 257th frame then drops the one at the front.
    m_cacheOrder.removeOne(frameIndex);
    m_cacheOrder.append(frameIndex);
    m_cache.insert(frameIndex, guides);
    while (m_cacheOrder.size() > MaxCachedFrames)
        m_cache.remove(m_cacheOrder.takeFirst());
}

FrameGuides SnapGuideGenerator::cachedGuides(int frameIndex) const
{
    const QMutexLocker locker(&m_cacheMutex);
    // Returns a copy made under the lock, which the caller can use after a worker has replaced the
    // entry.
    return m_cache.value(frameIndex);
}
