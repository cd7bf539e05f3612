/*
 * Runs one palette extraction at a time and settles which frame it belongs to. schedule() asks the
 * two callbacks for the shown frame and its source and starts a job on the global pool. The
 * watcher brings the result to onExtracted(), which stores it and calls schedule() again if
 * another frame was asked for meanwhile.
 */
#include "capturepalette.h"

#include "harmonizedpalette.h"

#include <QThreadPool>
#include <QtConcurrent>

#include <new>

CapturePalette::CapturePalette(CurrentFrame currentFrame, SourceOf sourceOf, QObject* parent)
    : QObject(parent)
    , m_currentFrame(std::move(currentFrame))
    , m_sourceOf(std::move(sourceOf))
    , m_watcher(new QFutureWatcher<QVariantList>(this))
{
    connect(m_watcher, &QFutureWatcherBase::finished, this, &CapturePalette::onExtracted);
}

CapturePalette::~CapturePalette() = default;

void CapturePalette::schedule()
{
    const int frame = m_currentFrame();
    if (frame < 0)
        return;
    if (m_frameIndex == frame && (m_watcher->isRunning() || m_valid))
        return;
    if (m_watcher->isRunning()) {
        m_requestedFrame = frame;
        return;
    }

    m_frameIndex = frame;
    m_requestedFrame = -1;
    const Source source = m_sourceOf(frame);
    if (source.path.isEmpty())
        return;
    // A frame too large to decode gives no palette; nothing may escape the pool job.
    m_watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), [source] {
        try {
            return HarmonizedPalette::extractFromFile(source.path, source.mask, source.size);
        } catch (const std::bad_alloc&) {
            return QVariantList();
        }
    }));
}

void CapturePalette::invalidate()
{
    m_frameIndex = -1;
    m_valid = false;
}

void CapturePalette::onExtracted()
{
    const QVariantList palette = m_watcher->result();
    if (!palette.isEmpty()) {
        m_palette = palette;
        m_valid = true;
        emit paletteChanged();
    }
    // The remembered index only says that something changed: schedule() asks for the shown frame
    // afresh, and -1 keeps it from taking that frame as done.
    if (m_requestedFrame >= 0 && m_requestedFrame != m_frameIndex) {
        m_frameIndex = -1;
        schedule();
    }
}
