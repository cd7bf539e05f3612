/*
 * Turns a running capture into a finished one and holds back the slow follow-up work until it can
 * start. stopAsyncCapture() picks a picture source, retires the capture thread and passes the
 * frames to finishAsyncCapture(), which publishes them from an image in memory or after decoding
 * the last frame on a pool thread. beginPostCaptureWork() then waits for engine teardown and
 * queued background work before it runs the stored job, runSignatureJob(). Callbacks compare
 * m_finishGeneration with the value they captured, so the result of a superseded finish is
 * dropped.
 */
#include "capturemodel.h"

#include "capturethread.h"
#include "crossplatformmanager.h"
#include "framededup.h"
#include "logger.h"
#include "settingsmanager.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include <functional>

namespace {

const QString kCategory = QStringLiteral("CaptureModel");
const QString kDelayVariable = QStringLiteral("KESTRELIO_DEBUG_POSTCAPTURE_DELAY_MS");

}

void CaptureModel::stopAsyncCapture()
{
    if (m_cancelled)
        return;
    if (!isCapturing()) {
        onCaptureError(QStringLiteral("Cannot finish capture: capture is not running"));
        return;
    }

    // A freeze grab still in flight is abandoned.
    m_freeze->abandonGrab();

    const bool usedFrozenSnapshot = m_freeze->hasUsableFrame();
    QImage engineImage;
    if (!usedFrozenSnapshot && !m_freeze->grabRunning() && m_platformManager)
        engineImage = m_platformManager->latestFrameImage();

    // Copied out before retireCaptureThread() takes the thread away. An empty buffer is not yet an
    // error here: the wait on m_bufferFuture below gives the thread a chance to deliver.
    QList<FrameData> buffer = m_captureThread->getFrameBuffer();
    if (usedFrozenSnapshot) {
        buffer = {m_freeze->frame()};
        // With the frozen picture held here, setMultiFrameCapture() can show it without reading
        // the frame back from disk.
        m_confirmImage = m_freeze->image();
    } else if (buffer.size() < 2 && m_platformManager && SettingsManager::instance()->includeWindowShadows()) {
        // With fewer than two frames the result is at most a still, so a fresh grab with shadows
        // can stand in for it. If that grab is null, the engine's cached frame stays in use.
        const QImage shadowed = m_platformManager->captureArea(m_captureScreenGeometry, true, m_captureOverlayWindow);
        if (!shadowed.isNull())
            engineImage = shadowed;
    }

    markFinalizationPending();
    // While this is set, beginPostCaptureWork() holds its gate instead of starting work;
    // finishConfirm() clears it once the image is published.
    m_finalization->setConfirming(true);
    // Makes a pending workspace-switch watchdog stand down, since it compares this counter with
    // the value it captured.
    ++m_threadGeneration;

    retireCaptureThread(buffer, false);
    emit isCapturingChanged();
    releaseLivePreview();
    m_backgroundTail = m_teardownFuture;

    if (!buffer.isEmpty()) {
        finishAsyncCapture(buffer, engineImage, usedFrozenSnapshot);
        return;
    }

    // The thread may still add frames while it stops.
    const quint64 generation = m_finishGeneration;
    auto* watcher = new QFutureWatcher<QList<FrameData>>(this);
    // A newer finish or a cancel during the wait makes this result obsolete. The image is captured
    // by value, so it outlives the call that set up the wait.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, engineImage, usedFrozenSnapshot] {
        watcher->deleteLater();
        if (m_finishGeneration == generation && !m_cancelled)
            finishAsyncCapture(watcher->result(), engineImage, usedFrozenSnapshot);
    });
    watcher->setFuture(m_bufferFuture);
}

void CaptureModel::markFinalizationPending()
{
    if (!m_ocrCapture)
        m_finalization->markPending();
}

// Confirming is cleared first, because beginPostCaptureWork() would otherwise hold the gate again.
// Work is started from here only when releaseGate() reports true.
void CaptureModel::finishConfirm()
{
    m_finalization->setConfirming(false);
    if (m_finalization->releaseGate())
        beginPostCaptureWork();
}

// Several routes lead to the editor. A single frozen frame is published as it is; a single frame
// with an engine image takes that image as its content; other lists keep their frames and store a
// signature job for later. A single frame with neither source also takes the last route, by way of
// the decode. An empty list ends in an error.
void CaptureModel::finishAsyncCapture(const QList<FrameData>& frames, const QImage& engineImage, bool usedFrozenSnapshot)
{
    if (frames.isEmpty()) {
        onCaptureError(QStringLiteral("No frames in buffer - pre-roll capture may have failed."));
        return;
    }
    if (frames.size() == 1 && usedFrozenSnapshot) {
        finalizeCaptureAndShowEditor(frames);
        finishConfirm();
        return;
    }
    if (frames.size() == 1 && !engineImage.isNull()) {
        m_confirmImage = engineImage;
        // setMultiFrameCapture() looks up pending writes by disk index, so the write is queued
        // before it runs.
        queueDeferredFrameWrite(m_confirmImage, frames.first().diskIndex);
        finalizeCaptureAndShowEditor(frames);
        finishConfirm();
        return;
    }

    const QRect crop = selectionCropPx(frames.first().size);
    const QString folder = ensureTempFramesDir();
    // From here on, callbacks holding an older value return without applying their result.
    const quint64 generation = ++m_finishGeneration;
    m_finalization->setConfirming(true);

    if (!engineImage.isNull()) {
        m_confirmImage = engineImage;
        KLOG_INFO(kCategory, QStringLiteral("Confirm: synchronous finalize from engine cached frame (%1 frames, uncollapsed)")
                                 .arg(frames.size()));
        finalizeCaptureAndShowEditor(frames);
        queueDeferredFrameWrite(engineImage, frames.last().diskIndex);
    } else {
        QElapsedTimer timer;
        timer.start();
        auto* watcher = new QFutureWatcher<QImage>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, timer, frames] {
            watcher->deleteLater();
            if (m_finishGeneration != generation)
                return;
            m_confirmImage = watcher->result();
            if (m_confirmImage.isNull()) {
                onCaptureError(QStringLiteral("Could not decode the confirmed capture frame"));
                return;
            }
            KLOG_INFO(kCategory, QStringLiteral("Confirm: fast-lane finalize after %1 ms (%2 frames, uncollapsed)")
                                     .arg(timer.elapsed())
                                     .arg(frames.size()));
            finalizeCaptureAndShowEditor(frames);
            finishConfirm();
        });
        const FrameData last = frames.last();
        // The last frame's file may still be waiting to be written, so the job lets pending writes
        // finish before it decodes. Its inputs are captured by value and the model is not touched
        // from the pool thread.
        watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(),
                                             [pendingWrites = m_pendingWritesFuture, folder, last = frames.last()] {
            QFuture<void>(pendingWrites).waitForFinished();
            const QString path = expectedFramePath(last, folder);
            return path.isEmpty() ? QImage() : CaptureStorage::readFrame(path, last.size);
        }));
    }

    // Stored before the finishConfirm() below, which can start post-capture work at once and take
    // the job. The decode route calls finishConfirm() from its watcher, whose signal arrives
    // through the event loop and so after this line.
    m_finalization->setWork([this, crop, folder, generation] { runSignatureJob(crop, folder, generation); });

    if (!engineImage.isNull())
        finishConfirm();
}

// Decodes one signature per frame in parallel and hands them to applyFrameCollapse(). mapped()
// keeps the input order, so signature i belongs to frame i even when a later frame is decoded
// sooner.
void CaptureModel::runSignatureJob(const QRect& crop, const QString& folder, quint64 generation)
{
    const QList<FrameData> frames = m_frames;
    QList<QString> paths;
    for (const FrameData& frame : frames)
        paths.append(expectedFramePath(frame, folder));

    QElapsedTimer timer;
    timer.start();
    // An unset or non-numeric variable gives 0, which means no delay.
    const int delayMs = qEnvironmentVariableIntValue(kDelayVariable.toLatin1().constData());
    QList<int> indices;
    for (int i = 0; i < frames.size(); ++i)
        indices.append(i);

    auto* watcher = new QFutureWatcher<FrameSignature>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, timer, frames] {
        watcher->deleteLater();
        if (m_finishGeneration != generation)
            return;
        QList<QImage> signatures;
        for (const FrameSignature& result : watcher->future().results())
            signatures.append(result.signature);
        KLOG_INFO(kCategory, QStringLiteral("Confirm: signature decode took %1 ms (%2 frames)")
                                 .arg(timer.elapsed())
                                 .arg(frames.size()));
        applyFrameCollapse(frames, signatures);
    });
    watcher->setFuture(QtConcurrent::mapped(m_signaturePool, indices, [paths, crop, frames, delayMs](int i) {
        // Only the first frame waits, so the delay shows up once.
        if (delayMs > 0 && i == 0)
            QThread::msleep(ulong(delayMs));
        return FrameDedup::decodeFrameSignature(paths.at(i), crop, FrameDedup::kSignatureMaxSide, false,
                                                frames.at(i).size);
    }));
}

void CaptureModel::releaseConfirmFrameCache()
{
    m_confirmFrameCache = QImage();
}

// May be called repeatedly: an open gate, or a wait already under way, makes the call return.
// Otherwise it either opens the gate and runs the work, or sets up one wait and calls itself again
// when that ends.
void CaptureModel::beginPostCaptureWork()
{
    using Gate = CaptureFinalization::Gate;
    if (m_finalization->gate() == Gate::Open)
        return;
    if (m_finalization->confirming()) {
        m_finalization->holdGate();
        KLOG_INFO(kCategory, QStringLiteral("Post-capture work held: confirm finalize still pending"));
        return;
    }

    if (!m_teardownFuture.isRunning() && m_backgroundTail.isFinished()) {
        m_finalization->openGate();
        // Stored work takes over from here; with none stored, finalization continues directly.
        if (const std::function<void()> work = m_finalization->takeWork()) {
            work();
            return;
        }
        continueFinalization();
        return;
    }

    if (m_finalization->gate() == Gate::Held)
        return;
    m_finalization->holdGate();
    const quint64 generation = m_finishGeneration;
    const bool tailFinished = m_backgroundTail.isFinished();
    // One future is awaited at a time. An unfinished tail goes first, and the repeated call then
    // waits for teardown if that is still running.
    const QFuture<void> awaited = tailFinished ? m_teardownFuture : m_backgroundTail;
    KLOG_INFO(kCategory, QStringLiteral("Post-capture work held: waiting on %1")
                             .arg(tailFinished ? QStringLiteral("engine teardown")
                                               : QStringLiteral("deferred frame write (after capture cleanup)")));
    QElapsedTimer timer;
    timer.start();
    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, timer] {
        watcher->deleteLater();
        if (m_finishGeneration != generation || m_cancelled)
            return;
        KLOG_INFO(kCategory, QStringLiteral("Post-capture work released after %1 ms").arg(timer.elapsed()));
        // The gate has to leave the held state first, or the repeated call would return at the
        // Held check.
        m_finalization->releaseGate();
        beginPostCaptureWork();
    });
    watcher->setFuture(awaited);
}
