/*
 * Takes a screenshot on a pool thread and publishes an accepted one through the image provider. A
 * grab goes from startGrab to grabFinished and leaves the state at Live; the screen counts as
 * frozen only once apply is called with an image. Two guards handle outdated grabs: the generation
 * number drops a late result on the object's thread, and the shared cancel flag lets the worker
 * stop early.
 */
#include "capturefreeze.h"

#include "captureimageprovider.h"
#include "crossplatformmanager.h"
#include "logger.h"

#include <QCursor>
#include <QDateTime>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QWindow>
#include <QtConcurrent>

namespace {

const QString kCategory = QStringLiteral("CaptureModel");
const QString kFrozenKey = QStringLiteral("frozen");

// Runs on a worker thread with copies only: the shadow-inclusive composite first, then the engine's
// fresh screenshot, then a plain area grab; the overlay window is always left out.
QImage grabFrozenScreen(CrossPlatformManager* facade, const QRect& rect, bool withShadows, QWindow* overlay,
                        const QFuture<QImage>& previousGrab, const QFuture<void>& backgroundTail,
                        const std::shared_ptr<std::atomic<bool>>& cancel)
{
    // waitForFinished is not const, hence the copy; it shares the original's state. An empty
    // future counts as finished and does not block.
    QFuture<QImage>(previousGrab).waitForFinished();
    if (!backgroundTail.isFinished())
        QFuture<void>(backgroundTail).waitForFinished();
    // Tested after the waits, so a grab abandoned while it queued takes no screenshot.
    if (*cancel)
        return QImage();
    if (withShadows) {
        const QImage shadowed = facade->captureArea(rect, true, overlay);
        if (!shadowed.isNull())
            return shadowed;
        KLOG_WARN(kCategory, QStringLiteral("freeze(): the composited grab with window shadows failed — falling back to the stream frame (no shadows)"));
    }
    const QImage frame = facade->captureFrameImage();
    if (!frame.isNull())
        return frame;
    return *cancel ? QImage() : facade->captureArea(rect, false, overlay);
}

}

CaptureFreeze::CaptureFreeze(QObject* parent)
    : QObject(parent)
{
}

CaptureFreeze::~CaptureFreeze()
{
    // The worker shares ownership of the flag, so it can still read it after this object is gone.
    if (m_cancel)
        *m_cancel = true;
    if (m_state != State::Live && m_imageProvider)
        m_imageProvider->removeScreenshot(kFrozenKey);
}

QString CaptureFreeze::frozenFrameUrl() const
{
    // The provider cuts the id at '?', so frozen?3 still finds the key frozen, while the new
    // number makes the address differ from the last one.
    return frozen() ? QStringLiteral("image://capture/frozen?%1").arg(m_version) : QString();
}

bool CaptureFreeze::hasUsableFrame() const
{
    return frozen() && m_frame.size.width() >= 0 && m_frame.size.height() >= 0 && m_frame.diskIndex >= 0;
}

void CaptureFreeze::startGrab(CrossPlatformManager* facade, const QRect& rect, bool withShadows, QWindow* overlay,
                              const QFuture<void>& backgroundTail)
{
    // Read now and not when the grab ends, so the position belongs to the moment of the request.
    const QPoint cursor = QCursor::pos();
    // The index is used up even if the grab is abandoned: 1000000001, then 1000000002, with gaps
    // allowed.
    const int diskIndex = nextDiskIndex();
    const QFuture<QImage> previousGrab = m_grabFuture;
    setState(State::Grabbing);
    const quint64 generation = ++m_generation;
    // Each grab gets its own flag; setting a shared one back to false would revive an abandoned
    // grab that still runs.
    m_cancel = std::make_shared<std::atomic<bool>>(false);

    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, generation, cursor, diskIndex] {
        watcher->deleteLater();
        // A newer grab or an abandon has moved the number on, and the state is then no longer this
        // grab's to change.
        if (m_generation != generation)
            return;
        // Must come before the signal: a slot that calls apply would otherwise have its frozen
        // state overwritten by Live.
        setState(State::Live);
        emit grabFinished(watcher->future().result(), cursor, diskIndex);
    });
    // The worker uses facade and overlay as raw pointers, so both must outlive the grab.
    m_grabFuture = QtConcurrent::run(QThreadPool::globalInstance(), grabFrozenScreen, facade, rect, withShadows, overlay,
                                     previousGrab, backgroundTail, m_cancel);
    watcher->setFuture(m_grabFuture);
}

void CaptureFreeze::abandonGrab()
{
    // The future stays in m_grabFuture, so the next startGrab still waits for this worker to end.
    ++m_generation;
    if (m_cancel)
        *m_cancel = true;
}

QFuture<QImage> CaptureFreeze::takeGrabFuture()
{
    return std::exchange(m_grabFuture, QFuture<QImage>());
}

void CaptureFreeze::apply(const QImage& image, const QPoint& cursorPosition, int diskIndex, bool beforeSession)
{
    m_image = image;
    m_frame = FrameData();
    m_frame.size = image.size();
    m_frame.timestamp = QDateTime::currentMSecsSinceEpoch();
    m_frame.inputEvent.mousePosition = cursorPosition;
    m_frame.diskIndex = diskIndex;
    // Stored before frozenChanged goes out, so a request made in answer to the signal finds the
    // new pixels.
    if (m_imageProvider)
        m_imageProvider->setScreenshot(image, kFrozenKey);
    ++m_version;
    const bool wasGrabbing = grabbing();
    m_state = beforeSession ? State::FrozenBeforeSession : State::Frozen;
    if (wasGrabbing)
        emit grabbingChanged();
    // A new snapshot has a new address even when the screen was frozen already.
    emit frozenChanged();
}

bool CaptureFreeze::keepForSession()
{
    if (m_state != State::FrozenBeforeSession)
        return false;
    // Both states count as frozen, so no signal is due.
    m_state = State::Frozen;
    return true;
}

void CaptureFreeze::clear()
{
    abandonGrab();
    m_frame = FrameData();
    m_image = QImage();
    if (m_imageProvider)
        m_imageProvider->removeScreenshot(kFrozenKey);
    setState(State::Live);
}

void CaptureFreeze::setState(State state)
{
    if (state == m_state)
        return;
    const bool wasFrozen = frozen();
    const bool wasGrabbing = grabbing();
    m_state = state;
    if (wasGrabbing != grabbing())
        emit grabbingChanged();
    if (wasFrozen != frozen())
        emit frozenChanged();
}
