/*
 * Grabs a screen region on a timer and stitches the grabs into one tall image while the user
 * scrolls. Each tick lends the stitcher to a worker thread; the result comes back on the session's
 * thread, where it updates the preview, the feedback and the check for a sticky header. One tick
 * is under way at a time, and a generation number ties its result to the session that began it. A
 * session ends by handing the image to the document's capture model or by being cancelled, and
 * both leave it ready for another start.
 */
#include "scrollsession.h"

#include "capturelifecycle.h"
#include "capturemodel.h"
#include "crossplatformmanager.h"
#include "gpuinfo.h"
#include "logger.h"
#include "scrollpreviewimageprovider.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtConcurrent/QtConcurrentRun>

namespace {

const QString kCategory = QStringLiteral("ScrollSession");
// A strip that differs by at most this mean grey level counts as unchanged.
constexpr double kStaticStripMaxDiff = 2.0;
// Passed to the comparison as its column step, to spare work on wide strips.
constexpr int kStaticStripColumnStride = 4;
// The third consecutive matching strip marks a sticky header.
constexpr int kStaticMatchesNeeded = 3;

// A negative measure is printed as a dash, the same way recalcFeedback's -1 for an empty list
// comes out.
QString twoDecimalsOrDash(double value)
{
    return value < 0.0 ? QStringLiteral("-") : QString::number(value, 'f', 2);
}

// An index outside the list falls back to the primary screen, and 1.0 serves when there is no
// screen at all.
double screenPixelRatio(int screenIndex)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screenIndex >= 0 && screenIndex < screens.size())
        return screens.at(screenIndex)->devicePixelRatio();
    if (QScreen* primary = QGuiApplication::primaryScreen())
        return primary->devicePixelRatio();
    return 1.0;
}

// Counts back from the newest attempt until the result differs: Appended, NoScroll, NoScroll gives
// 2 for NoScroll and 0 for Appended.
int trailingRun(const QList<ScrollSession::AttemptRecord>& attempts, Stitcher::AppendResult result)
{
    int run = 0;
    for (auto it = attempts.crbegin(); it != attempts.crend() && it->result == result; ++it)
        ++run;
    return run;
}

}

// One tick's grab and stitch, done on the worker: the stitcher travels with it and comes back.
struct ScrollSession::TickWork
{
    // The session this tick belongs to; takeTickResult drops the work when the session has moved
    // on.
    quint64 generation = 0;
    Stitcher stitcher;
    bool grabbed = false;
    Stitcher::AppendResult result = Stitcher::NoMatch;
    // The grab's top rows in grey, for the sticky-header check of a stitched frame.
    QImage topStrip;

    // Runs on the worker and touches nothing of the session but the facade. A null grab leaves
    // grabbed false, and the stitcher goes back as it came.
    void run(CrossPlatformManager* platformManager, const QRect& region)
    {
        const QImage grab = platformManager->captureArea(region, false, nullptr);
        if (grab.isNull())
            return;
        grabbed = true;
        result = stitcher.appendFrame(grab);
        // A grab lower than the strip gives a shorter one. Only the strip is copied, so the full
        // grab need not travel back.
        const int rows = qMin(grab.height(), kStaticStripRows);
        if ((result == Stitcher::Seeded || result == Stitcher::Appended) && rows > 0)
            topStrip = grab.copy(0, 0, grab.width(), rows).convertToFormat(QImage::Format_Grayscale8);
    }
};

ScrollSession::ScrollSession(CrossPlatformManager* platformManager, ScrollPreviewImageProvider* previewProvider,
                             QObject* parent)
    : QObject(parent)
    , m_platformManager(platformManager)
    , m_previewProvider(previewProvider)
{
    m_tickTimer.setInterval(kTickIntervalMs);
    m_tickTimer.setTimerType(Qt::CoarseTimer);
    connect(&m_tickTimer, &QTimer::timeout, this, &ScrollSession::tick);
    // A single worker thread, so two grabs never run at once through this pool.
    m_tickPool.setMaxThreadCount(1);
    connect(&m_tickWatcher, &QFutureWatcherBase::finished, this, &ScrollSession::takeTickResult);
}

ScrollSession::~ScrollSession()
{
    // The work uses the facade, which may go right after the session.
    m_tickWatcher.waitForFinished();
    // The timer is stopped directly and not through stopTimer, so no signal is sent from a session
    // being destroyed.
    if (m_tickTimer.isActive())
        m_tickTimer.stop();
    if (m_platformManager)
        m_platformManager->stopCapture();
    m_stitcher.clear();
    if (m_previewProvider)
        m_previewProvider->clear();
}

void ScrollSession::setLifecycle(CaptureLifecycle* lifecycle)
{
    m_lifecycle = lifecycle;
}

void ScrollSession::start(QObject* document, const QRect& region, int screenIndex)
{
    // An empty QRect has its right edge left of its left edge, so a region without width or height
    // is turned away.
    const bool regionValid = region.left() <= region.right() && region.top() <= region.bottom();
    if (!m_platformManager || !document || !regionValid) {
        KLOG_WARN(kCategory, QStringLiteral("start: invalid arguments"));
        return;
    }
    // With a lifecycle set, scrolling starts only for the document that owns the running capture,
    // and only in its scrolling phase.
    if (m_lifecycle
        && (!m_lifecycle->isActive() || m_lifecycle->owner() != document
            || m_lifecycle->phase() != CaptureLifecycle::Scrolling))
        return;

    // The lifecycle's number is taken over when there is one, so that its accepts calls can judge
    // this session. Without one the session counts for itself.
    m_sessionGeneration = m_lifecycle ? m_lifecycle->generation() : m_sessionGeneration + 1;
    m_active = true;
    m_document = document;
    m_region = region;
    m_screenIndex = screenIndex;
    m_devicePixelRatio = screenPixelRatio(screenIndex);

    const double capRatio = m_devicePixelRatio > 0.0 ? m_devicePixelRatio : 1.0;
    // The stitched image must still fit a GPU texture when shown, so the limit follows from the
    // texture size and the pixel ratio. A ratio of 0 or below counts as 1, and a negative limit
    // becomes 0.
    const int heightCap = qMax(0, GPUInfo::instance()->logicalMaxTextureSize(capRatio));
    Stitcher::Config config = m_stitcher.config();
    config.maxStitchedHeight = heightCap;
    m_stitcher = Stitcher(config);
    KLOG_DEBUG(kCategory, QStringLiteral("Stitched height cap: %1 px (gpuMax=%2 dpr=%3)")
                              .arg(heightCap)
                              .arg(GPUInfo::instance()->maxTextureSize())
                              .arg(capRatio));

    m_stitcher.clear();
    m_stitchedHeight = 0;
    m_capturedFrames = 0;
    m_attempts.clear();
    m_scrolled = false;
    // Set directly, since feedbackChanged is sent below whether or not the value differs.
    m_feedback = EditorTypes::ScrollFeedback::Idle;
    clearStaticTopBand();

    if (m_previewProvider)
        m_previewProvider->clear();
    // Counts up and is not set back between sessions, so a new session's first preview never
    // repeats an earlier version.
    ++m_previewVersion;
    emit stitchedHeightChanged();
    emit capturedFramesChanged();
    emit previewVersionChanged();
    emit feedbackChanged();
    emit regionWidthChanged();
    emit regionHeightChanged();

    // The content is about to move under the region; a cached frame would show the old one.
    m_platformManager->invalidateCachedFrame();
    m_tickTimer.start();
    emit runningChanged();
    KLOG_DEBUG(kCategory, QStringLiteral("Started: region %1,%2 %3x%4 on screen %5")
                              .arg(region.x())
                              .arg(region.y())
                              .arg(region.width())
                              .arg(region.height())
                              .arg(screenIndex));
}

void ScrollSession::tick()
{
    // A tick that fires while the last one is still working is skipped, not queued, so a slow grab
    // lowers the rate instead of piling up work. Work left over from a cancelled session holds
    // back a new session's ticks in the same way.
    if (!m_platformManager || !m_active || !m_tickTimer.isActive() || m_tickWork)
        return;
    if (m_lifecycle && !m_lifecycle->accepts(m_sessionGeneration))
        return;

    // Shared between the session and the worker's lambda, so the work outlives whichever lets go
    // first.
    auto work = std::make_shared<TickWork>();
    work->generation = m_sessionGeneration;
    // Until the work is taken back, the session's own stitcher is moved from and its image must
    // not be read.
    work->stitcher = std::move(m_stitcher);
    m_tickWork = work;
    // Facade and region are captured by value, so a later start cannot change them under the
    // worker.
    m_tickWatcher.setFuture(QtConcurrent::run(&m_tickPool, [platformManager = m_platformManager, region = m_region, work] {
        work->run(platformManager, region);
    }));
}

// Blocks until the running tick is done and takes its result at once, without waiting for the
// watcher's signal. That signal still arrives later and finds no work to take.
void ScrollSession::finishTickInFlight()
{
    if (!m_tickWork)
        return;
    m_tickWatcher.waitForFinished();
    takeTickResult();
}

void ScrollSession::takeTickResult()
{
    // A late signal of an earlier tick's work says nothing about the work under way now.
    if (!m_tickWatcher.isFinished())
        return;
    // Cleared before the checks, so even dropped work makes room for the next tick.
    const std::shared_ptr<TickWork> work = std::exchange(m_tickWork, nullptr);
    // Taken in already, or of a capture that ended meanwhile: its stitcher goes with it.
    if (!work || !m_active || work->generation != m_sessionGeneration)
        return;
    // Taken back even when the grab failed or the lifecycle no longer accepts it, or the session
    // would lose the image stitched so far.
    m_stitcher = std::move(work->stitcher);
    if (work->grabbed && (!m_lifecycle || m_lifecycle->accepts(work->generation)))
        applyTick(*work);
}

// Handles a grabbed frame on the session's thread. It counts each one, also those that add nothing
// to the image.
void ScrollSession::applyTick(TickWork& work)
{
    ++m_capturedFrames;
    emit capturedFramesChanged();

    const Stitcher::AppendResult result = work.result;
    // Classified before the new height is published, so this tick's feedback sees the earlier height.
    recordAttempt(m_stitcher.lastResult(), m_stitcher.lastPrimaryAvg());
    logTick(result);

    switch (result) {
    case Stitcher::Seeded:
    case Stitcher::Appended:
        publishStitched();
        detectStaticTopBand(work.topStrip, result);
        break;
    case Stitcher::NoMatch:
        emit frameRejected();
        break;
    case Stitcher::SizeLimitReached:
        // Only the timer stops: the session stays active, so the image so far can still be
        // finalized or cancelled.
        stopTimer();
        // classifyFeedback never derives SizeLimit from a result, it only keeps it, so it is set
        // here after recordAttempt has run.
        setFeedback(EditorTypes::ScrollFeedback::SizeLimit);
        KLOG_DEBUG(kCategory, QStringLiteral("Size limit hit at %1 px — session paused").arg(m_stitchedHeight));
        break;
    case Stitcher::NoScroll:
        break;
    }
}

void ScrollSession::logTick(Stitcher::AppendResult result) const
{
    KLOG_DEBUG(kCategory, QStringLiteral("tick: result=%1 dy=%2 primaryAvg=%3 verifyAvg=%4 newRows=%5 stitchedH=%6")
                              .arg(Stitcher::resultName(result))
                              .arg(m_stitcher.lastOffset())
                              .arg(twoDecimalsOrDash(m_stitcher.lastPrimaryAvg()),
                                   twoDecimalsOrDash(m_stitcher.lastVerifyAvg()))
                              .arg(m_stitcher.lastNewRows())
                              .arg(m_stitcher.stitched().height()));
}

// The height signal is sent only on a change, but the version rises each time, because the UI asks
// for the preview again only when its address differs.
void ScrollSession::publishStitched()
{
    const QImage stitched = m_stitcher.stitched();
    if (stitched.height() != m_stitchedHeight) {
        m_stitchedHeight = stitched.height();
        emit stitchedHeightChanged();
    }
    if (m_previewProvider)
        m_previewProvider->setImage(stitched);
    ++m_previewVersion;
    emit previewVersionChanged();
}

// Looks for a header that stays put while the page moves, by comparing the top strip of each
// appended frame with that of the first stitched one. Once found, it holds until the next start or
// cancel.
void ScrollSession::detectStaticTopBand(const QImage& strip, Stitcher::AppendResult result)
{
    if (m_hasStaticRegion || strip.isNull())
        return;
    // The first strip only serves as the reference and is not replaced by later ones.
    if (m_staticReference.isNull()) {
        m_staticReference = strip;
        return;
    }
    // Only a frame that moved down by at least one row proves something; in a still frame the top
    // would match without a header.
    if (result != Stitcher::Appended || m_stitcher.lastOffset() < 1 || strip.size() != m_staticReference.size())
        return;

    // Compared over the strip's content: short lines on a blank page differ by little on average.
    const double difference = Stitcher::contentDiffGrayscale(m_staticReference, strip, kStaticStripColumnStride);
    // Differences of 0.4, 1.1 and 2.0 in a row report a header; 0.4, 3.5 and 1.1 leave the count
    // at 1. A negative difference counts as a mismatch.
    if (difference < 0.0 || difference > kStaticStripMaxDiff) {
        m_staticMatchCount = 0;
        return;
    }
    if (++m_staticMatchCount >= kStaticMatchesNeeded) {
        m_hasStaticRegion = true;
        emit hasStaticRegionChanged();
        KLOG_DEBUG(kCategory, QStringLiteral("Static top region detected after %1 scrolls (SAD=%2)")
                                  .arg(m_staticMatchCount)
                                  .arg(difference, 0, 'f', 2));
    }
}

// The signal is sent only when a header had been found, so clearing twice is quiet.
void ScrollSession::clearStaticTopBand()
{
    m_staticReference = QImage();
    m_staticMatchCount = 0;
    if (m_hasStaticRegion) {
        m_hasStaticRegion = false;
        emit hasStaticRegionChanged();
    }
}

void ScrollSession::stopTimer()
{
    if (!m_tickTimer.isActive())
        return;
    m_tickTimer.stop();
    emit runningChanged();
}

// m_scrolled is kept apart from the list, because the Appended entry that set it may be trimmed
// away below.
void ScrollSession::recordAttempt(Stitcher::AppendResult result, double primaryAvg)
{
    m_scrolled = m_scrolled || result == Stitcher::Appended;
    m_attempts.append({result, primaryAvg});
    // The oldest go first, which leaves the run at the end intact up to kMaxAttempts.
    while (m_attempts.size() > kMaxAttempts)
        m_attempts.removeFirst();
    recalcFeedback();
}

void ScrollSession::recalcFeedback()
{
    const EditorTypes::ScrollFeedback next = classifyFeedback(m_attempts, m_feedback, m_scrolled);
    if (next == m_feedback)
        return;
    const double latestAvg = m_attempts.isEmpty() ? -1.0 : m_attempts.constLast().primaryAvg;
    KLOG_DEBUG(kCategory, QStringLiteral("feedback: %1 → %2 (latest.primaryAvg=%3 threshold=%4)")
                              .arg(int(m_feedback))
                              .arg(int(next))
                              .arg(twoDecimalsOrDash(latestAvg))
                              .arg(m_stitcher.config().maxMeanDiff));
    setFeedback(next);
}

void ScrollSession::setFeedback(EditorTypes::ScrollFeedback feedback)
{
    if (feedback == m_feedback)
        return;
    m_feedback = feedback;
    emit feedbackChanged();
}

// Derives the feedback from the newest result, the runs at the end of the list and the feedback
// shown now. It reads no session state, so the same arguments give the same answer.
EditorTypes::ScrollFeedback ScrollSession::classifyFeedback(const QList<AttemptRecord>& attempts,
                                                            EditorTypes::ScrollFeedback current, bool scrolled)
{
    using Feedback = EditorTypes::ScrollFeedback;
    if (attempts.isEmpty())
        return Feedback::Idle;
    // The limit outlasts every later attempt; only start and cancel lift it.
    if (current == Feedback::SizeLimit)
        return Feedback::SizeLimit;
    switch (attempts.constLast().result) {
    case Stitcher::Seeded:
        return Feedback::Idle;
    case Stitcher::Appended:
        return Feedback::Capturing;
    case Stitcher::NoMatch:
        // A frame that fits nowhere after one that did not either: the content is past what the image holds.
        return trailingRun(attempts, Stitcher::NoMatch) >= 2 ? Feedback::LostPlace : Feedback::TooFast;
    case Stitcher::NoScroll:
        // The frame shows the image's end again.
        if (current == Feedback::LostPlace)
            return Feedback::Capturing;
        break;
    case Stitcher::SizeLimitReached:
        break;
    }
    // No result enters Backward; it and TooFast last until a frame is stitched again.
    if (current == Feedback::TooFast || current == Feedback::Backward)
        return current;
    // Before the first scroll a still page says only that the user has not scrolled yet.
    if (!scrolled)
        return Feedback::Idle;
    // After a scroll the first still frame changes nothing, the second gives NoNewContent and the
    // fourth ReachedEnd. An appended frame starts the run over.
    const int noScrollRun = trailingRun(attempts, Stitcher::NoScroll);
    if (noScrollRun >= 4)
        return Feedback::ReachedEnd;
    if (noScrollRun >= 2)
        return Feedback::NoNewContent;
    return current;
}

// Ends the session with its image. A call for another generation, or a second call after the first
// succeeded, does nothing.
void ScrollSession::finalize(qulonglong generation)
{
    if (!m_active || generation != m_sessionGeneration)
        return;
    // A grab taken before "Done" belongs to the result; its signals may end the capture.
    finishTickInFlight();
    if (!m_active || generation != m_sessionGeneration)
        return;
    // The move to Committing must succeed before anything is torn down; when it is refused, the
    // session is left running.
    if (m_lifecycle
        && (!m_lifecycle->accepts(generation)
            || !m_lifecycle->transition(m_sessionGeneration, CaptureLifecycle::Committing)))
        return;

    stopTimer();
    m_platformManager->stopCapture();

    // A deep copy, because the stitcher is cleared after the commit while the image lives on.
    const QImage image = m_stitcher.stitched().copy();
    if (image.isNull() || !m_document) {
        KLOG_WARN(kCategory, QStringLiteral("finalize: nothing to commit"));
        cancel();
        return;
    }
    auto* model = qvariant_cast<CaptureModel*>(m_document->property("captureModel"));
    if (!model) {
        KLOG_WARN(kCategory, QStringLiteral("finalize: document has no CaptureModel"));
        cancel();
        return;
    }

    // Inactive before the commit, so that a cancel called from one of the model's signals returns
    // at once and does not throw away the result.
    m_active = false;
    m_document.clear();
    commitStitchedImage(model, image);

    // m_capturedFrames is left alone, unlike in cancel, and still gives the count for the log line
    // below.
    resetStitchedImage();
    emit stitchedHeightChanged();
    emit previewVersionChanged();

    // With a lifecycle, finalized is sent only if the commit carried this same capture through to
    // Completed.
    if (m_lifecycle && (m_lifecycle->generation() != generation || m_lifecycle->phase() != CaptureLifecycle::Completed))
        return;
    emit finalized();
    KLOG_DEBUG(kCategory, QStringLiteral("Finalized: %1x%2 from %3 frames")
                              .arg(image.width())
                              .arg(image.height())
                              .arg(m_capturedFrames));
}

void ScrollSession::commitStitchedImage(CaptureModel* model, const QImage& image)
{
    // The stitched page becomes a one-frame capture through the common ending of one-shot captures.
    model->setCompletedCapture(image, m_screenIndex, m_devicePixelRatio, m_region);
}

// Throws the image away and brings the session back to its idle state. Calling it on an inactive
// session does nothing, which also makes repeated calls harmless.
void ScrollSession::cancel()
{
    if (!m_active)
        return;
    if (m_lifecycle && m_lifecycle->accepts(m_sessionGeneration)) {
        // Its cancellation handler may cancel this session again and finish the work.
        m_lifecycle->cancel();
        // If the handler already did the work through a nested call, going on would raise the
        // generation and send cancelled twice.
        if (!m_active)
            return;
    }

    m_active = false;
    // A tick still on the worker now carries an old number, so its result is dropped without
    // waiting for it here.
    ++m_sessionGeneration;
    m_document.clear();
    stopTimer();
    if (m_platformManager)
        m_platformManager->stopCapture();

    resetStitchedImage();
    m_capturedFrames = 0;
    emit capturedFramesChanged();

    m_attempts.clear();
    m_scrolled = false;
    setFeedback(EditorTypes::ScrollFeedback::Idle);
    clearStaticTopBand();

    emit stitchedHeightChanged();
    emit previewVersionChanged();
    // Sent last, when all fields are reset, so a handler may start a new session from it.
    emit cancelled();
}

// Shared by finalize and cancel. It sends no signals; both callers send the height and version
// changes themselves.
void ScrollSession::resetStitchedImage()
{
    m_stitcher.clear();
    m_stitchedHeight = 0;
    if (m_previewProvider)
        m_previewProvider->clear();
    // Raised although the image is gone, so the UI asks again and drops the old picture.
    ++m_previewVersion;
}
