/*
 * Steps through the recorded frames and keeps the image provider supplied with the current one.
 * setCurrentFrame() publishes an image the provider already holds, or has triggerAsyncLoad() read
 * the file on a pool thread. At most one load is tracked as pending, and a shared generation
 * counter tells whether its result is still wanted. The provider id and the signal that the URL
 * has changed are updated together, after the image is in place.
 */
#include "capturemodel.h"

#include "captureimageprovider.h"
#include "logger.h"

#include <QFutureWatcher>
#include <QThreadPool>
#include <QUrl>
#include <QtConcurrent>

#include <algorithm>

namespace {

const QString kCategory = QStringLiteral("CaptureModel");

// What one frame load hands back to the GUI thread.
struct FrameLoad
{
    // Set when the job gave up before reading, so the image is null without there having been an
    // error.
    bool stale = false;
    // The counter value at the start of the load, compared again on arrival.
    int generation = 0;
    QImage image;
    QString id;
};

}

// The capture id keeps equal frame numbers from different captures apart in the provider.
QString CaptureModel::frameId(int index) const
{
    return QStringLiteral("%1_%2").arg(m_captureId.toString(QUuid::WithoutBraces)).arg(index);
}

QString CaptureModel::imageProviderUrl() const
{
    if (m_frames.isEmpty())
        return QString();
    // The version after the question mark changes the URL without changing the frame id, which
    // makes QML fetch an image it would otherwise take from its cache.
    return QStringLiteral("image://capture/%1?%2").arg(frameId(m_currentFrameIndex)).arg(m_imageVersion);
}

QString CaptureModel::blurImageProviderUrl() const
{
    if (m_frames.isEmpty())
        return QString();
    return QStringLiteral("image://capture/%1_blur?%2").arg(frameId(m_currentFrameIndex)).arg(m_imageVersion);
}

// Stays false until finalization is over, because the frame list may still be collapsed to fewer
// frames.
bool CaptureModel::hasMultipleFrames() const
{
    return m_frames.size() >= 2 && !m_finalization->pending();
}

// The largest width over all frames, found apart from the height. Frames of 800x600 and 640x900
// give 800 here and 900 from mediaHeight(), a size that no single frame has.
int CaptureModel::mediaWidth() const
{
    int width = 0;
    for (const FrameData& frame : m_frames)
        width = std::max(width, frame.size.width());
    return width;
}

int CaptureModel::mediaHeight() const
{
    int height = 0;
    for (const FrameData& frame : m_frames)
        height = std::max(height, frame.size.height());
    return height;
}

// Looks at the first frame alone and takes 0,0 to mean that no position was recorded.
bool CaptureModel::hasMouseData() const
{
    return !m_frames.isEmpty() && m_frames.first().inputEvent.mousePosition != QPoint(0, 0);
}

void CaptureModel::setImageProvider(CaptureImageProvider* provider)
{
    if (provider == m_imageProvider)
        return;
    m_imageProvider = provider;
    // Passed on before the early return below, so the freeze state also learns of a null provider
    // or of one set before there are frames.
    m_freeze->setImageProvider(provider);
    if (!provider || m_currentFrameIndex < 0 || m_currentFrameIndex >= m_frames.size()
        || !m_frames.at(m_currentFrameIndex).isValid())
        return;
    const QString id = frameId(m_currentFrameIndex);
    provider->setScreenshot(loadFrameImage(m_currentFrameIndex), id);
    m_imageProviderId = id;
    emit imageProviderUrlChanged();
    KLOG_DEBUG(kCategory, QStringLiteral("setImageProvider: Populated current frame %1 into new provider").arg(m_currentFrameIndex));
}

// The image for this id must already be in the provider. The previous image is removed unless it
// has the same id, which would delete the very picture being published.
void CaptureModel::publishHeldFrame(const QString& id)
{
    if (!m_imageProviderId.isEmpty() && m_imageProviderId != id)
        m_imageProvider->removeScreenshot(m_imageProviderId);
    m_imageProviderId = id;
    emit imageProviderUrlChanged();
}

void CaptureModel::setCurrentFrame(int frameIndex)
{
    if (frameIndex < 0 || frameIndex >= m_frames.size())
        return;
    m_confirmFrameCache = QImage();
    if (frameIndex == m_currentFrameIndex)
        return;

    m_currentFrameIndex = frameIndex;
    emit currentFrameChanged();
    if (m_imageProvider) {
        const QString id = frameId(frameIndex);
        if (m_imageProvider->hasScreenshot(id)) {
            publishHeldFrame(id);
            return;
        }
        // Outdates a load already under way. If frames 4, 5 and 6 are chosen quickly and none is
        // held, the load for 4 starts with generation 1 and the counter reaches 3; when that load
        // returns, the next one goes straight to frame 6.
        ++*m_frameLoadGeneration;
        if (!m_frameLoadPending)
            triggerAsyncLoad();
    }
    KLOG_DEBUG(kCategory, QStringLiteral("Changed to frame %1 of %2").arg(frameIndex + 1).arg(m_frames.size()));
}

void CaptureModel::nextFrame()
{
    if (!m_frames.isEmpty() && m_currentFrameIndex + 1 < m_frames.size())
        setCurrentFrame(m_currentFrameIndex + 1);
}

void CaptureModel::previousFrame()
{
    if (!m_frames.isEmpty() && m_currentFrameIndex - 1 >= 0)
        setCurrentFrame(m_currentFrameIndex - 1);
}

// Takes the frame that is current at the time of the call, so a repeat after an outdated load
// needs no arguments.
void CaptureModel::triggerAsyncLoad()
{
    if (!m_imageProvider || m_frames.isEmpty())
        return;
    const QString id = frameId(m_currentFrameIndex);
    if (m_imageProvider->hasScreenshot(id)) {
        publishHeldFrame(id);
        return;
    }

    // The job gets the file and size here, so it never reads the frame list the GUI thread may change.
    const int generation = m_frameLoadGeneration->load();
    const QString path = resolveFramePath(m_currentFrameIndex);
    const QSize size = m_frames.at(m_currentFrameIndex).size;
    m_frameLoadPending = true;

    auto* watcher = new QFutureWatcher<FrameLoad>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const FrameLoad load = watcher->result();
        watcher->deleteLater();
        // Cleared before the branches below, as triggerAsyncLoad() sets it again when it starts
        // another job.
        m_frameLoadPending = false;
        if (load.stale) {
            triggerAsyncLoad();
            return;
        }
        // The counter may have moved on while the file was being read, so it is checked a second
        // time. A null image of the current generation is not retried, which keeps an unreadable
        // file from being loaded in a loop.
        if (!load.image.isNull() && load.generation == m_frameLoadGeneration->load()) {
            if (!m_imageProviderId.isEmpty())
                m_imageProvider->removeScreenshot(m_imageProviderId);
            m_imageProvider->setScreenshot(load.image, load.id);
            m_imageProviderId = load.id;
            emit imageProviderUrlChanged();
        } else if (load.generation != m_frameLoadGeneration->load()) {
            triggerAsyncLoad();
        }
    });
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(),
                                         [current = m_frameLoadGeneration, generation, path, size, id] {
        FrameLoad load;
        load.generation = generation;
        load.id = id;
        // A newer frame change makes this load pointless before it reads anything.
        if (current->load() != generation) {
            load.stale = true;
            return load;
        }
        load.image = path.isEmpty() ? QImage() : CaptureStorage::readFrame(path, size);
        return load;
    }));
}

// Reads the frame through loadFrame() and not from the provider, so it works without one. An index
// out of range or an invalid frame gives a null image.
QImage CaptureModel::getCurrentFrameImage() const
{
    if (m_currentFrameIndex < 0 || m_currentFrameIndex >= m_frames.size() || !m_frames.at(m_currentFrameIndex).isValid())
        return QImage();
    return loadFrame(m_currentFrameIndex).toImage();
}

// An empty path gives an empty string, not a file URL that points nowhere.
QString CaptureModel::frameFileUrl(int frameIndex) const
{
    const QString path = resolveFramePath(frameIndex);
    return path.isEmpty() ? QString() : QUrl::fromLocalFile(path).toString();
}

void CaptureModel::clear()
{
    m_frameLoadPending = false;
    m_confirmFrameCache = QImage();
    // Taken before the record is reset, so that the log line tells how many frames were there.
    const qsizetype count = m_frames.size();
    resetCaptureRecord();
    emit screenshotChanged();
    emit frameCountChanged();
    emit currentFrameChanged();
    KLOG_INFO(kCategory, QStringLiteral("Cleared %1 frames").arg(count));
}

void CaptureModel::onFramesCaptured(int count)
{
    KLOG_INFO(kCategory, QStringLiteral("Async capture completed with %1 frames").arg(count));
}
